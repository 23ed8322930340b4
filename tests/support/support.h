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
    // A test's own requester may stand in for its fixture's while it lives.
    ScriptedRequester *previousActive_;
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
// The settings that give a program run by RunProgram an ISO-8859-1 console,
// on which the program's own texts arrive as the bytes they are (a locale of
// the build's own, through LOCPATH; the language settings stay unset).
std::vector<std::string> Latin1Console();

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

// What a program run by RunProgram did.
struct ProgramRun {
    int exit = -1;  // -1 when ended by a signal or not started
    std::string out, err;
};
// Runs `argv` (argv[0] a path) in `dir` with the environment of the tests
// minus every language setting (LANG*, LC_*), plus `extraEnv`: "NAME=value"
// sets a variable in place of the inherited one, a bare "NAME" removes it. With
// `breakWhen`, the program is sent SIGINT (its break signal) once its
// standard output holds that text; a program that does not end within
// `seconds` is killed and the test fails.
ProgramRun RunProgram(const std::vector<std::string> &argv, const std::string &dir,
                      const std::vector<std::string> &extraEnv, const std::string &breakWhen = "", int seconds = 30);

}  // namespace tw::test

namespace tw::test {

// The bytes of an IFF CTLG catalog file with an FVER chunk holding `fver`
// and one STRS record per string (its length counts the terminating NUL,
// the data is padded with zeros to a multiple of four).
std::string CatalogBytes(const std::vector<std::pair<ULONG, std::string>> &strings,
                         const std::string &fver = "$VER: Tolkwerk.catalog 1.0 (20.12.2026)");

// The string records of a catalog file's bytes in file order: ID and the
// bytes its length field gives. Empty when the bytes are no catalog.
std::vector<std::pair<ULONG, std::string>> CatalogStrings(const std::string &bytes);

}  // namespace tw::test
