// The table of file kinds, and what is made of it: the kind of a file name,
// the lists and patterns of the file requesters, the composed file names of
// a project, and the desktop's file types.

#include "formats/kinds.h"

#include "app/textlookup.h"
#include "formats/fileio.h"
#include "platform/dos.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

// The rows in the order the window lists the kinds and the command-line
// tool names them. The C header is only written.
const FileKindDef FILE_KINDS[] = {
    {FILE_CD, ".cd", KIND_NAME_CD, KIND_BASE, "text/x-amiga-catalog-description",
     "AmigaOS catalog description", "AmigaOS-Catalog-Beschreibung",
     [](twCat &cat, const char *file, const FilePolicy &policy) { return cat.readCD(file, policy); },
     [](twCat &cat, const char *file, const FilePolicy &policy) { return cat.writeCD(file, policy); }},
    {FILE_CT, ".ct", KIND_NAME_CT, KIND_NEEDS_BASE | KIND_TRANSLATION | KIND_SOURCE,
     "text/x-amiga-catalog-translation", "AmigaOS catalog translation",
     "AmigaOS-Catalog-\xC3\x9C"
     "bersetzung",
     [](twCat &cat, const char *file, const FilePolicy &policy) { return cat.readCT(file, policy); },
     [](twCat &cat, const char *file, const FilePolicy &policy) { return cat.writeCT(file, policy); }},
    {FILE_CATALOG, ".catalog", KIND_NAME_CATALOG, KIND_BASE | KIND_TRANSLATION, "application/x-amiga-catalog",
     "AmigaOS binary catalog", "Bin\xC3\xA4rer AmigaOS-Catalog",
     [](twCat &cat, const char *file, const FilePolicy &policy) { return cat.readCatalog(file, policy); },
     [](twCat &cat, const char *file, const FilePolicy &policy) { return cat.writeCatalog(file, policy); }},
    {FILE_PO, ".po", KIND_NAME_PO, KIND_NEEDS_BASE | KIND_TRANSLATION | KIND_SOURCE,
     "text/x-gettext-translation", nullptr, nullptr,
     [](twCat &cat, const char *file, const FilePolicy &policy) { return cat.readPO(FILE_PO, file, policy); },
     [](twCat &cat, const char *file, const FilePolicy &policy) {
         return cat.writePO(FILE_PO, file, policy);
     }},
    {FILE_POT, ".pot", KIND_NAME_POT, KIND_BASE, "text/x-gettext-translation-template", nullptr, nullptr,
     [](twCat &cat, const char *file, const FilePolicy &policy) {
         return cat.readPO(FILE_POT, file, policy);
     },
     [](twCat &cat, const char *file, const FilePolicy &policy) {
         return cat.writePO(FILE_POT, file, policy);
     }},
    {FILE_HEADER, ".h", KIND_NAME_HEADER, KIND_WRITTEN_ONLY, nullptr, nullptr, nullptr, nullptr,
     [](twCat &cat, const char *file, const FilePolicy &policy) { return cat.writeHeader(file, policy); }},
};
const std::size_t FILE_KIND_COUNT = std::size(FILE_KINDS);

const char *KindExtension(UBYTE kind) {
    for (const FileKindDef &k : ALL_FILE_KINDS)
        if (k.kind == kind) return k.extension;
    return "";
}

const FileKindDef *FindFileKind(UBYTE kind) {
    for (const FileKindDef &k : ALL_FILE_KINDS)
        if (k.kind == kind) return &k;
    return nullptr;
}

// Whether a kind belongs in a list of the kinds with `flags` and none of
// `without`: a kind that is only written (the C header) only where such
// kinds are asked for, so that no list of files to open offers it.
static bool Listed(const FileKindDef &k, ULONG flags, ULONG without) {
    if ((k.flags & KIND_WRITTEN_ONLY) && !(flags & KIND_WRITTEN_ONLY)) return false;
    return KindIs(k, flags, without);
}

const FileKindDef *FirstFileKind(ULONG flags, ULONG without) {
    for (const FileKindDef &k : ALL_FILE_KINDS)
        if (Listed(k, flags, without)) return &k;
    return nullptr;
}

const char *FileKindExtensions(ULONG flags, ULONG without) {
    static std::string list;
    list.clear();
    for (const FileKindDef &k : ALL_FILE_KINDS) {
        if (!Listed(k, flags, without)) continue;
        if (!list.empty()) list += ' ';
        list += k.extension;
    }
    return list.c_str();
}

const char *FileKindPattern(ULONG flags, ULONG without) {
    static std::string pattern;
    std::string alternatives;
    int count = 0;
    for (const FileKindDef &k : ALL_FILE_KINDS) {
        if (!Listed(k, flags, without)) continue;
        if (count++) alternatives += '|';
        alternatives += k.extension + 1;  // without its dot
    }
    pattern = count == 1 ? "#?." + alternatives : "#?.(" + alternatives + ")";
    return pattern.c_str();
}

UBYTE KindOfName(const char *name, bool anyCase, std::size_t *extensionLength) {
    std::size_t n = std::strlen(name);
    for (const FileKindDef &k : ALL_FILE_KINDS) {
        std::size_t e = std::strlen(k.extension);
        if (n <= e) continue;
        const char *tail = name + n - e;
        if (anyCase ? Stricmp(tail, k.extension) == 0 : std::strcmp(tail, k.extension) == 0) {
            *extensionLength = e;
            return k.kind;
        }
    }
    return 0;
}

const char *KindName(UBYTE kind) {
    const FileKindDef *k = FindFileKind(kind);
    return k ? k->name : "";
}

FileResult twCat::readKind(UBYTE kind, const char *file, const FilePolicy &policy) {
    const FileKindDef *k = FindFileKind(kind);
    if (!k || !k->read) return FileResult();
    return k->read(*this, file, policy);
}

FileResult twCat::writeKind(UBYTE kind, const char *file, const FilePolicy &policy) {
    const FileKindDef *k = FindFileKind(kind);
    if (!k || !k->write) return FileResult();
    return k->write(*this, file, policy);
}

namespace {

constexpr std::size_t FILENAME_BUFFER = 300;
// How far "new name" counts (demo-1.ct, demo-2.ct, ...) for a free name.
constexpr int FREE_NAME_TRIES = 999;

bool Exists(const char *name) {
    LOCK lock = Lock(name, SHARED_LOCK);
    if (!lock) return false;
    UnLock(lock);
    return true;
}

// Buttons of the overwrite question, from the left.
enum : ULONG { ANSWER_CANCEL = 0, ANSWER_OVERWRITE = 1, ANSWER_NEW_NAME = 2 };

}  // namespace

char *twCat::BuildFilename(UBYTE kind, ULONG mode, const FilePolicy &policy, FileResult *result) {
    static char buffer[FILENAME_BUFFER];
    Strlcpy(buffer, path, sizeof(buffer));
    AddPart(buffer, name, sizeof(buffer));
    Strlcat(buffer, KindExtension(kind), sizeof(buffer));
    if (mode != FILENAME_WRITE) return buffer;

    if (!Exists(buffer)) return buffer;

    ULONG answer = ANSWER_CANCEL;
    if (policy.overwrite == FilePolicy::Replace) {
        answer = ANSWER_OVERWRITE;
    } else if (policy.overwrite == FilePolicy::Ask && policy.ask) {
        char question[1024];  // as long as a requester's body
        std::snprintf(question, sizeof question, TX(STR_TX_FileExists), buffer);
        answer = policy.ask(question, TX(STR_TX_FileExistsBut));
    } else {
        // Refused without a question: the caller says why nothing was written.
        if (result) result->cancel(ERROR_OBJECT_EXISTS);
        return nullptr;
    }
    if (result && answer != ANSWER_OVERWRITE && answer != ANSWER_NEW_NAME) result->cancel();
    switch (answer) {
    case ANSWER_OVERWRITE:
        return buffer;
    case ANSWER_NEW_NAME: {
        // The first name of the same kind that is not taken, so that the new
        // file reads back as that kind and replaces no other file:
        // demo-1.ct, demo-2.ct, ...
        const char *extension = KindExtension(kind);
        const std::string base(buffer, std::strlen(buffer) - std::strlen(extension));
        for (int n = 1; n <= FREE_NAME_TRIES; ++n) {
            char candidate[FILENAME_BUFFER + 16];
            std::snprintf(candidate, sizeof candidate, "%s-%d%s", base.c_str(), n, extension);
            if (std::strlen(candidate) >= sizeof(buffer)) break;
            if (!Exists(candidate)) {
                Strlcpy(buffer, candidate, sizeof(buffer));
                return buffer;
            }
        }
        if (result) result->cancel();
        return nullptr;
    }
    default:
        return nullptr;
    }
}

const char *twCat::FileFor(UBYTE kind, ULONG mode, const char *file, const FilePolicy &policy,
                           FileResult *result) {
    return file ? file : BuildFilename(kind, mode, policy, result);
}

ULONG FileNote::held(UBYTE kind) {
    const FileKindDef *k = FindFileKind(kind);
    if (!k) return 0;
    // A translation file holds the translations, a description the texts.
    return (k->flags & KIND_TRANSLATION) ? ULONG(CHANGED_TRANSLATIONS) : ULONG(CHANGED_TEXTS);
}

// --- the desktop's file types ---------------------------------------------------

std::string MimePackageXml() {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- The three kinds of catalog file Tolkwerk reads and writes, so that a file\n"
        "     manager knows them and offers Tolkwerk to open them. Installed into\n"
        "     <prefix>/share/mime/packages/tolkwerk.xml. -->\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const FileKindDef &k : ALL_FILE_KINDS) {
        // gettext's kinds are the system's own file types.
        if (!k.mimeType || !k.mimeComment) continue;
        xml += std::string("  <mime-type type=\"") + k.mimeType + "\">\n";
        xml += std::string("    <comment>") + k.mimeComment + "</comment>\n";
        xml += std::string("    <comment xml:lang=\"de\">") + k.mimeCommentDe + "</comment>\n";
        // The sources are text a text editor opens too; the binary catalog
        // is told by its IFF header as well as by its name.
        if (k.flags & (KIND_SOURCE | KIND_NEEDS_BASE) || k.kind == FILE_CD)
            xml += "    <sub-class-of type=\"text/plain\"/>\n";
        xml += std::string("    <glob pattern=\"*") + k.extension + "\"/>\n";
        if (k.kind == FILE_CATALOG)
            xml +=
                "    <magic priority=\"60\">\n"
                "      <match type=\"string\" offset=\"0\" value=\"FORM\">\n"
                "        <match type=\"string\" offset=\"8\" value=\"CTLG\"/>\n"
                "      </match>\n"
                "    </magic>\n";
        xml += "  </mime-type>\n";
    }
    return xml + "</mime-info>\n";
}

std::string MimeTypeList() {
    std::string list;
    for (const FileKindDef &k : ALL_FILE_KINDS)
        if (k.mimeType) list += std::string(k.mimeType) + ";";
    return list;
}
