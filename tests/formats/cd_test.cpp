// The catalog description reader and writer.

#include "app/result.h"
#include "app/debug.h"
#include "app/requester.h"
#include "formats/helpers.h"

#include <gtest/gtest.h>

using tw::test::Dump;
using tw::test::PlacedProject;
using tw::test::ReadFile;
using tw::test::ScriptedRequester;
using tw::test::WriteFile;

namespace {

// One row of the reader table. With stopLine 0 the file must be read and dump and version describe
// the result. Any other value turns the row into a refusal: readCD gives 0, one message names that
// line, and dump and version must both be empty.
struct CdCase {
    const char *what;
    const char *file;
    const char *dump;  // entries only, after the header line; "" for a file that is refused
    const char *version;
    long stopLine = 0;  // the line a refused file is refused at
};

// Cuts off the first line of the dump, which holds version, language and codeset, so that the rows
// can state entries alone. A dump with only that line gives "", which is what the refused rows
// expect.
std::string Entries(twCat &cat) {
    std::string d = Dump(cat);
    return d.substr(d.find('\n') + 1);
}

}  // namespace

TEST(CdReader, LineKindsNumberingAndTexts) {
    // In the default syntax a 0 in the ID field counts like an empty one: after A with 7, B (//)
    // becomes 8 and C (0//) becomes 9. A negative ID wraps to 32 bits, so -2 is dumped as
    // 4294967294. Texts are dumped in their escaped form, where a continued line shows as the
    // backslash followed by \x0A for the line feed.
    const CdCase cases[] = {
        {"version comment", "; $VER: x 1.0\nMSG_A (1//)\nA\n", "1|MSG_A|0|0|A|\n", "$VER: x 1.0"},
        {"only the first $ counts", "; $x $VER: y\nMSG_A (1//)\nA\n", "1|MSG_A|0|0|A|\n", ""},
        {"# in the header is a comment", "# header\nMSG_A (1//)\nA\n", "1|MSG_A|0|0|A|\n", ""},
        {"# where a label is expected stops", "MSG_A (1//)\nA\n## version 1.0\nMSG_B (2//)\nB\n", "", "", 3},
        {"# where a text is expected is text", "MSG_A (1//)\n#x\n", "1|MSG_A|0|0|#x|\n", ""},
        {"missing IDs number on", "A (7//)\na\nB (//)\nb\nC (0//)\nc\n", "7|A|0|0|a|\n8|B|0|0|b|\n9|C|0|0|c|\n", ""},
        {"a first entry without ID gets 0", "A (//)\na\nB (//)\nb\n", "0|A|0|0|a|\n1|B|0|0|b|\n", ""},
        {"limits", "A (3/2/40)\na\n", "3|A|2|40|a|\n", ""},
        {"continued text", "A (1//)\nx\\\ny\\\nz\n", "1|A|0|0|x\\\\x0Ay\\\\x0Az|\n", ""},
        // The compiler's syntax takes the line after a label for its text.
        {"comments inside an entry stop", "A (1//)\n; c\nx\\\n; d\ny\n", "", "", 2},
        {"blank line as label stops", "A (1//)\na\n\nB (2//)\nb\n", "", "", 3},
        {"blank line as text", "A (1//)\n\nB (2//)\nb\n", "1|A|0|0||\n2|B|0|0|b|\n", ""},
        {"label without blank stops", "A(1//)\na\n", "", "", 1},
        {"the compiler's IDs stop", "A (1//)\na\nB (+1//)\nb\n", "", "", 3},
        {"a hexadecimal ID stops", "A ($1F//)\na\n", "", "", 1},
        {"a tab in a label stops", "MSG_A\tB (1//)\na\n", "", "", 1},
        {"a limit beyond 16 bits stops", "A (1//65541)\na\n", "", "", 1},
        {"an ID beyond 32 bits stops", "A (4294967296//)\na\n", "", "", 1},
        {"negative IDs as our writer prints them", "A (-2//)\na\n", "4294967294|A|0|0|a|\n", ""},
        {"blanks around the numbers", "A ( 3 / 2 / 40 )\na\n", "3|A|2|40|a|\n", ""},
        {"a byte-order mark is skipped", "\xEF\xBB\xBF" "; $VER: x 1.0\nA (1//)\na\n", "1|A|0|0|a|\n", "$VER: x 1.0"},
        {"text unfinished at the end is kept", "A (1//)\na\nB (2//)\nb\\\n", "1|A|0|0|a|\n2|B|0|0|b|\n", ""},
        {"escapes stay", "A (1//)\n\\\"Hi\\\"\\n\\0\n", "1|A|0|0|\\\"Hi\\\"\\n\\0|\n", ""},
    };
    // A fresh project per row, because readCD merges into what is already there and one row's
    // entries would show up in the next row's dump.
    for (const CdCase &c : cases) {
        SCOPED_TRACE(c.what);
        PlacedProject p;
        ASSERT_TRUE(WriteFile(p.file(".cd"), c.file));
        ScriptedRequester req;
        // A file the default syntax cannot read in full is refused whole with
        // its line.
        EXPECT_EQ(ShowResult(p.cat.readCD()), c.stopLine ? 0 : 1);
        // A file that is read stays silent; a refusal gives exactly one message, however many
        // lines would be wrong.
        EXPECT_EQ(req.count(), c.stopLine ? 1u : 0u);
        if (c.stopLine) {
            EXPECT_NE(req.last().body.find("Zeile " + std::to_string(c.stopLine) + ":"), std::string::npos)
                << req.last().body;
            EXPECT_NE(req.last().body.find("--compat"), std::string::npos);
        }
        EXPECT_EQ(Entries(p.cat), c.dump);
        EXPECT_STREQ(p.cat.versionString, c.version);
    }
}

// A refused file leaves the project as it was, and where the window asks,
// a yes reads the file in the compiler's syntax and keeps that syntax.
TEST(CdReader, ARefusedFileLeavesTheProjectAndTheWindowOffersTheCompilersSyntax) {
    PlacedProject p;
    p.cat.CreateEntry(1, 0, 0, "KEEP", "keep", "bleibt");
    const std::string before = Dump(p.cat);
    ASSERT_TRUE(WriteFile(p.file(".cd"), "; $VER: neu 2.0\nKEEP (1//)\nnew\nB (+1//)\nb\n"));
    {
        // No asking function is passed here, so the refusal is a plain notice and there is no way
        // to switch the syntax.
        ScriptedRequester req;
        EXPECT_EQ(ShowResult(p.cat.readCD()), 0);
        EXPECT_EQ(Dump(p.cat), before);
        EXPECT_EQ(req.last().kind, ULONG(REQ_KIND_INFO));
    }
    // The window asks its questions.
    {
        // Answers are button numbers: of "_Ja|_Nein" the first button is 1 and the last one is 0.
        ScriptedRequester req({0});  // "Nein"
        EXPECT_EQ(ShowResult(p.cat.readCD(nullptr, AskWithRequester())), 0);
        ASSERT_EQ(req.count(), 1u);
        EXPECT_EQ(req.last().kind, ULONG(REQ_KIND_QUESTION));
        EXPECT_EQ(req.last().buttons, "_Ja|_Nein");
        EXPECT_EQ(Dump(p.cat), before);
        // Declining must not leave the switch on, or the next read of this project would use the
        // other syntax.
        EXPECT_FALSE(p.cat.compat);
    }
    {
        ScriptedRequester req({1});  // "Ja"
        EXPECT_EQ(ShowResult(p.cat.readCD(nullptr, AskWithRequester())), 1);
        EXPECT_TRUE(p.cat.compat);
        // After ID 1 the counter stands at 2, so +1 gives B the ID 3. KEEP takes the file's text
        // but holds on to its translation "bleibt", because the merge goes by ID.
        EXPECT_EQ(Dump(p.cat), "$VER: neu 2.0||\n1|KEEP|0|0|new|bleibt\n3|B|0|0|b|\n");
    }
}

TEST(CdReader, MergesByIdKeepingTranslationAndPlace) {
    PlacedProject p;
    p.cat.CreateEntry(5, 0, 0, "OLD", "old text", "Übersetzung");
    p.cat.CreateEntry(9, 0, 0, "OTHER", "other", "andere");
    // The null leaves the version alone and the file brings none, so the header must come out as
    // "|deutsch|4": a description without a version does not disturb language or codeset.
    p.cat.setDaten(nullptr, "deutsch", "4");
    ASSERT_TRUE(WriteFile(p.file(".cd"), "NEW (5/1/9)\nnew text\nADDED (6//)\nadded\n"));
    ASSERT_EQ(ShowResult(p.cat.readCD()), 1);
    // The order is that of the project, not of the IDs. Entry 5 is updated where it stands, OTHER
    // stays although the file does not mention it, and ADDED goes to the end although 6 is less
    // than 9.
    EXPECT_EQ(Dump(p.cat), "|deutsch|4\n"
                           "5|NEW|1|9|new text|Übersetzung\n"
                           "9|OTHER|0|0|other|andere\n"
                           "6|ADDED|0|0|added|\n");
    // The new label is what the index finds now.
    EXPECT_EQ(p.cat.getNodeFromLabel("new"), p.cat.getNodeFromID(5));
    // Renaming has to take the old label out of the index as well; otherwise a translation that
    // still uses OLD would land on the entry now called NEW.
    EXPECT_EQ(p.cat.getNodeFromLabel("OLD"), nullptr);
}

TEST(CdWriter, WritesTheDocumentedFormAndReadsItBack) {
    PlacedProject p;
    p.cat.setDaten("$VER: demo.catalog 1.2 (01.02.2025)", "deutsch", "");
    p.cat.CreateEntry(1, 0, 20, "MSG_HELLO", "Hallo", "Servus");
    // An entry without label and text has to survive too. It comes back as MSG_0002, a label built
    // from its ID.
    p.cat.CreateEntry(2, 0, 0, "", "", "");
    ScriptedRequester req;
    ASSERT_EQ(ShowResult(p.cat.writeCD(nullptr, AskWithRequester())), 1);
    EXPECT_EQ(ReadFile(p.file(".cd")), ReadFile(tw::test::TestDataDir() + "/formats/example.cd"));
    ASSERT_EQ(req.count(), 1u);
    EXPECT_EQ(req.last().body, "CD-Datei <" + p.file(".cd") + ">\nwurde korrekt gespeichert.");
    EXPECT_EQ(req.last().buttons, "_Ok");

    // The second project needs the same directory and base name, since readCD is called without a
    // path and finds the file through them.
    twCat back;
    back.setPath(p.dir.path().c_str());
    back.setName("t");
    ASSERT_EQ(ShowResult(back.readCD()), 1);
    // Language and the translation "Servus" are missing here on purpose: a description carries
    // version, labels, IDs, limits and source texts, but nothing of the translation.
    EXPECT_EQ(Dump(back), "$VER: demo.catalog 1.2 (01.02.2025)||\n"
                          "1|MSG_HELLO|0|20|Hallo|\n"
                          "2|MSG_0002|0|0||\n");
}

TEST(CdWriter, ContinuedTextsAndLimitsComeBackUnchanged) {
    PlacedProject p;
    // The backslash and line feed pairs are part of the stored text, so the writer can put them
    // out as they are and the file shows three lines. A limit of 0 means none and is written as an
    // empty field: (3/4/).
    p.cat.CreateEntry(3, 4, 0, "A", "one\\\ntwo\\\nthree", "");
    p.cat.CreateEntry(4, 0, 300, "B", "Quit \\\"now\\\"\\n", "");
    // The highest 32-bit ID is printed signed, as -1, and has to come back as 0xFFFFFFFF when
    // read.
    p.cat.CreateEntry(0xFFFFFFFF, 0, 0, "C", "last", "");
    ScriptedRequester req;
    ASSERT_EQ(ShowResult(p.cat.writeCD(nullptr, AskWithRequester())), 1);
    EXPECT_EQ(ReadFile(p.file(".cd")), ";\nA (3/4/)\none\\\ntwo\\\nthree\n;\nB (4//300)\nQuit \\\"now\\\"\\n\n;\n"
                                       "C (-1//)\nlast\n;\n");
    twCat back;
    back.setPath(p.dir.path().c_str());
    back.setName("t");
    ASSERT_EQ(ShowResult(back.readCD()), 1);
    // The whole dump can be compared here because the project has neither header values nor
    // translations that a .cd would drop.
    EXPECT_EQ(Dump(back), Dump(p.cat));
}

TEST(CdReader, DebugLines) {
    PlacedProject p;
    p.cat.CreateEntry(3, 0, 0, "B", "", "");
    ASSERT_TRUE(WriteFile(p.file(".cd"), "; $VER: v 1\nA (2/1/9)\ntext\nA2 (3//)\nagain\n"));
    // The debug flags are global, so they have to be back at 0 before the test ends or later tests
    // would print as well.
    gb_Debug = DEBUG_SCANNER | DEBUG_SCANDATA;
    // Takes over file descriptor 1. finish() comes before the first EXPECT, so that a failure
    // report of the test framework does not end up in the captured text.
    tw::test::CaptureFd out(1);
    ShowResult(p.cat.readCD());
    std::string printed = out.finish();
    gb_Debug = 0;
    // ID 2 is unknown and gives a new node; ID 3 belongs to B already, so that node is updated and
    // takes the label A2. The choice is made by ID, not by label.
    EXPECT_EQ(printed, "## gefunden version <$VER: v 1>\n"
                       "ENTRY 2 <A> complete <text> [min=1 max=9]\n.. node neu anlegen\n"
                       "ENTRY 3 <A2> complete <again> [min=0 max=0]\n.. node aktualisieren\n");
}

// Two entries of one description with the same ID or label: one would be
// lost on the way into the project, so the file is refused whole with the
// lines of both, in either syntax.
TEST(CdReader, RepeatedIdOrLabelRefusesTheFile) {
    struct Case {
        const char *fixture;
        bool compat;
        const char *said;  // null: the syntax reads the file
    };
    // The zero field clashes in the default syntax only: there it is numbered on like an empty
    // field and runs into an ID that is given elsewhere. The other repetitions are the same in
    // both syntaxes.
    const Case cases[] = {
        {"id-repeated-by-an-empty-field", false, "Die ID 5 steht zweimal darin, in Zeile 4 und in Zeile 6."},
        {"id-repeated-by-an-empty-field", true, "Die ID 5 steht zweimal darin, in Zeile 4 und in Zeile 6."},
        // The compiler's syntax takes 0 as the ID 0.
        {"id-repeated-by-a-zero-field", false, "Die ID 2 steht zweimal darin, in Zeile 3 und in Zeile 5."},
        {"id-repeated-by-a-zero-field", true, nullptr},
        {"label-repeated", false, "Das Label MSG_A steht zweimal darin, in Zeile 1 und in Zeile 3."},
        {"label-repeated", true, "Das Label MSG_A steht zweimal darin, in Zeile 1 und in Zeile 3."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + (c.compat ? " --compat" : ""));
        PlacedProject p;
        p.cat.compat = c.compat;
        // Gives the refused reads something to preserve; with an empty project the comparison with
        // before would say little.
        p.cat.CreateEntry(9, 0, 0, "MSG_KEPT", "kept", "");
        const std::string before = Dump(p.cat);
        ASSERT_TRUE(WriteFile(p.file(".cd"), ReadFile(tw::test::TestDataDir() + "/regress/cd/" + c.fixture)));
        ScriptedRequester req;
        if (!c.said) {
            EXPECT_EQ(ShowResult(p.cat.readCD()), 1);
            EXPECT_EQ(req.count(), 0u);
            continue;
        }
        EXPECT_EQ(ShowResult(p.cat.readCD()), 0);
        ASSERT_EQ(req.count(), 1u);
        // The whole body is compared, so the two line numbers, their order and the closing
        // sentence are fixed along with the file name.
        EXPECT_EQ(req.last().body,
                  "CD-Datei <" + p.file(".cd") + ">\n" + c.said + "\nDie Datei wurde nicht gelesen.");
        EXPECT_EQ(Dump(p.cat), before);
    }
}
