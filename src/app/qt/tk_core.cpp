// The toolkit's life on Qt: the application object, the event pump behind
// Wait, the break pipe, the application port, and disposing of objects.
#include "app/qt/tk_internal.h"

#include "platform/exec.h"

#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QSocketNotifier>

#include <algorithm>

namespace {

QApplication *g_ownApp = nullptr;
QSocketNotifier *g_breakNotifier = nullptr;
bool g_open = false;
bool g_closed = false;
ToolkitFailHook g_failHook = nullptr;
// The registries outlive every static object: the globals' windows are
// disposed of after main returns, when ordinary statics may be gone.
std::vector<Object *> &Roots() {  // objects whose widget has no parent widget
    static auto *roots = new std::vector<Object *>;
    return *roots;
}
std::vector<Object *> &Windows() {  // live window objects
    static auto *windows = new std::vector<Object *>;
    return *windows;
}

}  // namespace

// The event filters look at the records; they go before any widget does, so
// that no notice of a widget going reaches a record.
static void DropFilters(Object *o) {
    for (Object *c : o->children) DropFilters(c);
    delete o->filter.data();
}

QString Mnemonic(const char *label) {
    QString out;
    if (!label) return out;
    for (const char *p = label; *p; ++p) {
        if (*p == '_' && p[1]) {
            out += QLatin1Char('&');
        } else if (*p == '&') {
            out += QLatin1String("&&");
        } else {
            out += QChar(uchar(*p));
        }
    }
    return out;
}

QString PlainLabel(const char *label) {
    QString s = FromBytes(label);
    s.replace(QLatin1Char('&'), QLatin1String("&&"));
    return s;
}

bool HasNonLatin1(const QString &s) {
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() > 0xFF; });
}

bool ToolkitFails(ULONG what) { return g_failHook && g_failHook(what); }
void SetToolkitFailHook(ToolkitFailHook hook) { g_failHook = hook; }

bool QtAlive() { return !g_closed && QCoreApplication::instance() != nullptr; }

void ToolkitOpen(int *argc, char **argv) {
    if (g_open) return;
    if (!QCoreApplication::instance()) g_ownApp = new QApplication(*argc, argv);
    InstallBreakHandler();
    int fd = BreakPipeFd();
    if (fd >= 0) {
        // Ctrl-C in the shell writes into the pipe; moving it into the
        // pending signals here ends whatever Wait is running.
        g_breakNotifier = new QSocketNotifier(fd, QSocketNotifier::Read);
        QObject::connect(g_breakNotifier, &QSocketNotifier::activated, [] { DrainBreakPipe(); });
    }
    g_open = true;
    g_closed = false;
}

bool ToolkitIsOpen() { return g_open && QtAlive(); }

void ToolkitClose() {
    if (!g_open) return;
    // Objects that outlive this (the globals' windows are disposed of after
    // main returns) keep only their records; their widgets go now, while the
    // application can still take them.
    for (Object *root : Roots()) DropFilters(root);
    for (Object *root : Roots()) delete root->widget.data();
    for (Object *w : Windows()) delete w->appIconWindow.data();
    delete g_breakNotifier;
    g_breakNotifier = nullptr;
    delete g_ownApp;
    g_ownApp = nullptr;
    g_open = false;
    g_closed = true;
}

void ToolkitWaitPump(ULONG mask) {
    if (!QtAlive()) {
        // No window system: only the break can come.
        DrainBreakPipe();
        return;
    }
    while (!(PendingSignals() & mask)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        DrainBreakPipe();
    }
}

// --- records -----------------------------------------------------------------------------
Object *NewObjectRecord(Kind kind, UWORD id, QWidget *widget) {
    auto *o = new Object;
    o->kind = kind;
    o->id = id;
    o->widget = widget;
    if (widget && id) widget->setObjectName(QStringLiteral("gadget-%1").arg(id));
    RegisterRoot(o);
    return o;
}

void RegisterRoot(Object *object) {
    std::vector<Object *> &roots = Roots();
    if (std::find(roots.begin(), roots.end(), object) == roots.end()) roots.push_back(object);
}

void UnregisterRoot(Object *object) {
    std::vector<Object *> &roots = Roots();
    roots.erase(std::remove(roots.begin(), roots.end(), object), roots.end());
}

std::vector<Object *> &LiveWindowObjects() { return Windows(); }

void SetOwner(Object *tree, Object *owner) {
    if (!tree) return;
    tree->owner = owner;
    for (Object *c : tree->children) SetOwner(c, owner);
}

void QueueEvent(Object *winObj, ULONG code, Object *gadget, ULONG relEvent) {
    if (!winObj || winObj->kind != Kind::WindowObject) return;
    winObj->events.push_back({code, gadget, relEvent});
    if (winObj->sigBit >= 0) Signal(1u << winObj->sigBit);
}

void QueueGadgetUp(Object *gadget, ULONG relEvent) {
    if (!gadget || !gadget->owner) return;
    QueueEvent(gadget->owner, WMHI_GADGETUP | gadget->id, gadget, relEvent);
}

// --- the application port ------------------------------------------------------------
MsgPort *CreateMsgPort() {
    if (ToolkitFails(TKFAIL_MSGPORT)) return nullptr;
    BYTE bit = AllocSignal(-1);
    if (bit < 0) return nullptr;
    auto *port = new MsgPort;
    port->mp_SigBit = bit;
    return port;
}

void DeleteMsgPort(MsgPort *port) {
    if (!port) return;
    FreeSignal(port->mp_SigBit);
    delete port;
}

// --- disposing ---------------------------------------------------------------------------
static void ForgetTree(Object *o) {
    for (Object *c : o->children) ForgetTree(c);
    if (o->kind == Kind::ListBrowser) DisposeListBrowser(o);
    UnregisterRoot(o);
    delete o;
}

void DisposeObject(Object *object) {
    if (!object) return;
    if (object->kind == Kind::WindowObject) {
        std::vector<Object *> &windows = Windows();
        windows.erase(std::remove(windows.begin(), windows.end(), object), windows.end());
        if (object->sigBit >= 0) {
            SetSignal(0, 1u << object->sigBit);
            FreeSignal(object->sigBit);
        }
    } else if (object->parent) {
        auto &siblings = object->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), object), siblings.end());
    }
    // The top-level widget holds every widget of the tree; deleting it takes
    // them all. The widgets go first: while they go, their event filters
    // still look at the records. After ToolkitClose the widgets are gone.
    QWidget *top = object->widget.data();
    QWidget *icon = object->appIconWindow.data();
    if (QtAlive()) {
        DropFilters(object);
        delete icon;
        delete top;
    }
    for (Object *c : object->children) c->parent = nullptr;
    std::vector<Object *> children = std::move(object->children);
    for (Object *c : children) ForgetTree(c);
    if (object->kind == Kind::ListBrowser) DisposeListBrowser(object);
    UnregisterRoot(object);
    delete object;
}
