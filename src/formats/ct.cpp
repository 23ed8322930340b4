// The catalog translation (.ct): for one language, the translated text of
// every entry under its label, and the version, language and codeset.
// Reading merges the translations into the project by label; writing puts
// out the whole project with the untranslated texts as comments.

#include "project/cat.h"

#include "app/debug.h"
#include "app/textlookup.h"
#include "formats/compat.h"
#include "formats/fileio.h"
#include "platform/dos.h"

#include <cstring>
#include <string>

namespace {

enum : long { STATE_LABEL = 0, STATE_TRANSLATION = 1 };

// A header line: its keyword in any letter case, one character that is
// skipped whatever it is, then the value up to the line end. A line that
// ends right after its keyword has an empty value.
struct HeaderKeyword {
    const char *keyword;
    const char *debugFormat;
};
const HeaderKeyword VERSION_KEY = {"## version", "## gefunden version <%s>\n"};
const HeaderKeyword LANGUAGE_KEY = {"## language", "## gefunden language <%s>\n"};
const HeaderKeyword CODESET_KEY = {"## codeset", "## gefunden codeset <%s>\n"};

bool HeaderValue(const SourceLine &line, const HeaderKeyword &key, std::string *value) {
    // Every keyword starts with "#", which has no other case: most lines are
    // told apart by their first byte.
    if (line.c_str()[0] != key.keyword[0]) return false;
    std::size_t n = std::strlen(key.keyword);
    if (Strnicmp(line.c_str(), key.keyword, n) != 0) return false;
    if (line.size() > n + 1)
        value->assign(line.c_str() + n + 1, line.size() - n - 1);
    else
        value->clear();
    if (!value->empty() && value->back() == '\n') value->pop_back();
    if (gb_Debug & DEBUG_SCANDATA) Printf(key.debugFormat, value->c_str());
    return true;
}

// The untranslated text as comment lines: "; " before it and after each of
// its line ends, for texts of any length.
std::string CommentForm(const char *text) {
    std::string out = "; ";
    for (const char *p = text; *p; ++p) {
        out += *p;
        if (*p == '\n') out += "; ";
    }
    return out;
}

}  // namespace

bool twCat::readCT() {
    if (compat) return CompatReadCT(*this);
    char *fileName = BuildFilename(FILE_CT, FILENAME_READ);
    BPTR fh = FOpen(fileName, MODE_OLDFILE, 0);
    if (!fh) {
        ShowFileError(TX(STR_TX_OpenFile), KIND_NAME_CT, fileName, IoErr());
        return false;
    }
    FReadLineData *lineData = AllocDosObject(DOS_FREADLINEDATA);
    if (!lineData) {
        FClose(fh);
        return false;
    }

    CatEntry scratch;
    std::memset(&scratch, 0, sizeof(scratch));
    long lineCount = 0;
    bool header = true;
    long state = STATE_LABEL;
    ULONG position = ULONG(-1);  // the n-th translation of the file carries the ID n
    std::size_t gathered = 0;    // bytes of the lines of the translation under way
    SourceLine line;
    std::string value;
    LONG length;

    while ((length = ReadSourceLine(fh, lineData, line)) > 0) {
        const char *l = line.c_str();
        ++lineCount;
        if (gb_Debug & DEBUG_SCANNER) Printf("LINE %ld <%.20s>\n", lineCount, l);

        // Header lines count anywhere, also inside an entry, and leave the
        // state alone. Each of them begins with "#".
        if (l[0] == '#') {
            if (HeaderValue(line, VERSION_KEY, &value)) {
                setDaten(value.c_str(), nullptr, nullptr);
                continue;
            }
            if (HeaderValue(line, LANGUAGE_KEY, &value)) {
                setDaten(nullptr, value.c_str(), nullptr);
                continue;
            }
            if (HeaderValue(line, CODESET_KEY, &value)) {
                setDaten(nullptr, nullptr, value.c_str());
                continue;
            }
        }
        if (l[0] == ';' || l[0] == '\0' || (l[0] == '#' && header)) continue;
        header = false;

        if (state == STATE_LABEL) {
            Strlcpy(scratch.label, l, sizeof(scratch.label));
            std::size_t n = std::strlen(scratch.label);
            if (n > 0 && scratch.label[n - 1] == '\n') scratch.label[n - 1] = '\0';
            state = STATE_TRANSLATION;
            prefetchLabel(scratch.label);
            if (gb_Debug & DEBUG_SCANNER) Printf("LABEL: Mode=%ld <%s>\n", state, scratch.label);
            continue;
        }

        gathered += line.size();
        if (!getTextLine(l, &scratch)) continue;

        FinishGatheredText(scratch.text, gathered);
        Strlcpy(scratch.translation, scratch.text, sizeof(scratch.translation));
        scratch.text[0] = '\0';
        ++position;
        if (gb_Debug & DEBUG_SCANNER)
            Printf("ENTRY (%ld) label <%s> <%.30s>\n", static_cast<long>(static_cast<LONG>(position)),
                   scratch.label, scratch.translation);
        state = STATE_LABEL;

        if (TextNode *node = getNodeFromLabel(scratch.label)) {
            if (gb_Debug & DEBUG_SCANNER) Printf(".. node aktualisieren\n");
            CopyIntoBuffer(node->translation, node->translationSize, scratch.translation);
        } else {
            if (gb_Debug & DEBUG_SCANNER) Printf(".. node neu anlegen\n");
            // Without memory this translation is lost and reading goes on.
            CreateEntry(position, 0, 0, scratch.label, "", scratch.translation);
        }
        ClearScratchEntry(&scratch);
        gathered = 0;
    }

    bool readFailed = length < 0;
    LONG readError = IoErr();
    FreeDosObject(DOS_FREADLINEDATA, lineData);
    FClose(fh);
    // What was merged before a read error stays, but the file was not read
    // to its end and must not pass for read.
    if (readFailed) {
        ShowFileError(TX(STR_TX_ReadFileFailed), KIND_NAME_CT, fileName, readError);
        return false;
    }
    return true;
}

bool twCat::writeCT() {
    const char *badLine = nullptr;
    if (const TextNode *bad = FindUnwritableEntry(*this, FILE_CT, &badLine)) {
        ShowUnwritable(KIND_NAME_CT, BuildFilename(FILE_CT, FILENAME_READ), bad, badLine);
        return false;
    }
    char *fileName = BuildFilename(FILE_CT, FILENAME_WRITE);
    if (!fileName) return false;
    BPTR fh = Open(fileName, MODE_NEWFILE);
    if (!fh) {
        ShowFileError(TX(STR_TX_OpenFileWrite), KIND_NAME_CT, fileName, IoErr());
        return false;
    }

    FPrintf(fh, "## version %s\n", versionString);
    FPrintf(fh, "## language %s\n", language);
    FPrintf(fh, "## codeset %s\n", codeset);
    FPuts(fh, ";\n");

    // After a failed write the file is lost anyway; FinishWrite reports it.
    for (Node *n = GetHead(&entries); n && !FileHasError(fh); n = GetSucc(n)) {
        const TextNode *e = AsTextNode(n);
        PrefetchAhead(e);
        FPrintf(fh, "%s\n", e->label);
        FPrintf(fh, "%s\n", e->translation);
        FPrintf(fh, "%s\n", CommentForm(e->text).c_str());
        FPuts(fh, ";\n");
    }

    return FinishWrite(fh, KIND_NAME_CT, fileName);
}
