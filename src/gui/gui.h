// The main window: its gadgets and menus, its run, the entry list, the
// language table, and the project commands behind its buttons and menu items.
#pragma once

#include "app/toolkit.h"
#include "memory/memory.h"
#include "document/document.h"
#include "platform/exec.h"
#include "platform/types.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct TextNode;
struct CatEntry;
struct DiskObject;

// Gadget IDs of the main window; 0 and everything above 15 name no gadget.
enum : UWORD {
    GAD_Name = 1,
    GAD_Path = 2,
    GAD_Version = 3,
    GAD_Language = 4,
    GAD_Codeset = 5,
    GAD_List = 6,
    GAD_CatEdit = 7,
    GAD_CatNew = 8,
    GAD_CatDel = 9,
    GAD_ReadCD = 10,
    GAD_ReadCT = 11,
    GAD_ReadCatalog = 12,
    GAD_WriteCD = 13,
    GAD_WriteCT = 14,
    GAD_WriteCatalog = 15,
    // Finding and translating: the search field, the filter, the status
    // line, the editing pane beside the list and the check's results.
    GAD_Search = 40,
    GAD_Filter = 41,
    GAD_Status = 42,
    GAD_Progress = 43,
    GAD_PaneText = 44,
    GAD_PaneOldSource = 45,
    GAD_PaneTrans = 46,
    GAD_PaneLimits = 47,
    GAD_PaneVerdict = 48,
    GAD_PaneConfirm = 49,
    GAD_PaneRevert = 50,
    GAD_Results = 51,
    GAD_Pages = 52,  // the editing pane and the results, one shown at a time
    GAD_PaneSuggest = 53,  // the memory's suggestions for the pane's entry
    GAD_PaneNote = 54,     // the translator's note of the pane's entry
    GAD_Count = 55,  // size of the gadget array, which is indexed by ID
};

// The pages beside the list.
enum : LONG { PAGE_PANE = 0, PAGE_RESULTS = 1 };

// What the version field takes; a longer version read from a file shows
// only its beginning there.
constexpr std::size_t VERSION_FIELD_CHARS = 50;

// Menu numbers of the main window's items (menu in bits 0-4, item in 5-10
// with the bars counted, no sub-item).
enum : UWORD {
    MENU_New = 0xF800,
    MENU_About = 0xF840,
    MENU_Quit = 0xF880,
    MENU_CheckTexts = 0xF801,
    MENU_TransTexts = 0xF821,
    MENU_ReadCD = 0xF861,
    MENU_ReadCT = 0xF881,
    MENU_ReadCatalog = 0xF8A1,
    MENU_WriteCD = 0xF8C1,
    MENU_WriteCT = 0xF8E1,
    MENU_WriteCatalog = 0xF901,
    MENU_ShowHint = 0xF802,
    MENU_Settings = 0xF822,
    // After the read and write items of "Aktionen", behind a bar: any file.
    MENU_Open = 0xF941,
    MENU_Recent = 0xF961,  // the submenu; its entries are MenuRecent(0) ...
    MENU_Save = 0xF981,
    MENU_SaveTransAs = 0xF9A1,
    MENU_SaveCatalogAs = 0xF9C1,
    // "Bearbeiten", after the menus above.
    MENU_Suggestion1 = 0xF803,
    MENU_Suggestion2 = 0xF823,
    MENU_Suggestion3 = 0xF843,
    MENU_PreTranslate = 0xF863,
    MENU_NextOpen = 0xF8A3,
    MENU_PreviousOpen = 0xF8C3,
    MENU_CopySource = 0xF8E3,
    MENU_EditNote = 0xF903,
    // Behind a bar after them: undo and redo.
    MENU_Undo = 0xF943,
    MENU_Redo = 0xF963,
};

// The entry list's column of the state's signs (LBMARK_*), and what a row
// shows there: its entry's state as the document's finder sees it.
constexpr UWORD LIST_STATE_COLUMN = 4;
ULONG ListRowMarks(const Node *row);

// How many suggestions of the memory the pane shows (Ctrl+1 ...).
constexpr int SUGGESTION_COUNT = 3;

// The recent files the submenu holds, newest first.
constexpr int RECENT_MAX = 8;
constexpr UWORD MenuRecent(int index) { return FULLMENUNUM(1, 11, UWORD(index)); }

constexpr int LANGUAGE_COUNT = 20;  // rows of the language table; the last is not offered
// The main window's language chooser offers the table's names, then the
// names the locale system files its catalogs under, then the project's own
// language when it is neither; with the closing null.
constexpr int SYSTEM_LANGUAGE_COUNT = 18;
constexpr int CHOOSER_LANGUAGE_COUNT = LANGUAGE_COUNT - 1 + SYSTEM_LANGUAGE_COUNT + 1;
struct LanguageRow {
    ULONG number;
    char name[20];
};

// Places a modal window over the main window's inner area, whatever size the
// main window has now (the entry editor and the settings window open there).
void PlaceOverMainWindow(Object *winObj);
// The window of the entry editor and of the settings window: no close
// gadget, the right mouse button kept for the window, gadget help on, and
// the main window's input waiting while it is open.
WindowAttrs ModalWindowAttrs(const char *title, Object *layout, const HintInfo *hints);
// The open, the run and the close of such a window, the same for each.
// Opening places it over the main window; it answers the open window, null
// when it could not be opened, and sets *sigMask to its signals (0 then).
Window *OpenModalWindow(Object *winObj, ULONG *sigMask);
// The same for a small window: of this inner size (or the main window's
// inner area where that is smaller), in the middle of the main window.
Window *OpenModalWindow(Object *winObj, ULONG *sigMask, LONG width, LONG height);
// Nothing when it is not open.
void CloseModalWindow(Object *winObj, Window **win, ULONG *sigMask);
// Hands the window's input to `handle` (its HandleWinMsg) until that ends
// the run: 0 to take what it shows, below 0 to cancel. The break signal
// ends it as the window's Use button does.
BYTE RunModalWindow(ULONG sigMask, const std::function<BYTE(BYTE)> &handle);
// The input of a modal window with a button that takes what it shows (0)
// and one that cancels (-1, as Escape does); other buttons go to `other`.
// The state as the input leaves it, for RunModalWindow.
BYTE HandleModalInput(Object *winObj, BYTE state, UWORD take, UWORD cancel,
                      const std::function<void(UWORD)> &other = {});

class twGUI {
  public:
    // --- building and tearing down (window.cpp) ---
    bool CreateAllWinObjects();
    void DestroyAllWinObjects();
    void SetupGUI();
    Window *getWin();
    Object *getWinObj();

    // --- the run (loop.cpp) ---
    BYTE rungui();
    BYTE HandleWinMsg(BYTE state);
    void ShowWin(bool uniconify);
    void CloseWin(bool iconify);

    // --- the language table (languages.cpp) ---
    void erstelleSprachen();
    void erstelleLang(ULONG number, const char *name);
    ULONG lang2id(const char *name);
    const char *id2lang(ULONG number);
    const char *getLanguageList(ULONG index);
    // The main window's chooser: the place of a language in it (the project's
    // own language is added at its end when it has no place yet), and the
    // language at a place ("" for none).
    LONG chooserIndexOf(const char *language);
    const char *chooserLanguage(LONG index);
    // Shows the project's texts in the codesets the project and its
    // description say (platform/codeset.h), the same bytes as before.
    void applyCodesets();
    // A label as the requesters show it: requesters are the program's own
    // ISO-8859-1, so the label's characters (in the description's codeset)
    // go there, and one that ISO-8859-1 lacks as "?". Valid until the next
    // call.
    const char *requesterLabel(const char *label);

    // --- the entry list (list.cpp) ---
    bool ClearAll(bool ask);
    void clearProject();  // what ClearAll does once it may
    void AktualisiereListe();
    void BaueTextListe(List *entries);
    Node *CreateEntry(TextNode *node);
    void DeleteEntry(Node *row);
    void FreigebenListe();
    LONG selectedId();
    TextNode *selectedNode();
    Node *getListNode(unsigned long id);
    void selectNode(unsigned long id, bool select);
    // The row of this very entry, which another entry's ID may not tell
    // apart; selecting it scrolls it into view (no row: nothing happens).
    Node *getListNodeOf(TextNode *entry);
    void selectEntry(TextNode *entry);
    void UpdateEntry(Node *row, CatEntry *entry);
    // The next (or previous) row the list shows, in the order it shows them
    // (sorted or not), whose entry is `wanted`: after `from` round through
    // the other end up to it (from the first or last row without one);
    // null when none is.
    Node *nextShownRow(Node *from, bool forward, const std::function<bool(const TextNode *)> &wanted);

    // --- project commands (commands.cpp) ---
    void selectFileReq();
    bool handleNameAndPath();
    char *truncate(char *name);
    void handleVersion();
    // Reads a file of `kind` (null: the one the name and path compose) and
    // shows the project anew when the read took anything; the one way a
    // button, a menu item, Open, a drop or a recent file reads.
    bool readFile(UBYTE kind, const char *file = nullptr);
    void doReadCD();
    void doReadCT();
    void doReadCatalog();
    void doWriteCD();
    void doWriteCT();
    void doWriteCatalog();
    LONG doEditEntry(long id);
    void doCreateNode();
    void doDelNode(TextNode *entry);
    void doTransTexts();

    // --- any file, unsaved changes (files.cpp) ---
    // Before unsaved changes would be thrown away or overwritten: asks
    // whether to save them first. True to go on (saved, or the user gave
    // them up), false to stop (cancelled, or the save did not succeed).
    bool askSaveChanges();
    // Writes what has changed to the files it came from (a translation that
    // comes from no file: "Save translation as"); with `always`, the
    // translation also when nothing changed. True when all was written.
    bool saveProject(bool always);
    // Opens a file of any kind, by its extension, as "Open ..." does: a
    // description (and a binary catalog with no project to go into) starts
    // a new project; a translation goes into the project that has one.
    bool openFile(const char *file);
    void openFiles(std::vector<std::string> files);
    void doOpen();
    // Writes the project to a file the user chooses among the kinds with
    // `flags` and none of `without`, starting at `start`: the one way every
    // "save as" asks, refuses another kind and notes the file.
    bool saveAs(const char *title, const std::string &start, ULONG flags, ULONG without);
    bool doSaveTranslationAs();
    bool doSaveCatalogAs();
    bool saveDescriptionAs();
    // The recent files: read from and written to the user's settings
    // directory, shown in their submenu.
    void loadRecent();
    void addRecent(const char *file);
    void showRecent();
    void openRecent(int index);
    // The window title's mark of unsaved changes, set to what the project says.
    void showChanged();

    // --- translation check (check.cpp) ---
    LONG zaehlePlatzhalter(const char *text);
    const char *CheckEntry(TextNode *entry);
    bool doCheckTexts(bool show);

    // --- command dispatch (dispatch.cpp): act on one gadget release or one
    // menu pick and return the run state (0 ends the run) ---
    BYTE handleGadgetUp(UWORD id, BYTE state);
    BYTE handleMenuPick(UWORD number, BYTE state);

    // --- finding and filtering (finder.cpp): the document's finder, shown ---
    // Whether the entry breaks a rule of the check; never without a .cd read.
    bool entryFaulty(const TextNode *entry);
    bool entryInFilter(const TextNode *entry, ULONG filter);
    bool entryFound(const TextNode *entry);  // the search text is in its label, text or translation
    bool entryShown(const TextNode *entry);  // the filter and the search let it through
    // The search text, UTF-8 as the search field gives it; also again when
    // the project's codesets change.
    void setSearch(const char *text);
    void setFilter(ULONG filter);
    // The list shows what the filter and the search let through.
    void applyFilter();
    // A filter and search that hide this entry are taken off, so it can be
    // shown and selected.
    void revealEntry(TextNode *entry);
    // The status line: the document's counts and the rows shown.
    void showStatus();
    // After a command that may have changed entries: the filter, the
    // counts and the check's results say what the entries say now.
    void refreshView();

    // --- the editing pane (pane.cpp) ---
    void loadPane(TextNode *entry);  // null: nothing to edit
    bool paneEdited();               // the user typed in the translation since it was loaded
    bool commitPane();               // the typed translation goes into its entry; true when it did
    void confirmPane();              // stored and confirmed, on to the next entry (a faulty one stays once)
    void paneTyped();                // the length, the limits and the verdict of what is typed
    // The limits and the verdict of the pane's entry with the translation
    // `stored` (what the editor shows as `edited`).
    void showPaneVerdict(const char *stored, const char *edited);
    void syncPane();                 // the pane shows the selected entry
    // An entry is about to go: the pane and the check's results let go of it
    // (null: every entry goes).
    void forgetEntry(TextNode *entry);

    // --- the check's results (results.cpp) ---
    void clearResults();
    // Runs the check over every entry into the results; returns the first
    // faulty entry and its report, or null when all pass.
    TextNode *collectResults(std::string *firstReport);
    // Results whose entries pass now go; the others show their report anew.
    void refreshResults();
    void dropResult(TextNode *entry);
    TextNode *selectedResult();

    // --- the translation memory and moving through the list (memory.cpp) ---
    // The memory for the project's language from the folders of the
    // settings, built anew when either changed.
    const twMemory &memory();
    void loadMemoryFolders();
    void saveMemoryFolders();
    // The pane's suggestions for its entry (null: none).
    void showSuggestions(TextNode *entry);
    // The memory's suggestions for the entry, found again only when it, its
    // text, the memory or the project's translations changed.
    const std::vector<MemoryMatch> &suggestionsFor(const TextNode *entry);
    // The suggestion goes into the pane's translation field as typed text.
    void takeSuggestion(int index);
    void doPreTranslate();
    // Selects the next (or previous) entry that still needs work, in list
    // order among those shown, without confirming the one left.
    void goToUnfinished(bool forward);
    // The pane's translation field takes the entry's text.
    void copySource();
    // The translator's note of the selected entry in its window (note.cpp),
    // and the pane's line that shows it.
    void doEditNote();
    void showPaneNote(const TextNode *entry);
    // The translation field's spelling follows the project's language
    // (spelling.cpp).
    void updateSpelling();

    // --- undo and redo (undo.cpp): the document's steps on the toolkit's
    // undo history ---
    void startUndo();
    void stopUndo();
    // A step the document made, or null when it could not make one.
    void stepMade(UndoStep *step);
    // Takes back the last step, or does the next one again.
    void undoStep(bool redo);
    // The project as the step leaves it (forward) or found it, shown.
    void applyStep(const UndoStep &step, bool forward);
    // Every step goes: the project was opened or started anew.
    void clearUndo();
    // The history's clean state follows the project's unsaved changes, and
    // the menu items say what they would undo and redo.
    void showUndo();

    // --- members, in order; the global instance starts zeroed ---
    Window *window = nullptr;
    Object *winObj = nullptr;
    MsgPort *appPort = nullptr;
    Object *rootLayout = nullptr;
    Object *mainLayout = nullptr;
    Object *gadgets[GAD_Count] = {};  // indexed by gadget ID; [0] unused
    ULONG winSigMask = 0;
    ColumnInfo *columnInfo = nullptr;
    List listLabels;
    LanguageRow languages[LANGUAGE_COUNT] = {};
    const char *languageLabels[LANGUAGE_COUNT] = {};
    const char *chooserLabels[CHOOSER_LANGUAGE_COUNT + 1] = {};
    char chooserOwnLanguage[32] = {};
    char shownLabel[32] = {};
    NewMenu menu[56] = {};
    HintInfo hints[1] = {};
    // The program's icon, shown while iconified; it lives as long as the
    // window object.
    DiskObject *appIcon = nullptr;
    std::vector<std::string> recentFiles;  // newest first
    // Where the program was started from: file requesters start there while
    // the project names no place of its own.
    std::string startDirectory;

    const char *filterLabels[FILTER_COUNT + 1] = {};
    TextNode *paneEntry = nullptr;  // the entry the pane shows
    std::string paneLoaded;         // its translation as the pane gave it back when loaded
    // The entry whose faulty translation Ctrl+Return stored and kept in view;
    // Ctrl+Return on it again, unchanged, goes on.
    const TextNode *paneHeld = nullptr;
    ColumnInfo *resultColumns = nullptr;
    List resultLabels;  // the rows of the check's results; user data: the entry
    ULONG listGeneration = 0;  // counts every change of the rows of listLabels
    // The row of each of the finder's places, and what it was made from: the
    // list's rows and the project's entries as they were then.
    std::vector<Node *> rowOfPlace;
    ULONG rowsOfListGeneration = ~0u, rowsOfProjectGeneration = ~0u;
    std::vector<Node *> shownRows;

    // The memory and the pane's suggestions.
    twMemory memory_;
    bool memoryBuilt = false;
    std::vector<std::string> memoryFolders;  // as the settings give them
    ProjectPairCache ownPairs;               // the project's finished translations
    bool ownPairsStale = true;
    ColumnInfo *suggestColumns = nullptr;
    List suggestLabels;
    std::vector<std::string> suggestions;  // stored form, in the project's codeset
    // The suggestions last found and what for: the same entry with the same
    // text against the same memory and project pairs finds the same, so the
    // entries a search or a filter shows in turn ask nothing anew.
    struct SuggestedFor {
        const TextNode *entry = nullptr;
        std::string key, language;
        ULONG codeset = 0, memoryGeneration = 0;
        std::uint64_t pairsGeneration = 0;
        bool operator==(const SuggestedFor &) const = default;
    };
    struct FoundSuggestions {
        SuggestedFor what;
        std::vector<MemoryMatch> found;
    };
    std::vector<FoundSuggestions> suggestedLately;  // the newest last
    ULONG memoryGeneration = 0;  // counts the memory's builds
    // The language the spelling was set up for, and the last one named as
    // having no dictionary.
    std::string spellingLanguage, spellingNamed;
    bool spellingChecked = false;

    // The undo history, and the menu labels it shows.
    UndoHistory *history = nullptr;
    std::string undoLabel, redoLabel;
    bool undoFailed = false;  // a step could not be applied or made
};
