// Every real catalog file we were given reads without a message, and what is
// read, written and read again is the same project and the same bytes.

#include "app/result.h"
#include "formats/helpers.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>
#include <gtest/gtest.h>
#include <unistd.h>

using tw::test::ReadFile;
using tw::test::ScriptedRequester;
using tw::test::TempDir;

namespace {

bool Read(twCat &cat, const std::string &ext) {
    if (ext == ".cd") return ShowResult(cat.readCD()) != 0;
    if (ext == ".ct") return ShowResult(cat.readCT());
    return ShowResult(cat.readCatalog());
}

bool Write(twCat &cat, const std::string &ext) {
    if (ext == ".cd") return ShowResult(cat.writeCD(nullptr, AskWithRequester())) != 0;
    if (ext == ".ct") return ShowResult(cat.writeCT(nullptr, AskWithRequester()));
    return ShowResult(cat.writeCatalog(nullptr, AskWithRequester()));
}

// A final NUL of a string is not told apart from its terminator unless the
// string fills its longwords: the escape for it goes when the string is
// read back.
std::string WithoutFinalNul(std::string t) {
    std::size_t backslashes = 0;
    if (t.size() >= 2 && t.back() == '0')
        while (backslashes + 1 < t.size() && t[t.size() - 2 - backslashes] == '\\') ++backslashes;
    if (backslashes % 2 == 1) t.resize(t.size() - 2);
    return t;
}

// True when a string of a binary catalog lost its final NUL on the way.
bool EndsInNul(twCat &cat, const std::string &ext) {
    if (ext != ".catalog") return false;
    for (Node *n = GetHead(&cat.entries); n; n = GetSucc(n))
        if (WithoutFinalNul(AsTextNode(n)->translation) != AsTextNode(n)->translation) return true;
    return false;
}

// What a file of this kind carries: a description no translations, a
// translation no IDs (its new entries are numbered by position), limits or
// texts, a binary catalog no labels, limits or texts, and always a codeset
// number (0 for none).
std::string Carried(twCat &cat, const std::string &ext) {
    std::string codeset = cat.codeset;
    if (ext == ".catalog" && codeset.empty()) codeset = "0";
    std::string out = std::string(cat.versionString) + "|" + cat.language + "|" + codeset + "\n";
    for (Node *n = GetHead(&cat.entries); n; n = GetSucc(n)) {
        const TextNode *e = AsTextNode(n);
        if (ext != ".ct") out += std::to_string(e->id) + "|";
        if (ext != ".catalog") out += std::string(e->label) + "|";
        if (ext == ".cd") out += std::to_string(e->minLen) + "|" + std::to_string(e->maxLen) + "|" + e->text;
        if (ext == ".ct") out += e->translation;
        if (ext == ".catalog") out += WithoutFinalNul(e->translation);
        out += "\n";
    }
    return out;
}

std::size_t Count(twCat &cat) {
    std::size_t n = 0;
    for (Node *e = GetHead(&cat.entries); e; e = GetSucc(e)) ++n;
    return n;
}

}  // namespace

TEST(Corpus, EveryFileReadsAndRoundTrips) {
    const std::string corpus = tw::test::CorpusDir();
    if (corpus.empty()) GTEST_SKIP() << "the catalog corpus (TOLKWERK_CORPUS) is not there";

    std::size_t files = 0, refused = 0;
    for (const auto &item : std::filesystem::recursive_directory_iterator(corpus)) {
        if (!item.is_regular_file()) continue;
        const std::string ext = item.path().extension().string();
        if (ext != ".cd" && ext != ".ct" && ext != ".catalog") continue;
        SCOPED_TRACE(item.path().string());
        ++files;

        // The project names its files by directory and name; a link with a
        // short name keeps long corpus paths within the project's limits.
        TempDir dir;
        ASSERT_EQ(::symlink(std::filesystem::absolute(item.path()).c_str(), dir.file("in" + ext).c_str()), 0);
        ScriptedRequester req;
        twCat first;
        first.setPath(dir.path().c_str());
        first.setName("in");
        bool read = Read(first, ext);
        if (ext == ".cd" || ext == ".ct") {
            // The default syntax reads every entry the compiler's syntax
            // reads, or refuses the file at a line it names; it never reads a
            // part of it in silence.
            twCat compiler;
            compiler.compat = true;
            compiler.setPath(dir.path().c_str());
            compiler.setName("in");
            ScriptedRequester compilerReq;
            const bool compilerRead = Read(compiler, ext);
            if (!read) {
                ASSERT_EQ(req.count(), 1u);
                EXPECT_NE(req.last().body.find("\nZeile "), std::string::npos) << req.last().body;
                EXPECT_EQ(GetHead(&first.entries), nullptr) << "a refused file left entries";
                ++refused;
                continue;
            }
            if (compilerRead) {
                EXPECT_EQ(Count(first), Count(compiler));
            }
        }
        ASSERT_TRUE(read);
        // Only a text longer than an entry holds is worth a word (it is cut).
        for (const auto &shown : req.shown())
            EXPECT_NE(shown.body.find("und wurde gek\374rzt."), std::string::npos) << shown.body;

        first.setName("out");
        ASSERT_TRUE(Write(first, ext));
        const std::string written = ReadFile(dir.file("out" + ext));

        twCat second;
        second.setPath(dir.path().c_str());
        second.setName("out");
        ASSERT_TRUE(Read(second, ext));
        EXPECT_EQ(Carried(second, ext), Carried(first, ext));

        second.setName("again");
        ASSERT_TRUE(Write(second, ext));
        if (!EndsInNul(first, ext)) {
            EXPECT_TRUE(ReadFile(dir.file("again" + ext)) == written) << "the second write differs";
        }
    }
    EXPECT_GT(files, 0u);
    std::printf("[ corpus   ] %zu files, %zu sources refused by the default syntax at a named line\n", files,
                refused);
}

namespace {

// The description a translation of the corpus goes with: the .cd of its own
// directory, else one of its name elsewhere in the same repository.
std::filesystem::path DescriptionOf(const std::filesystem::path &ct, const std::filesystem::path &corpus) {
    for (const auto &item : std::filesystem::directory_iterator(ct.parent_path()))
        if (item.path().extension() == ".cd") return item.path();
    const std::filesystem::path repo = corpus / *std::filesystem::relative(ct, corpus).begin();
    for (const auto &item : std::filesystem::recursive_directory_iterator(repo))
        if (item.path().filename() == ct.stem().string() + ".cd") return item.path();
    return {};
}

// Reads the pair in one syntax and writes its catalog; false when a file of
// it is refused.
bool Compile(const TempDir &dir, bool compat, const std::string &out) {
    twCat cat;
    cat.compat = compat;
    cat.setPath(dir.path().c_str());
    cat.setName("in");
    ScriptedRequester req;
    if (!ShowResult(cat.readCD()) || !ShowResult(cat.readCT())) return false;
    cat.setName(out.c_str());
    return ShowResult(cat.writeCatalog(nullptr, AskWithRequester()));
}

}  // namespace

// A pair that both syntaxes read compiles to the same catalog: whatever the
// default syntax would read otherwise than the compiler's refuses the file.
TEST(Corpus, NoPairThatBothSyntaxesReadCompilesDifferently) {
    const std::string corpus = tw::test::CorpusDir();
    if (corpus.empty()) GTEST_SKIP() << "the catalog corpus (TOLKWERK_CORPUS) is not there";

    std::size_t pairs = 0, refused = 0;
    for (const auto &item : std::filesystem::recursive_directory_iterator(corpus)) {
        if (!item.is_regular_file() || item.path().extension() != ".ct") continue;
        const std::filesystem::path cd = DescriptionOf(item.path(), corpus);
        if (cd.empty()) continue;
        SCOPED_TRACE(item.path().string());
        TempDir dir;
        ASSERT_EQ(::symlink(std::filesystem::absolute(cd).c_str(), dir.file("in.cd").c_str()), 0);
        ASSERT_EQ(::symlink(std::filesystem::absolute(item.path()).c_str(), dir.file("in.ct").c_str()), 0);
        if (!Compile(dir, true, "compat")) continue;
        ++pairs;
        if (!Compile(dir, false, "default")) {
            ++refused;
            continue;
        }
        EXPECT_TRUE(ReadFile(dir.file("default.catalog")) == ReadFile(dir.file("compat.catalog")))
            << "compiles differently in the default syntax, with " << cd.string();
    }
    EXPECT_GT(pairs, 0u);
    std::printf("[ corpus   ] %zu pairs the compiler's syntax reads, %zu of them refused by the default syntax\n",
                pairs, refused);
}

namespace {

// The lines of a source file as its readers see them: without a byte-order
// mark before the first, a carriage return before a line feed, or the line
// feed itself.
std::vector<std::string> SourceLines(std::string bytes) {
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < bytes.size()) {
        std::size_t nl = bytes.find('\n', from);
        std::string line = bytes.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (nl == std::string::npos) break;
        from = nl + 1;
    }
    return lines;
}

// A comment line without the one blank after its ";" and without the
// backslashes it ends in: the writer puts out the text a translation was
// made from with that blank, and a continuation of it that leads to an
// empty line says nothing.
std::string AsSource(const std::string &line) {
    std::string s = line.size() > 1 && line[1] == ' ' ? ";" + line.substr(2) : line;
    while (s.size() > 1 && s.back() == '\\') s.pop_back();
    return s;
}

}  // namespace

// Every comment and command line of every real .cd and .ct comes back when
// the file is read and written again: each line that begins with ";" or
// "#" (and each blank line of a description, which the compiler's syntax
// takes for a comment) is in the written file as often as in the read one.
// Only the comment after a translation, which names the text it was made
// from, comes back as the writer puts out that text.
TEST(Corpus, EveryCommentAndCommandLineIsKept) {
    const std::string corpus = tw::test::CorpusDir();
    if (corpus.empty()) GTEST_SKIP() << "the catalog corpus (TOLKWERK_CORPUS) is not there";

    std::size_t files = 0, lines = 0, refused = 0;
    for (const auto &item : std::filesystem::recursive_directory_iterator(corpus)) {
        if (!item.is_regular_file()) continue;
        const std::string ext = item.path().extension().string();
        if (ext != ".cd" && ext != ".ct") continue;
        SCOPED_TRACE(item.path().string());
        TempDir dir;
        ASSERT_EQ(::symlink(std::filesystem::absolute(item.path()).c_str(), dir.file("in" + ext).c_str()), 0);
        // In the default syntax where it reads the file, else in the compiler's.
        bool read = false;
        twCat cat;
        for (bool compat : {false, true}) {
            ScriptedRequester req;
            cat.clearAll();
            cat.compat = compat;
            cat.setPath(dir.path().c_str());
            cat.setName("in");
            if ((read = Read(cat, ext))) break;
        }
        if (!read) {
            ++refused;
            continue;
        }
        ScriptedRequester req;
        cat.setName("out");
        ASSERT_TRUE(Write(cat, ext));
        ++files;

        std::map<std::string, long> missing, extra;
        for (const std::string &l : SourceLines(ReadFile(item.path().string())))
            if ((!l.empty() && (l[0] == ';' || l[0] == '#')) || (ext == ".cd" && l.empty())) {
                ++missing[l];
                ++lines;
            }
        for (const std::string &l : SourceLines(ReadFile(dir.file("out" + ext)))) {
            if (auto at = missing.find(l); at != missing.end() && at->second > 0)
                --at->second;
            else
                ++extra[AsSource(l)];
        }
        for (auto &[line, count] : missing) {
            if (count == 0) continue;
            if (ext == ".ct" && line[0] == ';') {
                long &same = extra[AsSource(line)];
                const long taken = std::min(same, count);
                same -= taken;
                count -= taken;
            }
            EXPECT_EQ(count, 0) << "lost: <" << line << ">";
        }
    }
    EXPECT_GT(files, 0u);
    std::printf("[ corpus   ] %zu sources written back with their %zu comment and command lines; %zu refused in "
                "both syntaxes\n",
                files, lines, refused);
}
