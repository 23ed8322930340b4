// Translating in the main window alone: the search field and the filter over
// the list with the status line's counts, the editing pane beside the list
// (Ctrl+Return stores, confirms and goes on, Escape restores, typed text is
// never lost), changed sources through a written .ct, and the check's
// results. Real widgets, driven by mouse and keys, each event taken through
// the window's own input handling.
//
// The fixture work.cd/work.ct has 8 entries: 6 translated; MSG_QUIT and
// MSG_HELP untranslated; MSG_COUNT (placeholders) and MSG_LONG (too long)
// faulty besides the two missing ones; MSG_SAVE and MSG_CLOSE translated
// from an older text of their description.
#include "app/requester.h"
#include "app/textlookup.h"
#include "gui/globals.h"
#include "platform/codeset.h"
#include "project/cat.h"
#include "scenario_support.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <string>
#include <vector>

using namespace tw::test;

namespace {

// The labels of the rows a list shows, top to bottom.
std::vector<std::string> Shown(UWORD id = GAD_List) {
    std::vector<std::string> labels;
    QAbstractItemModel *m = Tree(id)->model();
    for (int r = 0; r < m->rowCount(); ++r) labels.push_back(m->index(r, 1).data().toString().toStdString());
    return labels;
}

std::string Cell(UWORD id, int row, int column) {
    return Tree(id)->model()->index(row, column).data().toString().toLatin1().toStdString();
}

std::string TextOf(UWORD id) {
    auto *l = qobject_cast<QLabel *>(FindGadget(MainWin(), id));
    return l ? l->text().toLatin1().toStdString() : "<none>";
}

// Types the characters one key at a time, as a keyboard with them would
// (the test library maps only ASCII to keys).
void TypeText(QWidget *w, const QString &text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}
void TypeInto(QWidget *w, const char *latin1) { TypeText(w, QString::fromLatin1(latin1)); }


std::string StatusLine(long translated, long total, long faulty, long changed, long shown) {
    char line[256];
    std::snprintf(line, sizeof line, TX(STR_TX_Status), translated, total, faulty, changed, shown);
    return line;
}

class Translate : public WorkProjectTest {
protected:
    static void clickRow(const std::string &label, UWORD id = GAD_List, bool twice = false) {
        const std::vector<std::string> labels = Shown(id);
        int row = int(std::find(labels.begin(), labels.end(), label) - labels.begin());
        ASSERT_LT(row, int(labels.size())) << label << " is not shown";
        QTreeView *tree = Tree(id);
        const QPoint at = tree->visualRect(tree->model()->index(row, 1)).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        if (twice) QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        Handle();
    }
    static void pickFilter(int filter) {
        PickChooser(FindChooser(MainWin(), GAD_Filter), filter);
        Handle();
    }
    // Types into the pane's translation, after what is there.
    static void type(const char *text) {
        QPlainTextEdit *e = Editor(GAD_PaneTrans);
        e->setFocus();
        e->moveCursor(QTextCursor::End);
        TypeInto(e, text);
    }
    // Types over the pane's whole translation, as after Ctrl+A.
    static void retype(const char *text) {
        QPlainTextEdit *e = Editor(GAD_PaneTrans);
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        TypeInto(e, text);
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(Editor(GAD_PaneTrans), k, m);
        Handle();
    }
    static std::string selected() {
        const TextNode *e = gb_GUI.selectedNode();
        return e ? e->label : "<none>";
    }
    static TextNode *entry(const char *label) { return gb_Cat.getNodeFromLabel(label); }
};

}  // namespace

TEST_F(Translate, FilterAndSearchOverAFixtureWithKnownCounts) {
    EXPECT_EQ(TextOf(GAD_Status), StatusLine(6, 8, 2, 2, 8));
    auto *gauge = qobject_cast<QProgressBar *>(FindGadget(MainWin(), GAD_Progress));
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->value(), 6);
    EXPECT_EQ(gauge->maximum(), 8);

    using Labels = std::vector<std::string>;
    const struct {
        int filter;
        const char *search;
        Labels shown;
    } cases[] = {
        {FILTER_UNTRANSLATED, "", {"MSG_QUIT", "MSG_HELP"}},
        {FILTER_FAULTY, "", {"MSG_QUIT", "MSG_COUNT", "MSG_LONG", "MSG_HELP"}},
        {FILTER_CHANGED, "", {"MSG_SAVE", "MSG_CLOSE"}},
        // Label, text and translation, letter case aside, umlauts too.
        {FILTER_ALL, "DATEI", {"MSG_OPEN", "MSG_SAVE", "MSG_COUNT"}},
        {FILTER_ALL, "msg_l", {"MSG_LONG"}},
        {FILTER_ALL, "SCHLIE\xDF", {"MSG_CLOSE"}},
        {FILTER_ALL, "\xFC" "ber", {"MSG_LONG", "MSG_ABOUT"}},
        // A quote is searched as the store keeps it, with its backslash.
        {FILTER_ALL, "\"Demo\"", {"MSG_ABOUT"}},
        {FILTER_FAULTY, "file", {"MSG_COUNT"}},
        {FILTER_CHANGED, "nothing like it", {}},
        {FILTER_ALL, "", {"MSG_OPEN", "MSG_SAVE", "MSG_QUIT", "MSG_COUNT", "MSG_LONG", "MSG_HELP", "MSG_ABOUT",
                          "MSG_CLOSE"}},
    };
    QLineEdit *search = FindLineEdit(MainWin(), GAD_Search);
    ASSERT_NE(search, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("filter ") + std::to_string(c.filter) + ", search <" + c.search + ">");
        pickFilter(c.filter);
        // Ctrl+F from the list, then typed key by key: each key answers.
        Tree(GAD_List)->setFocus();
        QTest::keyClick(Tree(GAD_List), Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(search->hasFocus());
        QTest::keyClick(search, Qt::Key_Backspace);  // the old text is selected
        for (const char *p = c.search; *p; ++p) {
            const char one[2] = {*p, '\0'};
            TypeInto(search, one);
            Handle();
        }
        Handle();
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(TextOf(GAD_Status), StatusLine(6, 8, 2, 2, long(c.shown.size())));
    }
}

TEST_F(Translate, ThePaneShowsTheSelectedEntryWithLimitsAndVerdict) {
    clickRow("MSG_SAVE");
    EXPECT_EQ(EditorText(GAD_PaneText), "Save file");
    EXPECT_TRUE(Editor(GAD_PaneText)->isReadOnly());
    EXPECT_EQ(EditorText(GAD_PaneOldSource), "Save");
    EXPECT_EQ(EditorText(GAD_PaneTrans), "Datei sichern");
    EXPECT_FALSE(Editor(GAD_PaneTrans)->isReadOnly());
    EXPECT_EQ(TextOf(GAD_PaneLimits), "L\344nge 13, Minl\344nge 0, Maxl\344nge 0");
    EXPECT_EQ(TextOf(GAD_PaneVerdict),
              "Gepr\374ft: in Ordnung.\nDer Originaltext wurde ge\344ndert, seit \374bersetzt wurde.");

    // The keyboard moves the selection, and the pane follows.
    Tree(GAD_List)->setFocus();
    QTest::keyClick(Tree(GAD_List), Qt::Key_Down);
    QTest::keyClick(Tree(GAD_List), Qt::Key_Down);
    Handle();
    EXPECT_EQ(selected(), "MSG_COUNT");
    EXPECT_EQ(EditorText(GAD_PaneText), "%ld files");
    EXPECT_EQ(EditorText(GAD_PaneOldSource), "");
    EXPECT_EQ(TextOf(GAD_PaneVerdict), "Gepr\374ft:\nAnzahl % Platzhalter sind nicht identisch.");

    // Quotes as the entry editor shows them.
    clickRow("MSG_ABOUT");
    EXPECT_EQ(EditorText(GAD_PaneText), "About \"Demo\"");
    EXPECT_EQ(EditorText(GAD_PaneTrans), "\334ber \"Demo\"");
}

// A translation longer than an entry's first buffer is stored whole from the
// pane, its typed line break as the escape: it was cut at 1003 characters,
// and one of more than 973 went in with a raw line feed.
TEST_F(Translate, ALongTranslationFromThePaneIsStoredWhole) {
    clickRow("MSG_HELP");
    QPlainTextEdit *e = Editor(GAD_PaneTrans);
    e->setFocus();
    const std::string first(1200, 'h'), second(400, 'z');
    e->setPlainText(QString::fromLatin1((first + "\n" + second).c_str()));
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(std::string(entry("MSG_HELP")->translation), first + "\\n" + second);
    clickRow("MSG_HELP");
    EXPECT_EQ(EditorText(GAD_PaneTrans), first + "\\n" + second);
}

TEST_F(Translate, CtrlReturnStoresAndGoesOnToTheNextUntranslated) {
    clickRow("MSG_OPEN");
    type(" jetzt");
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_STREQ(entry("MSG_OPEN")->translation, "Datei \366ffnen jetzt");
    // Every entry is shown, so the next untranslated one follows.
    EXPECT_EQ(selected(), "MSG_QUIT");
    EXPECT_EQ(EditorText(GAD_PaneText), "Quit");
    EXPECT_TRUE(Editor(GAD_PaneTrans)->hasFocus()) << "typing goes on in the pane";
    type("Beenden");
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_STREQ(entry("MSG_QUIT")->translation, "Beenden");
    EXPECT_EQ(selected(), "MSG_HELP");
    EXPECT_EQ(TextOf(GAD_Status), StatusLine(7, 8, 2, 2, 8));
    // The row shows the whole translation.
    EXPECT_EQ(Cell(GAD_List, 0, 3), "Datei \366ffnen jetzt");

    type("Hilfe");
    key(Qt::Key_Enter, Qt::ControlModifier);
    EXPECT_STREQ(entry("MSG_HELP")->translation, "Hilfe");
    EXPECT_EQ(selected(), "MSG_HELP") << "nothing untranslated is left";
    EXPECT_EQ(TextOf(GAD_PaneVerdict), TX(STR_TX_PaneNoMore));
    EXPECT_EQ(TextOf(GAD_Status), StatusLine(8, 8, 2, 2, 8));
}

TEST_F(Translate, UnderAFilterTheStoredEntryLeavesAndTheNextOfTheFilterFollows) {
    pickFilter(FILTER_FAULTY);
    ASSERT_EQ(Shown(), (std::vector<std::string>{"MSG_QUIT", "MSG_COUNT", "MSG_LONG", "MSG_HELP"}));
    clickRow("MSG_COUNT");
    type(" %ld");
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_STREQ(entry("MSG_COUNT")->translation, "Dateien %ld");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"MSG_QUIT", "MSG_LONG", "MSG_HELP"}));
    EXPECT_EQ(selected(), "MSG_LONG");
    // Still faulty: it stays once with its fault, then the next one of the
    // filter follows.
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(selected(), "MSG_LONG");
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(selected(), "MSG_HELP");
    EXPECT_EQ(Shown().size(), 3u);
}

// The length, the limits and the verdict follow every key before anything
// is stored; the characters past the maximum are marked. Ctrl+Return stores
// a faulty translation and stays on it with the fault; again, on the same
// text, it goes on.
TEST_F(Translate, TheVerdictFollowsEveryKeyAndAFaultyTextStaysOnce) {
    const std::string ok = TX(STR_TX_PaneCheckOk);
    clickRow("MSG_COUNT");
    EXPECT_EQ(TextOf(GAD_PaneVerdict), "Gepr\374ft:\nAnzahl % Platzhalter sind nicht identisch.");
    type(" %s");
    Handle();
    EXPECT_EQ(TextOf(GAD_PaneLimits), "L\344nge 10, Minl\344nge 0, Maxl\344nge 0");
    EXPECT_EQ(TextOf(GAD_PaneVerdict),
              "Gepr\374ft:\nPlatzhalter %s passt nicht zu %ld im Originaltext (Argument 1).");
    EXPECT_STREQ(entry("MSG_COUNT")->translation, "Dateien") << "nothing is stored while typing";
    retype("%ld Dateien");
    Handle();
    EXPECT_EQ(TextOf(GAD_PaneVerdict), ok);

    clickRow("MSG_LONG");
    QPlainTextEdit *editor = Editor(GAD_PaneTrans);
    auto marked = [editor] {
        const QList<QTextEdit::ExtraSelection> marks = editor->extraSelections();
        if (marks.isEmpty()) return std::string("none");
        return std::to_string(marks[0].cursor.selectionStart()) + "-" + std::to_string(marks[0].cursor.selectionEnd());
    };
    EXPECT_EQ(marked(), "10-22");  // "Viel zu lang \374bersetzt", at most 10
    retype("Kurz");
    Handle();
    EXPECT_EQ(marked(), "none");
    EXPECT_EQ(TextOf(GAD_PaneVerdict), ok);
    retype("Viel zu lang");
    Handle();
    EXPECT_EQ(marked(), "10-12");
    EXPECT_EQ(TextOf(GAD_PaneLimits), "L\344nge 12, Minl\344nge 0, Maxl\344nge 10");

    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_STREQ(entry("MSG_LONG")->translation, "Viel zu lang");
    EXPECT_EQ(selected(), "MSG_LONG");
    EXPECT_EQ(gb_GUI.paneEntry, entry("MSG_LONG"));
    EXPECT_EQ(TextOf(GAD_PaneVerdict), std::string("Gepr\374ft:\nText ist zu lang, darf maximal 10 Zeichen haben.") +
                                           TX(STR_TX_PaneStoredFaulty));
    EXPECT_EQ(marked(), "10-12");
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(selected(), "MSG_HELP");
}

TEST_F(Translate, EscapeRestoresAndTypedTextIsNeverLost) {
    clickRow("MSG_OPEN");
    type(" XXX");
    key(Qt::Key_Escape);
    EXPECT_EQ(EditorText(GAD_PaneTrans), "Datei \366ffnen");
    EXPECT_STREQ(entry("MSG_OPEN")->translation, "Datei \366ffnen");

    // Another row chosen: what was typed goes into its own entry.
    type(" sofort");
    clickRow("MSG_SAVE");
    EXPECT_STREQ(entry("MSG_OPEN")->translation, "Datei \366ffnen sofort");
    EXPECT_EQ(EditorText(GAD_PaneTrans), "Datei sichern");

    // A command: typed text goes in before it runs, here into the file.
    type(" jetzt");
    ScriptedRequester req({1, 1});  // write with faulty entries, overwrite
    press(GAD_WriteCT);
    EXPECT_NE(ReadFile(work("work.ct")).find("MSG_SAVE\nDatei sichern jetzt\n"), std::string::npos);
    // Typed, but never a real edit: nothing is stored.
    clickRow("MSG_ABOUT");
    const std::string before = entry("MSG_ABOUT")->translation;
    clickRow("MSG_OPEN");
    EXPECT_EQ(entry("MSG_ABOUT")->translation, before);
}

// Confirmed entries get the new source in the written .ct; the others keep
// their old one, and it marks them again when the file is read back.
TEST_F(Translate, ChangedSourcesRoundTripThroughAWrittenTranslation) {
    pickFilter(FILTER_CHANGED);
    ASSERT_EQ(Shown(), (std::vector<std::string>{"MSG_SAVE", "MSG_CLOSE"}));
    clickRow("MSG_SAVE");
    key(Qt::Key_Return, Qt::ControlModifier);  // confirmed as it is
    EXPECT_FALSE(gb_Cat.sourceChanged(entry("MSG_SAVE")));
    EXPECT_STREQ(entry("MSG_SAVE")->translation, "Datei sichern");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"MSG_CLOSE"}));
    EXPECT_EQ(selected(), "MSG_CLOSE");
    EXPECT_EQ(EditorText(GAD_PaneOldSource), "Close");

    ScriptedRequester req({1, 1});  // write with faulty entries, overwrite
    press(GAD_WriteCT);
    const std::string written = ReadFile(work("work.ct"));
    EXPECT_NE(written.find("MSG_SAVE\nDatei sichern\n; Save file\n;\n"), std::string::npos);
    EXPECT_NE(written.find("MSG_CLOSE\nFenster schlie\337en\n; Close\n;\n"), std::string::npos);

    // Writing with faulty entries selects the first, as the check does; the
    // filter that hid it is taken off.
    EXPECT_EQ(selected(), "MSG_QUIT");
    EXPECT_EQ(FindChooser(MainWin(), GAD_Filter)->currentIndex(), FILTER_ALL);

    // Read anew: the mark that remained comes back, the confirmed one not.
    req.answer(1);
    gb_GUI.handleMenuPick(MENU_New, 1);
    gb_Cat.setName("work");
    press(GAD_ReadCD);
    press(GAD_ReadCT);
    EXPECT_EQ(TextOf(GAD_Status), StatusLine(6, 8, 2, 1, 8));
    pickFilter(FILTER_CHANGED);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"MSG_CLOSE"}));

    // An edit clears the mark as well; the write takes the typed text first.
    clickRow("MSG_CLOSE");
    type(" (Fenster)");
    req.answer(1);
    req.answer(1);
    press(GAD_WriteCT);
    EXPECT_FALSE(gb_Cat.sourceChanged(entry("MSG_CLOSE")));
    EXPECT_NE(ReadFile(work("work.ct")).find("; Close window\n"), std::string::npos);
}

TEST_F(Translate, TheCheckListsEveryFaultyEntryAndAClickSelectsIt) {
    ScriptedRequester req;
    gb_GUI.handleMenuPick(MENU_CheckTexts, 1);
    // The check's own report, as before: the first faulty entry.
    ASSERT_EQ(req.count(), 1u);
    EXPECT_EQ(req.last().body, "Label 3 MSG_QUIT \n\334bersetzter Text fehlt.");
    EXPECT_EQ(selected(), "MSG_QUIT");
    // Beside it, every faulty entry with its reasons.
    auto *pages = qobject_cast<QTabWidget *>(FindGadget(MainWin(), GAD_Pages));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->currentIndex(), PAGE_RESULTS);
    // Below the faults, the entries the check warns of.
    EXPECT_EQ(pages->tabText(PAGE_RESULTS).toLatin1().toStdString(), "Pr\374fergebnis (6)");
    EXPECT_EQ(Shown(GAD_Results), (std::vector<std::string>{"MSG_QUIT", "MSG_COUNT", "MSG_LONG", "MSG_HELP",
                                                            "MSG_SAVE", "MSG_CLOSE"}));
    EXPECT_EQ(Cell(GAD_Results, 0, 0), "3");
    EXPECT_EQ(Cell(GAD_Results, 1, 2), "Anzahl % Platzhalter sind nicht identisch.");
    EXPECT_EQ(Cell(GAD_Results, 2, 2), "Text ist zu lang, darf maximal 10 Zeichen haben.");
    EXPECT_EQ(Cell(GAD_Results, 4, 2), "Warnung: Der Originaltext wurde ge\344ndert, seit \374bersetzt wurde.");

    // A click selects the entry in the list, also one the filter hid.
    pickFilter(FILTER_CHANGED);
    clickRow("MSG_LONG", GAD_Results);
    EXPECT_EQ(selected(), "MSG_LONG");
    EXPECT_EQ(FindChooser(MainWin(), GAD_Filter)->currentIndex(), FILTER_ALL);
    // A double-click opens it in the pane; fixed there, it leaves the results.
    clickRow("MSG_LONG", GAD_Results, true);
    EXPECT_EQ(pages->currentIndex(), PAGE_PANE);
    EXPECT_EQ(EditorText(GAD_PaneText), "Short");
    retype("Kurz");
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Shown(GAD_Results),
              (std::vector<std::string>{"MSG_QUIT", "MSG_COUNT", "MSG_HELP", "MSG_SAVE", "MSG_CLOSE"}));
    EXPECT_EQ(pages->tabText(PAGE_RESULTS).toLatin1().toStdString(), "Pr\374fergebnis (5)");

    // A deleted entry leaves the results, and the pane lets go of it.
    clickRow("MSG_HELP");
    req.answer(1);
    press(GAD_CatDel);
    EXPECT_EQ(Shown(GAD_Results), (std::vector<std::string>{"MSG_QUIT", "MSG_COUNT", "MSG_SAVE", "MSG_CLOSE"}));
    // With nothing selected it has the first entry the list shows.
    EXPECT_EQ(gb_GUI.paneEntry, entry("MSG_OPEN"));
    EXPECT_EQ(EditorText(GAD_PaneText), "Open file");
}

// In a project of another codeset the search looks for what was typed as
// that codeset has it, and the pane shows and takes its characters.
TEST_F(Translate, SearchAndPaneFollowTheProjectsCodeset) {
    Strlcpy(entry("MSG_QUIT")->translation, "Wyj\266cie", entry("MSG_QUIT")->translationSize);  // ISO-8859-2
    QLineEdit *codeset = FindLineEdit(MainWin(), GAD_Codeset);
    codeset->setFocus();
    codeset->selectAll();
    QTest::keyClicks(codeset, "5");
    QTest::keyClick(codeset, Qt::Key_Return);
    Handle();
    ASSERT_EQ(gb_Cat.translationCodeset(), ULONG(MIB_ISO_8859_2));

    QLineEdit *search = FindLineEdit(MainWin(), GAD_Search);
    search->setFocus();
    TypeText(search, QString::fromUtf8("\u015Bcie"));
    Handle();
    EXPECT_EQ(Shown(), std::vector<std::string>{"MSG_QUIT"});

    clickRow("MSG_QUIT");
    EXPECT_EQ(Editor(GAD_PaneTrans)->toPlainText(), QString::fromUtf8("Wyj\u015Bcie"));
    retype("");
    TypeText(Editor(GAD_PaneTrans), QString::fromUtf8("Zako\u0144cz"));
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_STREQ(entry("MSG_QUIT")->translation, "Zako\361cz");
}

// A translation opened over the project's takes its place instead of mixing
// with it: what only the old one had goes, the status line counts the new
// one alone, and unsaved edits get the question first.
TEST_F(Translate, ATranslationOpenedReplacesTheOneThereWas) {
    ASSERT_TRUE(WriteFile(workDir() + "/english.ct",
                          "## version $VER: work.catalog 1.0 (01.02.2026)\n## language english\n## codeset 0\n;\n"
                          "MSG_OPEN\nOpen the file\n; Open file\n;\nMSG_EXTRA\nExtra\n; Extra\n;\n"));
    ScriptedFileRequester files;
    files.choose(workDir(), "english.ct");
    MenuAction(MENU_Open)->trigger();
    Handle();
    EXPECT_EQ(requester.count(), 0u);
    EXPECT_STREQ(entry("MSG_OPEN")->translation, "Open the file");
    EXPECT_STREQ(entry("MSG_SAVE")->translation, "");
    EXPECT_STREQ(entry("MSG_CLOSE")->translation, "");
    EXPECT_STREQ(gb_Cat.language, "english");
    ASSERT_NE(entry("MSG_EXTRA"), nullptr);
    EXPECT_EQ(Shown().size(), 9u);
    EXPECT_EQ(TextOf(GAD_Status), StatusLine(1, 8, 0, 0, 9));
    EXPECT_FALSE(gb_Cat.isChanged());

    // An edit not saved: the question comes before the translation goes.
    CatEntry record = *gb_Cat.getData(2, true);
    record.translation = "Sichern";
    gb_Cat.setData(&record);
    ASSERT_TRUE(gb_Cat.isChanged());
    requester.clear();
    requester.answer(2);  // discard
    files.choose(workDir(), "work.ct");
    MenuAction(MENU_Open)->trigger();
    Handle();
    ASSERT_GE(requester.count(), 1u);
    EXPECT_EQ(requester.shown().front().body, TX(STR_TX_UnsavedChanges));
    EXPECT_EQ(entry("MSG_EXTRA"), nullptr);
    EXPECT_STREQ(entry("MSG_OPEN")->translation, "Datei \366ffnen");
    EXPECT_STREQ(entry("MSG_SAVE")->translation, "Datei sichern");
    EXPECT_STREQ(gb_Cat.language, "deutsch");
    EXPECT_EQ(Shown().size(), 8u);
}
