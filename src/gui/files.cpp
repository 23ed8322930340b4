// Any file by its kind, unsaved changes, and the recent files: the commands
// that let a translation be done in the window alone, whatever its files
// are called and wherever they lie. The kinds and what each is to a project
// come from the kind table (project/filename.h), so a kind added there is
// opened and saved here without more.
#include "gui/globals.h"

#include "app/requester.h"
#include "app/result.h"
#include "app/textlookup.h"
#include "formats/kinds.h"
#include "platform/dos.h"
#include "project/filename.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The list of recent files in the user's settings directory, one name a line.
const char *const RECENT_FILE_NAME = "recent-files";
constexpr std::size_t PATH_BUFFER = 4096;

// The buttons of the unsaved-changes question, from the left.
enum : LONG { ANSWER_CANCEL = 0, ANSWER_SAVE = 1, ANSWER_DISCARD = 2 };

std::string DirectoryOf(const std::string &file) {
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : file.substr(0, slash);
}

std::string FilePartOf(const std::string &file) {
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

// Names stay valid wherever the program's current directory is, and the
// recent list names each file once.
std::string Absolute(const char *file) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(file, ec);
    return ec ? std::string(file) : p.lexically_normal().string();
}

// The kind of a file by its extension in either case; the file part must
// be more than the extension.
const FileKindDef *KindOfFile(const std::string &file) {
    std::size_t length = 0;
    const UBYTE kind = KindOfName(file.c_str(), true, &length);
    if (!kind || FilePartOf(file).size() <= length) return nullptr;
    // A C header is made from a project, never opened into one.
    const FileKindDef *k = FindFileKind(kind);
    return k && !(k->flags & KIND_WRITTEN_ONLY) ? k : nullptr;
}

// A translation needs the project it goes into: descriptions come first, then
// binary catalogs, then everything else, each in the order given.
int OpeningRank(const std::string &file) {
    const FileKindDef *k = KindOfFile(file);
    if (!k || !(k->flags & KIND_BASE)) return 2;
    return (k->flags & KIND_TRANSLATION) ? 1 : 0;
}

// A file requester for the kinds with `flags` and none of `without`,
// starting at `start`. In save mode a name typed without an extension gets
// that of the first such kind.
bool AskFileName(Window *win, const char *title, const std::string &start, ULONG flags, ULONG without,
                 bool save, std::string *chosen) {
    const std::string drawer = DirectoryOf(start), file = FilePartOf(start);
    const FileKindDef *first = FirstFileKind(flags, without);
    FileRequest request{title, drawer.c_str(), file.c_str(), FileKindPattern(flags, without),
                        false, true,           save,         first ? first->extension + 1 : nullptr};
    char path[PATH_BUFFER];
    if (!RequestFileName(win, &request, path, sizeof path)) return false;
    *chosen = path;
    return true;
}

// A file of the project to start a requester at: the first kind's own file
// that is known, else the base directory.
std::string StartingPoint(std::initializer_list<UBYTE> kinds) {
    for (UBYTE kind : kinds)
        if (const char *file = gb_Cat.fileOf(kind); file[0]) return Absolute(file);
    if (gb_Cat.path[0]) return Absolute(gb_Cat.path) + "/";
    return gb_GUI.startDirectory.empty() ? std::string() : gb_GUI.startDirectory + "/";
}

std::string RecentListPath() {
    const char *dir = GetConfigDir();
    return dir && dir[0] ? std::string(dir) + "/" + RECENT_FILE_NAME : std::string();
}

}  // namespace

// --- unsaved changes -----------------------------------------------------------------

bool twGUI::askSaveChanges() {
    if (!gb_Cat.isChanged()) return true;
    switch (DisplayRequester(REQ_KIND_QUESTION, TX(STR_TX_UnsavedChanges), TX(STR_TX_UnsavedChangesBut))) {
    case ANSWER_SAVE:
        return saveProject(false);
    case ANSWER_DISCARD:
        return true;
    default:
        return false;
    }
}

bool twGUI::saveProject(bool always) {
    handleVersion();
    const SavePlan plan = gb_Document.planSave(always);
    if (plan.description && !ShowResult(gb_Cat.writeCD(gb_Document.fileOf(FILE_CD)))) return false;
    if (plan.descriptionAs && !saveDescriptionAs()) return false;
    if (plan.translationAs && !doSaveTranslationAs()) return false;
    if (plan.translations) {
        // The names are copies: a write notes its file in the project.
        const std::string ct = gb_Document.fileOf(FILE_CT), catalog = gb_Document.fileOf(FILE_CATALOG),
                          po = gb_Document.fileOf(FILE_PO);
        if (!ct.empty() && !ShowResult(gb_Cat.writeCT(ct.c_str()))) return false;
        if (!catalog.empty() && !ShowResult(gb_Cat.writeCatalog(catalog.c_str()))) return false;
        if (!po.empty() && !ShowResult(gb_Cat.writePO(FILE_PO, po.c_str()))) return false;
    }
    gb_Document.noteSaved();
    return true;
}

// --- opening --------------------------------------------------------------------------

bool twGUI::openFile(const char *file) {
    const std::string name = Absolute(file);
    const FileKindDef *kind = KindOfFile(name);
    if (!kind) {
        DisplayRequester(REQ_KIND_INFO, TX(STR_TX_UnknownKind), TX(STR_TX_Ok), name.c_str(),
                         FileKindExtensions(0));
        return false;
    }
    const bool haveBase = gb_Document.hasBase();
    if ((kind->flags & KIND_NEEDS_BASE) && !haveBase) {
        DisplayRequester(REQ_KIND_INFO, TX(STR_TX_FirstLoadCDorCAT), TX(STR_TX_Ok));
        return false;
    }
    // A description, or a binary catalog with no project to go into, is the
    // start of a new project, named after it as the catalog-name field names
    // one; everything else goes into the project.
    const bool startsProject = (kind->flags & KIND_BASE) && (!(kind->flags & KIND_TRANSLATION) || !haveBase);
    std::string directory = DirectoryOf(name);
    std::string catalogName = FilePartOf(name);
    catalogName.resize(catalogName.size() - std::strlen(kind->extension));
    FileResult fits;
    if (startsProject && (!PathFits(directory.c_str(), fits) || !NameFits(catalogName.c_str(), fits)))
        return ShowResult(fits);

    if (!askSaveChanges()) return false;
    if (startsProject) {
        clearProject();
        gb_Cat.setPath(directory.c_str());
        gb_Cat.setName(catalogName.c_str());
        SetFileDrawer(gadgets[GAD_Path], window, directory.c_str());
        SetFileFullFile(gadgets[GAD_Name], window, catalogName.c_str());
    }
    const bool read = readFile(kind->kind, name.c_str());
    if (read) addRecent(name.c_str());
    return read;
}

void twGUI::openFiles(std::vector<std::string> files) {
    std::stable_sort(files.begin(), files.end(), [](const std::string &a, const std::string &b) {
        return OpeningRank(a) < OpeningRank(b);
    });
    for (const std::string &file : files) openFile(file.c_str());
    // Files of the start and files dropped come in outside a command, after
    // which the view is brought up to date: the counts, the filter, the pane.
    refreshView();
    syncPane();
}

void twGUI::doOpen() {
    std::string chosen;
    if (AskFileName(window, TX(STR_TX_Req_Open), StartingPoint({FILE_CT, FILE_CD, FILE_CATALOG}), 0, 0, false,
                    &chosen))
        openFile(chosen.c_str());
}

// --- saving under a name -------------------------------------------------------------

bool twGUI::saveAs(const char *title, const std::string &start, ULONG flags, ULONG without) {
    std::string chosen;
    if (!AskFileName(window, title, start, flags, without, true, &chosen)) return false;
    const FileKindDef *kind = KindOfFile(chosen);
    if (!kind || !KindIs(*kind, flags, without)) {
        DisplayRequester(REQ_KIND_INFO, TX(STR_TX_WrongKindHere), TX(STR_TX_Ok), chosen.c_str(),
                         FileKindExtensions(flags, without));
        return false;
    }
    handleVersion();
    // A catalog goes into the locale system's Catalogs/<language>/ drawer,
    // which a project rarely has yet: it is made, as tolkwerk-cli makes an
    // output's drawer. Where it cannot be, the write says why.
    if (kind->kind == FILE_CATALOG) {
        std::error_code ec;
        std::filesystem::create_directories(DirectoryOf(chosen), ec);
    }
    if (!ShowResult(gb_Cat.writeKind(kind->kind, chosen.c_str()))) return false;
    addRecent(chosen.c_str());
    return true;
}

bool twGUI::doSaveTranslationAs() {
    std::string start = gb_Cat.fileOf(FILE_CT);
    if (start.empty()) start = gb_Cat.fileOf(FILE_PO);
    const FileKindDef *source = FirstFileKind(KIND_SOURCE);
    if (start.empty() && source) {
        // Beside the file the project came from, named after the language
        // (locale/german.ct) or else the catalog.
        std::string from = StartingPoint({FILE_CD, FILE_CATALOG});
        const char *stem = gb_Cat.language[0] ? gb_Cat.language : gb_Cat.name[0] ? gb_Cat.name : "";
        start = (from.empty() ? std::string() : DirectoryOf(from) + "/") + stem +
                (stem[0] ? source->extension : "");
    } else {
        start = Absolute(start.c_str());
    }
    return saveAs(TX(STR_TX_Req_SaveTrans), start, KIND_SOURCE, 0);
}

bool twGUI::doSaveCatalogAs() {
    // A compiled catalog holds only what passes; the menu's "Schreiben
    // Catalog" asks the same.
    if (!doCheckTexts(false) &&
        DisplayRequester(REQ_KIND_INFO, TX(STR_TX_WrongSaveCAT), TX(STR_TX_WrongSaveCATBut)) != 1)
        return false;
    const ULONG compiled = KIND_BASE | KIND_TRANSLATION;
    std::string start = gb_Cat.fileOf(FILE_CATALOG);
    const FileKindDef *first = FirstFileKind(compiled);
    if (start.empty() && first) {
        std::string from = StartingPoint({FILE_CT, FILE_CD});
        start = (from.empty() ? std::string() : DirectoryOf(from) + "/") + gb_Cat.name +
                (gb_Cat.name[0] ? first->extension : "");
    } else {
        start = Absolute(start.c_str());
    }
    return saveAs(TX(STR_TX_Req_SaveCatalog), start, compiled, 0);
}

bool twGUI::saveDescriptionAs() {
    std::string start = StartingPoint({FILE_CD});
    const FileKindDef *first = FirstFileKind(KIND_BASE, KIND_TRANSLATION);
    if (start.empty() || start.back() == '/')
        start += std::string(gb_Cat.name) + (first ? first->extension : "");
    return saveAs(TX(STR_TX_Req_SaveCD), start, KIND_BASE, KIND_TRANSLATION);
}

// --- the recent files ------------------------------------------------------------------

void twGUI::loadRecent() {
    recentFiles.clear();
    const std::string list = RecentListPath();
    if (list.empty()) return;
    // Only a regular file is read (Open refuses a FIFO, which would hang the
    // start, and a device such as /dev/zero, which never ends), and only as
    // much of it as the list can hold: RECENT_MAX names of a path's length.
    BPTR fh = Open(list.c_str(), MODE_OLDFILE);
    if (!fh) return;
    const std::size_t room = std::size_t(RECENT_MAX) * (PATH_MAX + 1);
    std::string bytes(room, '\0');
    LONG got = Read(fh, bytes.data(), LONG(room));
    Close(fh);
    bytes.resize(got > 0 ? std::size_t(got) : 0);
    const bool whole = bytes.size() < room;
    std::size_t from = 0;
    while (recentFiles.size() < std::size_t(RECENT_MAX) && from < bytes.size()) {
        std::size_t end = bytes.find('\n', from);
        // A last line without its line end counts when the file ended there,
        // not where the limit cut it.
        if (end == std::string::npos) {
            if (!whole) break;
            end = bytes.size();
        }
        std::string line = bytes.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line[0] == '/') recentFiles.push_back(line);
    }
}

void twGUI::addRecent(const char *file) {
    const std::string name = Absolute(file);
    // A name with a line end cannot stand in the list's lines.
    if (name.find('\n') != std::string::npos) return;
    recentFiles.erase(std::remove(recentFiles.begin(), recentFiles.end(), name), recentFiles.end());
    recentFiles.insert(recentFiles.begin(), name);
    if (recentFiles.size() > std::size_t(RECENT_MAX)) recentFiles.resize(RECENT_MAX);
    showRecent();

    // The list is a convenience: when it cannot be written, the menu still
    // holds it for this run and nothing else is in the way.
    const std::string list = RecentListPath();
    if (list.empty() || !MakeConfigDir()) return;
    if (BPTR fh = Open(list.c_str(), MODE_NEWFILE)) {
        for (const std::string &f : recentFiles) FPrintf(fh, "%s\n", f.c_str());
        Close(fh);
    }
}

void twGUI::showRecent() {
    if (!winObj) return;
    for (int i = 0; i < RECENT_MAX; ++i) {
        const bool used = std::size_t(i) < recentFiles.size();
        SetMenuItemLabel(winObj, MenuRecent(i), used ? recentFiles[std::size_t(i)].c_str() : nullptr, true);
    }
    SetMenuItemEnabled(winObj, MENU_Recent, !recentFiles.empty());
}

void twGUI::openRecent(int index) {
    if (index < 0 || std::size_t(index) >= recentFiles.size()) return;
    const std::string file = recentFiles[std::size_t(index)];
    openFile(file.c_str());
}

void twGUI::showChanged() {
    if (!winObj) return;
    // The files worked on, translation first: "deutsch.ct - app.cd - Tolkwerk".
    std::string title;
    auto name = [](const char *file) {
        const char *slash = std::strrchr(file, '/');
        return std::string(slash ? slash + 1 : file);
    };
    for (UBYTE kind : {FILE_CT, FILE_PO, FILE_CATALOG})
        if (*gb_Cat.fileOf(kind)) {
            title = name(gb_Cat.fileOf(kind)) + " - ";
            break;
        }
    if (*gb_Cat.fileOf(FILE_CD)) title += name(gb_Cat.fileOf(FILE_CD)) + " - ";
    title += "Tolkwerk";
    SetWindowTitle(winObj, title.c_str());
    SetWindowChanged(winObj, gb_Cat.isChanged());
    showUndo();
}
