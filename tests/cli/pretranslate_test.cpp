// tolkwerk-cli pretranslate: a translation filled in from a memory folder,
// what it leaves empty and names, and the command lines it refuses.

#include "support/support.h"

#include <gtest/gtest.h>

#include <filesystem>

using tw::test::ReadFile;
using tw::test::TempDir;
using tw::test::WriteFile;

namespace {

// Fixture that gives each test a temporary folder holding a small translation memory and app.cd,
// the description to be filled. The tests start the built tool in that folder through run(), so
// the relative paths in their arguments and the files they read back through dir_ are the same
// ones. What a test expects follows from the memory's contents: German knows Cancel, Open and two
// versions of Save, Swedish knows Cancel alone, and New is in neither.
class Pretranslate : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_.file("memory/other"));
        ASSERT_TRUE(WriteFile(dir_.file("memory/other/other.cd"),
                              "MSG_A (1/0/0)\nCancel\nMSG_B (2/0/0)\nSave\nMSG_C (3/0/0)\nOpen\n"));
        // The umlaut is one Latin-1 byte. It is written in octal because an octal escape ends
        // after three digits, while a hexadecimal one would take the following "ff" as further
        // digits.
        ASSERT_TRUE(WriteFile(dir_.file("memory/other/deutsch.ct"),
                              "## language deutsch\nMSG_A\nAbbrechen\nMSG_B\nSpeichern\nMSG_C\n\326ffnen\n"));
        ASSERT_TRUE(WriteFile(dir_.file("memory/other/svenska.ct"), "## language svenska\nMSG_A\nAvbryt\n"));
        std::filesystem::create_directories(dir_.file("memory/third/catalogs/deutsch"));
        ASSERT_TRUE(WriteFile(dir_.file("memory/third/third.cd"), "MSG_SAVE (1/0/0)\nSave\n"));
        // This translation has no "## language" line, so only its folder catalogs/deutsch marks it
        // as German. Its "Sichern" contradicts the "Speichern" of the other catalog for the same
        // English text.
        ASSERT_TRUE(WriteFile(dir_.file("memory/third/catalogs/deutsch/third.ct"), "MSG_SAVE\nSichern\n"));
        // MSG_CANCEL and MSG_OPEN are called MSG_A and MSG_C in the memory, so a translation can
        // be found for them only through the English text, not through the label.
        ASSERT_TRUE(WriteFile(dir_.file("app.cd"),
                              "MSG_CANCEL (1/0/0)\nCancel\nMSG_SAVE (2/0/0)\nSave\nMSG_OPEN (3/0/0)\nOpen\n"
                              "MSG_NEW (4/0/0)\nNew\n"));
    }
    tw::test::ProgramRun run(const std::vector<std::string> &args) {
        std::vector<std::string> argv{tw::test::DrawerDir() + "/tolkwerk-cli"};
        argv.insert(argv.end(), args.begin(), args.end());
        return tw::test::RunProgram(argv, dir_.path(), tw::test::Latin1Console());
    }
    TempDir dir_;
};

}  // namespace

TEST_F(Pretranslate, FillsWhatTheMemoryKnowsOneWayAndNamesTheRest) {
    // The output's name gives the language.
    const auto r = run({"pretranslate", "app.cd", "--memory", "memory", "-o", "deutsch.ct"});
    ASSERT_EQ(r.exit, 0) << r.err;
    const std::string ct = ReadFile(dir_.file("deutsch.ct"));
    EXPECT_NE(ct.find("## language deutsch\n"), std::string::npos) << ct;
    EXPECT_NE(ct.find("MSG_CANCEL\nAbbrechen\n"), std::string::npos) << ct;
    EXPECT_NE(ct.find("MSG_OPEN\n\326ffnen\n"), std::string::npos) << ct;
    // Save stays empty because the memory offers both "Speichern" and "Sichern"; the tool picks
    // neither and names the label in its output instead.
    EXPECT_NE(ct.find("MSG_SAVE\n\n"), std::string::npos) << ct;
    EXPECT_NE(ct.find("MSG_NEW\n\n"), std::string::npos) << ct;
    EXPECT_NE(r.out.find("2 verschiedene \334bersetzungen: Label 2 MSG_SAVE\n"), std::string::npos) << r.out;
    // The count covers Cancel and Open. Save, with two candidates, and New, with none, are not in
    // it.
    EXPECT_NE(r.out.find("2 \334bersetzungen aus dem Ged\344chtnis eingesetzt"), std::string::npos) << r.out;

    // A translation given keeps what it has and gives the language.
    ASSERT_TRUE(WriteFile(dir_.file("mine.ct"), "## language svenska\nMSG_NEW\nNy\n"));
    // The name out.ct says nothing of a language, so svenska can come only from the header of
    // mine.ct. With it the memory yields "Avbryt" and not the German "Abbrechen".
    const auto own = run({"pretranslate", "app.cd", "mine.ct", "--memory", "memory", "-o", "out.ct"});
    ASSERT_EQ(own.exit, 0) << own.err;
    const std::string sv = ReadFile(dir_.file("out.ct"));
    EXPECT_NE(sv.find("MSG_CANCEL\nAvbryt\n"), std::string::npos) << sv;
    EXPECT_NE(sv.find("MSG_NEW\nNy\n"), std::string::npos) << sv;
}

TEST_F(Pretranslate, WhatItFilledGoesOutFuzzyInAPo) {
    const auto r = run({"pretranslate", "app.cd", "--memory", "memory", "-o", "deutsch.po"});
    ASSERT_EQ(r.exit, 0) << r.err;
    const std::string po = ReadFile(dir_.file("deutsch.po"));
    // The flag and the message are searched as one run of text, so a fuzzy mark on some other
    // message would not satisfy this.
    EXPECT_NE(po.find("#, fuzzy\nmsgctxt \"MSG_CANCEL\"\nmsgid \"Cancel\"\nmsgstr \"Abbrechen\""), std::string::npos)
        << po;
    // Taken back, its fuzzy messages stay fuzzy (--fuzzy would settle them).
    const auto back = run({"convert", "app.cd", "deutsch.po", "-o", "again.po"});
    ASSERT_EQ(back.exit, 0) << back.err;
    EXPECT_NE(ReadFile(dir_.file("again.po")).find("#, fuzzy\nmsgctxt \"MSG_CANCEL\""), std::string::npos);
}

TEST_F(Pretranslate, RefusesWhatItCannotDo) {
    struct Case {
        const char *what;
        std::vector<std::string> args;
        int exit;
        const char *message;
    };
    const Case cases[] = {
        {"no memory", {"pretranslate", "app.cd", "-o", "deutsch.ct"}, 2, "--memory"},
        {"no output", {"pretranslate", "app.cd", "--memory", "memory"}, 2, "-o"},
        {"no language anywhere", {"pretranslate", "app.cd", "--memory", "memory", "-o", "out.ct"}, 2, "## language"},
        {"no description", {"pretranslate", "memory/other/deutsch.ct", "--memory", "memory", "-o", "x.ct"}, 2, ""},
        {"an existing output without --force",
         {"pretranslate", "app.cd", "--memory", "memory", "-o", "memory/other/deutsch.ct"}, 3, "deutsch.ct"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Read anew before each case, since the last one names this very file as its output and
        // must leave it unchanged.
        const std::string before = ReadFile(dir_.file("memory/other/deutsch.ct"));
        const auto r = run(c.args);
        EXPECT_EQ(r.exit, c.exit) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(dir_.file("memory/other/deutsch.ct")), before);
    }
    // The case without a language named out.ct as its output; the refusal must come before that
    // file is created.
    EXPECT_FALSE(std::filesystem::exists(dir_.file("out.ct")));
}

TEST_F(Pretranslate, CheckSpellWarnsOfUnknownWordsInTextAndJson) {
    // "Speichren" is misspelt on purpose, and the %ld beside it is a placeholder that must not be
    // listed as an unknown word.
    ASSERT_TRUE(WriteFile(dir_.file("deutsch.ct"), "## language deutsch\nMSG_CANCEL\nAbbrechen\nMSG_SAVE\n"
                                                   "Speichren %ld\nMSG_OPEN\n\326ffnen\n"));
    const auto text = run({"check", "--spell", "app.cd", "deutsch.ct"});
    // The line break right after "Speichren" in the expected text proves that nothing else of that
    // message is reported.
    EXPECT_NE(text.out.find("Label 2 MSG_SAVE\nUnbekannte W\366rter: Speichren\n"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("MSG_OPEN\nUnbekannte"), std::string::npos) << text.out;
    const auto json = run({"check", "--spell", "--json", "app.cd", "deutsch.ct"});
    EXPECT_NE(json.out.find("\"label\": \"MSG_SAVE\", \"rule\": \"spelling\""), std::string::npos) << json.out;
    // Without --spell no word is looked up.
    EXPECT_EQ(run({"check", "app.cd", "deutsch.ct"}).out.find("spelling"), std::string::npos);
    // A language without a dictionary is named once.
    ASSERT_TRUE(WriteFile(dir_.file("x.ct"), "## language klingon\nMSG_CANCEL\nqIl\n"));
    // The notice about the language is looked for in the error output, whereas the spelling
    // findings above are in the standard output.
    const auto none = run({"check", "--spell", "app.cd", "x.ct"});
    EXPECT_NE(none.err.find("klingon"), std::string::npos) << none.err;
}
