// What the toolkit's objects are on Qt. Only the files of this directory see
// it; the rest of the program knows an Object only by its pointer.
#pragma once

#include "app/toolkit.h"
#include "platform/codeset.h"

#include <QByteArray>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QTabWidget>
#include <QTreeView>
#include <QWidget>

#include <deque>
#include <string>
#include <vector>

class QAction;
class LBModel;

enum class Kind {
    WindowObject,
    Layout,
    Space,
    Button,
    String,
    Integer,
    Chooser,
    GetFile,
    ListBrowser,
    TextEditor,
    TextDisplay,
    FuelGauge,
    Pages
};

struct QueuedEvent {
    ULONG code;
    Object *gadget;  // the gadget of a gadget up, else null
    ULONG relEvent;  // a list browser's kind of release, a text editor's key
};

struct MenuEntry {
    UWORD number;
    QAction *action;
    MenuItem item;
};

struct Object {
    Kind kind;
    UWORD id = 0;
    QPointer<QWidget> widget;  // the gadget's widget, a layout's container, a window's top level
    Object *owner = nullptr;   // the window object whose tree holds this object
    Object *parent = nullptr;  // the layout that holds it
    std::vector<Object *> children;
    bool readOnly = false;
    // string fields and text editors: the codeset of the bytes they show
    ULONG codeset = MIB_ISO_8859_1;

    // string fields, file fields and integer fields: the editable text part
    QPointer<QLineEdit> line;
    std::string textBuffer;  // what GetStringText hands out
    bool reportEdits = false;

    // integer fields
    LONG intValue = 0, intMin = 0, intMax = 0, intMaxChars = 0;
    bool intEdited = false;

    // choosers
    QPointer<QComboBox> combo;
    LONG chooserIndex = 0;
    LONG chooserMax = 0;

    // file fields
    GetFileAttrs fileAttrs;
    std::string fileTitle, filePattern;
    std::string drawer, file;

    // text editors (relEvent holds the key of the last release)
    QPointer<QPlainTextEdit> editor;
    bool editorKeys = false;
    bool editorEdits = false;   // report the user's changes (TEKEY_EDITED)
    bool editorFilling = false;  // the program itself is changing the text

    // pages
    QPointer<QTabWidget> tabs;

    // list browsers
    QPointer<QTreeView> tree;
    LBModel *model = nullptr;  // owned by the tree view
    ColumnInfo *columnInfo = nullptr;
    ULONG relEvent = LBRE_NORMAL;

    // window objects
    QPointer<QMainWindow> main;
    QPointer<QLabel> screenTitleLabel;
    QPointer<QWidget> appIconWindow;
    WindowAttrs attrs;
    std::string title, screenTitle, iconTitle;
    QString namedTitle;  // a title set by SetWindowTitle, in place of `title`
    std::vector<MenuEntry> menus;
    std::deque<QueuedEvent> events;
    std::deque<std::string> droppedFiles;  // names of files dropped and not yet taken
    std::string droppedTaken;              // the name WM_NextDroppedFile gave last
    bool changed = false;                  // the title's unsaved-changes mark
    BYTE sigBit = -1;
    bool open = false;
    bool iconified = false;
    bool busy = false;
    bool gadgetHelp = false;
    ULONG wpos = WPOS_NONE;
    bool hasLeft = false, hasTop = false, hasWidth = false, hasHeight = false;
    LONG left = 0, top = 0, innerWidth = 0, innerHeight = 0;
    Window win = {};
    QPointer<QObject> filter;      // the event filter, owned by the object's widget
    QPointer<QObject> dropFilter;  // a window's filter of dropped files, on the application
};

// --- shared helpers ---------------------------------------------------------------
inline QString FromBytes(const char *s) { return s ? QString::fromLatin1(s) : QString(); }
inline QByteArray ToBytes(const QString &s) { return s.toLatin1(); }
// Bytes of a codeset as the characters they stand for, and back (see
// platform/codeset.h); a character the codeset cannot hold is left out.
QString FromCodeset(ULONG mib, const char *s);
std::string ToCodeset(ULONG mib, const QString &s);
// The text without the characters the codeset cannot hold; *firstDropped
// gets the first one left out (0 when none was).
QString KeepHeld(ULONG mib, const QString &s, char32_t *firstDropped);
// Tells the user, in the status line of the gadget's window, that the
// character cannot be typed into the gadget and why.
void ShowRefusal(Object *gadget, char32_t c);
// "_Neu" becomes "&Neu"; a literal "&" becomes "&&".
QString Mnemonic(const char *label);
// A menu label: "&" doubled, nothing else changed.
QString PlainLabel(const char *label);
// Removes every character our byte texts cannot hold (above U+00FF).
bool HasNonLatin1(const QString &s);

bool ToolkitFails(ULONG what);
bool QtAlive();  // the application object exists and ToolkitClose has not run

Object *NewObjectRecord(Kind kind, UWORD id, QWidget *widget);
void RegisterRoot(Object *object);
void UnregisterRoot(Object *object);
std::vector<Object *> &LiveWindowObjects();

// Queues an input event on the window object that holds `gadget` (or on
// `winObj` itself) and raises its signal.
void QueueEvent(Object *winObj, ULONG code, Object *gadget = nullptr, ULONG relEvent = 0);
void QueueGadgetUp(Object *gadget, ULONG relEvent = 0);
// Sets `owner` for a whole tree.
void SetOwner(Object *tree, Object *owner);

// List browser parts used by DisposeObject.
void DisposeListBrowser(Object *object);
void ApplyGadgetHelp(Object *winObj);
