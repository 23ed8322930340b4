/*
 * Gives the fuzz targets their scratch files, a requester backend that never waits for a user,
 * comparable copies of a project and the extra round trip in compatibility mode. A target makes a
 * QuietRequester first, puts its input in a WorkSub directory, then compares View copies taken
 * before and after each step; a mismatch goes through FirstDifference into Fail. The requester
 * counts are file-wide and start at zero with each QuietRequester. CompatRoundTrip makes one of
 * its own, so a caller must check its counts before calling it.
 */
#include "targets/common.h"

#include "app/requester.h"
#include "app/result.h"
#include "project/cat.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace tw::fuzz {

void Fail(const char *target, const char *format, ...) {
    std::fprintf(stderr, "\n*** %s: ", target);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
    // abort() runs no static destructors, so ~WorkDirHolder does not remove the working directory
    // after a failed check.
    std::abort();
}

namespace {

std::string MakeWorkDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The run script names a directory it cleans up after a crash, too.
    const char *given = std::getenv("TOLKWERK_FUZZ_WORKDIR");
    // A variable that is set but empty counts as unset. A base that is no directory or is not
    // writable gives way to the system's temporary directory.
    std::string base = given && *given ? given : "/dev/shm";
    if (!fs::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0)
        base = fs::temp_directory_path().string();
    std::string tmpl = base + "/tolkwerk-fuzz-XXXXXX";
    // mkdtemp replaces the six X in place, so tmpl holds the real path afterwards; it needs the
    // writable buffer that data() gives.
    if (!::mkdtemp(tmpl.data())) Fail("fuzz", "cannot make a working directory under %s", base.c_str());
    return tmpl;
}

struct WorkDirHolder {
    std::string path = MakeWorkDir();
    // Recorded when the holder is made. A child forked later inherits this value but gets another
    // from getpid(), which is how the destructor tells them apart.
    pid_t owner = ::getpid();
    ~WorkDirHolder() {
        // A forked child (the fault tests fork) leaves the directory to its parent.
        if (::getpid() != owner) return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::string &WorkDir() {
    // Made on the first call and shared by all later ones, so a process has one directory however
    // many inputs it runs.
    static WorkDirHolder holder;
    return holder.path;
}

// The backend is a plain function without a context argument, so what it records has to live here
// and not in the QuietRequester object.
int g_count = 0;
int g_cuts = 0;  // of them, notes of a cut text
std::string g_lastBody;
RequesterBackend g_previous = nullptr;

LONG QuietBackend(ULONG, const char *body, const char *) {
    ++g_count;
    g_lastBody = body ? body : "";
    // The readers' note that a text longer than an entry holds was cut.
    if (g_lastBody.find("\nund wurde gek\374rzt.") != std::string::npos) ++g_cuts;
    return 1;
}

}  // namespace

std::string WorkSub(const char *name) {
    namespace fs = std::filesystem;
    std::string dir = WorkDir() + "/" + name;
    std::error_code ec;
    // Files of the previous input must not be seen by the next. A second call with the same name
    // also empties the directory the first returned, so directories needed together must have
    // different names.
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    return dir;
}

void PutFile(const char *target, const std::string &path, const std::uint8_t *data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), std::streamsize(size));
    if (!out) Fail(target, "cannot write the input to %s", path.c_str());
}

std::string GetFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Exists(const std::string &path) { return ::access(path.c_str(), F_OK) == 0; }

QuietRequester::QuietRequester() {
    g_count = 0;
    g_cuts = 0;
    g_lastBody.clear();
    g_previous = GetRequesterBackend();
    SetRequesterBackend(&QuietBackend);
}

QuietRequester::~QuietRequester() { SetRequesterBackend(g_previous); }

int QuietRequester::count() const { return g_count; }
int QuietRequester::cuts() const { return g_cuts; }
const std::string &QuietRequester::lastBody() const { return g_lastBody; }

ULONG DebugBitsFor(const std::uint8_t *data, std::size_t size) {
    // About one input in sixteen, chosen by its bytes so that a replay sees the same.
    unsigned sum = unsigned(size);
    for (std::size_t i = 0; i < size && i < 16; ++i) sum += data[i];
    // Only the size and the first 16 bytes count. The single byte 0x04 gives 1 + 4 = 5 and turns
    // the bits on; an empty input gives 0 and leaves them off.
    return (sum % 16) == 5 ? 0x1F : 0;
}

ProjectView View(twCat &cat) {
    ProjectView v;
    v.version = cat.versionString;
    v.language = cat.language;
    v.codeset = cat.codeset;
    for (Node *n = GetHead(&cat.entries); n; n = GetSucc(n)) {
        const TextNode *e = AsTextNode(n);
        v.entries.push_back(
            {e->id, e->label, e->minLen, e->maxLen, e->text, e->translation, cat.translatedFrom(e)});
    }
    return v;
}

// The bytes are taken as unsigned char, since a negative char would be printed by %02X with more
// than two digits. A letter a and a line feed come out as "a\x0A".
std::string Shown(const std::string &s) {
    std::string out;
    for (unsigned char c : s.substr(0, 80)) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return '"' + out + (s.size() > 80 ? "\"..." : "\"");
}

// Each field that operator== compares must be tested here too, or two unequal views would be
// reported as "none". The entry counts are compared before the loop, which lets it index both
// lists with the same i.
std::string FirstDifference(const ProjectView &a, const ProjectView &b) {
    if (a.version != b.version) return "version " + Shown(a.version) + " / " + Shown(b.version);
    if (a.language != b.language) return "language " + Shown(a.language) + " / " + Shown(b.language);
    if (a.codeset != b.codeset) return "codeset " + Shown(a.codeset) + " / " + Shown(b.codeset);
    if (a.entries.size() != b.entries.size())
        return "entry count " + std::to_string(a.entries.size()) + " / " + std::to_string(b.entries.size());
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        const EntryView &x = a.entries[i], &y = b.entries[i];
        std::string at = "entry " + std::to_string(i) + ": ";
        if (x.id != y.id) return at + "id " + std::to_string(x.id) + " / " + std::to_string(y.id);
        if (x.label != y.label) return at + "label " + Shown(x.label) + " / " + Shown(y.label);
        if (x.minLen != y.minLen || x.maxLen != y.maxLen) return at + "limits";
        if (x.text != y.text) return at + "text " + Shown(x.text) + " / " + Shown(y.text);
        if (x.translation != y.translation)
            return at + "translation " + Shown(x.translation) + " / " + Shown(y.translation);
        if (x.from != y.from) return at + "translated from " + Shown(x.from) + " / " + Shown(y.from);
    }
    return "none";
}

// Takes off one carriage return at most: a text ending in two keeps the first.
std::string WithoutFinalCR(const std::string &s) {
    return !s.empty() && s.back() == '\r' ? s.substr(0, s.size() - 1) : s;
}

std::string EscapeBinary(const std::string &bytes) {
    std::string out;
    for (char c : bytes) {
        switch (c) {
        case '\0':
            out += "\\0";
            break;
        case '\n':
            out += "\\n";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

// The buffer is one byte longer than the escaped text, so the binary form must not need more than
// that. The length comes from the returned count, not from a search for NUL, because the bytes may
// contain NULs.
std::string BinaryOf(twCat &cat, const char *escaped) {
    std::string out(std::char_traits<char>::length(escaped) + 1, '\0');
    LONG n = cat.ChangeToWrite(escaped, out.data());
    out.resize(std::size_t(n));
    return out;
}

namespace {

bool ReadKind(twCat &cat, const std::string &extension) {
    if (extension == ".cd") return ShowResult(cat.readCD()) == 1;
    if (extension == ".ct") return ShowResult(cat.readCT());
    return ShowResult(cat.readCatalog());
}

}  // namespace

// compat is set before readInput runs, so that reading already uses that syntax. Whether the input
// was accepted is not looked at: whatever the project holds then must write. The output path is
// set after readInput, which may have pointed the project at the input directory.
void CompatRoundTrip(const char *target, const std::function<void(twCat &)> &readInput) {
    QuietRequester requester;
    twCat project;
    project.compat = true;
    project.setName("fuzz");
    readInput(project);
    std::string out = WorkSub("compat-out");
    project.setPath(out.c_str());
    if (ShowResult(project.writeCD(nullptr, AskWithRequester())) != 1 ||
        !ShowResult(project.writeCT(nullptr, AskWithRequester())) ||
        !ShowResult(project.writeCatalog(nullptr, AskWithRequester())))
        Fail(target, "a project read in compatibility mode did not write: %s", requester.lastBody().c_str());
    for (const char *kind : {".cd", ".ct", ".catalog"}) {
        twCat again;
        again.compat = true;
        again.setPath(out.c_str());
        again.setName("fuzz");
        // A catalog must be read back, while a .cd or .ct may be refused here; those are read only
        // to run the readers over the written text.
        if (std::string(kind) == ".catalog" && !ReadKind(again, kind))
            Fail(target, "the catalog written in compatibility mode was not read: %s",
                 requester.lastBody().c_str());
        if (std::string(kind) != ".catalog") ReadKind(again, kind);
    }
}

}  // namespace tw::fuzz
