// The settings record and its file "Tolkwerk.prefs". The record is the
// file's byte image; only the 32-bit words differ in memory, where they are
// held in host order so that callers can read and write the fields directly.
//
// The file is the user's own, in the user's configuration directory: a
// program installed for everyone cannot write beside itself, and two users
// must not share one file. Earlier versions kept it beside the program; such
// a file is taken over once, when the user's own does not exist yet.
#include "app/prefsfile.h"

#include "app/requester.h"
#include "app/textlookup.h"
#include "platform/dos.h"
#include "platform/iff.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char *const PREFS_FILE_NAME = "Tolkwerk.prefs";

std::string InDir(const char *dir) {
    std::string path = dir;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + PREFS_FILE_NAME;
}

// Without a home directory there is no place of the user's own; the file
// then stays beside the program.
std::string PrefsPath() {
    const char *dir = GetConfigDir();
    return InDir(dir[0] ? dir : GetProgramDir());
}
std::string OldPrefsPath() { return InDir(GetProgramDir()); }

constexpr ULONG FRESH_FORM_SIZE = 376;
constexpr ULONG CHUNK_DATA_SIZE = 364;

// Offsets of every 32-bit number in the record; the tags and the two text
// fields are bytes and pass unchanged.
constexpr std::size_t WORD_OFFSETS[] = {
    offsetof(PrefsData, formSize),    offsetof(PrefsData, chunkSize), offsetof(PrefsData, defaultLanguage),
    offsetof(PrefsData, versionMode), offsetof(PrefsData, winPos),    offsetof(PrefsData, winSize),
    offsetof(PrefsData, winLeft),     offsetof(PrefsData, winTop),    offsetof(PrefsData, winWidth),
    offsetof(PrefsData, winHeight),
};

void recordFromFile(const UBYTE *file, PrefsData *rec) {
    std::memcpy(rec, file, sizeof(PrefsData));
    auto *bytes = reinterpret_cast<UBYTE *>(rec);
    for (std::size_t off : WORD_OFFSETS) {
        ULONG v = GetBE32(file + off);
        std::memcpy(bytes + off, &v, sizeof v);
    }
}

void recordToFile(const PrefsData *rec, UBYTE *file) {
    std::memcpy(file, rec, sizeof(PrefsData));
    const auto *bytes = reinterpret_cast<const UBYTE *>(rec);
    for (std::size_t off : WORD_OFFSETS) {
        ULONG v;
        std::memcpy(&v, bytes + off, sizeof v);
        PutBE32(file + off, v);
    }
}

}  // namespace

twPrefsFile::twPrefsFile() {
    // The global instance starts zeroed, but a test or a second instance may
    // not be: clear everything, so the text fields are empty and the
    // bytes after their NUL are zero as in a record that was never filled.
    std::memset(&data_, 0, sizeof data_);
    std::memcpy(data_.formTag, "FORM", 4);
    data_.formSize = FRESH_FORM_SIZE;
    std::memcpy(data_.formType, "PREF", 4);
    std::memcpy(data_.chunkId, "TWK1", 4);
    data_.chunkSize = CHUNK_DATA_SIZE;
    data_.versionMode = VERSION_file;
    data_.winPos = WINPOS_center;
    data_.winSize = WINSIZE_auto;
    data_.winLeft = -1;
    data_.winTop = -1;
    data_.winWidth = -1;
    data_.winHeight = -1;
}

PrefsData *twPrefsFile::GetData() { return &data_; }

void twPrefsFile::setWinData(ULONG left, ULONG top, ULONG width, ULONG height) {
    data_.winLeft = LONG(left);
    data_.winTop = LONG(top);
    data_.winWidth = LONG(width);
    data_.winHeight = LONG(height);
}

std::string twPrefsFile::FilePath() { return PrefsPath(); }

bool twPrefsFile::Load() {
    const std::string path = PrefsPath();
    BPTR fh = Open(path.c_str(), MODE_OLDFILE);
    bool takeOver = false;
    if (!fh) {
        // Only a file that is not there yet is looked for beside the
        // program; one that cannot be read is not replaced by an old one.
        const LONG err = IoErr();
        const std::string old = OldPrefsPath();
        if ((err != ERROR_OBJECT_NOT_FOUND && err != ERROR_DIR_NOT_FOUND) || old == path) return true;
        fh = Open(old.c_str(), MODE_OLDFILE);
        if (!fh) return true;  // no settings yet: keep what the record holds
        takeOver = true;
    }

    std::vector<UBYTE> bytes;
    bool read = ReadWholeFile(fh, bytes);
    Close(fh);
    // A file that cannot be read is no use as settings either.
    bool valid = false;
    if (read)
        valid = LoadBytes(bytes);
    else
        DisplayRequester(REQ_KIND_INFO, TX(STR_TX_Err_PrefsFileWrongTyp), TX(STR_TX_Ok));
    // The old file is left as it is, for an older version that may still
    // be started from the same drawer.
    if (valid && takeOver) Save();
    return true;
}

bool twPrefsFile::LoadBytes(ByteSpan file) {
    // The file is the record: FORM PREF with the chunk TWK1 of the record's
    // size first. What follows the record is not looked at.
    ByteSpan body;
    IffChunk chunk;
    bool valid = IffOpenForm(file, MakeID('P', 'R', 'E', 'F'), &body) && IffChunks(body).Next(&chunk) &&
                 chunk.id == MakeID('T', 'W', 'K', '1') && chunk.size == CHUNK_DATA_SIZE;
    if (!valid) {
        DisplayRequester(REQ_KIND_INFO, TX(STR_TX_Err_PrefsFileWrongTyp), TX(STR_TX_Ok));
        return false;
    }
    recordFromFile(file.data(), &data_);
    // Everyone reads these two as NUL-terminated strings within their
    // widths; a file that fills a field to the brim is cut at its last byte.
    data_.defaultPath[sizeof data_.defaultPath - 1] = '\0';
    data_.defaultCodeset[sizeof data_.defaultCodeset - 1] = '\0';
    return true;
}

namespace {

// True when the file at `path` holds exactly these bytes.
bool FileHolds(const std::string &path, const UBYTE *bytes, std::size_t size) {
    BPTR fh = Open(path.c_str(), MODE_OLDFILE);
    if (!fh) return false;
    UBYTE held[sizeof(PrefsData) + 1];
    LONG got = 0;
    for (LONG n; got < LONG(sizeof held) && (n = Read(fh, held + got, LONG(sizeof held) - got)) > 0;) got += n;
    Close(fh);
    return std::size_t(got) == size && std::memcmp(held, bytes, size) == 0;
}

}  // namespace

bool twPrefsFile::Save() {
    const std::string path = PrefsPath();
    UBYTE buffer[sizeof(PrefsData)];
    recordToFile(&data_, buffer);
    // Every close of the main window saves; most find the file as it is. A
    // write waits for the disk (the data must be there before the name points
    // at it), which on a busy disk takes seconds: only a change is written.
    if (FileHolds(path, buffer, sizeof buffer)) return true;
    if (GetConfigDir()[0] && !MakeConfigDir()) {
        DisplayRequester(REQ_KIND_INFO, TX(STR_TX_Err_PrefsFileCantSave), TX(STR_TX_Ok),
                         baueErrorStr(IoErr()));
        return false;
    }
    BPTR fh = Open(path.c_str(), MODE_NEWFILE);
    if (!fh) {
        DisplayRequester(REQ_KIND_INFO, TX(STR_TX_Err_PrefsFileCantSave), TX(STR_TX_Ok),
                         baueErrorStr(IoErr()));
        return false;
    }
    // The new file replaces the old one only when Close succeeds, so a
    // failed write leaves the previous settings in place; it must still be
    // reported, or the user believes the settings were kept.
    bool written = Write(fh, buffer, LONG(sizeof buffer)) == LONG(sizeof buffer);
    if (!written) {
        LONG err = IoErr();
        AbortFile(fh);
        DisplayRequester(REQ_KIND_INFO, TX(STR_TX_Err_PrefsFileCantSave), TX(STR_TX_Ok), baueErrorStr(err));
        return false;
    }
    if (!Close(fh)) {
        DisplayRequester(REQ_KIND_INFO, TX(STR_TX_Err_PrefsFileCantSave), TX(STR_TX_Ok),
                         baueErrorStr(IoErr()));
        return false;
    }
    return true;
}
