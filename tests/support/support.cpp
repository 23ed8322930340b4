#include "support/support.h"

#include "app/requester.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace tw::test {

static ScriptedRequester *g_active = nullptr;

ScriptedRequester::ScriptedRequester(std::deque<LONG> answers)
    : answers_(std::move(answers)), previous_(reinterpret_cast<void *>(GetRequesterBackend())) {
    g_active = this;
    SetRequesterBackend(&ScriptedRequester::backend);
}

ScriptedRequester::~ScriptedRequester() {
    SetRequesterBackend(reinterpret_cast<RequesterBackend>(previous_));
    g_active = nullptr;
}

LONG ScriptedRequester::backend(ULONG kind, const char *body, const char *buttons) {
    ScriptedRequester *self = g_active;
    if (!self) return 0;
    self->shown_.push_back({kind, body ? body : "", buttons ? buttons : ""});
    if (self->answers_.empty()) return 0;
    LONG a = self->answers_.front();
    self->answers_.pop_front();
    return a;
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tolkwerk-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) std::abort();
    path_ = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    // Make everything writable again first, tests take rights away.
    for (auto &e : std::filesystem::recursive_directory_iterator(path_, ec))
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool WriteFile(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

bool FileExists(const std::string &path) { return std::filesystem::exists(path); }

static std::string EnvOr(const char *name, const char *fallback) {
    const char *v = std::getenv(name);
    return v && *v ? v : fallback;
}

std::string TestDataDir() { return EnvOr("TOLKWERK_TESTDATA", "tests/data"); }
std::string CorpusDir() {
    std::string d = EnvOr("TOLKWERK_CORPUS", "../shared/corpus");
    return std::filesystem::is_directory(d) ? d : std::string();
}
std::string DrawerDir() { return EnvOr("TOLKWERK_DRAWER", "build/Tolkwerk"); }

CaptureFd::CaptureFd(int fd) : fd_(fd) {
    std::fflush(nullptr);
    char name[] = "/tmp/tolkwerk-capture-XXXXXX";
    int tmp = mkstemp(name);
    if (tmp < 0) std::abort();
    path_ = name;
    saved_ = dup(fd_);
    dup2(tmp, fd_);
    close(tmp);
}

std::string CaptureFd::finish() {
    if (!done_) {
        std::fflush(nullptr);
        dup2(saved_, fd_);
        close(saved_);
        done_ = true;
    }
    std::string s = ReadFile(path_);
    unlink(path_.c_str());
    return s;
}

CaptureFd::~CaptureFd() { finish(); }

}  // namespace tw::test

namespace tw::test {

static void PutBE32To(std::string &out, ULONG v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xFF));
}

static void PutChunk(std::string &out, const char *id, const std::string &data) {
    out.append(id, 4);
    PutBE32To(out, ULONG(data.size()));
    out += data;
    if (data.size() % 2) out.push_back('\0');
}

std::string CatalogBytes(const std::vector<std::pair<ULONG, std::string>> &strings, const std::string &fver) {
    std::string strs;
    for (const auto &[id, text] : strings) {
        PutBE32To(strs, id);
        PutBE32To(strs, ULONG(text.size() + 1));
        strs += text;
        strs.push_back('\0');
        while (strs.size() % 4) strs.push_back('\0');
    }
    std::string body = "CTLG";
    PutChunk(body, "FVER", fver + std::string(1, '\0'));
    PutChunk(body, "STRS", strs);
    std::string file = "FORM";
    PutBE32To(file, ULONG(body.size()));
    return file + body;
}

}  // namespace tw::test
