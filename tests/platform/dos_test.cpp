/*
 * Checks the AmigaDOS-style calls as they behave on a POSIX system: error texts and codes, path
 * handling, directories, command lines parsed by a template, dates and console output. Calls that
 * fail leave their reason in IoErr, so the tests look at the return value first and at the code
 * after it. Several tests change state of the whole process, such as the working directory, the
 * program directory, LC_ALL or the console's UTF-8 switch, and set it back before they end,
 * because the tests that follow run in the same process.
 */
#include "platform/dos.h"

#include "support/support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <locale.h>
#include <string>
#include <unistd.h>
#include <vector>

TEST(Fault, GivesTheDosTexts) {
    struct Case {
        LONG code;
        const char *text;
    } cases[] = {
        {103, "not enough memory available"}, {114, "bad template"},
        {116, "required argument missing"},   {117, "value after keyword missing"},
        {118, "wrong number of arguments"},   {203, "object already exists"},
        {205, "object not found"},            {212, "object is not of required type"},
        {214, "disk is write-protected"},     {221, "disk is full"},
        {223, "file is write protected"},     {224, "file is read protected"},
        {304, "***Break"},                    {9999, "unknown error 9999"},
    };
    char buf[100];
    for (const Case &c : cases) {
        // The result is the length of the text without its NUL. A code without a text of its own
        // still gives one, built from the number.
        LONG n = Fault(c.code, nullptr, buf, sizeof buf);
        EXPECT_STREQ(buf, c.text) << c.code;
        EXPECT_EQ(n, LONG(std::strlen(c.text)));
    }
    Fault(205, "Fehler 205", buf, sizeof buf);
    EXPECT_STREQ(buf, "Fehler 205: object not found");
    // An empty header counts as none: no ": " is put before the text.
    Fault(205, "", buf, sizeof buf);
    EXPECT_STREQ(buf, "object not found");
}

TEST(Fault, CutsToTheBuffer) {
    // Larger than the size passed to Fault, so that a write past that size lands in bytes the test
    // can look at.
    char buf[12];
    std::memset(buf, 'x', sizeof buf);
    // Size 8 leaves room for 7 characters and the NUL, and the result is the length that was
    // written, not the length of the uncut message.
    EXPECT_EQ(Fault(205, "Fehler 205", buf, 8), 7);
    EXPECT_STREQ(buf, "Fehler ");
    // The first byte beyond the size given; it still has the fill value.
    EXPECT_EQ(buf[8], 'x');
}

TEST(PrintFault, WritesHeaderAndTextToStandardError) {
    tw::test::CaptureFd err(2);
    EXPECT_TRUE(PrintFault(ERROR_KEY_NEEDS_ARG, "Tolkwerk"));
    // Code 0 means no error: the call returns false and adds nothing to the captured output, which
    // holds the first message alone.
    EXPECT_FALSE(PrintFault(0, "Tolkwerk"));
    EXPECT_EQ(err.finish(), "Tolkwerk: value after keyword missing\n");
}

TEST(ErrnoToDos, MapsTheUsualFailures) {
    struct Case {
        int err;
        // Some errors depend on what was tried: EACCES is 223 when writing but 224 when reading.
        bool writing;
        LONG code;
    } cases[] = {
        {ENOENT, false, 205}, {EACCES, true, 223}, {EACCES, false, 224}, {EPERM, true, 223},
        {ENOSPC, true, 221},  {EFBIG, true, 221},  {EROFS, true, 214},   {EISDIR, false, 212},
        {ENOTDIR, false, 204}, {EEXIST, true, 203}, {ENAMETOOLONG, false, 210}, {ENOMEM, false, 103},
        {EBUSY, true, 202},   {EXDEV, true, 215},  {ENOTEMPTY, true, 216}, {ELOOP, false, 217},
        {EIO, false, ERROR_IO_FAILURE},
    };
    for (const Case &c : cases) EXPECT_EQ(ErrnoToDos(c.err, c.writing), c.code) << std::strerror(c.err);
    char buf[64];
    Fault(ERROR_IO_FAILURE, nullptr, buf, sizeof buf);
    // The code needs a text of its own, not the fallback Fault builds for unknown numbers.
    EXPECT_STRNE(buf, "unknown error 250");
    SetIoErr(205);
    // SetIoErr hands back the code it replaces, here the 205 from the line before.
    EXPECT_EQ(SetIoErr(17), 205);
    EXPECT_EQ(IoErr(), 17);
}

// A slash goes in only where one is needed: not after an empty directory, a slash or a colon. An
// absolute file name replaces the directory, and an empty one leaves it as it is.
TEST(AddPart, FollowsTheDosRules) {
    struct Case {
        const char *dir, *file, *out;
    } cases[] = {
        {"", "x.cd", "x.cd"},
        {"base", "x.cd", "base/x.cd"},
        {"base/", "x.cd", "base/x.cd"},
        {"Work:", "x.cd", "Work:x.cd"},
        {"base", "/abs/x.cd", "/abs/x.cd"},
        {"base", "", "base"},
        {"/", "etc", "/etc"},
        {"a/b", "c/d", "a/b/c/d"},
    };
    for (const Case &c : cases) {
        char buf[64];
        // AddPart extends the directory in place, so each case needs a fresh writable copy.
        Strlcpy(buf, c.dir, sizeof buf);
        EXPECT_TRUE(AddPart(buf, c.file, sizeof buf)) << c.dir << " + " << c.file;
        EXPECT_STREQ(buf, c.out) << c.dir << " + " << c.file;
    }
}

TEST(AddPart, RefusesWhatDoesNotFitAndLeavesTheDirectory) {
    char buf[10] = "base";
    EXPECT_FALSE(AddPart(buf, "file.cd", sizeof buf));  // "base/file.cd" needs 13
    EXPECT_STREQ(buf, "base");
    // Works on the same buffer, which is possible because the refused call left "base" in it.
    EXPECT_TRUE(AddPart(buf, "abcd", sizeof buf));  // exactly 9 characters and the NUL
    EXPECT_STREQ(buf, "base/abcd");
}

// The colon of a volume and the slash of the root stay with the directory, as in "Work:" and "/",
// while any other separator between the two parts belongs to neither.
TEST(FilePart, SplitsAfterTheLastSeparator) {
    struct Case {
        const char *path, *file, *dir;
    } cases[] = {
        {"a/b/c.cd", "c.cd", "a/b"}, {"c.cd", "c.cd", ""},    {"Work:c.cd", "c.cd", "Work:"},
        {"/c.cd", "c.cd", "/"},       {"a/b/", "", "a/b"},      {"", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_STREQ(FilePart(c.path), c.file) << c.path;
        // PathPart points at the end of the directory within the path itself, so the two pointers
        // enclose it.
        EXPECT_EQ(std::string(c.path, PathPart(c.path)), c.dir) << c.path;
    }
}

TEST(ProgramDir, DefaultsToTheExecutablesDirectoryAndCanBeOverridden) {
    // A copy, as the default has to be compared again after the override below.
    std::string exeDir = GetProgramDir();
    ASSERT_FALSE(exeDir.empty());
    EXPECT_EQ(exeDir[0], '/');
    EXPECT_NE(exeDir.back(), '/');
    // The slash at the end is dropped, so that callers can rely on the same form as the default.
    SetProgramDir("/some/where/");
    EXPECT_STREQ(GetProgramDir(), "/some/where");
    // Null removes the override and brings the executable's directory back.
    SetProgramDir(nullptr);
    EXPECT_EQ(GetProgramDir(), exeDir);
}

TEST(CurrentDir, ChangesAndReportsThePreviousDirectory) {
    tw::test::TempDir dir;
    char start[4096], old[4096], now[4096];
    ASSERT_TRUE(getcwd(start, sizeof start));
    // The directory left behind is written to the second argument; a null pointer with size 0, as
    // below, means it is not wanted.
    ASSERT_TRUE(CurrentDir(dir.path().c_str(), old, sizeof old));
    EXPECT_STREQ(old, start);
    ASSERT_TRUE(getcwd(now, sizeof now));
    EXPECT_EQ(std::string(now), dir.path());
    EXPECT_FALSE(CurrentDir(dir.file("missing").c_str(), nullptr, 0));
    EXPECT_EQ(IoErr(), ERROR_OBJECT_NOT_FOUND);
    // Goes back before the temporary directory goes out of scope, and so that later tests start
    // where this one did.
    ASSERT_TRUE(CurrentDir(old, nullptr, 0));
}

namespace {
struct ArgsCase {
    std::vector<const char *> words;  // after the program name
    // The code IoErr must give after ReadArgs has returned null.
    LONG error;                       // 0: parses
    // Null here with error 0 means that the line parses and the slot stays empty.
    const char *debug;                // the DEBUG value when it parses
};

// Runs one command line through ReadArgs and checks the first slot; slots must be at least the
// number of items in the template.
void RunArgs(const char *templ, const ArgsCase &c, size_t slots = 1) {
    // The program name takes the first place, as in main, and is not parsed as an argument.
    std::vector<char *> argv = {const_cast<char *>("Tolkwerk")};
    for (const char *w : c.words) argv.push_back(const_cast<char *>(w));
    std::vector<const char *> array(slots, nullptr);
    std::string label;
    for (const char *w : c.words) label += std::string(w) + " ";
    // Clears what an earlier call left, so that the code checked below comes from this one.
    SetIoErr(0);
    RDArgs *args = ReadArgs(templ, array.data(), int(argv.size()), argv.data());
    if (c.error) {
        EXPECT_EQ(args, nullptr) << label;
        EXPECT_EQ(IoErr(), c.error) << label;
        // A line that fails must not leave a value behind in the slot.
        EXPECT_EQ(array[0], nullptr) << label;
    } else {
        // In a helper an assertion ends just the helper, so the caller's loop goes on with its
        // next case.
        ASSERT_NE(args, nullptr) << label << " IoErr " << IoErr();
        if (c.debug) {
            EXPECT_STREQ(array[0], c.debug) << label;
        } else {
            EXPECT_EQ(array[0], nullptr) << label;
        }
    }
    // Comes after the slots have been compared. It is also reached with a null pointer, by the
    // cases that fail.
    FreeArgs(args);
}
}  // namespace

// A /K item takes its value after the first "=" or from the next word, and the keyword's case does
// not matter: "DEBUG=a=b" gives "a=b". A word that no item can take is one argument too many, and
// so is a second value for the same item.
TEST(ReadArgs, DebugKeyword) {
    const ArgsCase cases[] = {
        {{}, 0, nullptr},
        {{"DEBUG=SCANNER"}, 0, "SCANNER"},
        {{"DEBUG", "gui"}, 0, "gui"},
        {{"debug=x"}, 0, "x"},
        {{"Debug", "a b"}, 0, "a b"},          // a quoted value arrives as one word
        {{"DEBUG", "DEBUG"}, 0, "DEBUG"},      // the word after the keyword is its value
        {{"DEBUG=a=b"}, 0, "a=b"},
        {{"DEBUG"}, ERROR_KEY_NEEDS_ARG, nullptr},
        {{"DEBUG="}, ERROR_KEY_NEEDS_ARG, nullptr},
        {{"VERBOSE"}, ERROR_TOO_MANY_ARGS, nullptr},
        {{"GUI"}, ERROR_TOO_MANY_ARGS, nullptr},  // a value needs its keyword
        {{"DEBUGX=1"}, ERROR_TOO_MANY_ARGS, nullptr},
        {{"DEBUG=a", "DEBUG=b"}, ERROR_TOO_MANY_ARGS, nullptr},
    };
    for (const ArgsCase &c : cases) RunArgs("DEBUG/K", c);
}

TEST(ReadArgs, GeneralTemplates) {
    // Aliases, switches, positional and required items.
    const char *templ = "FILE/A,D=DEBUG/K,QUIET/S";
    struct Case {
        std::vector<const char *> words;
        LONG error;
        // The slots in the template's order. A switch that is set holds the word as it was typed,
        // here "quiet" in lower case.
        const char *file, *debug, *quiet;
    } cases[] = {
        {{"x.cd"}, 0, "x.cd", nullptr, nullptr},
        {{"x.cd", "d=1", "quiet"}, 0, "x.cd", "1", "quiet"},
        {{"DEBUG", "2", "FILE=y.cd"}, 0, "y.cd", "2", nullptr},
        {{"D=1"}, ERROR_REQUIRED_ARG_MISSING, nullptr, nullptr, nullptr},
        {{"a", "b"}, ERROR_TOO_MANY_ARGS, nullptr, nullptr, nullptr},
        {{"a", "QUIET=1"}, ERROR_TOO_MANY_ARGS, nullptr, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        std::vector<char *> argv = {const_cast<char *>("prog")};
        for (const char *w : c.words) argv.push_back(const_cast<char *>(w));
        // One slot for each item of the template, empty to begin with, so an item that is not
        // given reads as null.
        const char *array[3] = {nullptr, nullptr, nullptr};
        RDArgs *args = ReadArgs(templ, array, int(argv.size()), argv.data());
        std::string label = c.words.empty() ? "" : c.words[0];
        if (c.error) {
            EXPECT_EQ(args, nullptr) << label;
            EXPECT_EQ(IoErr(), c.error) << label;
            // ReadArgs returned null, so there are no slots to compare and nothing to free.
            continue;
        }
        ASSERT_NE(args, nullptr) << label;
        // strcmp must not see a null pointer: two nulls are equal, and a null differs from any
        // string.
        auto same = [](const char *a, const char *b) { return (!a && !b) || (a && b && std::strcmp(a, b) == 0); };
        EXPECT_TRUE(same(array[0], c.file)) << label;
        EXPECT_TRUE(same(array[1], c.debug)) << label;
        EXPECT_TRUE(same(array[2], c.quiet)) << label;
        FreeArgs(args);
    }
}

// A /M item takes every word no other item takes, and those given with its
// keyword, in their order; its slot holds the null-terminated list.
TEST(ReadArgs, ListItemTakesTheRemainingWords) {
    const char *templ = "DEBUG/K,FILES/M";
    struct Case {
        std::vector<const char *> words;
        LONG error;
        const char *debug;
        // A keyword brings in just the one word after it: in "files x.catalog y.cd" the last word
        // joins the list as a free one.
        std::vector<std::string> files;
    } cases[] = {
        {{}, 0, nullptr, {}},
        {{"a.cd", "DEBUG=GUI", "b.ct"}, 0, "GUI", {"a.cd", "b.ct"}},
        {{"files", "x.catalog", "y.cd", "FILES=z.ct"}, 0, nullptr, {"x.catalog", "y.cd", "z.ct"}},
        {{"a.cd", "DEBUG"}, ERROR_KEY_NEEDS_ARG, nullptr, {}},
        {{"a.cd", "FILES"}, ERROR_KEY_NEEDS_ARG, nullptr, {}},
    };
    for (const auto &c : cases) {
        std::vector<char *> argv = {const_cast<char *>("prog")};
        for (const char *w : c.words) argv.push_back(const_cast<char *>(w));
        const char *array[2] = {nullptr, nullptr};
        RDArgs *args = ReadArgs(templ, array, int(argv.size()), argv.data());
        const std::string label = c.words.empty() ? "" : c.words[0];
        if (c.error) {
            EXPECT_EQ(args, nullptr) << label;
            EXPECT_EQ(IoErr(), c.error) << label;
            continue;
        }
        ASSERT_NE(args, nullptr) << label;
        // Null is turned into a text of its own, so that an empty slot can be compared like a
        // value.
        EXPECT_EQ(array[0] ? std::string(array[0]) : std::string("<null>"), c.debug ? c.debug : "<null>");
        std::vector<std::string> files;
        // MultiArg gives the slot back as the list it holds; the test of f covers the slot that
        // stayed null.
        for (const char *const *f = MultiArg(array[1]); f && *f; ++f) files.push_back(*f);
        EXPECT_EQ(files, c.files) << label;
        // With no words the slot is null, not a list that holds nothing but its terminator.
        EXPECT_EQ(array[1] == nullptr, c.files.empty()) << label;
        FreeArgs(args);
    }
    // One list per template, and a list is no keyword's value or switch.
    for (const char *bad : {"A/M,B/M", "A/M/K", "A/M/S"}) {
        char *argv[] = {const_cast<char *>("prog")};
        const char *array[2] = {};
        // There are no arguments here, so it is the template itself that is refused.
        EXPECT_EQ(ReadArgs(bad, array, 1, argv), nullptr) << bad;
        EXPECT_EQ(IoErr(), ERROR_BAD_TEMPLATE) << bad;
    }
}

// In turn: no item at all, an unknown modifier, an empty item, an alias without a name, and two
// modifiers that exclude each other.
TEST(ReadArgs, BadTemplates) {
    for (const char *templ : {"", "DEBUG/X", "A,,B", "=X/K", "Q/K/S"}) {
        char *argv[] = {const_cast<char *>("prog")};
        const char *array[4] = {};
        EXPECT_EQ(ReadArgs(templ, array, 1, argv), nullptr) << templ;
        EXPECT_EQ(IoErr(), ERROR_BAD_TEMPLATE) << templ;
    }
}

TEST(DateToStr, DosFormats) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0.
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 2;  // March
    tm.tm_mday = 7;
    // mktime reads this as local time. Noon is far enough from midnight that an hour's shift for
    // summer time cannot change the day.
    tm.tm_hour = 12;
    std::time_t when = std::mktime(&tm);
    struct Case {
        LONG format;
        const char *out;
    } cases[] = {
        {FORMAT_DOS, "07-Mar-26"}, {FORMAT_INT, "26-03-07"}, {FORMAT_USA, "03-07-26"}, {FORMAT_CDN, "07-03-26"},
    };
    char buf[32];
    for (const Case &c : cases) {
        ASSERT_TRUE(DateToStrAt(buf, sizeof buf, c.format, when));
        EXPECT_STREQ(buf, c.out);
    }
    // Size 4 holds three characters and the NUL. A date cut short still counts as success, unlike
    // the unknown format below.
    ASSERT_TRUE(DateToStrAt(buf, 4, FORMAT_INT, when));
    EXPECT_STREQ(buf, "26-");
    EXPECT_FALSE(DateToStrAt(buf, sizeof buf, 99, when));
}

TEST(DateToStr, DefaultFormatFollowsTheEnvironmentsLcTime) {
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 7;
    tm.tm_hour = 12;
    std::time_t when = std::mktime(&tm);
    char buf[32];
    const char *saved = std::getenv("LC_ALL");
    // Copied, since the pointer from getenv may no longer hold the old value after setenv; later
    // it is tested for null only.
    std::string keep = saved ? saved : "";
    setenv("LC_ALL", "C", 1);
    ASSERT_TRUE(DateToStrAt(buf, sizeof buf, FORMAT_DEF, when));
    EXPECT_STREQ(buf, "03/07/26");
    // A user's locale, when the machine has it.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    // An empty name makes newlocale read the environment just set. It returns null where the
    // locale is not installed, and the check is then passed over.
    if (locale_t de = newlocale(LC_TIME_MASK, "", nullptr)) {
        freelocale(de);
        ASSERT_TRUE(DateToStrAt(buf, sizeof buf, FORMAT_DEF, when));
        EXPECT_STREQ(buf, "07.03.2026");
    }
    // The process's own locale is not touched.
    EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), "C");
    // A variable that was not set before is removed again, because an empty value is not the same
    // as none.
    if (saved)
        setenv("LC_ALL", keep.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

TEST(Console, ConvertsLatin1ForAUtf8Console) {
    {
        // The inner block ends this capture of standard output before the one of standard error
        // starts.
        tw::test::CaptureFd out(1);
        SetConsoleUtf8(true);
        // The "e" is a literal of its own because it would otherwise be read as part of the hex
        // escape.
        Printf("%s %ld\n", "Gr\xFC\xDF" "e", 5L);
        SetConsoleUtf8(false);
        Printf("%s\n", "Gr\xFC\xDF" "e");
        // The switch works from the next call on, so one capture shows both forms: 0xFC became C3
        // BC and 0xDF became C3 9F, then the same bytes went out unchanged.
        EXPECT_EQ(out.finish(), "Gr\xC3\xBC\xC3\x9F" "e 5\nGr\xFC\xDF" "e\n");
    }
    tw::test::CaptureFd err(2);
    SetConsoleUtf8(true);
    // Standard error follows the same switch: 0xE4 comes out as C3 A4.
    PutStrErr("\xE4");
    SetConsoleUtf8(false);
    EXPECT_EQ(err.finish(), "\xC3\xA4");
}
