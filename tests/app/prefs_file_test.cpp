// The settings record and the file "Tolkwerk.prefs": its bytes, what Load
// accepts and rejects, and what Save leaves behind when it cannot write.
#include "app/textlookup.h"
#include "app/prefsfile.h"
#include "platform/dos.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <unistd.h>

using tw::test::ReadFile;
using tw::test::ScriptedRequester;
using tw::test::TempDir;
using tw::test::WriteFile;

namespace {

// Each test has a configuration directory and a program drawer of its own,
// and works in the drawer as the program does.
class PrefsFile : public ::testing::Test {
protected:
    // The user's configuration directory and the program drawer are kept apart, so that a test can
    // tell which of the two places Load read and Save wrote. The two settings and the working
    // directory belong to the whole process, so the old directory is noted before the change and
    // TearDown undoes all three.
    void SetUp() override
    {
        std::filesystem::create_directory(dir_.file("config"));
        std::filesystem::create_directory(drawer());
        SetConfigDir(dir_.file("config").c_str());
        SetProgramDir(drawer().c_str());
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(drawer());
    }
    // Leaves the drawer while dir_ still exists, since the fixture's members are destroyed after
    // TearDown. With nullptr, SetConfigDir drops the fixed directory and the place comes from the
    // environment again.
    void TearDown() override
    {
        std::filesystem::current_path(old_);
        SetConfigDir(nullptr);
        SetProgramDir(nullptr);
    }

    std::string file() const { return dir_.file("config/Tolkwerk.prefs"); }
    std::string drawer() const { return dir_.file("drawer"); }
    std::string drawerFile() const { return drawer() + "/Tolkwerk.prefs"; }

    TempDir dir_;
    std::filesystem::path old_;
};

// Spells a number with its highest byte first whatever the byte order of the machine, so that
// expected files are built without the code under test. 376 is 0x178 and becomes 00 00 01 78; -5
// passes through ULONG and ends as FF FF FF FB.
std::string be32(ULONG v)
{
    std::string s(4, '\0');
    s[0] = char(v >> 24);
    s[1] = char(v >> 16);
    s[2] = char(v >> 8);
    s[3] = char(v);
    return s;
}

// The reverse of be32, for the four bytes from `off`. The step through UBYTE matters where char is
// signed: 640 is stored as 00 00 02 80, and the 0x80 would otherwise widen to 0xFFFFFF80 and spoil
// the upper bytes. The range is not checked here, so `bytes` must reach to off + 4.
ULONG wordAt(const std::string &bytes, std::size_t off)
{
    auto b = [&](std::size_t i) { return ULONG(UBYTE(bytes[off + i])); };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

// A valid 384-byte settings file with recognisable values in every field.
std::string validFile()
{
    // Each size counts what follows it: 384 bytes less the 8 of "FORM" and its size are 376, less
    // the 20 up to the end of the chunk size are 364. The fields then start at 20 (path), 320
    // (language), 324 (codeset), 356 (three modes) and 368 (window), which are the offsets the
    // tests patch and read.
    std::string f = "FORM" + be32(376) + "PREF" + "TWK1" + be32(364);
    std::string path(300, '\0');
    // Copied without its terminator: the string already holds 300 zero bytes, which end the text
    // and fill the field to its fixed width.
    std::memcpy(path.data(), "Work:Catalogs", 13);
    f += path;
    f += be32(8);  // german
    std::string codeset(32, '\0');
    std::memcpy(codeset.data(), "111", 3);
    f += codeset;
    f += be32(VERSION_auto) + be32(WINPOS_save) + be32(WINSIZE_save);
    f += be32(ULONG(-5)) + be32(33) + be32(700) + be32(500);
    return f;
}

// Takes the whole record, the bytes behind a text's terminator included, so that a comparison
// notices a change in a field the test does not name.
std::string recordBytes(twPrefsFile &p)
{
    return std::string(reinterpret_cast<const char *>(p.GetData()), sizeof(PrefsData));
}

const std::string WrongTyp = TX(STR_TX_Err_PrefsFileWrongTyp);

}  // namespace

TEST_F(PrefsFile, FreshStartLoadsNothingAndSavesTheFreshRecord)
{
    ScriptedRequester req;
    twPrefsFile p;
    // No settings file in either place is no error: Load answers true, shows nothing and leaves
    // the record as it was constructed.
    EXPECT_TRUE(p.Load());
    EXPECT_EQ(req.count(), 0u);
    const PrefsData *d = p.GetData();
    EXPECT_EQ(d->defaultPath[0], '\0');
    EXPECT_EQ(d->defaultCodeset[0], '\0');
    EXPECT_EQ(d->defaultLanguage, 0u);
    EXPECT_EQ(d->versionMode, ULONG(VERSION_file));
    EXPECT_EQ(d->winPos, ULONG(WINPOS_center));
    EXPECT_EQ(d->winSize, ULONG(WINSIZE_auto));

    EXPECT_TRUE(p.Save());
    EXPECT_EQ(req.count(), 0u);
    // The 348 zero bytes are the path (300), the language (4), the codeset (32) and the three
    // modes (12), whose fresh values are thus 0 in the file. The four window fields are -1 each,
    // and 20 + 348 + 16 gives 384.
    std::string expected = "FORM" + be32(376) + "PREF" + "TWK1" + be32(364) + std::string(348, '\0') +
                           be32(0xFFFFFFFF) + be32(0xFFFFFFFF) + be32(0xFFFFFFFF) + be32(0xFFFFFFFF);
    ASSERT_EQ(expected.size(), 384u);
    EXPECT_EQ(ReadFile(file()), expected);
}

TEST_F(PrefsFile, RoundTripKeepsEveryFieldAndTheFileStaysBigEndian)
{
    ASSERT_TRUE(WriteFile(file(), validFile()));
    ScriptedRequester req;
    twPrefsFile p;
    p.Load();
    EXPECT_EQ(req.count(), 0u);
    const PrefsData *d = p.GetData();
    EXPECT_STREQ(d->defaultPath, "Work:Catalogs");
    EXPECT_EQ(d->defaultLanguage, 8u);
    EXPECT_STREQ(d->defaultCodeset, "111");
    EXPECT_EQ(d->versionMode, ULONG(VERSION_auto));
    EXPECT_EQ(d->winPos, ULONG(WINPOS_save));
    EXPECT_EQ(d->winSize, ULONG(WINSIZE_save));
    EXPECT_EQ(d->winLeft, -5);
    EXPECT_EQ(d->winTop, 33);
    EXPECT_EQ(d->winWidth, 700);
    EXPECT_EQ(d->winHeight, 500);

    // Save compares the record with the file and writes when they differ, so a field that Load had
    // lost or turned round would show up here as changed bytes.
    p.Save();
    EXPECT_EQ(ReadFile(file()), validFile());

    twPrefsFile q;
    q.Load();
    EXPECT_EQ(recordBytes(q), recordBytes(p));
}

TEST_F(PrefsFile, RejectedFilesShowTheMessageAndKeepTheRecord)
{
    struct Case {
        const char *what;
        std::string bytes;
    };
    // Replaces as many bytes as `with` has, so the file keeps its 384 bytes and the patched field
    // is the one reason to reject it.
    auto patched = [](std::size_t off, const std::string &with) {
        std::string f = validFile();
        f.replace(off, with.size(), with);
        return f;
    };
    // The two cut files keep a correct header, so it is their length that rejects them, even when
    // one byte is short. An empty file counts as damaged, while a missing one is passed over in
    // silence.
    const Case cases[] = {
        {"wrong form tag", patched(0, "CAT ")},
        {"wrong form type", patched(8, "PRFS")},
        {"wrong chunk ID", patched(12, "TWK2")},
        {"chunk size 368", patched(16, be32(368))},
        {"chunk size 0", patched(16, be32(0))},
        {"100 bytes with a good header", validFile().substr(0, 100)},
        {"383 bytes", validFile().substr(0, 383)},
        {"empty file", std::string()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFile(file(), c.bytes));
        ScriptedRequester req;
        twPrefsFile p;
        // Values unlike the fresh -1 go in first: a Load that reset the record, or copied part of
        // the file before it found the fault, would be seen in the comparison below.
        p.setWinData(1, 2, 3, 4);
        std::string before = recordBytes(p);
        // The result is true for a rejected file as well, so it does not tell a caller whether
        // settings were read.
        EXPECT_TRUE(p.Load());
        ASSERT_EQ(req.count(), 1u);
        EXPECT_EQ(req.last().body, WrongTyp);
        EXPECT_EQ(req.last().buttons, TX(STR_TX_Ok));
        EXPECT_EQ(recordBytes(p), before);
    }

    // A file that cannot be read to its end: the kernel gives EIO for the
    // first page of a process's memory.
    std::filesystem::remove(file());
    // The link needs a free name, hence the removal before it. It opens like a file and fails at
    // the read, which must bring the same message as damaged contents and leave the record alone.
    ASSERT_EQ(::symlink("/proc/self/mem", file().c_str()), 0);
    ScriptedRequester req;
    twPrefsFile p;
    std::string before = recordBytes(p);
    EXPECT_TRUE(p.Load());
    ASSERT_EQ(req.count(), 1u);
    EXPECT_EQ(req.last().body, WrongTyp);
    EXPECT_EQ(recordBytes(p), before);
}

TEST_F(PrefsFile, FormSizeIsNotCheckedAndWrittenBackAsFound)
{
    std::string f = validFile();
    // Bytes 4 to 7 are the size behind "FORM". Unlike the chunk size at 16, where 0 is a reason to
    // reject the file, this one is taken into the record as it is.
    f.replace(4, 4, be32(0));
    ASSERT_TRUE(WriteFile(file(), f));
    ScriptedRequester req;
    twPrefsFile p;
    p.Load();
    EXPECT_EQ(req.count(), 0u);
    EXPECT_EQ(p.GetData()->formSize, 0u);
    EXPECT_STREQ(p.GetData()->defaultPath, "Work:Catalogs");
    p.Save();
    EXPECT_EQ(ReadFile(file()), f);
}

TEST_F(PrefsFile, WindowDataLandsAtTheEndOfTheFile)
{
    twPrefsFile p;
    p.setWinData(10, 20, 640, 480);
    p.Save();
    std::string f = ReadFile(file());
    ASSERT_EQ(f.size(), 384u);
    EXPECT_EQ(wordAt(f, 368), 10u);
    EXPECT_EQ(wordAt(f, 372), 20u);
    EXPECT_EQ(wordAt(f, 376), 640u);
    EXPECT_EQ(wordAt(f, 380), 480u);
}

// A save that would write what the file holds leaves the file alone: every
// close of the window saves, and a write waits for the disk. A write
// replaces the file, so its identity tells the two apart.
TEST_F(PrefsFile, ASaveOfWhatTheFileHoldsWritesNothing)
{
    // The inode number stands for the file's identity. 0 means that there is no file, which the
    // test rules out before it compares two numbers.
    auto identity = [&] {
        struct stat st {};
        return ::stat(file().c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    twPrefsFile p;
    p.setWinData(10, 20, 640, 480);
    ASSERT_TRUE(p.Save());
    const ino_t first = identity();
    ASSERT_NE(first, ino_t(0));
    EXPECT_TRUE(p.Save());
    EXPECT_EQ(identity(), first) << "the same bytes: not written again";
    // One changed field is enough to make Save write: the left edge goes from 10 to 11, at offset
    // 368.
    p.setWinData(11, 20, 640, 480);
    EXPECT_TRUE(p.Save());
    EXPECT_NE(identity(), first);
    EXPECT_EQ(wordAt(ReadFile(file()), 368), 11u);
    // A file that holds more than the record is written anew.
    ASSERT_TRUE(WriteFile(file(), ReadFile(file()) + "x"));
    // The first 384 bytes still match the record, so Save has to take the length into account too;
    // a comparison of the record's bytes alone would leave the extra one in place.
    EXPECT_TRUE(p.Save());
    EXPECT_EQ(ReadFile(file()).size(), 384u);
}

TEST_F(PrefsFile, TextFieldsWithoutTerminatorAreCutAtTheirLastByte)
{
    std::string f = validFile();
    // Both texts fill their fields to the last byte, 20 to 319 and 324 to 355, with no zero to end
    // them. Load must put one into the last byte, which leaves 299 and 31 characters; otherwise
    // reading the path as a string would run on into the language.
    f.replace(20, 300, std::string(300, 'p'));
    f.replace(324, 32, std::string(32, 'c'));
    ASSERT_TRUE(WriteFile(file(), f));
    ScriptedRequester req;
    twPrefsFile p;
    p.Load();
    EXPECT_EQ(req.count(), 0u);
    EXPECT_EQ(std::string(p.GetData()->defaultPath), std::string(299, 'p'));
    EXPECT_EQ(std::string(p.GetData()->defaultCodeset), std::string(31, 'c'));
    EXPECT_EQ(p.GetData()->defaultLanguage, 8u);  // the next field is untouched
}

// A settings file that cannot be replaced is reported, and whatever stood
// there before is still there afterwards.
TEST_F(PrefsFile, FailedSaveIsReportedAndKeepsTheOldFile)
{
    const std::string format = TX(STR_TX_Err_PrefsFileCantSave);
    // The part of the message before its first %s is fixed and can be compared exactly, without
    // knowing what is put in after it.
    const std::string prefix = format.substr(0, format.find("%s"));
    {
        SCOPED_TRACE("the file system refuses the data");
        const std::string old = "old settings";
        ASSERT_TRUE(WriteFile(file(), old));
        struct rlimit saved;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit small = saved;
        // 100 bytes are fewer than the 384 of a settings file, so the write fails on its way. Just
        // the soft limit is lowered, which lets the process raise it again afterwards.
        small.rlim_cur = 100;
        // A write beyond the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write fail with an error that Save can report.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        ScriptedRequester req;
        twPrefsFile p;
        p.Save();
        // The limit holds for every file the process writes, so it is lifted before the checks,
        // which may leave the test early.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        ASSERT_EQ(req.count(), 1u);
        EXPECT_EQ(req.last().body.substr(0, prefix.size()), prefix);
        EXPECT_NE(req.last().body.find(TX(STR_TX_Error)), std::string::npos);
        EXPECT_EQ(ReadFile(file()), old);
    }
    {
        SCOPED_TRACE("a directory stands where the file should be");
        std::filesystem::remove(file());
        // A regular file cannot take the place of a directory, so the save fails at a name that
        // does exist.
        std::filesystem::create_directory(file());
        ScriptedRequester req;
        twPrefsFile p;
        p.Save();
        ASSERT_EQ(req.count(), 1u);
        EXPECT_EQ(req.last().body.substr(0, prefix.size()), prefix);
        EXPECT_TRUE(std::filesystem::is_directory(file()));
    }
}

// A file that an earlier version kept beside the program is read once, when
// the user has no settings of their own yet, and saved to the user's place;
// the old one stays as it was, and is never read again.
TEST_F(PrefsFile, AnOldFileBesideTheProgramIsTakenOverOnce)
{
    ASSERT_TRUE(WriteFile(drawerFile(), validFile()));
    {
        ScriptedRequester req;
        twPrefsFile p;
        // Load does the whole takeover: it finds no file in the user's place, reads the one in the
        // drawer and saves it at once, without a call of Save.
        p.Load();
        EXPECT_EQ(req.count(), 0u);
        EXPECT_STREQ(p.GetData()->defaultPath, "Work:Catalogs");
        EXPECT_EQ(p.GetData()->winWidth, 700);
    }
    EXPECT_EQ(ReadFile(file()), validFile()) << "saved to the user's place at once";
    EXPECT_EQ(ReadFile(drawerFile()), validFile());

    std::string other = validFile();
    // Offset 376 is the window's width. With 123 in the drawer and 700 in the user's file, the
    // width tells which of the two was read.
    other.replace(376, 4, be32(123));
    ASSERT_TRUE(WriteFile(drawerFile(), other));
    twPrefsFile again;
    again.Load();
    EXPECT_EQ(again.GetData()->winWidth, 700) << "the user's own file wins from now on";
    again.setWinData(1, 2, 3, 4);
    again.Save();
    EXPECT_EQ(ReadFile(drawerFile()), other) << "the old file is never written";
    EXPECT_EQ(wordAt(ReadFile(file()), 376), 3u);
}

TEST_F(PrefsFile, ADamagedOldFileIsReportedAndNotTakenOver)
{
    ASSERT_TRUE(WriteFile(drawerFile(), validFile().substr(0, 100)));
    ScriptedRequester req;
    twPrefsFile p;
    // Noted before Load, because the damaged file must leave the record exactly as it was
    // constructed.
    const std::string fresh = recordBytes(p);
    p.Load();
    ASSERT_EQ(req.count(), 1u);
    EXPECT_EQ(req.last().body, WrongTyp);
    EXPECT_EQ(recordBytes(p), fresh);
    // A file written here would hide the old one from then on, as the user's own file goes first.
    EXPECT_FALSE(std::filesystem::exists(file()));
}

// Where the settings go by the environment, the directories made on the way
// open to the user alone, and nothing written where the program works.
TEST_F(PrefsFile, SavedInTheConfigDirectoryTheEnvironmentNames)
{
    // Puts an environment variable back when the test ends, also when a failed ASSERT leaves it
    // early. The value is copied, since setenv may invalidate what getenv returned, and the
    // optional keeps an unset variable apart from an empty one.
    struct KeepEnv {
        const char *name;
        std::optional<std::string> saved;
        explicit KeepEnv(const char *n) : name(n)
        {
            if (const char *v = std::getenv(n)) saved = v;
        }
        ~KeepEnv()
        {
            if (saved)
                setenv(name, saved->c_str(), 1);
            else
                unsetenv(name);
        }
    } keepXdg("XDG_CONFIG_HOME"), keepHome("HOME");
    // Drops the directory that SetUp fixed, which would otherwise go before the environment.
    SetConfigDir(nullptr);
    const std::string home = dir_.file("home");
    // XDG_CONFIG_HOME counts when it is an absolute path, and a slash at its end is not doubled.
    // Unset, empty or relative, it gives way to .config below HOME.
    const struct {
        std::optional<std::string> xdg;  // none: unset
        std::string want;
    } rows[] = {
        {dir_.file("xdg"), dir_.file("xdg/tolkwerk")},
        {dir_.file("xdg") + "/", dir_.file("xdg/tolkwerk")},
        {std::nullopt, home + "/.config/tolkwerk"},
        {"", home + "/.config/tolkwerk"},
        {"relative/config", home + "/.config/tolkwerk"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.xdg.value_or("(unset)"));
        // Both trees go before each row, so that Save has to make every directory anew and the
        // modes checked below are its own work.
        std::filesystem::remove_all(dir_.file("xdg"));
        std::filesystem::remove_all(home);
        setenv("HOME", home.c_str(), 1);
        if (row.xdg)
            setenv("XDG_CONFIG_HOME", row.xdg->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(GetConfigDir(), row.want);
        EXPECT_EQ(twPrefsFile::FilePath(), row.want + "/Tolkwerk.prefs");

        ScriptedRequester req;
        twPrefsFile p;
        p.setWinData(10, 20, 640, 480);
        EXPECT_TRUE(p.Save());
        EXPECT_EQ(req.count(), 0u);
        EXPECT_EQ(wordAt(ReadFile(row.want + "/Tolkwerk.prefs"), 376), 640u);
        // Every directory made on the way is the user's alone.
        for (std::filesystem::path d = row.want; d.string().size() > dir_.path().size(); d = d.parent_path()) {
            // The walk goes from the settings directory upwards and stops at the test's own
            // directory, which Save did not make. For the HOME rows it passes tolkwerk, .config
            // and home.
            struct stat st;
            ASSERT_EQ(::stat(d.c_str(), &st), 0) << d;
            EXPECT_EQ(st.st_mode & 0777, 0700u) << d;
        }
        EXPECT_FALSE(std::filesystem::exists(drawerFile()));

        twPrefsFile back;
        back.Load();
        EXPECT_EQ(back.GetData()->winWidth, 640);
    }
}

TEST_F(PrefsFile, AConfigDirectoryBelowAFileIsReported)
{
    std::filesystem::remove_all(dir_.file("config"));
    ASSERT_TRUE(WriteFile(dir_.file("config"), "not a directory"));
    // The parent of this directory is a regular file, so the directory cannot be made. Save must
    // report that and answer false, and neither replace the file in its way nor turn to the
    // drawer.
    SetConfigDir(dir_.file("config/tolkwerk").c_str());
    ScriptedRequester req;
    twPrefsFile p;
    EXPECT_FALSE(p.Save());
    ASSERT_EQ(req.count(), 1u);
    const std::string format = TX(STR_TX_Err_PrefsFileCantSave);
    EXPECT_EQ(req.last().body.substr(0, format.find("%s")), format.substr(0, format.find("%s")));
    EXPECT_EQ(ReadFile(dir_.file("config")), "not a directory");
    EXPECT_FALSE(std::filesystem::exists(drawerFile()));
}
