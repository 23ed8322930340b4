// Shared test helpers: a scripted requester, temporary directories, files,
// and the locations of the fixtures and of the shared corpus.
#pragma once

#include "platform/types.h"

#include <deque>
#include <string>
#include <vector>

namespace tw::test {

// Every requester shown while this object lives is recorded and answered
// from the queue (answer 0, the last button, when the queue is empty).
struct RecordedRequester {
    ULONG kind;
    std::string body;
    std::string buttons;
};
class ScriptedRequester {
public:
    explicit ScriptedRequester(std::deque<LONG> answers = {});
    ~ScriptedRequester();
    ScriptedRequester(const ScriptedRequester &) = delete;
    ScriptedRequester &operator=(const ScriptedRequester &) = delete;

    void answer(LONG button) { answers_.push_back(button); }
    const std::vector<RecordedRequester> &shown() const { return shown_; }
    std::size_t count() const { return shown_.size(); }
    const RecordedRequester &last() const { return shown_.back(); }
    void clear() { shown_.clear(); }

private:
    static LONG backend(ULONG kind, const char *body, const char *buttons);
    std::deque<LONG> answers_;
    std::vector<RecordedRequester> shown_;
    void *previous_;
};

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string ReadFile(const std::string &path);  // whole file as bytes; empty when missing
bool WriteFile(const std::string &path, const std::string &bytes);
bool FileExists(const std::string &path);

// tests/data (from TOLKWERK_TESTDATA), the shared corpus (TOLKWERK_CORPUS,
// empty when absent) and the built program drawer (TOLKWERK_DRAWER).
std::string TestDataDir();
std::string CorpusDir();
std::string DrawerDir();

// Captures what the process writes to stdout (or stderr) while it lives.
class CaptureFd {
public:
    explicit CaptureFd(int fd);
    ~CaptureFd();
    CaptureFd(const CaptureFd &) = delete;
    CaptureFd &operator=(const CaptureFd &) = delete;
    std::string finish();  // stops capturing and returns the bytes

private:
    int fd_, saved_;
    std::string path_;
    bool done_ = false;
};

}  // namespace tw::test

namespace tw::test {

// The bytes of an IFF CTLG catalog file with an FVER chunk holding `fver`
// and one STRS record per string (its length counts the terminating NUL,
// the data is padded with zeros to a multiple of four).
std::string CatalogBytes(const std::vector<std::pair<ULONG, std::string>> &strings,
                         const std::string &fver = "$VER: Tolkwerk.catalog 1.0 (20.12.2026)");

}  // namespace tw::test
