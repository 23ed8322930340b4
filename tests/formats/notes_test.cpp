// Translator notes: the comment lines above an entry in its .ct, typed as
// plain lines, come back as the same note on the same entry when the file
// is read again, and never as anything but comments.

#include "app/result.h"
#include "document/document.h"
#include "formats/helpers.h"
#include "project/notes.h"

#include <gtest/gtest.h>

#include <string>

using tw::test::PlacedProject;
using tw::test::ReadFile;
using tw::test::WriteFile;

namespace {

void Described(twCat &cat) {
    cat.CreateEntry(1, 0, 0, "MSG_A", "First", "Erster");
    cat.CreateEntry(2, 0, 0, "MSG_B", "Second", "Zweiter");
    cat.CreateEntry(3, 0, 0, "MSG_C", "Third", "Dritter");
}

std::string NoteOf(twCat &cat, const char *label) {
    return NoteOfComments(twCat::commentsOf(cat.getNodeFromLabel(label), FILE_CT));
}

}  // namespace

TEST(TranslatorNotes, ComeBackOnTheirEntryAndStayComments) {
    const struct {
        const char *what;
        const char *label;
        const char *typed;
        const char *read;  // the note read back
    } cases[] = {
        {"a plain note on the first entry", "MSG_A", "Check the menu width", "Check the menu width"},
        {"lines that look like a label, a text and commands", "MSG_B",
         "MSG_C\nDritter\n## language english\n#header X\n;\n; more", "MSG_C\nDritter\n## language english\n#header X\n;\n; more"},
        {"empty lines inside a note, and at its start", "MSG_A", "\nfirst\n\nsecond", "\nfirst\n\nsecond"},
        {"line ends typed as carriage returns; empty lines at the end go", "MSG_C", "one\r\ntwo\rthree\n\n\n",
         "one\ntwo\nthree"},
        {"leading blanks and a backslash at the end", "MSG_C", "  indented\\\nlast\\", "  indented\\\nlast\\"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PlacedProject p;
        twDocument doc;
        Described(doc.project);
        doc.project.setDaten(nullptr, "deutsch", nullptr);
        doc.project.restoreChanges(0);
        ASSERT_TRUE(doc.setNote(doc.project.getNodeFromLabel(c.label), c.typed));
        EXPECT_TRUE(doc.project.changes() & CHANGED_TRANSLATIONS);
        ASSERT_TRUE(ShowResult(doc.project.writeCT(p.file(".ct").c_str())));

        twCat back;
        Described(back);
        ASSERT_TRUE(ShowResult(back.readCT(p.file(".ct").c_str())));
        EXPECT_EQ(back.entryCount(), 3u);
        EXPECT_STREQ(back.language, "deutsch");
        for (const char *label : {"MSG_A", "MSG_B", "MSG_C"}) {
            SCOPED_TRACE(label);
            EXPECT_EQ(NoteOf(back, label), std::strcmp(label, c.label) == 0 ? c.read : "");
        }
        EXPECT_STREQ(back.getNodeFromLabel("MSG_B")->translation, "Zweiter");
        EXPECT_STREQ(back.getNodeFromLabel("MSG_C")->translation, "Dritter");
        // Written again unchanged, the file is the same.
        ASSERT_TRUE(ShowResult(back.writeCT(p.file("2.ct").c_str())));
        EXPECT_EQ(ReadFile(p.file("2.ct")), ReadFile(p.file(".ct")));
    }
}

TEST(TranslatorNotes, AnEditKeepsTheBlocksOtherLinesAndUnchangedLinesAsTheyWere) {
    twDocument doc;
    Described(doc.project);
    TextNode *b = doc.project.getNodeFromLabel("MSG_B");
    ASSERT_TRUE(doc.project.setComments(b, FILE_CT, "\n;;;;;;;;\n;Menus\n;\n## codeset 0\n"));
    EXPECT_EQ(NoteOfComments(twCat::commentsOf(b, FILE_CT)), ";;;;;;;\nMenus\n");
    doc.project.restoreChanges(0);

    EXPECT_FALSE(doc.setNote(b, ";;;;;;;\nMenus\n"));
    EXPECT_FALSE(doc.project.isChanged());
    EXPECT_TRUE(doc.setNote(b, ";;;;;;;\nMen\xFCs"));
    EXPECT_STREQ(twCat::commentsOf(b, FILE_CT), "\n;;;;;;;;\n; Men\xFCs\n## codeset 0\n");
    EXPECT_EQ(doc.project.changes(), ULONG(CHANGED_TRANSLATIONS));
    EXPECT_TRUE(doc.setNote(b, ""));
    EXPECT_STREQ(twCat::commentsOf(b, FILE_CT), "\n## codeset 0\n");
}

TEST(TranslatorNotes, CommentLinesRightAboveTheFirstEntryAreItsOwn) {
    // A header as translators write it: the commands, a ";" alone, then a
    // comment on the first entry.
    const std::string file =
        "## version $VER: t.catalog 1.0 (1.2.2025)\n"
        "## language deutsch\n"
        "## codeset 0\n"
        ";\n"
        ";   This defines a string\n"
        ";   of at least 4 characters.\n"
        "MSG_A\n"
        "Erster\n"
        "; First\n"
        ";\n";
    for (const bool compat : {false, true}) {
        SCOPED_TRACE(compat ? "compatibility syntax" : "default syntax");
        PlacedProject p;
        p.cat.compat = compat;
        Described(p.cat);
        ASSERT_TRUE(WriteFile(p.file(".ct"), file));
        ASSERT_TRUE(ShowResult(p.cat.readCT()));
        EXPECT_EQ(p.cat.headerComments(FILE_CT),
                  "## version $VER: t.catalog 1.0 (1.2.2025)\n## language deutsch\n## codeset 0\n;\n");
        EXPECT_EQ(NoteOf(p.cat, "MSG_A"), "  This defines a string\n  of at least 4 characters.");
        p.cat.deleteEntry(p.cat.getNodeFromLabel("MSG_B"));
        p.cat.deleteEntry(p.cat.getNodeFromLabel("MSG_C"));
        ASSERT_TRUE(ShowResult(p.cat.writeCT(p.file("2.ct").c_str())));
        EXPECT_EQ(ReadFile(p.file("2.ct")), file);
    }
}

TEST(TranslatorNotes, AHeaderEndingInCommentsKeepsThemWhenTheFirstEntryGetsANote) {
    for (const char *note : {"", "for the first"}) {
        SCOPED_TRACE(note);
        PlacedProject p;
        twDocument doc;
        Described(doc.project);
        // As a PO file's header comments give it.
        doc.project.setHeaderComments(FILE_CT, ";\n; Translated by Erika\n");
        doc.setNote(doc.project.getNodeFromLabel("MSG_A"), note);
        ASSERT_TRUE(ShowResult(doc.project.writeCT(p.file(".ct").c_str())));
        twCat back;
        Described(back);
        ASSERT_TRUE(ShowResult(back.readCT(p.file(".ct").c_str())));
        EXPECT_EQ(back.headerComments(FILE_CT), "## version \n## language \n## codeset \n;\n; Translated by Erika\n;\n");
        EXPECT_EQ(NoteOf(back, "MSG_A"), note);
    }
}

// A PO file carries the notes as translator comments and the description's
// comment lines as extracted comments, each line as a PO editor shows it;
// both come back from it, so that a description and a translation made from
// the PO file alone have them where they stood, the description's header too.
TEST(TranslatorNotes, GoThroughAPoFileBothKindsOfComments) {
    using tw::test::ScriptedRequester;
    ScriptedRequester req;
    PlacedProject p;
    ASSERT_TRUE(WriteFile(p.file(".cd"), "; $VER: t.cd 1.0\n;\n; the greeting\nMSG_A (1//)\nHello\n;\n"
                                         "; --- Menus ---\n;keep it short\nMSG_B (2//)\nBye\n;\n"));
    ASSERT_NE(ShowResult(p.cat.readCD()), 0);
    TextNode *a = p.cat.getNodeFromLabel("MSG_A"), *b = p.cat.getNodeFromLabel("MSG_B");
    const std::string noteA = "Gru\xDF, nicht Befehl\n\n;MSG_B\n## language english";
    const std::string noteB = "Men\xFC";
    const std::string cdA = twCat::commentsOf(a, FILE_CD), cdB = twCat::commentsOf(b, FILE_CD);
    ASSERT_EQ(cdA, "; the greeting\n");
    ASSERT_TRUE(p.cat.setComments(a, FILE_CT, CommentsWithNote("", noteA).c_str()));
    ASSERT_TRUE(p.cat.setComments(b, FILE_CT, CommentsWithNote("", noteB).c_str()));
    p.cat.setDaten(nullptr, "deutsch", nullptr);
    ASSERT_TRUE(ShowResult(p.cat.writePO()));
    const std::string po = ReadFile(p.file(".po"));
    // A line that would read back as another is written as the .ct has it.
    for (const char *part : {"# Gru\xDF, nicht Befehl\n# ; \n# ; ;MSG_B\n# ; ## language english\n#. ID 1\n#. the greeting\n",
                             "# Men\xFC\n#. ID 2\n#. --- Menus ---\n#. ;keep it short\n"})
        EXPECT_NE(po.find(part), std::string::npos) << part << "\n" << po;

    // The PO file alone: its entries take both kinds of comments.
    PlacedProject back;
    ASSERT_TRUE(WriteFile(back.file(".po"), po));
    ASSERT_TRUE(ShowResult(back.cat.readPO()));
    ASSERT_EQ(back.cat.entryCount(), 2u);
    EXPECT_EQ(twCat::commentsOf(back.cat.getNodeFromLabel("MSG_A"), FILE_CD), cdA);
    EXPECT_EQ(twCat::commentsOf(back.cat.getNodeFromLabel("MSG_B"), FILE_CD), cdB);
    EXPECT_EQ(NoteOf(back.cat, "MSG_A"), noteA);
    EXPECT_EQ(NoteOf(back.cat, "MSG_B"), noteB);
    ASSERT_TRUE(ShowResult(back.cat.writeCD(back.file(".cd").c_str())));
    // The header's lines too, in the header's extracted comments.
    EXPECT_EQ(ReadFile(back.file(".cd")), ReadFile(p.file(".cd")));

    // A description read before keeps its own comment lines.
    PlacedProject described;
    ASSERT_TRUE(WriteFile(described.file(".cd"), "MSG_A (1//)\nHello\n;\nMSG_B (2//)\nBye\n;\n"));
    ASSERT_NE(ShowResult(described.cat.readCD()), 0);
    ASSERT_TRUE(WriteFile(described.file(".po"), po));
    ASSERT_TRUE(ShowResult(described.cat.readPO()));
    EXPECT_STREQ(twCat::commentsOf(described.cat.getNodeFromLabel("MSG_B"), FILE_CD), "");
    EXPECT_EQ(NoteOf(described.cat, "MSG_B"), noteB);
}
