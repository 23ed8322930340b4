// The toolkit's life on Qt: the application object, the event pump behind
// Wait, the break pipe, the application port, and disposing of objects.
#include "app/qt/tk_internal.h"

#include "platform/dos.h"
#include "platform/exec.h"

#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QLibraryInfo>
#include <QSocketNotifier>
#include <QTranslator>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
    delete o->dropFilter.data();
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

// --- starting the window system ----------------------------------------------------
namespace {

const char *const DISPLAY_VARIABLES[] = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"};
// The window system's own options that name where the windows go.
const char *const DISPLAY_OPTIONS[] = {"-platform", "--platform", "-display", "--display"};

NoDisplayFn g_noDisplay = nullptr;
QtMessageHandler g_startMessages = nullptr;

bool IsSet(const char *variable) {
    const char *v = std::getenv(variable);
    return v && *v;
}

// Where the windows were to go, as the person who started the program gave
// it: "DISPLAY=:5", or several of them joined by ", ".
std::string GivenDisplay(int argc, char **argv) {
    std::string given;
    auto add = [&given](const std::string &item) {
        if (!given.empty()) given += ", ";
        given += item;
    };
    for (const char *variable : DISPLAY_VARIABLES)
        if (IsSet(variable)) add(std::string(variable) + "=" + std::getenv(variable));
    for (int i = 1; i + 1 < argc; ++i)
        for (const char *option : DISPLAY_OPTIONS)
            if (std::strcmp(argv[i], option) == 0) add(std::string(option) + " " + argv[i + 1]);
    return given;
}

// Filled in before the application object is made, whose failure can only
// be met inside the message handler.
std::string g_givenDisplay;

// The window system ends the process with a paragraph that blames the
// installation when it cannot start on the display it was given. Its lines
// before that name what went wrong; the end is ours: the line that says
// what to do instead, and the platform's code for a failure.
void StartMessages(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type != QtFatalMsg) {
        if (g_startMessages) {
            g_startMessages(type, context, message);
        } else {
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        }
        return;
    }
    if (g_noDisplay) g_noDisplay(g_givenDisplay.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(RETURN_FAIL);
}

// A directory the window system accepts as the user's runtime directory:
// one it can make, or an existing real directory of the user's own that
// only the user may enter.
bool UsableRuntimeDir(const std::string &dir, bool mayCreate) {
    if (dir.empty()) return false;
    if (mayCreate && ::mkdir(dir.c_str(), 0700) == 0) return true;
    struct stat st;
    if (::lstat(dir.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700;
}

// Without a runtime directory of the user's own (under su, over ssh without a
// login session, in a container) the window system warns on the console at
// every start and then falls back to a private directory among the temporary
// files. That warning speaks of the session, not of this program; the same
// fallback is set up here, after the session's own directory, so the start
// stays quiet. Where neither can be had the window system still warns.
void ProvideRuntimeDir() {
    const char *given = std::getenv("XDG_RUNTIME_DIR");
    if (given && *given && UsableRuntimeDir(given, true)) return;
    const uid_t uid = ::geteuid();
    const passwd *pw = ::getpwuid(uid);
    std::string temp = IsSet("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    while (temp.size() > 1 && temp.back() == '/') temp.pop_back();
    const std::string candidates[] = {
        "/run/user/" + std::to_string(uid),
        temp + "/runtime-" + (pw && pw->pw_name ? pw->pw_name : std::to_string(uid)),
    };
    if (UsableRuntimeDir(candidates[0], false)) {
        ::setenv("XDG_RUNTIME_DIR", candidates[0].c_str(), 1);
    } else if (UsableRuntimeDir(candidates[1], true)) {
        ::setenv("XDG_RUNTIME_DIR", candidates[1].c_str(), 1);
    }
}

}  // namespace

bool ToolkitOpen(int *argc, char **argv, NoDisplayFn noDisplay) {
    if (g_open) return true;
    if (!QCoreApplication::instance()) {
        g_givenDisplay = GivenDisplay(*argc, argv);
        if (g_givenDisplay.empty()) {
            if (noDisplay) noDisplay(nullptr);
            return false;
        }
        ProvideRuntimeDir();
        g_noDisplay = noDisplay;
        g_startMessages = qInstallMessageHandler(StartMessages);
        g_ownApp = new QApplication(*argc, argv);
        qInstallMessageHandler(g_startMessages);
        g_noDisplay = nullptr;
    }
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
    return true;
}

bool ToolkitIsOpen() { return g_open && QtAlive(); }

void SetToolkitLanguage(const char *isoCode) {
    if (!QtAlive() || !isoCode || !*isoCode) return;
    static QTranslator *installed = nullptr;
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QString code = QString::fromLatin1(isoCode);
    // "en_GB" falls back to "en" by itself: QTranslator tries the shorter names.
    if (!translator->load(QStringLiteral("qtbase_") + code, dir)) {
        delete translator;
        return;
    }
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
}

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
