// The window toolkit the windows are written against: window objects that own
// their gadget tree and menu strip, layouts, buttons, string and integer
// fields, choosers, file and drawer fields, the list browser, text editors,
// menus, the busy pointer, iconification with an application icon, and input
// as one 32-bit event per call.
//
// Texts passed in and out are bytes. The program's own texts are
// ISO-8859-1; catalog texts are bytes of their project's codeset, and the
// gadgets that show them are told which (SetGadgetCodeset,
// SetLBColumnCodeset): every byte is shown as its character there and comes
// back unchanged.
//
// Every setter takes the window the gadget is shown in, or null: the value is
// stored either way and shown at once when the window is open.
#pragma once

#include "platform/exec.h"
#include "platform/types.h"

#include <initializer_list>

struct Object;      // a toolkit object: a window object, a layout or a gadget
struct DiskObject;  // the program's icon (platform/icon.h)

// An open window as its owner sees it: the outer box on the screen and the
// widths of the frame around the inner area. The toolkit keeps the numbers
// current while the window is moved or resized; the pointer is valid until
// the window closes.
struct Window {
    LONG LeftEdge, TopEdge, Width, Height;
    LONG BorderLeft, BorderTop, BorderRight, BorderBottom;
};

// --- start and end --------------------------------------------------------------
// Makes the toolkit ready: uses the running application object of the window
// system or creates one from argc/argv (which it may shorten by the window
// system's own options), and watches the break pipe so that Ctrl-C reaches
// Wait. Safe to call more than once.
//
// Without a display to open windows on (none of DISPLAY, WAYLAND_DISPLAY and
// QT_QPA_PLATFORM set) it calls `noDisplay(nullptr)` and returns false. When
// the window system fails on the display it was given while it starts, it
// calls `noDisplay` with that display ("DISPLAY=:5") and ends the process
// with RETURN_FAIL: a window system that failed cannot be started again.
// `noDisplay` may be null.
using NoDisplayFn = void (*)(const char *display);
bool ToolkitOpen(int *argc, char **argv, NoDisplayFn noDisplay = nullptr);
// Frees the window-system parts of every object still alive, and the
// application object if ToolkitOpen created it. Objects disposed of later
// (the globals' destructors run after main) free only their own records.
void ToolkitClose();
bool ToolkitIsOpen();
// The window system's own texts (file dialogs, standard buttons) in the
// language of this ISO 639 code ("de", "en_GB"), from the toolkit's
// installed translations; a code without one leaves them as they are.
void SetToolkitLanguage(const char *isoCode);
// The pump for SetWaitPump: runs the window system's events until one of
// the masked signals is pending.
void ToolkitWaitPump(ULONG mask);
// The backend for SetRequesterBackend: a modal message box titled
// "Tolkwerk" with the buttons in order; Escape picks the last. Returns 1,
// 2, ... from the left and 0 for the last button.
LONG ToolkitRequester(ULONG kind, const char *body, const char *buttons);

// Test seam: asked before an object of the given kind is made (or a window
// opened); returning true makes that step fail as if the system were out of
// resources.
enum : ULONG { TKFAIL_LAYOUT = 1, TKFAIL_WINDOWOBJECT = 2, TKFAIL_OPENWINDOW = 3, TKFAIL_MSGPORT = 4 };
using ToolkitFailHook = bool (*)(ULONG what);
void SetToolkitFailHook(ToolkitFailHook hook);

// --- the application port -----------------------------------------------------------
// A message port for application-icon messages; its signal bit is set when
// the application icon is double-clicked.
struct MsgPort {
    BYTE mp_SigBit;
};
MsgPort *CreateMsgPort();  // null when no signal bit is free
void DeleteMsgPort(MsgPort *port);

// --- objects ------------------------------------------------------------------------------
// Disposes of any object. A window object takes its whole gadget tree and
// menu strip with it, a layout its children. Null is ignored.
void DisposeObject(Object *object);

// --- input events ---------------------------------------------------------------------
enum : ULONG {
    WMHI_LASTMSG = 0,
    WMHI_CLASSMASK = 0xFFFF0000u,
    WMHI_GADGETMASK = 0x0000FFFFu,
    WMHI_MENUMASK = 0x0000FFFFu,
    WMHI_KEYMASK = 0x000000FFu,
    WMHI_CLOSEWINDOW = 0x00010000u,
    WMHI_GADGETUP = 0x00020000u,
    WMHI_MENUPICK = 0x00060000u,
    WMHI_ICONIFY = 0x00090000u,
    WMHI_UNICONIFY = 0x000A0000u,
    WMHI_VANILLAKEY = 0x000C0000u,
    // Files were dropped on a window that takes them (WindowAttrs::appWindow);
    // WM_NextDroppedFile gives their names.
    WMHI_DROPPEDFILES = 0x00200000u,
};

// Which inputs a window reports (WindowAttrs::idcmp).
enum : ULONG {
    IDCMP_GADGETDOWN = 0x00000020u,
    IDCMP_GADGETUP = 0x00000040u,
    IDCMP_MENUPICK = 0x00000100u,
    IDCMP_CLOSEWINDOW = 0x00000200u,
    IDCMP_VANILLAKEY = 0x00200000u,
    IDCMP_IDCMPUPDATE = 0x00800000u,
};

// --- menus ------------------------------------------------------------------------------------
// An item followed by sub-items has them as its submenu and is no command itself.
enum : UBYTE { NM_END = 0, NM_TITLE = 1, NM_ITEM = 2, NM_SUB = 3 };
// The label of a separator bar.
inline const char *const NM_BARLABEL = reinterpret_cast<const char *>(-1);
enum : UWORD { CHECKIT = 0x0001, MENUTOGGLE = 0x0008, CHECKED = 0x0100 };

// One record of a menu description; an array of them ends with NM_END.
// nm_CommKey: the shortcut character (the window uses Ctrl + that key), a
// whole key combination in its written form ("Ctrl+Shift+Down", "Ctrl+Z"),
// or null / an empty string for none. Labels are shown as they are (an
// underscore is no mnemonic in a menu).
struct NewMenu {
    UBYTE nm_Type;
    const char *nm_Label;
    const char *nm_CommKey;
    UWORD nm_Flags;
    LONG nm_MutualExclude;
    void *nm_UserData;
};

// Packed menu numbers: bits 0-4 the menu, 5-10 the item (separator bars
// count), 11-15 the sub-item (31: none).
enum : UWORD { NOMENU = 0x1F, NOITEM = 0x3F, NOSUB = 0x1F, MENUNULL = 0xFFFF };
constexpr UWORD MENUNUM(UWORD n) { return n & 0x1F; }
constexpr UWORD ITEMNUM(UWORD n) { return (n >> 5) & 0x3F; }
constexpr UWORD SUBNUM(UWORD n) { return (n >> 11) & 0x1F; }
constexpr UWORD FULLMENUNUM(UWORD menu, UWORD item, UWORD sub) {
    return UWORD((menu & 0x1F) | ((item & 0x3F) << 5) | ((sub & 0x1F) << 11));
}

// The state of one menu item; Flags carries CHECKED while a toggle item is on.
struct MenuItem {
    UWORD Flags;
};
// The item of the window's menu strip with this packed number, its flags
// read now; null when the window is not open or has no such item.
const MenuItem *ItemAddress(Window *window, UWORD menuNumber);
// Gives the item (or submenu) with this packed number another label, or
// hides it for a null label; a file name (`fileName`) is shown in the
// system's encoding of names rather than as ISO-8859-1 bytes.
void SetMenuItemLabel(Object *winObj, UWORD menuNumber, const char *label, bool fileName = false);
// Greys an item (or a whole submenu) out, or makes it choosable again.
void SetMenuItemEnabled(Object *winObj, UWORD menuNumber, bool enabled);

// --- the undo history -------------------------------------------------------------------
// The steps a window's commands can be taken back and done again by, on the
// window system's undo stack. A step is the caller's own: `apply` puts it
// into effect again (redo true) or takes it back, `free` lets go of it when
// the history drops it. The history knows which of its states is the one in
// the files (clean): the state when it was cleared, or set so after a save.
struct UndoHooks {
    void (*apply)(void *step, bool redo);
    void (*free)(void *step);
};
struct UndoHistory;
UndoHistory *NewUndoHistory(const UndoHooks *hooks);  // the hooks must outlive it
void DisposeUndoHistory(UndoHistory *history);        // frees every step; null is ignored
// A step that has just been done goes on top (without being applied); the
// steps that were taken back go. `label` names it (ISO-8859-1).
void PushUndoStep(UndoHistory *history, void *step, const char *label);
// Take back the step on top or do the next one again; false when there is none.
bool UndoHistoryUndo(UndoHistory *history);
bool UndoHistoryRedo(UndoHistory *history);
// The label of the step Undo would take back (Redo do again), null when none.
const char *UndoHistoryUndoLabel(UndoHistory *history);
const char *UndoHistoryRedoLabel(UndoHistory *history);
// Every step goes; the state now is clean.
void ClearUndoHistory(UndoHistory *history);
void SetUndoHistoryClean(UndoHistory *history);
// No state the history can reach is the one in the files any more.
void ForgetUndoHistoryClean(UndoHistory *history);
bool UndoHistoryIsClean(UndoHistory *history);

// --- gadget hints -------------------------------------------------------------------------
// The hint table ends with a record whose hi_GadgetID is -1.
struct HintInfo {
    WORD hi_GadgetID;
    WORD hi_Code;
    const char *hi_Text;
    ULONG hi_Flags;
};

// --- window objects -----------------------------------------------------------------------
struct WindowAttrs {
    const char *title = nullptr;
    const char *screenTitle = nullptr;  // shown in the window's status line
    ULONG idcmp = 0;
    bool closeGadget = false;
    bool sizeGadget = false;
    bool depthGadget = false;
    bool dragBar = false;  // a title bar to move the window by
    bool activate = false;
    bool autoAdjust = false;   // part of a window's description; the window system keeps windows reachable
    bool rmbTrap = false;      // the right mouse button opens no menu
    bool appModal = false;     // the other windows wait while this one is open
    Object *layout = nullptr;  // the root layout; owned by the window object from now on
    const NewMenu *newMenu = nullptr;    // read while the object is made; null for no menu strip
    const HintInfo *hintInfo = nullptr;  // must outlive the window object
    bool gadgetHelp = false;
    bool iconifyGadget = false;       // the window manager's minimise button iconifies
    DiskObject *icon = nullptr;       // the application icon; must outlive the window object
    const char *iconTitle = nullptr;  // the text under the application icon
    MsgPort *appPort = nullptr;       // signalled when the application icon is double-clicked
    bool appWindow = false;           // files dropped on the window are reported (WMHI_DROPPEDFILES)
};
// Null when it cannot be made; the layout is disposed of then.
Object *NewWindowObject(const WindowAttrs &attrs);

// Opens the window (again) and returns it, or null when it cannot be opened.
// An open window is returned as it is.
Window *WM_Open(Object *winObj);
// Closes the window; the object and its gadgets stay as they are.
void WM_Close(Object *winObj);
// Closes the window and shows the application icon; a double-click on the
// icon queues WMHI_UNICONIFY. False when the window has no application port.
bool WM_Iconify(Object *winObj);
// The next queued input event of the window object, WMHI_LASTMSG when none
// is left. Gadget ups carry the gadget ID, menu picks the menu number, key
// presses the character.
ULONG WM_HandleInput(Object *winObj);
// The signals to Wait on: the window object's own bit, which is set while it
// has queued events, and the application port's bit.
ULONG WindowSigMask(Object *winObj);
Window *WindowOf(Object *winObj);  // the open window or null

enum : ULONG { WPOS_NONE = 0, WPOS_CENTERSCREEN = 1, WPOS_TOPLEFT = 3 };
// Where the window opens next: centred on the screen, at the top left
// corner, or (WPOS_NONE) at the left and top edges set below. Setting an
// edge or a size switches the mode to WPOS_NONE. A size that was never set
// is the layout's natural size; an edge that was never set is left to the
// window system. Closing or iconifying keeps the window's last place and
// size for its next opening.
void SetWindowPosition(Object *winObj, ULONG wpos);
void SetWindowLeft(Object *winObj, LONG left);
void SetWindowTop(Object *winObj, LONG top);
void SetWindowInnerWidth(Object *winObj, LONG width);
void SetWindowInnerHeight(Object *winObj, LONG height);
// The part of the screen windows may use (without panels and docks), for a
// window placed from outside values such as a settings file.
struct ScreenArea {
    LONG left, top, width, height;
};
ScreenArea GetScreenArea();

void SetWindowBusy(Object *winObj, bool busy);
bool GetWindowBusy(Object *winObj);
void SetWindowGadgetHelp(Object *winObj, bool on);
bool GetWindowGadgetHelp(Object *winObj);
// Marks the window's title as showing unsaved changes ("Tolkwerk *").
void SetWindowChanged(Object *winObj, bool changed);
// The window's title in place of the one it was made with (UTF-8, as file
// names are); the mark of unsaved changes stays behind it. "" goes back.
void SetWindowTitle(Object *winObj, const char *utf8);
// The next file of those dropped on the window, null when none is left; the
// name is valid until the next call.
const char *WM_NextDroppedFile(Object *winObj);

// --- layouts ---------------------------------------------------------------------------------
enum : ULONG { LAYOUT_HORIZONTAL = 0, LAYOUT_VERTICAL = 1 };
struct LayoutAttrs {
    ULONG orientation = LAYOUT_VERTICAL;
    bool frame = false;                // a group frame ...
    const char *frameLabel = nullptr;  // ... with this title
    bool innerSpacing = false;         // the usual space between children
    bool outerSpacing = false;         // the usual margin around the children
    LONG spacing = -1;                 // pixels between children; -1: by innerSpacing
    LONG topSpacing = -1;              // pixels above / below the children; -1: by outerSpacing
    LONG bottomSpacing = -1;
};
struct LayoutChild {
    Object *child;
    const char *label = nullptr;  // a label in front, underscore marks the mnemonic
    bool minimumHeight = false;   // height weight 0: keep the minimum height
    // The child's share of extra room against its siblings' (width in a
    // horizontal group, height in a vertical one, for a child that can grow);
    // 0 is the usual share of 1.
    LONG weight = 0;
};
// Children are owned by the layout from now on. Null when the layout cannot
// be made or a child is null; every child given is disposed of then.
Object *NewLayout(const LayoutAttrs &attrs, std::initializer_list<LayoutChild> children);
// A blank of at least this size.
Object *NewSpace(LONG minWidth, LONG minHeight);

// Pages: one child shown at a time under a strip of tabs with the pages'
// labels. Choosing a tab reports a release; the children are owned by the
// group from now on (null when it cannot be made or a page is null; every
// page given is disposed of then).
struct PageChild {
    Object *page;
    const char *label;  // an underscore marks the mnemonic
};
Object *NewPages(UWORD id, std::initializer_list<PageChild> pages);
void SetPagesCurrent(Object *gadget, Window *win, LONG page);
LONG GetPagesCurrent(Object *gadget);
void SetPageLabel(Object *gadget, Window *win, LONG page, const char *label);

// --- gadgets -----------------------------------------------------------------------------------
// Every gadget reports its release (WMHI_GADGETUP with its ID); a window
// system name "gadget-<ID>" lets tests find it. Labels: an underscore marks
// the next character as the keyboard shortcut. A button with the keyboard
// focus is pressed by Return (or Enter) as by the space bar.
Object *NewButton(UWORD id, const char *label);

// String field; maxChars is the number of characters that can be typed.
Object *NewString(UWORD id, const char *text, LONG maxChars);
void SetStringText(Object *gadget, Window *win, const char *text);
// The field's text, copied into the gadget's own buffer now; valid until the
// next call for this gadget.
const char *GetStringText(Object *gadget);
// With `on`, every change the user makes to the text reports a release at
// once, not only the end of the edit (a search field that answers each key).
void SetStringReportEdits(Object *gadget, bool on);

// Ctrl + `key` in the gadget's window gives the gadget the keyboard focus,
// its text selected, from wherever the focus was.
void SetGadgetHotkey(Object *gadget, char key);

// A text for reading only that the program changes (a status line, a
// verdict). With `lines` above 1, long lines break at the gadget's width and
// room for that many lines is kept, so the window need not grow for them.
// Texts are the program's own.
Object *NewTextDisplay(UWORD id, const char *text, LONG lines);
void SetTextDisplay(Object *gadget, Window *win, const char *text);

// A bar that fills to `level` out of `max` (a max of 0 shows it empty).
Object *NewFuelGauge(UWORD id);
void SetFuelGauge(Object *gadget, Window *win, ULONG level, ULONG max);

// Integer field. A value set by the program is shown and given back as it
// is, even outside the range, until the user edits the field; an edited
// value is kept within min and max.
struct IntegerAttrs {
    LONG value = 0;
    LONG minimum = 0;
    LONG maximum = 0x7FFFFFFF;
    LONG maxChars = 10;
    bool arrows = false;
};
Object *NewInteger(UWORD id, const IntegerAttrs &attrs);
void SetIntegerValue(Object *gadget, Window *win, LONG value);
LONG GetIntegerValue(Object *gadget);

// Pop-up chooser over a null-terminated label array (read while the gadget
// is made, at most maxLabels labels).
struct ChooserAttrs {
    const char *const *labels = nullptr;
    LONG selected = 0;
    LONG width = 0;  // the pop-up's minimum width in pixels, 0: by its labels
    LONG maxLabels = 20;
};
Object *NewChooser(UWORD id, const ChooserAttrs &attrs);
// A number that names no label is kept and given back until the user picks one.
void SetChooserSelected(Object *gadget, Window *win, LONG index);
// Replaces the labels (a null-terminated array read now, at most the
// gadget's maxLabels); the selected number stays as it is.
void SetChooserLabels(Object *gadget, Window *win, const char *const *labels);
LONG GetChooserSelected(Object *gadget);

// File or drawer field: a text and a button that opens the requester. The
// field holds a drawer part and a file part; its text shows the two joined
// (the drawer alone in a drawers-only field). Only the button reports a
// release.
struct GetFileAttrs {
    const char *title = nullptr;  // the requester's title
    const char *pattern = "#?";   // "#?" is every file
    bool drawersOnly = false;
    bool rejectIcons = false;  // icon files (.info) are not shown
    bool saveMode = false;
    bool readOnlyText = false;  // the text can only change through the requester
};
Object *NewGetFile(UWORD id, const GetFileAttrs &attrs);
void SetFileDrawer(Object *gadget, Window *win, const char *drawer);
void SetFileFile(Object *gadget, Window *win, const char *file);
// Splits `path` into the drawer and the file part.
void SetFileFullFile(Object *gadget, Window *win, const char *path);
// Pointers into the gadget, valid until it changes.
const char *GetFileDrawer(Object *gadget);
const char *GetFileFile(Object *gadget);
// Opens the gadget's requester modally over `win` (which may be null),
// starting in the gadget's drawer, and stores the choice into the gadget.
// True when the user chose something, false when cancelled.
bool RequestFile(Object *gadget, Window *win);

// What a file requester is asked, and the seam that answers it. The backend
// writes the chosen drawer and file part (the file part stays empty for a
// drawer) and returns true, or returns false for a cancel.
struct FileRequest {
    const char *title;
    const char *drawer;
    const char *file;
    const char *pattern;
    bool drawersOnly;
    bool rejectIcons;
    bool saveMode;
    // In save mode: appended to a typed name that has no extension ("ct").
    const char *defaultExtension = nullptr;
};
using FileRequesterBackend = bool (*)(const FileRequest *request, char *drawer, ULONG drawerSize, char *file,
                                      ULONG fileSize);
void SetFileRequesterBackend(FileRequesterBackend backend);  // null: the window system's file dialog
// A file requester of no gadget, modally over `win` (may be null), starting
// at the drawer and file of `request`; the chosen drawer and file joined go
// into `path`. The pattern "#?.(cd|ct)" shows files of those extensions; in
// save mode the requester asks before a chosen file is replaced. False when
// cancelled, or when the name would not fit `path`.
bool RequestFileName(Window *win, const FileRequest *request, char *path, ULONG pathSize);

// Multi-line text editor.
Object *NewTextEditor(UWORD id, bool fixedFont);
void TextEditorClear(Object *gadget, Window *win);
void TextEditorInsertTop(Object *gadget, Window *win, const char *text);
// The whole text as a new block that belongs to the caller (FreeVec it);
// null when no memory is left.
char *TextEditorExport(Object *gadget);
// With `on`, Ctrl+Return (or Ctrl+Enter) and Escape in the editor report a
// release instead of editing; GetTextEditorKey tells which key it was for
// the release last taken from WM_HandleInput.
// With SetTextEditorEdits on, every change the user makes to the text (a
// key, a paste, a drop, an undo) reports a release with TEKEY_EDITED; the
// program's own TextEditorClear and TextEditorInsertTop report none.
enum : ULONG { TEKEY_NONE = 0, TEKEY_CONFIRM = 1, TEKEY_REVERT = 2, TEKEY_EDITED = 3 };
// The number of text lines the editor asks room for (0: the toolkit's
// usual); it still grows with its window.
void SetTextEditorRows(Object *gadget, LONG rows);
void SetTextEditorKeys(Object *gadget, bool on);
ULONG GetTextEditorKey(Object *gadget);
void SetTextEditorEdits(Object *gadget, bool on);
// Marks the text from the byte `from` of the exported text to its end (as
// too long, in the colour of a warning); a negative `from` takes the mark
// away. The mark is no part of the text.
void TextEditorMarkFrom(Object *gadget, Window *win, LONG from);
// Highlights these parts of the text (each a byte offset into the exported
// text and a length in bytes, as a difference to another text), in place of
// the ones before; none (count 0) takes them away. The highlight is no part
// of the text, and the mark of TextEditorMarkFrom stays as it is.
struct TextSpan {
    ULONG start, length;
};
void TextEditorHighlight(Object *gadget, Window *win, const TextSpan *spans, ULONG count);

// Spelling in a text editor: the words the checker names are underlined as
// the text is typed, and the context menu on one of them offers the
// suggester's words in its place and "add to my words" (addLabel, a format
// with one %s for the word, ISO-8859-1). Every text the hooks get and give
// is UTF-8; the checker gives each word to underline as its first character
// and its length, in characters, within one line of the editor's text.
struct SpellingHooks {
    void (*check)(const char *line, void (*mark)(void *context, ULONG start, ULONG length), void *context);
    // Fills the suggestions (at most `max`) for the word into `put`.
    void (*suggest)(const char *word, void (*put)(void *context, const char *suggestion), void *context,
                    ULONG max);
    void (*addWord)(const char *word);
    const char *addLabel;
};
// Null hooks: no spelling. Setting them (anew) checks the whole text again.
void SetTextEditorSpelling(Object *gadget, const SpellingHooks *hooks);

// --- codesets --------------------------------------------------------------------------
// A string field or a text editor shows its bytes as the characters of its
// codeset (platform/codeset.h: a MIBenum; ISO-8859-1 until set) and gives
// back the bytes of that codeset; a byte without a character there is kept
// as a stand-in and comes back as it was. A character the codeset cannot
// hold cannot be typed, pasted or dropped in: the window's status line then
// names it and the codeset. Setting another codeset shows the same bytes
// again as the characters of the new one; a number that names no known
// codeset is ignored.
void SetGadgetCodeset(Object *gadget, Window *win, ULONG mib);
ULONG GetGadgetCodeset(Object *gadget);
// The same for one column of a list browser: its text cells are bytes of
// this codeset, shown anew at once.
void SetLBColumnCodeset(Object *listBrowser, Window *win, UWORD column, ULONG mib);
// The message of a refused character, one of the program's texts: its first
// "%s" becomes the character with its number ("»ą« (U+0105)"), its second
// the codeset's name. Kept for every window.
void SetCodesetRefusalText(const char *format);

// Any input gadget.
void SetGadgetReadOnly(Object *gadget, Window *win, bool readOnly);
bool GetGadgetReadOnly(Object *gadget);
void ActivateGadget(Object *gadget, Window *win);

// --- the list browser -------------------------------------------------------------------------
// Column description: an array ended by ci_Width -1. A fixed column has
// ci_Width pixels; the weighted ones share the rest by their ci_Width.
enum : ULONG { CIF_WEIGHTED = 0, CIF_FIXED = 1 };
struct ColumnInfo {
    LONG ci_Width;
    const char *ci_Title;
    ULONG ci_Flags;
};
ColumnInfo *AllocLBColumnInfo(UWORD columns);  // cleared, terminated; null when out of memory
void FreeLBColumnInfo(ColumnInfo *info);

struct ListBrowserAttrs {
    ColumnInfo *columnInfo = nullptr;  // must outlive the gadget
    bool columnTitles = true;
    bool separators = true;
    LONG spacing = 0;  // extra pixels between rows
    bool showSelected = true;
    bool multiSelect = false;
    bool readOnly = false;
    bool autoFit = false;  // columns as wide as their contents instead of by width
    LONG minVisible = 0;   // rows that are always visible
    // The room the view asks for where the window takes its natural size:
    // this many rows, and column `preferredColumn` wide enough for this many
    // characters of the font's average width. 0: no wish.
    LONG preferredVisible = 0;
    UWORD preferredColumn = 0;
    LONG preferredColumnChars = 0;
    LONG minWidth = 0;            // pixels it can be narrowed to; 0: wide enough for a few words a column
    bool horizontalProp = false;  // horizontal scroll bar
    List *labels = nullptr;       // the rows; null: none
};
Object *NewListBrowser(UWORD id, const ListBrowserAttrs &attrs);

// The value that detaches the rows from the list browser: while detached it
// shows nothing and touches none of them, so rows may change or go.
inline List *const LB_DETACHED = reinterpret_cast<List *>(~std::uintptr_t(0));
// Sets the rows (or LB_DETACHED). The list browser reads the nodes of `labels`
// from now on; the selection is cleared and the view scrolled to the top.
void SetListBrowserLabels(Object *gadget, Window *win, List *labels);
// Attaches `labels` and, in the same step, either clears the selection and
// shows the top (select null) or selects `select` and scrolls it into view.
void AttachListBrowser(Object *gadget, Window *win, List *labels, Node *select, bool horizontalProp = true);
// Selects the row (null: none) and scrolls it into view.
void SetListBrowserSelectedNode(Object *gadget, Window *win, Node *row);
Node *GetListBrowserSelectedNode(Object *gadget);
// What the release that was last taken from WM_HandleInput for this gadget
// was: a plain click or a double-click. A move of the selection with the
// keyboard reports a plain click too.
enum : ULONG { LBRE_NORMAL = 1, LBRE_DOUBLECLICK = 16 };
ULONG GetListBrowserRelEvent(Object *gadget);
// Redraws the rows, for cells changed while attached.
void RefreshListBrowser(Object *gadget, Window *win);
// The number of the row shown at the top (LISTBROWSER_Top), and showing the
// rows from that one on, as far as there are rows; for putting the view back
// where it was after its rows changed.
LONG GetListBrowserTop(Object *gadget);
void SetListBrowserTop(Object *gadget, Window *win, LONG top);
// Shows only these rows, in this order (each one of the attached rows, in
// the order of the list), or every attached row again for null; attaching
// rows anew shows every row. The selected row stays selected while it is
// shown.
void SetListBrowserShown(Object *gadget, Window *win, Node *const *rows, ULONG count);
// The number of rows shown now.
ULONG GetListBrowserShownCount(Object *gadget);
// The row shown at this place (0 the top one) in the order shown, sorted or
// not; null past the end. The place of a row in that order, -1 when it is
// not shown.
Node *GetListBrowserShownNode(Object *gadget, ULONG place);
LONG GetListBrowserShownPlace(Object *gadget, const Node *row);

// Sorting: a click on a column's title sorts the rows shown by that column,
// a second click the other way round, a third gives back the order of the
// list. Only the view is sorted: the List and its order stay as they are,
// and rows shown anew (SetListBrowserShown, attached anew) are sorted the
// same way. Numbers sort as numbers, texts by their characters without
// regard to case, the marks' column by the weight of its marks; rows that
// sort the same keep the list's order. The program may set the same
// (column -1: the list's order).
void SetListBrowserSort(Object *gadget, Window *win, LONG column, bool descending);
LONG GetListBrowserSortColumn(Object *gadget);  // -1: the list's order
bool GetListBrowserSortDescending(Object *gadget);

// Marks of a row's state, shown as signs in a column of their own: each
// kind has its own shape and colour, drawn so that it reads on a light and
// a dark background alike. A row may carry several; they are shown side by
// side in the order of their weight, the heaviest first.
enum : ULONG {
    LBMARK_FAULT = 1,    // a red disc with a bar: something is wrong
    LBMARK_EMPTY = 2,    // a ring: nothing there yet
    LBMARK_WARNING = 4,  // an amber triangle: look at it
    LBMARK_CHANGED = 8,  // a blue diamond: changed since
    LBMARK_ASSIST = 16,  // a green square: filled in by a helper
};
// The marks of a row, asked whenever it is drawn or sorted by its marks.
using LBMarksHook = ULONG (*)(const Node *row);
// Column `column` (one of the column info's, shown first whatever its
// place there) shows the signs of `marks` (null: none). `legend` (the
// program's text, ISO-8859-1) is the list's tooltip; `names` gives the
// names of the marks in the order of their bits, for the tooltip of one
// row's signs (null-terminated, read now).
void SetListBrowserMarks(Object *gadget, Window *win, UWORD column, LBMarksHook marks, const char *legend,
                         const char *const *names);

// Rows. A row is a Node (so rows live in a List) with a user-data pointer and
// cells. A reference cell is read whenever the row is drawn, so the buffer it
// points at must outlive the row or the row must be detached; a copy cell
// holds its own text. Rows are allocated with AllocVec, so they fail when
// memory runs out.
enum : ULONG { LBJ_LEFT = 0, LBJ_RIGHT = 1, LBJ_CENTER = 2 };
Node *AllocListBrowserNode(UWORD columns, void *userData);
void FreeListBrowserNode(Node *row);
void SetLBNodeTextRef(Node *row, UWORD column, const char *text);
bool SetLBNodeTextCopy(Node *row, UWORD column, const char *text);  // false when out of memory
void SetLBNodeNumberRef(Node *row, UWORD column, const ULONG *number, ULONG justify);
void SetLBNodeNumber(Node *row, UWORD column, ULONG number, ULONG justify);
void *GetLBNodeUserData(const Node *row);
// The text a cell shows now (a number as decimal), into buf; for tests and
// for the window system's drawing.
const char *GetLBNodeCellText(const Node *row, UWORD column, char *buf, ULONG size);
