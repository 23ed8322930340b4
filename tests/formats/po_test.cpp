// The gettext PO reader and writer: what a project becomes as PO messages,
// what comes back, and PO files as other tools write them.

#include "app/result.h"
#include "formats/helpers.h"
#include "project/check.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>

using tw::test::Dump;
using tw::test::PlacedProject;
using tw::test::ReadFile;
using tw::test::ScriptedRequester;
using tw::test::WriteFile;

namespace {

// The strings hold text as the project stores it, with escapes spelled out: the literal "Eins\\n"
// is a backslash and an n, not a line feed. CreateEntry gets them through c_str(), so a real NUL
// byte would cut a text short; rows that need one write it as the escape \0.
struct Entry {
    ULONG id;
    const char *label;
    UWORD minLen, maxLen;
    std::string text, translation;
};

// One project and a piece of the PO file it must produce. compat and codeset are those of the
// writing project; the project that reads the file back is given compat alone and has to learn the
// codeset from the file.
struct RoundTrip {
    const char *what;
    bool compat;
    const char *codeset;
    std::vector<Entry> entries;
    std::string poPart;  // a piece the written .po must hold
};

// CreateEntry takes the limits before the label, while Entry holds the label first, so the fields
// are passed by name here rather than in their order.
void Fill(twCat &cat, const RoundTrip &row) {
    cat.compat = row.compat;
    cat.setDaten("$VER: t.catalog 2.1 (01.02.2026)", "deutsch", row.codeset);
    for (const Entry &e : row.entries)
        cat.CreateEntry(e.id, e.minLen, e.maxLen, e.label, e.text.c_str(), e.translation.c_str());
}

// The project that a PO file holds for this description: written from `cat`
// (also as .cd), then read back into a fresh project with the .cd first.
std::string ThroughPo(PlacedProject &from, const RoundTrip &row, std::string *po) {
    // The description is written as well because the second project reads it before the PO file.
    // These checks are EXPECT and not ASSERT because the function returns a string, and a fatal
    // assertion compiles only in a function returning void.
    EXPECT_NE(ShowResult(from.cat.writeCD(nullptr, AskWithRequester())), 0);
    EXPECT_TRUE(ShowResult(from.cat.writePO(FILE_PO, nullptr, AskWithRequester())));
    *po = ReadFile(from.file(".po"));
    // No setDaten here: the version, language and codeset in the returned dump can come only from
    // the files, so a header field lost on the way shows up as a difference.
    twCat back;
    back.compat = row.compat;
    // The same directory and the name "t" make readCD() and readPO(), called without a path, find
    // the files that the first project has just written.
    back.setPath(from.dir.path().c_str());
    back.setName("t");
    EXPECT_NE(ShowResult(back.readCD()), 0);
    EXPECT_TRUE(ShowResult(back.readPO()));
    return Dump(back);
}

}  // namespace

// Two checks complete each other in every row. Comparing the dumps shows that nothing was lost,
// and the piece of PO text pins the form on disk, which a writer and a reader sharing the same
// mistake would otherwise hide.
TEST(PoRoundTrip, EntriesTranslationsAndHeaderComeBack) {
    // Backslashes pass two layers of quoting. The literal "Q\\0Quit" is the project text Q\0Quit;
    // PO doubles its backslash, so the file holds Q\\0Quit and the expected literal needs four. A
    // line feed escape is PO's own too, so \n stays \n in the file. Literals such as "\xDF" "e"
    // are split because a hex escape would otherwise take the following e as one more digit.
    const RoundTrip rows[] = {
        {"plain texts with limits, a C format and an untranslated entry",
         false,
         "4",
         {{1, "MSG_HELLO", 2, 20, "Hello %s", "Hallo %s"},
          {2, "MSG_MIN", 3, 0, "Min", "Mindest"},
          {7, "MSG_EMPTY", 0, 0, "Not yet", ""}},
         "#. ID 1, 2-20 characters\n#, c-format\nmsgctxt \"MSG_HELLO\"\nmsgid \"Hello %s\"\nmsgstr \"Hallo %s\"\n"},
        {"escapes of the default syntax",
         false,
         "4",
         {{1, "MSG_LINES", 0, 0, "One\\nTwo \\\"q\\\" \\\\ end", "Eins\\nZwei \\\"q\\\" \\\\ Ende"},
          {2, "MSG_PATH", 0, 0, "a\\\\tb C:\\\\x", "a\\\\tb C:\\\\x"},
          {3, "MSG_MENU", 0, 0, "Q\\0Quit", "B\\0Beenden"},
          {4, "MSG_TAB", 0, 0, "tab\there", "Tab\thier"}},
         "msgid \"Q\\\\0Quit\"\nmsgstr \"B\\\\0Beenden\"\n"},
        {"escapes of the compiler's syntax in their canonical form",
         true,
         "4",
         {{1, "MSG_BOLD", 0, 0, "\\033bBold\\033n\\ttab\\n", "\\033bFett\\033n\\tTab\\n"},
          {2, "MSG_NUL", 0, 0, "Q\\0Quit\\0001", "B\\0Beenden\\0001"},
          {3, "MSG_QUOTE", 0, 0, "say \\\"hi\\\" \\\\", "sag \\\"hallo\\\" \\\\"}},
         "msgid \"\\\\033bBold\\\\033n\\ttab\\n\"\nmsgstr \"\\\\033bFett\\\\033n\\tTab\\n\"\n"},
        {"a translation whose line ends differ from the source's is kept (fuzzy with a note for msgfmt)",
         false,
         "4",
         {{1, "MSG_A", 0, 0, "Done", "Fertig\\n"}},
         "# The line feeds at its start or end differ from the source's: marked fuzzy for msgfmt, used as it "
         "is.\n#. ID 1\n#, fuzzy\n"},
        {"Latin-1 bytes stay bytes of the codeset",
         false,
         "4",
         {{1, "MSG_SIZE", 0, 0, "Size",
           "Gr\xF6\xDF"
           "e"}},
         "charset=ISO-8859-1\\n"},
        {"a codeset the description's texts are not in: the file is UTF-8",
         false,
         "5",
         {{1, "MSG_A", 0, 0, "Yes", "Tak \xB1\xEA"}},
         "msgstr \"Tak \xC4\x85\xC4\x99\"\n"},
        {"a codeset gettext has no portable name for: the file is UTF-8",
         false,
         "2104",
         {{1, "MSG_A", 0, 0, "Yes", "\xC4\xE0"}},
         "charset=UTF-8\\n"},
        {"a default codeset of 0 comes back as 0",
         false,
         "0",
         {{1, "MSG_A", 0, 0, "Yes", "Ja"}},
         "X-Catalog-Codeset: 0"},
    };
    for (const RoundTrip &row : rows) {
        SCOPED_TRACE(row.what);
        // Made anew for each row and before the first call that could show a message, so no row
        // sees the messages of the one before it.
        ScriptedRequester req;
        PlacedProject from;
        Fill(from.cat, row);
        const std::string before = Dump(from.cat);
        std::string po;
        EXPECT_EQ(ThroughPo(from, row, &po), before);
        EXPECT_NE(po.find(row.poPart), std::string::npos) << po;
    }
}

// What has to survive here is the catalog string, not its spelling, so the test compares the bytes
// that ChangeToWrite makes of the text before and after. A dump comparison as in the test above
// would fail, since the escapes come back spelled differently.
TEST(PoRoundTrip, OtherFormsOfAnEscapeKeepTheirBytes) {
    // \e, \x1B and \33 are all ESC in the compiler's syntax, and a lone
    // backslash before a letter is itself in the default one: the .po
    // carries the bytes, and the translation comes back in the canonical
    // form with the same catalog string.
    struct Row {
        bool compat;
        const char *text;
        const char *back;
    };
    // Traced: \e, b, \x1B and \33 are the four bytes ESC b ESC ESC, which come back as
    // \033b\033\033. In the default syntax C:\x is four bytes as well, and the lone backslash
    // comes back doubled as C:\\x.
    const Row rows[] = {{true, "\\eb\\x1B\\33", "\\033b\\033\\033"}, {false, "C:\\x", "C:\\\\x"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        ScriptedRequester req;
        PlacedProject p;
        p.cat.compat = row.compat;
        p.cat.CreateEntry(1, 0, 0, "MSG_A", row.text, row.text);
        // No description is written this time. The second project starts empty, and readPO creates
        // the entry from the message's context, which is why it can be looked up by its label
        // below.
        ASSERT_TRUE(ShowResult(p.cat.writePO(FILE_PO, nullptr, AskWithRequester())));
        twCat back;
        back.compat = row.compat;
        back.setPath(p.dir.path().c_str());
        back.setName("t");
        ASSERT_TRUE(ShowResult(back.readPO()));
        TextNode *e = back.getNodeFromLabel("MSG_A");
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->translation, row.back);
        // ChangeToWrite gets no buffer size, so the arrays must be large enough for the longest
        // row, which needs four bytes now; a longer row may need larger ones. Its result is used
        // as the length, so the comparison does not depend on a terminating NUL, and the call has
        // filled the buffer before the string constructor reads it.
        char a[16], b[16];
        EXPECT_EQ(std::string(a, p.cat.ChangeToWrite(row.text, a)),
                  std::string(b, back.ChangeToWrite(e->translation, b)));
    }
}

// The project has a language, a codeset of its own and a translation, so each check shows that the
// template leaves the project's value out or converts it, and not merely that there was nothing to
// write.
TEST(PoWriter, TemplateIsUtf8WithoutTranslations) {
    ScriptedRequester req;
    PlacedProject p;
    p.cat.setDaten("$VER: t.catalog 1.0", "deutsch", "4");
    p.cat.CreateEntry(5, 0, 0, "MSG_A",
                      "Gr\xF6\xDF"
                      "e",
                      "schon da");
    ASSERT_TRUE(ShowResult(p.cat.writePO(FILE_POT, nullptr, AskWithRequester())));
    const std::string pot = ReadFile(p.file(".pot"));
    EXPECT_NE(pot.find("charset=UTF-8\\n"), std::string::npos) << pot;
    EXPECT_NE(pot.find("\"Language: \\n\""), std::string::npos) << pot;
    // The source text is converted, not copied: the Latin-1 bytes F6 DF become C3 B6 C3 9F in
    // UTF-8.
    EXPECT_NE(pot.find("#. ID 5\nmsgctxt \"MSG_A\"\nmsgid \"Gr\xC3\xB6\xC3\x9F"
                       "e\"\nmsgstr \"\"\n"),
              std::string::npos)
        << pot;
    // Searches the whole file, since a translation could also slip out in a comment and not just
    // in the msgstr checked above.
    EXPECT_EQ(pot.find("schon da"), std::string::npos);
}

// A refusal has three parts: writePO reports failure, exactly one message says why, and no .po is
// left behind.
TEST(PoWriter, RefusesWhatNoPoFileCanCarry) {
    struct Row {
        const char *what;
        const char *codeset;
        std::vector<Entry> entries;
        const char *message;
    };
    // The label is the message's context, so two entries with the same label and text would be one
    // message twice, although their IDs differ. The byte FF occurs nowhere in valid UTF-8. The
    // expected pieces are from the German messages, so they must follow any change of that
    // wording.
    const Row rows[] = {
        {"one label twice",
         "4",
         {{1, "MSG_A", 0, 0, "a", ""}, {2, "MSG_A", 0, 0, "a", ""}},
         "mehr als einmal"},
        {"bytes that are no UTF-8 in a UTF-8 project",
         "106",
         {{1, "MSG_A", 0, 0, "a", "\xFF"}},
         "nicht kennt"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        ScriptedRequester req;
        PlacedProject p;
        p.cat.setDaten(nullptr, nullptr, row.codeset);
        for (const Entry &e : row.entries)
            p.cat.CreateEntry(e.id, 0, 0, e.label, e.text.c_str(), e.translation.c_str());
        EXPECT_FALSE(ShowResult(p.cat.writePO(FILE_PO, nullptr, AskWithRequester())));
        ASSERT_EQ(req.count(), 1u);
        EXPECT_NE(req.last().body.find(row.message), std::string::npos) << req.last().body;
        // Checks that the refusal comes without an empty or half-written file, which a later read
        // would take for a real one.
        EXPECT_FALSE(tw::test::FileExists(p.file(".po")));
    }
}

// "label:former text" for every entry whose translation is of a changed
// source, "label:waits" for one that waits for the translator.
std::string Changed(twCat &cat) {
    // An empty result means that every translation counts as settled. The two marks are tested
    // separately, so an entry that had both would give two lines, and the lines follow the order
    // of walkEntries.
    std::string out;
    for (const TextNode *e : cat.walkEntries()) {
        if (twCat::sourceChanged(e)) out += std::string(e->label) + ":" + twCat::translatedFrom(e) + "\n";
        if (e->fromMemory) out += std::string(e->label) + ":waits\n";
    }
    return out;
}

// Each row appends its messages to a common header and reads them into a project with the two
// untranslated entries MSG_OK and MSG_CANCEL. Three things are then compared: the entries, the
// marks that Changed() lists, and the message shown, if there is one.
TEST(PoReader, FilesAsOtherToolsWriteThem) {
    const std::string header =
        "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    // The flags stand for the options --fuzzy and --plural-first that the row names mention. A
    // dump begins with a line of version, language and codeset; the first and last are empty here
    // because neither the project nor the header sets them.
    struct Row {
        const char *what;
        bool useFuzzy, pluralFirst;
        std::string body;
        std::string dump;
        std::string changed;  // Changed() afterwards
        const char *message;  // a piece of the one message shown, null for none
    };
    // Whether a message may create an entry depends on its context: "Nowhere" has none and is
    // dropped without a message, while MSG_NEW and msg_ok become entries. MSG_NEW takes ID 40 and
    // the limits 1 and 9 from its "#." comment; msg_ok has no such comment and gets ID 0. Both
    // obsolete messages are counted, even the one with a known label, and MSG_CANCEL stays
    // untranslated.
    const Row rows[] = {
        {"without contexts the source text finds the entry; an unknown one is left out", false, false,
         "msgid \"Cancel\"\nmsgstr \"Abbrechen\"\n\nmsgid \"Nowhere\"\nmsgstr \"Nirgends\"\n",
         "|deutsch|\n1|MSG_OK|0|0|Ok|\n2|MSG_CANCEL|0|0|Cancel|Abbrechen\n", "", nullptr},
        {"a fuzzy message is a changed source with its previous text; obsolete ones are counted", false, false,
         "#, fuzzy\n#| msgid \"Okay\"\nmsgctxt \"MSG_OK\"\nmsgid \"Ok\"\nmsgstr \"Gut\"\n\n"
         "#~ msgctxt \"MSG_CANCEL\"\n#~ msgid \"Cancel\"\n#~ msgstr \"Alt\"\n\n"
         "#~ msgctxt \"MSG_GONE\"\n#~ msgid \"Gone\"\n#~ msgstr \"Weg\"\n",
         "|deutsch|\n1|MSG_OK|0|0|Ok|Gut\n2|MSG_CANCEL|0|0|Cancel|\n", "MSG_OK:Okay\n",
         "2 veraltete Meldungen (#~) wurden ausgelassen."},
        {"a fuzzy message without a previous text waits for the translator", false, false,
         "#, fuzzy\nmsgctxt \"MSG_OK\"\nmsgid \"Ok\"\nmsgstr \"Gut\"\n",
         "|deutsch|\n1|MSG_OK|0|0|Ok|Gut\n2|MSG_CANCEL|0|0|Cancel|\n", "MSG_OK:waits\n", nullptr},
        {"with --fuzzy the fuzzy one is settled", true, false,
         "#, fuzzy\n#| msgid \"Okay\"\nmsgctxt \"MSG_OK\"\nmsgid \"Ok\"\nmsgstr \"Gut\"\n",
         "|deutsch|\n1|MSG_OK|0|0|Ok|Gut\n2|MSG_CANCEL|0|0|Cancel|\n", "", nullptr},
        {"a settled message made from another text than the description's is a changed source", false, false,
         "msgctxt \"MSG_OK\"\nmsgid \"Okay\"\nmsgstr \"Gut\"\n",
         "|deutsch|\n1|MSG_OK|0|0|Ok|Gut\n2|MSG_CANCEL|0|0|Cancel|\n", "MSG_OK:Okay\n", nullptr},
        {"UTF-8 into the project's Latin-1; a plural message is named with its line and left out", false, false,
         "msgctxt \"MSG_OK\"\nmsgid \"Ok\"\nmsgstr \"Gr\xC3\xB6\xC3\x9F"
         "e \\\"x\\\"\\n\"\n\n"
         "msgctxt \"MSG_CANCEL\"\nmsgid \"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"Datei\"\nmsgstr[1] \"Dateien\"\n",
         "|deutsch|\n1|MSG_OK|0|0|Ok|Gr\xF6\xDF"
         "e \\\"x\\\"\\n\n2|MSG_CANCEL|0|0|Cancel|\n",
         "", "Zeile 10: <MSG_CANCEL>: Mehrzahlformen werden von Katalogen nicht unterst\xFCtzt; die Meldung wurde"},
        {"with --plural-first a plural message gives its first form", false, true,
         "msgctxt \"MSG_CANCEL\"\nmsgid \"Cancel\"\nmsgid_plural \"Cancels\"\nmsgstr[0] \"Abbruch\"\n"
         "msgstr[1] \"Abbr\xC3\xBC" "che\"\n",
         "|deutsch|\n1|MSG_OK|0|0|Ok|\n2|MSG_CANCEL|0|0|Cancel|Abbruch\n", "",
         "Zeile 6: <MSG_CANCEL>: Mehrzahlformen werden von Katalogen nicht unterst\xFCtzt; die erste Form"},
        {"a label the description lacks is a new entry with the comment's ID and limits", false, false,
         "#. ID 40, 1-9 characters\nmsgctxt \"MSG_NEW\"\nmsgid \"New\"\nmsgstr \"Neu\"\n",
         "|deutsch|\n1|MSG_OK|0|0|Ok|\n2|MSG_CANCEL|0|0|Cancel|\n40|MSG_NEW|1|9|New|Neu\n", "", nullptr},
        {"a context is an exact key: one that differs in case is another entry's", false, false,
         "msgctxt \"msg_ok\"\nmsgid \"ok\"\nmsgstr \"ja\"\n\nmsgctxt \"MSG_OK\"\nmsgid \"Ok\"\nmsgstr \"Gut\"\n",
         "|deutsch|\n1|MSG_OK|0|0|Ok|Gut\n2|MSG_CANCEL|0|0|Cancel|\n0|msg_ok|0|0|ok|ja\n", "", nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        ScriptedRequester req;
        PlacedProject p;
        p.cat.useFuzzy = row.useFuzzy;
        p.cat.usePluralFirst = row.pluralFirst;
        // Both start without a translation, so any translation in the dump must come from the
        // file.
        p.cat.CreateEntry(1, 0, 0, "MSG_OK", "Ok", "");
        p.cat.CreateEntry(2, 0, 0, "MSG_CANCEL", "Cancel", "");
        ASSERT_TRUE(WriteFile(p.file(".po"), header + row.body));
        // Must succeed in the rows with a message too: an obsolete or plural message is worth a
        // notice but does not make the read fail.
        EXPECT_TRUE(ShowResult(p.cat.readPO()));
        EXPECT_EQ(Dump(p.cat), row.dump);
        EXPECT_EQ(Changed(p.cat), row.changed);
        if (!row.message) {
            // The streamed part is evaluated only when the check fails, which means at least one
            // message exists, so last() is not called on an empty list.
            EXPECT_EQ(req.count(), 0u) << req.last().body;
        } else {
            ASSERT_EQ(req.count(), 1u);
            EXPECT_NE(req.last().body.find(row.message), std::string::npos) << req.last().body;
        }
    }
}

// E2 82 AC is the euro sign, which ISO-8859-1 does not have. The read still succeeds and puts a
// question mark in its place, and the loss is left for the check to report.
TEST(PoReader, ACharacterTheCodesetLacksIsAFaultOfTheCheck) {
    ScriptedRequester req;
    PlacedProject p;
    p.cat.setDaten(nullptr, "deutsch", "4");
    // The pointer is used again after the read, so the test also relies on readPO updating the
    // entry in place instead of replacing it.
    TextNode *e = p.cat.CreateEntry(1, 0, 0, "MSG_PRICE", "Price", "");
    ASSERT_TRUE(WriteFile(p.file(".po"),
                          "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                          "msgctxt \"MSG_PRICE\"\nmsgid \"Price\"\nmsgstr \"5 \xE2\x82\xAC\"\n"));
    ASSERT_TRUE(ShowResult(p.cat.readPO()));
    EXPECT_STREQ(e->translation, "5 ?");
    // Compared as a whole value and not as a single bit, so any further fault reported for this
    // entry would fail the test.
    EXPECT_EQ(CheckEntryFaults(e), ULONG(CHECK_CODESET));
    ASSERT_NE(CheckEntry(e), nullptr);
    EXPECT_NE(std::string(CheckEntry(e)).find("Zeichensatz"), std::string::npos);

    // Edited by hand, the translation is the user's own again.
    CatEntry *record = p.cat.getNodeData(e, true);
    record->translation = "5 EUR";
    p.cat.setNodeData(e, record);
    // The mark belongs to the translation that was read, so it has to go when setNodeData brings
    // in a new text; otherwise the check would go on reporting "5 EUR".
    EXPECT_EQ(CheckEntryFaults(e), 0u);
}

// Whether a translation holds a substitute is the word of the file it came
// from: a later file's translation of the same entry says it anew, so the
// check no longer reports a fault that the translation does not have.
TEST(PoReader, ALaterFileSaysAnewWhetherTheTranslationHoldsASubstitute) {
    const std::string po =
        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
        "msgctxt \"MSG_PRICE\"\nmsgid \"Price\"\nmsgstr \"5 \xE2\x82\xAC\"\n";
    // The binary catalog with the translation "5 EUR", written from a
    // project of its own.
    PlacedProject source;
    source.cat.setDaten(nullptr, "deutsch", "4");
    source.cat.CreateEntry(1, 0, 0, "MSG_PRICE", "Price", "5 EUR");
    {
        // The inner block ends this requester before the loop makes its own, so the messages of
        // writing the catalog are not mixed with those of the later reads.
        ScriptedRequester quiet;
        ASSERT_TRUE(ShowResult(source.cat.writeCatalog(nullptr, AskWithRequester())));
    }
    // Each row writes its file where it needs one and then reads it. std::function lets lambdas
    // with and without a capture share the table; the catalog row holds a reference to source,
    // which therefore has to outlive the loop.
    const struct {
        const char *what;
        std::function<bool(PlacedProject &)> read;
    } laterReads[] = {
        {".ct",
         [](PlacedProject &p) {
             // The && keeps the read from running when the file could not be written, so a failure
             // here is not mistaken for one of the reader.
             return WriteFile(p.file(".ct"), "## language deutsch\nMSG_PRICE\n5 EUR\n; Price\n") &&
                    ShowResult(p.cat.readCT());
         }},
        {".ct in the compiler's syntax",
         [](PlacedProject &p) {
             // This switches the whole project to the other syntax, not just this one read, which
             // is why compat is reset before the PO file is read again.
             p.cat.compat = true;
             return WriteFile(p.file(".ct"), "MSG_PRICE\n5 EUR\n") && ShowResult(p.cat.readCT());
         }},
        {".catalog",
         [&source](PlacedProject &p) {
             // A binary catalog carries IDs and no labels, so the translation finds its entry only
             // because both projects give MSG_PRICE the ID 1.
             return ShowResult(p.cat.readCatalog(source.file(".catalog").c_str()));
         }},
    };
    for (const auto &later : laterReads) {
        SCOPED_TRACE(later.what);
        ScriptedRequester req;
        PlacedProject p;
        p.cat.setDaten(nullptr, "deutsch", "4");
        TextNode *e = p.cat.CreateEntry(1, 0, 0, "MSG_PRICE", "Price", "");
        ASSERT_TRUE(WriteFile(p.file(".po"), po));
        ASSERT_TRUE(ShowResult(p.cat.readPO()));
        // Proves that the mark was set to begin with. Without this, the 0 expected after the later
        // read would also pass if the mark had never existed.
        ASSERT_EQ(CheckEntryFaults(e), ULONG(CHECK_CODESET));
        ASSERT_TRUE(later.read(p)) << (req.count() ? req.last().body : "");
        EXPECT_STREQ(e->translation, "5 EUR");
        EXPECT_EQ(CheckEntryFaults(e), 0u);
        // And the PO again brings its substitute with its mark.
        p.cat.compat = false;
        // Reads the same file as at the start of the row, so the mark must be set again even
        // though the entry has held a faultless translation in between.
        ASSERT_TRUE(ShowResult(p.cat.readPO()));
        EXPECT_EQ(CheckEntryFaults(e), ULONG(CHECK_CODESET));
    }
}

#define UTF8_HEADER "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"

// All or nothing: whatever is wrong with the file, the dump afterwards must equal the one before,
// even if the fault comes after messages that could have been used.
TEST(PoReader, BrokenOrMissingFilesChangeNothing) {
    struct Row {
        const char *what;
        // No value and an empty string are different cases: without a value the file is not
        // created at all.
        std::optional<std::string> file;  // none: no file at all
        const char *message;
    };
    const Row rows[] = {
        {"no file", std::nullopt, "object not found"},
        {"a string without its end", "msgid \"a\"\nmsgstr \"b\n",
         "kann nicht gelesen werden:\n3: end-of-line"},
        {"a keyword PO does not have", "msgid \"a\"\nmsgtext \"b\"\n", "kann nicht gelesen werden:\n"},
        {"the same message twice", "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"a\"\nmsgstr \"c\"\n",
         "kann nicht gelesen"},
        {"a charset no converter knows",
         "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=EBCDIC-XY\\n\"\n\nmsgid \"a\"\nmsgstr \"b\"\n",
         "<EBCDIC-XY>"},
        // Contexts that no label can be: each refuses the file with its line.
        {"a context of letters the description's codeset lacks",
         UTF8_HEADER "msgctxt \"MSG_\xCE\xA9\"\nmsgid \"a\"\nmsgstr \"x\"\n\n"
                     "msgctxt \"MSG_\xD0\x96\"\nmsgid \"a\"\nmsgstr \"y\"\n",
         ":\n4: der Kontext <MSG_U+03A9> ist kein Label"},
        {"a context longer than a label",
         UTF8_HEADER "msgctxt \"" + std::string(300, 'L') + "\"\nmsgid \"a\"\nmsgstr \"x\"\n",
         ":\n4: der Kontext <LLLL"},
        {"a context with a letter no C name has",
         UTF8_HEADER "msgctxt \"\xC3\xBFMSG_A\"\nmsgid \"a\"\nmsgstr \"x\"\n", ":\n4: der Kontext <\xFFMSG_A>"},
        {"a context with a blank", UTF8_HEADER "msgctxt \"MSG A\"\nmsgid \"a\"\nmsgstr \"x\"\n",
         ":\n4: der Kontext <MSG A>"},
        {"one context for two texts",
         UTF8_HEADER "msgctxt \"MSG_B\"\nmsgid \"one\"\nmsgstr \"x\"\n\nmsgctxt \"MSG_B\"\nmsgid \"two\"\nmsgstr "
                     "\"y\"\n",
         ":\n8: der Kontext <MSG_B> steht schon in Zeile 4"},
        {"a translation longer than a text can be",
         UTF8_HEADER "msgctxt \"a\"\nmsgid \"a\"\nmsgstr \"" + std::string(TEXT_MAX_CHARS + 1, 'x') + "\"\n",
         ":\n4: die \xDC" "bersetzung von <a> ist l\xE4nger als 1048575 Zeichen"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        ScriptedRequester req;
        PlacedProject p;
        // Several rows hold a message for the text "a" with another translation, so a reader that
        // applied messages before it had checked the file would overwrite "old" and change the
        // dump.
        p.cat.CreateEntry(1, 0, 0, "a", "a", "old");
        const std::string before = Dump(p.cat);
        if (row.file) {
            ASSERT_TRUE(WriteFile(p.file(".po"), *row.file));
        }
        EXPECT_FALSE(ShowResult(p.cat.readPO()));
        EXPECT_EQ(Dump(p.cat), before);
        // At least one and not exactly one: the number of messages is left open here, and the text
        // is looked for in the last of them.
        ASSERT_GE(req.count(), 1u);
        EXPECT_NE(req.last().body.find(row.message), std::string::npos) << req.last().body;
    }
}

// A translator's notes, the header's credits and chunks and the lines after
// the last entry go out as translator comments and come back in their
// places; the description's comment goes out beside the ID. A note written
// in a PO editor comes back as a comment line of the .ct.
TEST(PoComments, GoOutAndComeBackInTheirPlaces) {
    // The path is .cd and .ct to PO, then PO and .cd to a new .ct, which must equal the first one
    // byte for byte. After that the PO text is edited as a translator would do it and read once
    // more.
    ScriptedRequester req;
    PlacedProject p;
    ASSERT_TRUE(WriteFile(p.file(".cd"), "MSG_A (1//)\nHello\n;\n; a button\nMSG_B (2//)\nBye\n;\n"));
    // The position decides whose note a comment is. The lines before MSG_A belong to the head of
    // the file, "; keep it short" stands before MSG_B and is expected at MSG_B's message, and ";
    // the end" has no entry after it. "; Hello" and "; Bye" repeat the source texts.
    const std::string ct =
        "## version $VER: t.catalog 1.0 (01.01.2026)\n## language deutsch\n## codeset 0\n"
        "## chunk AUTH Hans Meier <hm@example.org>\n; Translated by Hans\n;\nMSG_A\nHallo\n; Hello\n;\n"
        "; keep it short\n;\nMSG_B\nTsch\xFC\xDF\n; Bye\n;\n; the end\n";
    ASSERT_TRUE(WriteFile(p.file(".ct"), ct));
    // The description has to come first: a label that the .ct has and the description lacks would
    // become an entry of its own, with an ID taken from its place in the file.
    ASSERT_NE(ShowResult(p.cat.readCD()), 0);
    ASSERT_TRUE(ShowResult(p.cat.readCT()));
    ASSERT_TRUE(ShowResult(p.cat.writePO()));
    std::string po = ReadFile(p.file(".po"));
    for (const char *part : {"# ## chunk AUTH Hans Meier <hm@example.org>\n# ; Translated by Hans\n",
                             "# (after the last entry)\n# ; the end\nmsgid \"\"\n",
                             "\"Last-Translator: Hans Meier <hm@example.org>\\n\"",
                             // A note and a description's comment as a PO editor shows them.
                             "# keep it short\n# ;\n#. ID 2\n#. a button\nmsgctxt \"MSG_B\""})
        EXPECT_NE(po.find(part), std::string::npos) << part << "\n" << po;

    PlacedProject back;
    // The second project gets the same description but no .ct, so the translations, notes and
    // chunk in the .ct it writes can come only from the PO file.
    ASSERT_TRUE(WriteFile(back.file(".cd"), ReadFile(p.file(".cd"))));
    ASSERT_NE(ShowResult(back.cat.readCD()), 0);
    ASSERT_TRUE(WriteFile(back.file(".po"), po));
    ASSERT_TRUE(ShowResult(back.cat.readPO()));
    ASSERT_TRUE(ShowResult(back.cat.writeCT(nullptr, AskWithRequester())));
    EXPECT_EQ(ReadFile(back.file(".ct")), ct);

    // A note from a PO editor, without the .ct's ";".
    const std::size_t at = po.find("#. ID 1\n");
    ASSERT_NE(at, std::string::npos);
    // Comment lines belong to the message that follows them, so inserting the note directly before
    // "#. ID 1" makes it MSG_A's. Anything further up could fall to the header instead.
    po.insert(at, "# checked by Eva\n");
    ASSERT_TRUE(WriteFile(back.file(".po"), po));
    ASSERT_TRUE(ShowResult(back.cat.readPO()));
    // The reader adds the "; " that a comment line of a .ct needs. The comparison is exact, so
    // reading into a project that already has these entries must not repeat or pile up notes.
    EXPECT_STREQ(twCat::commentsOf(back.cat.getNodeFromLabel("MSG_A"), FILE_CT), "; checked by Eva\n");
}

// A comment line that ends in a backslash (a path, a drawing) must not join
// the line after it, which PO readers do: the entry's context would become
// part of the comment and its translation go to another entry.
TEST(PoComments, ALineEndingInABackslashKeepsTheMessageAfterIt) {
    // Both entries have the source text "Hello", so the context alone tells them apart. If it were
    // swallowed by the comment, the source text could not find MSG_B reliably, and the different
    // translations "Hallo" and "Servus" would show it.
    ScriptedRequester req;
    PlacedProject p;
    const std::string cd = "MSG_A (1//)\nHello\n; under C:\\\nMSG_B (2//)\nHello\n";
    ASSERT_TRUE(WriteFile(p.file(".cd"), cd));
    const std::string ct = "## version $VER: t.catalog 1.0 (01.01.2026)\n## language deutsch\n## codeset 0\n;\n"
                           "MSG_A\nHallo\n; Hello\n;\n; see C:\\\nMSG_B\nServus\n; Hello\n;\n";
    ASSERT_TRUE(WriteFile(p.file(".ct"), ct));
    ASSERT_NE(ShowResult(p.cat.readCD()), 0);
    ASSERT_TRUE(ShowResult(p.cat.readCT()));
    ASSERT_TRUE(ShowResult(p.cat.writePO()));

    PlacedProject back;
    ASSERT_TRUE(WriteFile(back.file(".cd"), cd));
    ASSERT_NE(ShowResult(back.cat.readCD()), 0);
    ASSERT_TRUE(WriteFile(back.file(".po"), ReadFile(p.file(".po"))));
    ASSERT_TRUE(ShowResult(back.cat.readPO()));
    EXPECT_STREQ(back.cat.getNodeFromLabel("MSG_A")->translation, "Hallo");
    EXPECT_STREQ(back.cat.getNodeFromLabel("MSG_B")->translation, "Servus");
    ASSERT_TRUE(ShowResult(back.cat.writeCT(nullptr, AskWithRequester())));
    // Whatever the writer does to keep the backslash from joining the lines must be undone on
    // reading: the comment has to end in exactly one backslash again, as in the first .ct.
    EXPECT_EQ(ReadFile(back.file(".ct")), ct);
}

// Where the project asks (the window), a file with fuzzy translations asks
// whether they count as finished; the answer does what --fuzzy does or not.
TEST(PoReader, TheWindowAsksAboutFuzzyTranslations) {
    const std::string po = UTF8_HEADER "#, fuzzy\n#| msgid \"Okay\"\nmsgctxt \"MSG_OK\"\nmsgid \"Ok\"\nmsgstr \"Gut\"\n";
    // 1 counts the fuzzy translations as finished, 0 leaves them marked.
    for (const LONG answer : {1, 0}) {
        SCOPED_TRACE(answer);
        ScriptedRequester req({answer});
        PlacedProject p;
        // The window asks its questions.
        p.cat.CreateEntry(1, 0, 0, "MSG_OK", "Ok", "");
        ASSERT_TRUE(WriteFile(p.file(".po"), po));
        // Passing AskWithRequester() is what makes the read ask. The tests above call readPO()
        // without it, and there useFuzzy alone decides and no question appears.
        ASSERT_TRUE(ShowResult(p.cat.readPO(FILE_PO, nullptr, AskWithRequester())));
        ASSERT_EQ(req.count(), 1u);
        EXPECT_NE(req.last().body.find("1 als fuzzy markierte"), std::string::npos) << req.last().body;
        // The translation is taken over with either answer; the answer decides only whether it
        // stays marked as made from "Okay".
        EXPECT_STREQ(p.cat.getNodeFromLabel("MSG_OK")->translation, "Gut");
        EXPECT_EQ(Changed(p.cat), answer == 1 ? "" : "MSG_OK:Okay\n");
    }
}

// The file is opened once, as a regular file: a FIFO in its place is refused
// at once instead of hanging the read in the library's own open.
TEST(PoReader, AFifoIsRefusedWithoutWaiting) {
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // does here. A reader that opened it that way would therefore hang this test instead of
    // failing it.
    ScriptedRequester req;
    PlacedProject p;
    p.cat.CreateEntry(1, 0, 0, "MSG_A", "a", "old");
    ASSERT_EQ(mkfifo(p.file(".po").c_str(), 0600), 0);
    EXPECT_FALSE(ShowResult(p.cat.readPO()));
    EXPECT_STREQ(p.cat.getNodeFromLabel("MSG_A")->translation, "old");
    ASSERT_EQ(req.count(), 1u);
    // The name of the file must be in the message, so that the user can tell which file was
    // refused.
    EXPECT_NE(req.last().body.find("t.po"), std::string::npos) << req.last().body;
}
