// Working through a translation with the memory and the keys: the pane's
// suggestions and Ctrl+1 ..., pre-translating with its mark and filter,
// Ctrl+Shift+Down / Up to the entries that need work, and Ctrl+B. Real
// widgets, each event taken through the window's own input handling.
//
// The project is the fixture work.cd/work.ct (see translate_test.cpp); the
// memory is one other program's German catalog beside it, which knows
// "Quit" one way, "Help" two ways, and "Close windows".
#include "app/requester.h"
#include "app/textlookup.h"
#include "gui/globals.h"
#include "project/cat.h"
#include "scenario_support.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>

#include <filesystem>
#include <string>
#include <vector>

using namespace tw::test;

namespace {

class Comforts : public WorkProjectTest {
  protected:
    void beforeRead() override {
        const std::string memory = work("memory/other");
        std::filesystem::create_directories(memory);
        ASSERT_TRUE(WriteFile(memory + "/other.cd", "MSG_A (1//)\nQuit\nMSG_B (2//)\nHelp\nMSG_C (3//)\nHelp\n"
                                                    "MSG_D (4//)\nClose windows\n"));
        ASSERT_TRUE(WriteFile(memory + "/deutsch.ct", "## language deutsch\nMSG_A\nBeenden\nMSG_B\nHilfe\n"
                                                      "MSG_C\nHilfe ...\nMSG_D\nFenster schlie\337en\n"));
        gb_GUI.memoryFolders = {work("memory")};
    }
    void TearDown() override {
        gb_GUI.memoryFolders.clear();
        MainWindowTest::TearDown();
    }
    static std::string selected() {
        const TextNode *e = gb_GUI.selectedNode();
        return e ? e->label : "<none>";
    }
    static TextNode *entry(const char *label) { return gb_Cat.getNodeFromLabel(label); }
    // MSG_ABOUT's translation gets a blank at its end: the check warns of
    // it and finds no fault.
    static void warnAbout() {
        gb_Document.setTranslation(entry("MSG_ABOUT"), "\334ber \"Demo\" ");
        gb_GUI.refreshView();
    }
    // A click on the title of a column of the entry list.
    static void clickTitle(int column) {
        QHeaderView *h = Tree(GAD_List)->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
        Handle();
    }
    // The names the state's tooltip gives each row, by label.
    static std::string stateOf(const std::string &label) {
        const std::vector<std::string> labels = Rows(GAD_List, 1);
        const int row = int(std::find(labels.begin(), labels.end(), label) - labels.begin());
        if (row >= int(labels.size())) return "<not shown>";
        const QString tip = Tree(GAD_List)->model()->index(row, LIST_STATE_COLUMN).data(Qt::ToolTipRole).toString();
        const int legend = tip.indexOf(QLatin1String("Die Zeichen"));
        return tip.left(legend).trimmed().toLatin1().toStdString();
    }
};

}  // namespace

TEST_F(Comforts, ThePaneSuggestsAndCtrlNumberTakesASuggestion) {
    ClickRow("MSG_QUIT");
    EXPECT_EQ(Rows(GAD_PaneSuggest, 1), std::vector<std::string>{"100 %"});
    EXPECT_EQ(Rows(GAD_PaneSuggest, 2), std::vector<std::string>{"Beenden"});
    EXPECT_EQ(Rows(GAD_PaneSuggest, 3), std::vector<std::string>{"other/deutsch.ct"});
    // Into the field as typed; the entry has it once it is confirmed.
    PaneKey(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(EditorText(GAD_PaneTrans), "Beenden");
    EXPECT_STREQ(entry("MSG_QUIT")->translation, "");
    PaneKey(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_STREQ(entry("MSG_QUIT")->translation, "Beenden");

    // Both of two translations, exact before close; the project's own count.
    ClickRow("MSG_HELP");
    EXPECT_EQ(Rows(GAD_PaneSuggest, 2), (std::vector<std::string>{"Hilfe", "Hilfe ..."}));
    PaneKey(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(EditorText(GAD_PaneTrans), "Hilfe ...");
    PaneKey(Qt::Key_3, Qt::ControlModifier);  // no third: the field stays
    EXPECT_EQ(EditorText(GAD_PaneTrans), "Hilfe ...");
    ClickRow("MSG_CLOSE");
    ASSERT_FALSE(Rows(GAD_PaneSuggest, 1).empty());
    EXPECT_EQ(Rows(GAD_PaneSuggest, 1)[0], "92 %");
    EXPECT_EQ(Rows(GAD_PaneSuggest, 2)[0], "Fenster schlie\337en");
}

// Suggestions found once are shown again from what was found while nothing
// they came from changed; a translation the project gains counts at once.
TEST_F(Comforts, SuggestionsFollowTheProjectsTranslations) {
    ClickRow("MSG_HELP");
    EXPECT_EQ(Rows(GAD_PaneSuggest, 2), (std::vector<std::string>{"Hilfe", "Hilfe ..."}));
    ClickRow("MSG_QUIT");
    ClickRow("MSG_HELP");
    EXPECT_EQ(Rows(GAD_PaneSuggest, 2), (std::vector<std::string>{"Hilfe", "Hilfe ..."}));

    gb_Cat.CreateEntry(9, 0, 0, "MSG_HELP2", "Help", "Hilfe!");
    gb_GUI.refreshView();
    ClickRow("MSG_QUIT");
    ClickRow("MSG_HELP");
    const std::vector<std::string> shown = Rows(GAD_PaneSuggest, 2);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Hilfe!"), shown.end());
}

TEST_F(Comforts, PreTranslateFillsMarksAndFiltersUntilConfirmed) {
    requester.answer(1);
    MenuAction(MENU_PreTranslate)->trigger();
    Handle();
    ASSERT_EQ(requester.count(), 1u);
    const std::string body = requester.last().body;
    EXPECT_NE(body.find("1 \334bersetzungen"), std::string::npos) << body;
    EXPECT_NE(body.find("MSG_HELP"), std::string::npos) << body;
    EXPECT_STREQ(entry("MSG_QUIT")->translation, "Beenden");
    EXPECT_TRUE(entry("MSG_QUIT")->fromMemory);
    EXPECT_STREQ(entry("MSG_HELP")->translation, "");
    EXPECT_TRUE(gb_Cat.isChanged());

    PickChooser(FindChooser(MainWin(), GAD_Filter), FILTER_MEMORY);
    Handle();
    EXPECT_EQ(Rows(GAD_List, 1), std::vector<std::string>{"MSG_QUIT"});
    ClickRow("MSG_QUIT");
    PaneKey(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(entry("MSG_QUIT")->fromMemory);
    EXPECT_TRUE(Rows(GAD_List, 1).empty());
}

TEST_F(Comforts, CtrlShiftDownAndUpGoToTheEntriesThatNeedWork) {
    // In list order: OPEN done, SAVE changed, QUIT untranslated, COUNT and
    // LONG faulty, HELP untranslated, ABOUT done but warned of, CLOSE
    // changed.
    warnAbout();
    ClickRow("MSG_OPEN");
    std::vector<std::string> visited;
    for (int i = 0; i < 8; ++i) {
        PaneKey(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        visited.push_back(selected());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"MSG_SAVE", "MSG_QUIT", "MSG_COUNT", "MSG_LONG", "MSG_HELP",
                                                 "MSG_ABOUT", "MSG_CLOSE", "MSG_SAVE"}));
    PaneKey(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(selected(), "MSG_CLOSE");
    // Moving on confirms nothing: what was typed is stored, the changed
    // source stays to be looked at.
    EXPECT_TRUE(twCat::sourceChanged(entry("MSG_SAVE")));
    Editor(GAD_PaneTrans)->moveCursor(QTextCursor::End);
    QTest::keyClicks(Editor(GAD_PaneTrans), "!");
    PaneKey(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(selected(), "MSG_ABOUT");
    EXPECT_STREQ(entry("MSG_CLOSE")->translation, "Fenster schlie\337en!");
}

TEST_F(Comforts, EachRowShowsItsStateWithALegendInTheTooltip) {
    warnAbout();
    requester.answer(1);
    MenuAction(MENU_PreTranslate)->trigger();  // QUIT from the memory
    Handle();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"MSG_OPEN", ""},
        {"MSG_SAVE", "Originaltext ge\344ndert"},  // the changed source is no second warning
        {"MSG_QUIT", "aus dem Ged\344chtnis"},
        {"MSG_COUNT", "fehlerhaft"},
        {"MSG_LONG", "fehlerhaft"},
        {"MSG_HELP", "nicht \374bersetzt"},  // and not faulty as well
        {"MSG_ABOUT", "mit Warnungen"},
        {"MSG_CLOSE", "Originaltext ge\344ndert"},
    };
    for (const auto &[label, state] : cases) EXPECT_EQ(stateOf(label), state) << label;
    // A state that changes shows at once.
    ClickRow("MSG_COUNT");
    Editor(GAD_PaneTrans)->selectAll();
    QTest::keyClicks(Editor(GAD_PaneTrans), "%ld Dateien");
    PaneKey(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(stateOf("MSG_COUNT"), "");
    // The legend names every sign and how to sort, over the rows and the titles.
    QTreeView *tree = Tree(GAD_List);
    const QString legend = tree->model()->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString();
    for (const char *part : {"roter Kreis", "Ring", "gelbes Dreieck", "blaue Raute", "gr\374nes Quadrat", "Spaltentitel"})
        EXPECT_TRUE(legend.contains(QString::fromLatin1(part))) << part;
    EXPECT_EQ(tree->model()->index(0, 2).data(Qt::ToolTipRole).toString(), legend);
    EXPECT_EQ(tree->toolTip(), legend);
}

TEST_F(Comforts, ATitleClickSortsTheViewAndTheThirdGivesBackTheListOrder) {
    warnAbout();
    const std::vector<std::string> listOrder = {"MSG_OPEN", "MSG_SAVE", "MSG_QUIT", "MSG_COUNT",
                                                "MSG_LONG", "MSG_HELP", "MSG_ABOUT", "MSG_CLOSE"};
    ASSERT_EQ(Rows(GAD_List, 1), listOrder);
    ClickRow("MSG_QUIT");
    clickTitle(1);
    const std::vector<std::string> byLabel = {"MSG_ABOUT", "MSG_CLOSE", "MSG_COUNT", "MSG_HELP",
                                              "MSG_LONG", "MSG_OPEN", "MSG_QUIT", "MSG_SAVE"};
    EXPECT_EQ(Rows(GAD_List, 1), byLabel);
    EXPECT_EQ(selected(), "MSG_QUIT");  // the selection goes along
    clickTitle(1);
    EXPECT_EQ(Rows(GAD_List, 1), std::vector<std::string>(byLabel.rbegin(), byLabel.rend()));
    clickTitle(1);
    EXPECT_EQ(Rows(GAD_List, 1), listOrder);
    // Numbers as numbers; the state by its weight, the list's order among equals.
    clickTitle(0);
    clickTitle(0);
    EXPECT_EQ(Rows(GAD_List, 0), (std::vector<std::string>{"8", "7", "6", "5", "4", "3", "2", "1"}));
    clickTitle(LIST_STATE_COLUMN);
    EXPECT_EQ(Rows(GAD_List, 1), (std::vector<std::string>{"MSG_COUNT", "MSG_LONG", "MSG_QUIT", "MSG_HELP",
                                                           "MSG_ABOUT", "MSG_SAVE", "MSG_CLOSE", "MSG_OPEN"}));

    // Sorted by label, the keys, the filter and the pane go by the rows as shown.
    clickTitle(1);
    ClickRow("MSG_ABOUT");
    std::vector<std::string> visited;
    for (int i = 0; i < 7; ++i) {
        PaneKey(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        visited.push_back(selected());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"MSG_CLOSE", "MSG_COUNT", "MSG_HELP", "MSG_LONG", "MSG_QUIT",
                                                 "MSG_SAVE", "MSG_ABOUT"}));
    PaneKey(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(selected(), "MSG_SAVE");
    PickChooser(FindChooser(MainWin(), GAD_Filter), FILTER_UNTRANSLATED);
    Handle();
    EXPECT_EQ(Rows(GAD_List, 1), (std::vector<std::string>{"MSG_HELP", "MSG_QUIT"}));
    ClickRow("MSG_HELP");
    QTest::keyClicks(Editor(GAD_PaneTrans), "Hilfe");
    PaneKey(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(selected(), "MSG_QUIT");  // the next row shown, not the next in the files
    PickChooser(FindChooser(MainWin(), GAD_Filter), FILTER_ALL);
    Handle();
    EXPECT_EQ(Rows(GAD_List, 1), byLabel);

    // The project and what is written keep the files' order.
    std::vector<std::string> project;
    for (Node *n = GetHead(&gb_Cat.entries); n; n = GetSucc(n)) project.push_back(AsTextNode(n)->label);
    EXPECT_EQ(project, listOrder);
    requester.answer(1);
    MenuAction(MENU_Save)->trigger();
    Handle();
    const std::string written = ReadFile(work("work.ct"));
    ASSERT_FALSE(written.empty());
    std::vector<std::string> labels;
    for (std::size_t at = written.find("\nMSG_"); at != std::string::npos; at = written.find("\nMSG_", at + 1))
        labels.push_back(written.substr(at + 1, written.find('\n', at + 1) - at - 1));
    EXPECT_EQ(labels, std::vector<std::string>(listOrder.begin(), listOrder.end()));
}

TEST_F(Comforts, AChangedSourceMarksTheWordsThatDiffer) {
    auto highlighted = [](UWORD id) {
        std::vector<std::string> out;
        for (const QTextEdit::ExtraSelection &s : Editor(id)->extraSelections())
            out.push_back(s.cursor.selectedText().toLatin1().toStdString());
        return out;
    };
    // SAVE made from "Save the file now", which is "Save file" now.
    std::string ct = ReadFile(work("work.ct"));
    ct.replace(ct.find("; Save\n"), 7, "; Save the file now\n");
    ASSERT_TRUE(WriteFile(work("work.ct"), ct));
    press(GAD_ReadCT);
    ClickRow("MSG_SAVE");
    EXPECT_EQ(EditorText(GAD_PaneOldSource), "Save the file now");
    EXPECT_EQ(highlighted(GAD_PaneOldSource), (std::vector<std::string>{"the", "now"}));
    EXPECT_EQ(highlighted(GAD_PaneText), std::vector<std::string>{});
    ClickRow("MSG_CLOSE");
    EXPECT_EQ(highlighted(GAD_PaneOldSource), std::vector<std::string>{});
    EXPECT_EQ(highlighted(GAD_PaneText), std::vector<std::string>{"window"});
    // An entry whose source did not change marks nothing.
    ClickRow("MSG_OPEN");
    EXPECT_EQ(highlighted(GAD_PaneText), std::vector<std::string>{});
}

TEST_F(Comforts, CtrlBCopiesTheTextIntoTheTranslation) {
    ClickRow("MSG_HELP");
    PaneKey(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(EditorText(GAD_PaneTrans), "Help");
    EXPECT_STREQ(entry("MSG_HELP")->translation, "");
}

TEST_F(Comforts, TheTranslationFieldUnderlinesWordsTheDictionaryDoesNotKnow) {
    // The project is German: hunspell-de-de, installed with the build's
    // dependencies, checks the field as it is typed.
    ClickRow("MSG_QUIT");
    QPlainTextEdit *e = Editor(GAD_PaneTrans);
    e->setFocus();
    QTest::keyClicks(e, "Programm %s beendne");
    QApplication::processEvents();
    std::vector<std::pair<int, int>> underlined;
    for (const QTextLayout::FormatRange &r : e->document()->firstBlock().layout()->formats())
        if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
            underlined.emplace_back(r.start, r.length);
    EXPECT_EQ(underlined, (std::vector<std::pair<int, int>>{{12, 7}}));
}

TEST(ToolkitLanguage, TheWindowSystemsOwnTextsSpeakTheProgramsLanguage) {
    SetToolkitLanguage("de");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Abbrechen"));
    SetToolkitLanguage("xx");  // none installed: the texts stay
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Abbrechen"));
    SetToolkitLanguage("en");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel"));
}
