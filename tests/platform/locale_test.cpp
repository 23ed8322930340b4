/*
 * Covers the way from catalog bytes to translated strings, and the choice of language that leads
 * to a catalog file. CatalogBytes assembles catalogs in memory and Parse hands them to
 * OpenCatalogBytes, so the format rules are tested without the disk. The language tests map POSIX
 * locale names to catalog language names and derive the preferred ones from the environment. The
 * last test joins both parts, with OpenCatalog searching one drawer per preferred language. Tests
 * that change the environment hold an EnvGuard, because variables and program directory belong to
 * the whole process.
 */
#include "platform/locale.h"

#include "platform/dos.h"
#include "platform/iff.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A catalog built by hand: chunks appended in order, sizes as given.
struct CatalogBytes {
    std::string body;
    // The size field leaves out the pad byte: "deutsch" is stored with size 7 but takes 8 bytes
    // after its header.
    void chunk(const char *id, const std::string &data) {
        body += std::string(id, 4) + be32(ULONG(data.size())) + data;
        if (data.size() & 1) body += '\0';
    }
    static std::string be32(ULONG v) {
        unsigned char b[4];
        PutBE32(b, v);
        return std::string(reinterpret_cast<char *>(b), 4);
    }
    // One STRS record: ID, length, the bytes padded with NULs to a multiple of 4.
    static std::string record(LONG id, const std::string &s, ULONG len) {
        // len is passed apart from s so that a record can count a NUL or not. The header is 8
        // bytes, so padding the whole record also aligns the text: "Ok" makes 10 bytes, padded to
        // 12.
        std::string r = be32(ULONG(id)) + be32(len) + s;
        while (r.size() % 4) r += '\0';
        return r;
    }
    // The FORM size counts the four bytes of CTLG and the chunks, but not FORM or the size field
    // itself.
    std::string file() const { return "FORM" + be32(ULONG(body.size() + 4)) + "CTLG" + body; }
};

std::string Sample(const char *ver = "$VER: Tolkwerk.catalog 1.3 (20.12.2026)") {
    CatalogBytes c;
    c.chunk("FVER", std::string(ver) + '\0');
    c.chunk("LANG", std::string("english") + '\0');
    c.chunk("STRS", CatalogBytes::record(1, "Ok", 2) + CatalogBytes::record(2, "Quit", 4) +
                        CatalogBytes::record(3, std::string("Save\0", 5), 5) +
                        CatalogBytes::record(4, std::string("Lesen\0\0\0", 8), 8) +
                        CatalogBytes::record(5, std::string("a\0b", 3), 3) +
                        CatalogBytes::record(6, "", 0));
    return c.file();
}

Catalog *Parse(const std::string &bytes, ULONG version) {
    return OpenCatalogBytes(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), version);
}

}  // namespace

TEST(CatalogParse, StringsLanguageAndLengths) {
    // The bytes are a temporary that is gone after this statement, so the lookups below hold only
    // if the catalog does not point into them.
    Catalog *cat = Parse(Sample(), 1);
    ASSERT_NE(cat, nullptr);
    EXPECT_STREQ(CatalogLanguage(cat), "english");
    struct Case {
        LONG id;
        std::string text;
    } cases[] = {
        {1, "Ok"},
        {2, "Quit"},             // L a multiple of 4: the next record follows directly
        {3, "Save"},             // L counts the NUL
        {4, std::string("Lesen\0\0", 7)},  // only the one counted NUL goes
        {5, std::string("a\0b", 3)},
        {6, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GetCatalogStrLength(cat, c.id), LONG(c.text.size())) << c.id;
        // Reads one byte past the text to check its terminator as well. The explicit length is
        // needed because entry 5 has a NUL in the middle, where a plain string comparison would
        // stop.
        EXPECT_EQ(std::string(GetCatalogStr(cat, c.id, "def"), c.text.size() + 1), c.text + '\0') << c.id;
    }
    EXPECT_STREQ(GetCatalogStr(cat, 99, "def"), "def");
    // -1 tells an unknown ID from an empty string such as entry 6, whose length is 0.
    EXPECT_EQ(GetCatalogStrLength(cat, 99), -1);
    CloseCatalog(cat);
    EXPECT_STREQ(GetCatalogStr(nullptr, 1, "def"), "def");
    EXPECT_EQ(GetCatalogStrLength(nullptr, 1), -1);
}

// The number before the dot must equal the wanted version as a whole, so 12.0 does not satisfy 1.
// A wanted version of 0 takes any catalog, even one without a readable version.
TEST(CatalogParse, VersionRule) {
    struct Case {
        const char *fver;
        ULONG version;
        bool opens;
    } cases[] = {
        {"$VER: Tolkwerk.catalog 1.3 (20.12.2026)", 1, true},
        {"$VER: Tolkwerk.catalog 1.3 (20.12.2026)", 0, true},
        {"$VER: Tolkwerk.catalog 1.3 (20.12.2026)", 2, false},
        {"$VER: Tolkwerk.catalog 12.0", 1, false},
        {"$VER: Tolkwerk.catalog 12.0", 12, true},
        {"$VER:   Tolkwerk.catalog    2.1", 2, true},
        {"$VER: Tolkwerk.catalog (no number)", 1, false},
        {"no marker 1.0", 1, false},
        {"no marker 1.0", 0, true},
    };
    for (const Case &c : cases) {
        Catalog *cat = Parse(Sample(c.fver), c.version);
        EXPECT_EQ(cat != nullptr, c.opens) << c.fver << " wanting " << c.version;
        // Also runs for the refused cases, so CloseCatalog has to accept null.
        CloseCatalog(cat);
    }
    CatalogBytes noFver;
    noFver.chunk("STRS", CatalogBytes::record(1, "x", 1));
    Catalog *any = Parse(noFver.file(), 0);
    EXPECT_NE(any, nullptr);
    EXPECT_STREQ(CatalogLanguage(any), "");
    CloseCatalog(any);
    EXPECT_EQ(Parse(noFver.file(), 1), nullptr);
}

TEST(CatalogParse, AMissingPadByteAtTheEndIsAccepted) {
    CatalogBytes c;
    c.chunk("STRS", CatalogBytes::record(1, "abc", 3));
    c.chunk("LANG", "deutsch");  // odd size; its pad byte is dropped below
    // LANG must be the last chunk for this to remove its pad byte. The FORM size still counts that
    // byte and is now one too large.
    std::string bytes = c.file();
    bytes.pop_back();
    Catalog *cat = Parse(bytes, 0);
    ASSERT_NE(cat, nullptr);
    EXPECT_STREQ(CatalogLanguage(cat), "deutsch");
    EXPECT_STREQ(GetCatalogStr(cat, 1, ""), "abc");
    CloseCatalog(cat);
}

TEST(Languages, MapPosixNamesToTheLocaleSystemsNames) {
    struct Case {
        const char *posix;
        // Names in the expected order, the more specific first, as UTF-8 bytes. Some literals are
        // split after an escape because a following letter such as a or e would be read as another
        // hex digit.
        std::vector<std::string> names;
    } cases[] = {
        {"de_DE.UTF-8", {"deutsch"}},
        {"de", {"deutsch"}},
        {"en_GB.UTF-8", {"english-british", "english"}},
        {"en_US", {"english"}},
        {"fr_FR@euro", {"fran\xC3\xA7" "ais"}},
        {"pt_BR.UTF-8", {"portugu\xC3\xAAs"}},
        {"nb_NO", {"norsk"}},
        {"nn", {"norsk"}},
        {"sv_SE", {"svenska"}},
        {"tr_TR", {"t\xC3\xBCrk\xC3\xA7" "e"}},
        {"es_ES", {"espa\xC3\xB1ol"}},
        {"cs_CZ", {"czech"}},
        {"C", {}},
        {"POSIX", {}},
        {"C.UTF-8", {}},
        {"", {}},
        {"xx_YY", {}},
    };
    for (const Case &c : cases) EXPECT_EQ(LanguagesForLocale(c.posix), c.names) << c.posix;
}

namespace {
struct EnvGuard {
    std::vector<std::pair<std::string, std::string>> saved;
    // Variables that did not exist before; they are removed again, since setting them to "" would
    // not restore that state.
    std::vector<std::string> unset;
    EnvGuard() {
        for (const char *v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            // The value is copied into a string before unsetenv, which may invalidate the pointer
            // from getenv.
            if (const char *val = std::getenv(v))
                saved.push_back({v, val});
            else
                unset.push_back(v);
            unsetenv(v);
        }
    }
    ~EnvGuard() {
        for (auto &[k, v] : saved) setenv(k.c_str(), v.c_str(), 1);
        for (auto &k : unset) unsetenv(k.c_str());
        // Without this, later tests would go on searching the directory of the test that set it.
        SetProgramDir(nullptr);
    }
};
}  // namespace

// Each step adds a stronger variable while the weaker ones stay set, which proves the precedence
// and not just the reading.
TEST(Languages, PreferredComeFromTheEnvironment) {
    EnvGuard env;
    EXPECT_TRUE(PreferredLanguages().empty());
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(PreferredLanguages(), std::vector<std::string>{"deutsch"});
    setenv("LC_MESSAGES", "sv_SE.UTF-8", 1);  // overrides LANG
    EXPECT_EQ(PreferredLanguages(), std::vector<std::string>{"svenska"});
    setenv("LC_ALL", "C", 1);  // overrides both
    EXPECT_TRUE(PreferredLanguages().empty());
    // LANGUAGE is a list and wins even though LC_ALL is still C. en_GB contributes two names and
    // the empty element between the colons none, which makes four in all.
    setenv("LANGUAGE", "en_GB:it::de", 1);
    EXPECT_EQ(PreferredLanguages(), (std::vector<std::string>{"english-british", "english", "italiano", "deutsch"}));
}

TEST(OpenCatalog, SearchesTheCatalogsDrawerBesideTheProgram) {
    EnvGuard env;
    tw::test::TempDir dir;
    SetProgramDir(dir.path().c_str());
    std::filesystem::create_directories(dir.file("Catalogs/italiano"));
    std::filesystem::create_directories(dir.file("Catalogs/english"));
    ASSERT_TRUE(tw::test::WriteFile(dir.file("Catalogs/english/Tolkwerk.catalog"), Sample()));
    ASSERT_TRUE(tw::test::WriteFile(dir.file("Catalogs/italiano/Tolkwerk.catalog"), "not a catalog"));

    setenv("LANGUAGE", "it:en", 1);
    Catalog *cat = OpenCatalog(nullptr, "Tolkwerk.catalog", nullptr, 1);
    ASSERT_NE(cat, nullptr);  // the damaged Italian one is passed over
    EXPECT_STREQ(GetCatalogStr(cat, 2, ""), "Quit");
    CloseCatalog(cat);

    EXPECT_EQ(OpenCatalog(nullptr, "Tolkwerk.catalog", nullptr, 7), nullptr);  // other version
    setenv("LANGUAGE", "de:en", 1);
    // German is preferred and built in, so the search ends with null before it reaches the English
    // catalog that does exist.
    EXPECT_EQ(OpenCatalog(nullptr, "Tolkwerk.catalog", "deutsch", 1), nullptr);  // built-in language first
    // French has no drawer here, and English is not tried because the list does not name it.
    setenv("LANGUAGE", "fr", 1);
    EXPECT_EQ(OpenCatalog(nullptr, "Tolkwerk.catalog", nullptr, 1), nullptr);
    EXPECT_EQ(OpenCatalogFile(dir.file("missing.catalog").c_str(), 0), nullptr);
}
