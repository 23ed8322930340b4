// Catalog texts in the window in their own codeset: the list, the version
// field and the entry editor show the characters the project's bytes stand
// for, take only characters the codeset holds, and hand back the same bytes;
// the language chooser and the codeset field switch the codeset.
#include "app/result.h"
#include "platform/codeset.h"
#include "app/requester.h"
#include "app/textlookup.h"
#include "app/toolkit.h"
#include "gui/globals.h"
#include "project/cat.h"
#include "scenario_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace tw::test;

namespace {

class Codesets : public MainWindowTest {
  protected:
    static QString Cell(int row, int column) {
        return Gadget<QTreeView>(GAD_List)->model()->index(row, column).data().toString();
    }
    static QString U(const char *utf8) { return QString::fromUtf8(utf8); }
    // Typed key by key, as a keyboard of that script would.
    static void Type(QWidget *w, const QString &text) {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
};

struct Script {
    const char *codeset;
    const char *language;
    const char *bytes;  // a translation in the codeset
    const char *shown;  // the same in UTF-8
};
const Script SCRIPTS[] = {
    {"5", "polski",
     "Wygl\xB1"
     "d i dzia\xB3"
     "anie",
     "Wygląd i działanie"},
    {"10", "greek", "\xC5\xEC\xF6\xDC\xED\xE9\xF3\xE7", "Εμφάνιση"},
    {"2104", "russian", "\xC2\xED\xE5\xF8\xED\xE8\xE9 \xE2\xE8\xE4", "Внешний вид"},
    {"106", "",
     "Wygl\xC4\x85"
     "d \xE2\x82\xAC",
     "Wygląd €"},
};

}  // namespace

TEST_F(Codesets, TheListAndTheVersionShowTheProjectsScript) {
    for (const Script &s : SCRIPTS) {
        SCOPED_TRACE(s.shown);
        gb_Cat.clearAll();
        gb_Cat.setDaten((std::string("$VER: app 1.0 ") + s.bytes).c_str(), s.language, s.codeset);
        gb_Cat.CreateEntry(1, 0, 0, "MSG_LOOK", "Look and feel", s.bytes);
        gb_Document.loadedFiles = LOADED_CD | LOADED_CT;
        gb_GUI.AktualisiereListe();
        EXPECT_EQ(Cell(0, 3), U(s.shown));
        EXPECT_EQ(Cell(0, 2), U("Look and feel"));
        EXPECT_EQ(Gadget<QLineEdit>(GAD_Version)->text(), U("$VER: app 1.0 ") + U(s.shown));
        // Handed back, the field is the project's bytes.
        EXPECT_STREQ(GetStringText(gb_GUI.gadgets[GAD_Version]), gb_Cat.versionString);
    }
}

TEST_F(Codesets, AnotherCodesetShowsTheSameBytesAgain) {
    gb_Cat.setDaten("$VER: x 1.0 \xB3", "", "4");
    gb_Cat.CreateEntry(1, 0, 0, "MSG_LOOK", "Look", "\xB3\xE1");
    gb_GUI.AktualisiereListe();
    EXPECT_EQ(Cell(0, 3), U("³á"));

    // The user names ISO-8859-2 in the codeset field.
    QLineEdit *field = Gadget<QLineEdit>(GAD_Codeset);
    field->setText("5");
    gb_GUI.handleGadgetUp(GAD_Codeset, 1);
    EXPECT_EQ(Cell(0, 3), U("łá"));
    EXPECT_EQ(Gadget<QLineEdit>(GAD_Version)->text(), U("$VER: x 1.0 ł"));
    EXPECT_STREQ(AsTextNode(GetHead(&gb_Cat.entries))->translation, "\xB3\xE1") << "not a byte changed";
    EXPECT_STREQ(GetStringText(gb_GUI.gadgets[GAD_Version]), "$VER: x 1.0 \xB3");

    // Empty again: the language decides, and picking one that has a codeset
    // of its own fills the empty field.
    field->setText("");
    gb_GUI.handleGadgetUp(GAD_Codeset, 1);
    EXPECT_EQ(Cell(0, 3), U("³á"));
    QComboBox *chooser = Gadget<QComboBox>(GAD_Language);
    const int greek = chooser->findText("greek");
    ASSERT_GT(greek, 0);
    PickChooser(chooser, greek);
    gb_GUI.HandleWinMsg(1);
    EXPECT_STREQ(gb_Cat.language, "greek");
    EXPECT_STREQ(gb_Cat.codeset, "10");
    EXPECT_EQ(field->text(), QString("10"));
    EXPECT_EQ(Cell(0, 3), U("³α"));
    // A codeset the project names is not overwritten by the next language.
    PickChooser(chooser, chooser->findText("polski"));
    gb_GUI.HandleWinMsg(1);
    EXPECT_STREQ(gb_Cat.language, "polski");
    EXPECT_STREQ(gb_Cat.codeset, "10");
}

TEST_F(Codesets, TheEditorShowsAndTakesTheScriptAndRefusesWhatItLacks) {
    struct Case {
        const char *codeset;
        const char *stored;  // the translation in the project
        const char *shown;
        const char *typed;    // typed at the end
        const char *refused;  // typed too, but not in the codeset
        const char *result;   // the translation handed back
    };
    const Case cases[] = {
        {"5",
         "Wygl\xB1"
         "d",
         "Wygląd", "ąę", "€",
         "Wygl\xB1"
         "d\xB1\xEA"},
        {"10", "\xC5\xEC\xF6\xDC\xED\xE9\xF3\xE7", "Εμφάνιση", "ωΩ", "ą",
         "\xC5\xEC\xF6\xDC\xED\xE9\xF3\xE7\xF9\xD9"},
        {"2104", "\xC2\xE8\xE4", "Вид", "ёЖ", "€", "\xC2\xE8\xE4\xB8\xC6"},
        {"106", "B\xC3\xB6rse", "Börse", "€", "", "B\xC3\xB6rse\xE2\x82\xAC"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        gb_Cat.clearAll();
        gb_Cat.setDaten(nullptr, "", c.codeset);
        gb_GUI.AktualisiereListe();
        CatEntry rec{};
        rec.id = 1;
        Strlcpy(rec.label, "MSG_LOOK", sizeof rec.label);
        rec.text = "Look \xE4";  // the description's own ISO-8859-1
        rec.translation = c.stored;
        QString status;
        WhenShown(EditorTitle(), [&](QWidget *w) {
            QPlainTextEdit *trans = FindTextEditor(w, EDIT_Trans);
            EXPECT_EQ(trans->toPlainText(), U(c.shown));
            EXPECT_EQ(FindTextEditor(w, EDIT_Text)->toPlainText(), U("Look ä"));
            trans->moveCursor(QTextCursor::End);
            Type(trans, U(c.refused));
            Type(trans, U(c.typed));
            if (auto *m = qobject_cast<QMainWindow *>(w)) status = m->statusBar()->currentMessage();
            ClickGadget(w, EDIT_Use);
        });
        ASSERT_TRUE(gb_Edit.ChangeData(&rec, true));
        EXPECT_STREQ(rec.translation, c.result);
        EXPECT_STREQ(rec.text, "Look \xE4");
        if (*c.refused) {
            // Which character and why.
            EXPECT_TRUE(status.contains(U(c.refused))) << status.toStdString();
            EXPECT_TRUE(status.contains(QString::fromLatin1(CodesetName(gb_Cat.translationCodeset()))))
                << status.toStdString();
        }
    }
}

TEST_F(Codesets, BytesWithoutACharacterSurviveTheEditor) {
    // ISO-8859-1 in a UTF-8 project, and a byte ISO-8859-7 leaves empty.
    for (const auto &[codeset, bytes] : {std::pair{"106", "B\xF6rse"}, std::pair{"10",
                                                                                 "a\xAE"
                                                                                 "b"}}) {
        SCOPED_TRACE(codeset);
        gb_Cat.clearAll();
        gb_Cat.setDaten(nullptr, "", codeset);
        gb_GUI.AktualisiereListe();
        CatEntry rec{};
        rec.translation = bytes;
        WhenShown(EditorTitle(), [](QWidget *w) {
            QPlainTextEdit *trans = FindTextEditor(w, EDIT_Trans);
            trans->moveCursor(QTextCursor::End);
            QTest::keyClicks(trans, "!");
            ClickGadget(w, EDIT_Use);
        });
        ASSERT_TRUE(gb_Edit.ChangeData(&rec, true));
        EXPECT_EQ(std::string(rec.translation), std::string(bytes) + "!");
    }
}

// The requesters are ISO-8859-1: a label of another codeset is shown there
// as its characters where ISO-8859-1 has them.
TEST_F(Codesets, TheCheckNamesTheLabelInItsCharacters) {
    Strlcpy(gb_Cat.descriptionCodeset, "5", sizeof gb_Cat.descriptionCodeset);
    gb_Cat.CreateEntry(1, 0, 0, "MSG_\xF3\xA3", "x", "");  // "óŁ" in ISO-8859-2
    gb_Document.loadedFiles = LOADED_CD;
    gb_GUI.AktualisiereListe();
    EXPECT_EQ(Cell(0, 1), U("MSG_óŁ"));
    EXPECT_FALSE(gb_GUI.doCheckTexts(true));
    ASSERT_EQ(requester.count(), 1u);
    EXPECT_EQ(requester.last().body.substr(0, 15), "Label 1 MSG_\xF3? ");
}

// Every translation of the real non-ISO-8859-1 catalogs goes into a text
// editor and the list in its codeset and comes back the very same bytes.
TEST_F(Codesets, RealCatalogsComeBackByteForByte) {
    const std::string corpus = CorpusDir();
    if (corpus.empty()) GTEST_SKIP() << "the catalog corpus (TOLKWERK_CORPUS) is not there";
    std::size_t files = 0, texts = 0, nonAscii = 0;
    Object *editor = gb_Edit.gadTrans;
    if (!editor) {
        ASSERT_TRUE(gb_Edit.CreateAllWinObjects());
        editor = gb_Edit.gadTrans;
    }
    for (const auto &item : std::filesystem::recursive_directory_iterator(corpus)) {
        if (!item.is_regular_file() || item.path().extension() != ".ct") continue;
        twCat cat;
        cat.compat = true;
        cat.setPath(item.path().parent_path().string().c_str());
        cat.setName(item.path().stem().string().c_str());
        if (std::strlen(cat.path) != item.path().parent_path().string().size()) continue;  // too long to hold
        ScriptedRequester quiet;
        if (!ShowResult(cat.readCT())) continue;
        const ULONG mib = cat.translationCodeset();
        if (mib == MIB_ISO_8859_1) continue;
        SCOPED_TRACE(item.path().string());
        ++files;
        SetGadgetCodeset(editor, nullptr, mib);
        for (Node *n = GetHead(&cat.entries); n; n = GetSucc(n)) {
            const char *t = AsTextNode(n)->translation;
            TextEditorClear(editor, nullptr);
            TextEditorInsertTop(editor, nullptr, t);
            char *back = TextEditorExport(editor);
            ASSERT_NE(back, nullptr);
            EXPECT_STREQ(back, t);
            FreeVec(back);
            ++texts;
            for (const char *p = t; *p; ++p) nonAscii += static_cast<unsigned char>(*p) >= 0x80;
        }
    }
    SetGadgetCodeset(editor, nullptr, MIB_ISO_8859_1);
    EXPECT_GE(files, 15u) << "Polish, Czech, Greek, Russian and ISO-8859-15 catalogs";
    EXPECT_GT(nonAscii, 10000u);
    std::printf("%zu files, %zu translations, %zu bytes from 0x80 on\n", files, texts, nonAscii);
}
