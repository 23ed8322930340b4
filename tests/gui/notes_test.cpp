// The translator's note: Ctrl+M opens its window on the selected entry, Ok
// stores what the field holds as the comment lines above the entry in its
// .ct, Escape leaves it; the pane shows it; a written .ct gives it back in
// place. Real widgets, each event taken through the window's own input
// handling; the project is the fixture work.cd/work.ct.
#include "app/requester.h"
#include "app/textlookup.h"
#include "gui/globals.h"
#include "gui/note.h"
#include "project/cat.h"
#include "project/notes.h"
#include "scenario_support.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace tw::test;

namespace {

class Notes : public WorkProjectTest {
  protected:
    // Ctrl+M with the translation field focused, as the translator types it;
    // `answer` acts on the note window.
    static void ctrlM(std::function<void(QWidget *)> answer) {
        WhenShown(TX(STR_TX_NoteWindowTitle), std::move(answer));
        // Without a window manager the main window does not get the focus
        // back from a window that closed.
        MainWin()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(MainWin()));
        QPlainTextEdit *field = FindTextEditor(MainWin(), GAD_PaneTrans);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_M, Qt::ControlModifier);
        Handle();
    }
    static std::string noteOf(const char *label) {
        return NoteOfComments(twCat::commentsOf(gb_Cat.getNodeFromLabel(label), FILE_CT));
    }
    static std::string paneNote() {
        auto *l = qobject_cast<QLabel *>(FindGadget(MainWin(), GAD_PaneNote));
        return l ? l->text().toLatin1().toStdString() : "<no label>";
    }
};

}  // namespace

TEST_F(Notes, CtrlMWritesANoteThatComesBackInItsPlaceAsComments) {
    ClickRow("MSG_SAVE");
    EXPECT_EQ(paneNote(), "");
    EXPECT_FALSE(gb_Cat.isChanged());
    std::string shownFirst = "<not shown>";
    ctrlM([&](QWidget *w) {
        QPlainTextEdit *field = FindTextEditor(w, NOTE_Text);
        shownFirst = field->toPlainText().toStdString();
        // Typing goes into the note at once.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_EQ(QApplication::focusWidget(), field);
        // Typed into the field: a line that reads as a command, one
        // that reads as a label and a text, and an empty line between.
        QTest::keyClicks(FindTextEditor(w, NOTE_Text), "Kurz halten");
        QTest::keyClick(FindTextEditor(w, NOTE_Text), Qt::Key_Return);
        QTest::keyClick(FindTextEditor(w, NOTE_Text), Qt::Key_Return);
        QTest::keyClicks(FindTextEditor(w, NOTE_Text), "## language english");
        QTest::keyClick(FindTextEditor(w, NOTE_Text), Qt::Key_Return);
        QTest::keyClicks(FindTextEditor(w, NOTE_Text), "; MSG_QUIT");
        ClickGadget(w, NOTE_Ok);
    });
    EXPECT_EQ(shownFirst, "");
    const std::string note = "Kurz halten\n\n## language english\n; MSG_QUIT";
    EXPECT_EQ(noteOf("MSG_SAVE"), note);
    EXPECT_TRUE(gb_Cat.isChanged());
    // The pane shows its first three lines.
    EXPECT_EQ(paneNote(), "Notiz: Kurz halten\n\n## language english ...");
    ClickRow("MSG_OPEN");
    EXPECT_EQ(paneNote(), "");

    // Shown again in the window; Escape and Cancel leave it as it is.
    ClickRow("MSG_SAVE");
    for (bool escape : {true, false}) {
        std::string shown;
        ctrlM([&](QWidget *w) {
            shown = FindTextEditor(w, NOTE_Text)->toPlainText().toStdString();
            QTest::keyClicks(FindTextEditor(w, NOTE_Text), "xyz");
            if (escape)
                QTest::keyClick(FindTextEditor(w, NOTE_Text), Qt::Key_Escape);
            else
                ClickGadget(w, NOTE_Cancel);
        });
        EXPECT_EQ(shown, note);
        EXPECT_EQ(noteOf("MSG_SAVE"), note);
    }

    ScriptedRequester req({1, 1});  // write with faulty entries, overwrite
    press(GAD_WriteCT);
    const std::string written = ReadFile(work("work.ct"));
    EXPECT_NE(written.find(";\n; Kurz halten\n; \n; ## language english\n; ; MSG_QUIT\nMSG_SAVE\nDatei sichern\n"),
              std::string::npos)
        << written;

    twCat back;
    back.setPath(workDir().c_str());
    back.setName("work");
    ASSERT_TRUE(ShowResult(back.readCD()));
    ASSERT_TRUE(ShowResult(back.readCT()));
    EXPECT_EQ(back.entryCount(), gb_Cat.entryCount());
    EXPECT_STREQ(back.language, "deutsch");
    EXPECT_EQ(NoteOfComments(twCat::commentsOf(back.getNodeFromLabel("MSG_SAVE"), FILE_CT)), note);
    for (const TextNode *e : back.walkEntries()) {
        if (std::strcmp(e->label, "MSG_SAVE") == 0) continue;
        EXPECT_EQ(NoteOfComments(twCat::commentsOf(e, FILE_CT)), "") << e->label;
    }
}

// A note shows in the pane as the characters of the translation's codeset,
// whatever ISO-8859-1 holds, and a long line is cut between characters.
TEST_F(Notes, ThePaneShowsTheNotesCharactersOfItsCodeset) {
    gb_Document.setHeader(nullptr, nullptr, "106");
    gb_GUI.refreshView();
    std::string cyrillic;
    for (int i = 0; i < 50; ++i) cyrillic += "\320\226";  // Ж
    ASSERT_TRUE(gb_Document.setNote(gb_Cat.getNodeFromLabel("MSG_SAVE"), ("Kurz \342\202\254\n" + cyrillic).c_str()));
    ClickRow("MSG_OPEN");
    ClickRow("MSG_SAVE");
    auto *l = qobject_cast<QLabel *>(FindGadget(MainWin(), GAD_PaneNote));
    ASSERT_NE(l, nullptr);
    std::string cut;
    for (int i = 0; i < 44; ++i) cut += "\320\226";
    EXPECT_EQ(l->text().toStdString(), "Notiz: Kurz \342\202\254\n" + cut + " ...");
}
