// Window objects on Qt: a top-level main window that owns the gadget tree and
// the menu bar, lives on while the window is closed, queues its input as
// 32-bit events and raises its signal while events wait.
#include "app/qt/tk_internal.h"

#include "platform/exec.h"
#include "platform/icon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QHeaderView>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTreeView>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Wraps a QMainWindow in a window object that survives closing and reports its input as queued
// event codes. NewWindowObject adopts the layout, builds the menus, installs the event filters and
// enters the object in the live list; WM_Open then sizes, places and shows it, while WM_Close and
// WM_Iconify store its geometry and hide it. Filters and menu actions queue events, and the owner
// waits on WindowSigMask and takes them one by one with WM_HandleInput. Calls that check their
// argument with WindowObject give an empty answer for null or another kind of object.
Object *WindowObject(Object *o) { return o && o->kind == Kind::WindowObject ? o : nullptr; }

// The outer box comes from the frame and the borders from its distance to the client area: a frame
// at x 100 with the client area at 104 gives BorderLeft 4. Menu bar and status bar lie inside the
// client area and count for no border.
void UpdateWindowBox(Object *o) {
    QMainWindow *m = o->main;
    if (!m) return;
    const QRect f = m->frameGeometry();
    const QRect g = m->geometry();
    o->win.LeftEdge = f.x();
    o->win.TopEdge = f.y();
    o->win.Width = f.width();
    o->win.Height = f.height();
    o->win.BorderLeft = g.x() - f.x();
    o->win.BorderTop = g.y() - f.y();
    o->win.BorderRight = f.right() - g.right();
    o->win.BorderBottom = f.bottom() - g.bottom();
}

// The window's last place and size, for its next opening.
void RememberGeometry(Object *o) {
    // Position is taken from the frame and size from the client area, because the move() and
    // resize() in WM_Open expect just that pair; mixing them would shift or grow the window at
    // each reopening.
    QMainWindow *m = o->main;
    if (!m) return;
    o->left = m->frameGeometry().x();
    o->top = m->frameGeometry().y();
    o->innerWidth = m->width();
    o->innerHeight = m->height();
    o->hasLeft = o->hasTop = o->hasWidth = o->hasHeight = true;
    // A centring or corner placement would otherwise win over the remembered position in WM_Open.
    o->wpos = WPOS_NONE;
}

// A picture for the application icon when the icon file names none.
QPixmap DefaultIconPixmap() {
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(3, 3, 42, 32), 7, 7);
    // The tail starts at y 34, just inside the bubble whose lower edge is at 35, so that
    // simplified() can merge the two into one outline without a line across the joint.
    bubble.moveTo(12, 34);
    bubble.lineTo(10, 45);
    bubble.lineTo(22, 34);
    p.setPen(QPen(QColor(30, 60, 120), 2));
    p.setBrush(QColor(90, 140, 210));
    p.drawPath(bubble.simplified());
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(17);
    p.setFont(f);
    p.drawText(QRectF(3, 3, 42, 32), Qt::AlignCenter, QStringLiteral("Tw"));
    return pm;
}

// A missing icon, an empty path and a picture that does not load all end in the drawn default.
QPixmap IconPixmap(const DiskObject *icon) {
    if (icon && !icon->imagePath.empty()) {
        QPixmap pm(QString::fromLocal8Bit(icon->imagePath.c_str()));
        if (!pm.isNull()) return pm;
    }
    return DefaultIconPixmap();
}

// TOLKWERK_QUIT_WHEN_OPEN, for measuring start-up: the first window that
// opens asks to be closed as soon as it has been drawn, exactly as if its
// close gadget had been pressed, so the run ends the ordinary way.
bool QuitWhenOpenAsked() {
    // The environment is read once and the answer kept; unset, empty and "0" mean no.
    static const bool asked = [] {
        const char *v = std::getenv("TOLKWERK_QUIT_WHEN_OPEN");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return asked;
}

class CloseWhenDrawn : public QObject {
  public:
    CloseWhenDrawn(Object *o, QObject *parent) : QObject(parent), obj_(o) {}
    bool eventFilter(QObject *watched, QEvent *e) override {
        // Paint events of child widgets do not come with the main window as watched, so they do
        // not count.
        if (e->type() == QEvent::Paint && watched == obj_->main.data() && !done_) {
            // deleteLater() takes effect back in the event loop, and another paint may come before
            // that; the flag keeps the close request single.
            done_ = true;
            QueueEvent(obj_, WMHI_CLOSEWINDOW);
            deleteLater();
        }
        // The paint event goes on to the window, which still has to draw itself.
        return false;
    }

  private:
    Object *obj_;
    bool done_ = false;
};

}  // namespace

// Turns the window system's notices into our events: the close button, the
// minimise button (iconify), plain key presses, and moves and resizes that
// keep the Window record current.
class WindowFilter : public QObject {
  public:
    WindowFilter(Object *o, QObject *parent) : QObject(parent), obj_(o) {}

    bool eventFilter(QObject *watched, QEvent *e) override {
        QWidget *icon = obj_->appIconWindow.data();
        // The picture and the title are children of the icon window, and a double click arrives at
        // whichever lies under the pointer.
        if (icon && (watched == icon || watched->parent() == icon)) {
            if (e->type() == QEvent::MouseButtonDblClick) {
                QueueEvent(obj_, WMHI_UNICONIFY);
                // The port's signal is raised as well as the event queued, so a program that waits
                // on its port alone while iconified wakes up too.
                if (obj_->attrs.appPort) Signal(1u << obj_->attrs.appPort->mp_SigBit);
                return true;
            }
            return false;
        }
        if (watched != obj_->main.data()) return false;
        switch (e->type()) {
        case QEvent::Close:
            // Ignoring the event and keeping it from Qt leaves the window on screen; it goes away
            // when the owner answers the queued event with WM_Close.
            e->ignore();
            if (obj_->attrs.closeGadget && obj_->open) QueueEvent(obj_, WMHI_CLOSEWINDOW);
            return true;
        case QEvent::WindowStateChange:
            // Without an application port there is nothing to iconify to, and the window stays
            // minimised the ordinary way.
            if (obj_->open && obj_->attrs.iconifyGadget && obj_->attrs.appPort && obj_->main->isMinimized())
                QueueEvent(obj_, WMHI_ICONIFY);
            return false;
        case QEvent::KeyPress: {
            // Key presses reach the main window when the focused widget has not used them, so
            // typing in a text field does not come through here.
            if (!(obj_->attrs.idcmp & IDCMP_VANILLAKEY)) return false;
            auto *k = static_cast<QKeyEvent *>(e);
            const QString text = k->text();
            // The character travels in the low eight bits of the event code, so just one Latin-1
            // character fits: "a" is sent as WMHI_VANILLAKEY | 0x61. Cursor and function keys
            // carry no such text and go on to Qt.
            if (text.size() != 1 || text[0].unicode() > 0xFF) return false;
            if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
            QueueEvent(obj_, WMHI_VANILLAKEY | text[0].unicode());
            return true;
        }
        case QEvent::Move:
        case QEvent::Resize:
            // Moves and resizes before the window counts as open are skipped; WM_Open fills the
            // record itself at its end.
            if (obj_->open) UpdateWindowBox(obj_);
            return false;
        default:
            return false;
        }
    }

  private:
    Object *obj_;
};

// Files dropped anywhere on a window that takes them: the drop goes to the
// widget under the pointer first (a text field would take a file's name as
// text), so the application's events are watched for those of the window.
class DropFilter : public QObject {
  public:
    DropFilter(Object *o, QObject *parent) : QObject(parent), obj_(o) {}

    bool eventFilter(QObject *watched, QEvent *e) override {
        const QEvent::Type t = e->type();
        // This filter sees the events of the whole application, so the cheap test on the type
        // comes first.
        if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop) return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || w->window() != obj_->main.data() || !obj_->open) return false;
        // Qt's drag enter and drag move events derive from QDropEvent, so one cast serves the
        // three types let through above.
        auto *drop = static_cast<QDropEvent *>(e);
        const QStringList files = LocalFiles(drop->mimeData());
        if (files.isEmpty()) return false;
        // A copy is announced so that the source does not take the drop for a move and remove its
        // files.
        drop->setDropAction(Qt::CopyAction);
        // Enter and move must be accepted as well, or Qt would never deliver the drop.
        drop->accept();
        if (t == QEvent::Drop) {
            // File names are bytes to the program, in the system's encoding of names.
            for (const QString &f : files) obj_->droppedFiles.push_back(QFile::encodeName(f).toStdString());
            // One event stands for the whole drop, however many files it holds; the owner calls
            // WM_NextDroppedFile until it returns null.
            QueueEvent(obj_, WMHI_DROPPEDFILES);
        }
        return true;
    }

  private:
    static QStringList LocalFiles(const QMimeData *mime) {
        QStringList files;
        if (!mime || !mime->hasUrls()) return files;
        for (const QUrl &url : mime->urls())
            if (url.isLocalFile()) files << url.toLocalFile();
        return files;
    }
    Object *obj_;
};

// Walks the gadget tree with a stack of its own and gives gadgets their help text, or removes it
// while help is off. The hint table ends at ID -1; if an ID occurs twice, the later entry wins.
// Gadgets with ID 0 or without a widget are passed over, but their children are still visited.
void ApplyGadgetHelp(Object *winObj) {
    const HintInfo *hints = winObj->attrs.hintInfo;
    if (!hints) return;
    std::vector<Object *> stack(winObj->children.begin(), winObj->children.end());
    while (!stack.empty()) {
        Object *o = stack.back();
        stack.pop_back();
        stack.insert(stack.end(), o->children.begin(), o->children.end());
        if (!o->id || !o->widget) continue;
        for (const HintInfo *h = hints; h->hi_GadgetID != -1; ++h) {
            if (h->hi_GadgetID == WORD(o->id))
                o->widget->setToolTip(winObj->gadgetHelp ? FromBytes(h->hi_Text) : QString());
        }
    }
}

static void BuildMenus(Object *o, const NewMenu *records) {
    QMenuBar *bar = o->main->menuBar();
    QMenu *current = nullptr;
    QMenu *submenu = nullptr;  // of the item before, while sub-items follow it
    // The first title raises menuIndex from -1 to 0. Separators take a number like real items, so
    // the numbers follow the records and not the visible entries.
    int menuIndex = -1, itemIndex = 0, subIndex = 0;
    for (const NewMenu *nm = records; nm->nm_Type != NM_END; ++nm) {
        if (nm->nm_Type == NM_TITLE) {
            current = bar->addMenu(PlainLabel(nm->nm_Label));
            ++menuIndex;
            itemIndex = 0;
            submenu = nullptr;
            continue;
        }
        if (nm->nm_Type == NM_SUB) {
            // A sub-item record with no submenu open is counted but makes no entry.
            if (!submenu || nm->nm_Label == NM_BARLABEL) {
                if (submenu) submenu->addSeparator();
                ++subIndex;
                continue;
            }
        } else if (nm->nm_Type != NM_ITEM || !current) {
            continue;
        } else {
            // An ordinary item closes the submenu of the item before it.
            submenu = nullptr;
        }
        if (nm->nm_Type == NM_ITEM && nm->nm_Label == NM_BARLABEL) {
            current->addSeparator();
            ++itemIndex;
            continue;
        }
        // Looking one record ahead stays inside the array, since this record is not NM_END and a
        // closing record must still follow.
        if (nm->nm_Type == NM_ITEM && nm[1].nm_Type == NM_SUB) {
            // An item with sub-items is their submenu.
            submenu = current->addMenu(PlainLabel(nm->nm_Label));
            const UWORD number = FULLMENUNUM(UWORD(menuIndex), UWORD(itemIndex), NOSUB);
            submenu->menuAction()->setObjectName(QStringLiteral("menu-") +
                                                 QString::number(number, 16).toUpper());
            // The submenu's own action is entered, so that its label and state can be changed by
            // number like those of a plain item.
            o->menus.push_back({number, submenu->menuAction(), {nm->nm_Flags}});
            ++itemIndex;
            subIndex = 0;
            continue;
        }
        const bool sub = nm->nm_Type == NM_SUB;
        // itemIndex has already moved past the parent item. With "Open", a separator and "Export"
        // in the first menu, Export is item 2, itemIndex is 3, and its first sub-item gets menu 0,
        // item 2, sub 0.
        const UWORD number = sub ? FULLMENUNUM(UWORD(menuIndex), UWORD(itemIndex - 1), UWORD(subIndex))
                                 : FULLMENUNUM(UWORD(menuIndex), UWORD(itemIndex), NOSUB);
        QAction *act = (sub ? submenu : current)->addAction(PlainLabel(nm->nm_Label));
        act->setObjectName(QStringLiteral("menu-") + QString::number(number, 16).toUpper());
        // Two or more characters are a whole shortcut in Qt's notation, such as "Ctrl+Shift+S"; a
        // single character stands for itself together with Ctrl.
        if (nm->nm_CommKey && nm->nm_CommKey[0] && nm->nm_CommKey[1]) {
            act->setShortcut(QKeySequence::fromString(QString::fromLatin1(nm->nm_CommKey), QKeySequence::PortableText));
        } else if (nm->nm_CommKey && nm->nm_CommKey[0]) {
            // The cast keeps Latin-1 letters from turning negative. "s" goes from 0x73 to 0x53,
            // and 0xE4 to 0xC4; 0xF7 is the division sign and 0xFF has no capital in Latin-1, so
            // both stay.
            int key = uchar(nm->nm_CommKey[0]);
            // Qt names a letter key by its capital, for the Latin-1 letters too.
            if ((key >= 'a' && key <= 'z') || (key >= 0xE0 && key <= 0xFE && key != 0xF7)) key -= 0x20;
            act->setShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key(key))));
        }
        if (nm->nm_Flags & CHECKIT) {
            act->setCheckable(true);
            act->setChecked(nm->nm_Flags & CHECKED);
        }
        const bool toggles = nm->nm_Flags & MENUTOGGLE;
        // Qt has already flipped the check mark when triggered arrives, so a chosen item that was
        // checked must be checked again here. setChecked() does not send triggered, so the pick is
        // queued once.
        QObject::connect(act, &QAction::triggered, act, [o, act, number, toggles] {
            // A check item that does not toggle stays checked once chosen.
            if (act->isCheckable() && !toggles) act->setChecked(true);
            QueueEvent(o, WMHI_MENUPICK | number);
        });
        o->menus.push_back({number, act, {nm->nm_Flags}});
        if (sub)
            ++subIndex;
        else
            ++itemIndex;
    }
}

static MenuEntry *FindMenuEntry(Object *winObj, UWORD number) {
    Object *o = WindowObject(winObj);
    if (!o) return nullptr;
    for (MenuEntry &entry : o->menus)
        if (entry.number == number && entry.action) return &entry;
    return nullptr;
}

// A null label hides the item, and any other label shows it again.
void SetMenuItemLabel(Object *winObj, UWORD menuNumber, const char *label, bool fileName) {
    MenuEntry *entry = FindMenuEntry(winObj, menuNumber);
    if (!entry) return;
    entry->action->setVisible(label != nullptr);
    if (!label) return;
    QString text = fileName ? QFile::decodeName(label) : FromBytes(label);
    // A single "&" would mark the next letter as a shortcut: "R&D.cd" becomes "R&&D.cd" and is
    // shown as "R&D.cd".
    if (fileName) text.replace(QLatin1Char('&'), QLatin1String("&&"));
    entry->action->setText(fileName ? text : PlainLabel(label));
}

void SetMenuItemEnabled(Object *winObj, UWORD menuNumber, bool enabled) {
    if (MenuEntry *entry = FindMenuEntry(winObj, menuNumber)) entry->action->setEnabled(enabled);
}

// The layout is taken over in any case: when no window can be made it is disposed of here, so the
// caller must not use or free it after a null result.
Object *NewWindowObject(const WindowAttrs &attrs) {
    if (!QtAlive() || !attrs.layout || ToolkitFails(TKFAIL_WINDOWOBJECT)) {
        DisposeObject(attrs.layout);
        return nullptr;
    }
    // The signal comes before the main window is made, so that a failure has nothing but the
    // layout to undo. The argument -1 asks for any free bit, and a negative result means none was
    // left.
    const BYTE bit = AllocSignal(-1);
    if (bit < 0) {
        DisposeObject(attrs.layout);
        return nullptr;
    }
    auto *m = new QMainWindow;
    Object *o = NewObjectRecord(Kind::WindowObject, 0, m);
    o->main = m;
    o->attrs = attrs;
    o->sigBit = bit;
    // The titles are copied into the object, so the later uses here do not depend on the caller's
    // strings.
    o->title = attrs.title ? attrs.title : "";
    o->screenTitle = attrs.screenTitle ? attrs.screenTitle : "";
    o->iconTitle = attrs.iconTitle ? attrs.iconTitle : "";
    o->gadgetHelp = attrs.gadgetHelp;
    m->setObjectName(QStringLiteral("window"));
    m->setWindowTitle(FromBytes(o->title.c_str()));

    // CustomizeWindowHint drops Qt's default decorations, so that the window shows just the ones
    // added below.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if (attrs.dragBar) flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (attrs.closeGadget) flags |= Qt::WindowCloseButtonHint;
    if (attrs.iconifyGadget || attrs.depthGadget) flags |= Qt::WindowMinimizeButtonHint;
    if (attrs.sizeGadget) flags |= Qt::WindowMaximizeButtonHint;
    m->setWindowFlags(flags);
    if (attrs.appModal) m->setWindowModality(Qt::ApplicationModal);
    if (attrs.rmbTrap) m->setContextMenuPolicy(Qt::PreventContextMenu);

    Object *layout = attrs.layout;
    // The layout stops being a root of its own and becomes the window's child. This comes before
    // ApplyGadgetHelp, which finds the gadgets through the children list.
    UnregisterRoot(layout);
    layout->parent = o;
    o->children.push_back(layout);
    SetOwner(o, o);
    m->setCentralWidget(layout->widget);

    if (attrs.newMenu) BuildMenus(o, attrs.newMenu);
    if (!o->screenTitle.empty()) {
        auto *label = new QLabel(FromBytes(o->screenTitle.c_str()));
        label->setObjectName(QStringLiteral("screentitle"));
        m->statusBar()->addWidget(label, 1);
        m->statusBar()->setSizeGripEnabled(attrs.sizeGadget);
        o->screenTitleLabel = label;
    }
    m->setWindowIcon(QIcon(IconPixmap(attrs.icon)));
    ApplyGadgetHelp(o);

    // The main window is the filter's parent, so the filter goes when the window goes.
    o->filter = new WindowFilter(o, m);
    m->installEventFilter(o->filter);
    if (attrs.appWindow) {
        m->setAcceptDrops(true);
        o->dropFilter = new DropFilter(o, m);
        qApp->installEventFilter(o->dropFilter);
    }
    // ItemAddress and the file requester find the object in this list by the address of its Window
    // record.
    LiveWindowObjects().push_back(o);
    return o;
}

// Null while the window is closed or iconified, although the object lives on.
Window *WindowOf(Object *winObj) {
    Object *o = WindowObject(winObj);
    return o && o->open ? &o->win : nullptr;
}

// Covers the window's own events and the application port: bits 20 and 21 together give 0x300000.
ULONG WindowSigMask(Object *winObj) {
    Object *o = WindowObject(winObj);
    if (!o) return 0;
    ULONG mask = o->sigBit >= 0 ? 1u << o->sigBit : 0;
    if (o->attrs.appPort) mask |= 1u << o->attrs.appPort->mp_SigBit;
    return mask;
}

// A window whose least size is larger than the screen (a big scale factor,
// a small screen) still opens on it whole: the lists give up rows first,
// down to a few each, since they scroll anyway; what is still too large
// then scrolls as a whole inside the window.
static void FitIntoRoom(QMainWindow *m, QSize room) {
    // Brings the layouts up to date before measuring; without that, the minimum size would still
    // be the one from before the lists were lowered.
    auto fits = [&] {
        // Every layout asks its children again, not only the top one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (QLayout *l : m->findChildren<QLayout *>()) l->activate();
        if (m->layout()) {
            m->layout()->invalidate();
            m->layout()->activate();
        }
        const QSize least = m->minimumSizeHint();
        return least.width() <= room.width() && least.height() <= room.height();
    };
    for (QTreeView *t : m->findChildren<QTreeView *>()) {
        // With a font 16 high, a header of 24 and a frame of 1, a row is 22 and the list may
        // shrink to 24 + 66 + 2 = 92. Lists that already allow less are left alone.
        const int rowHeight = t->fontMetrics().height() + 6;
        const int header = t->isHeaderHidden() ? 0 : t->header()->sizeHint().height();
        const int few = header + 3 * rowHeight + 2 * t->frameWidth();
        if (t->minimumHeight() > few) t->setMinimumHeight(few);
    }
    // A window that got its scroll area at an earlier opening must not be wrapped in a second one.
    if (fits() || qobject_cast<QScrollArea *>(m->centralWidget())) return;
    // Taking the content out hands it over undeleted, so that the scroll area can own it before it
    // becomes the central widget itself.
    QWidget *content = m->takeCentralWidget();
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("fit"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    m->setCentralWidget(scroll);
    // Called for its layout work alone; the answer no longer matters.
    fits();
}

// Opening an open window just returns its record again, with size and place unchanged.
Window *WM_Open(Object *winObj) {
    Object *o = WindowObject(winObj);
    if (!o || !QtAlive() || !o->main) return nullptr;
    if (o->open) return &o->win;
    if (ToolkitFails(TKFAIL_OPENWINDOW)) return nullptr;
    QMainWindow *m = o->main;
    if (o->appIconWindow) o->appIconWindow->hide();
    o->iconified = false;
    m->setWindowState(m->windowState() & ~Qt::WindowMinimized);

    // Style and fonts must be applied first, or the size hints below would be measured without
    // them.
    m->ensurePolished();
    if (m->layout()) m->layout()->activate();
    QScreen *screen = m->screen() ? m->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    // The room on the screen, with the window manager's title bar (not yet
    // there before the first showing) taken off.
    const QSize room(avail.width(), std::max(avail.height() - m->style()->pixelMetric(QStyle::PM_TitleBarHeight), 100));
    // Taken before FitIntoRoom, which lowers the lists and may put the content in a scroll area,
    // and so changes what the layout asks for.
    const QSize wanted = m->sizeHint();
    if (const QSize least = m->minimumSizeHint(); least.height() > room.height() || least.width() > room.width())
        FitIntoRoom(m, room);
    const QSize minimum = m->minimumSizeHint();
    // The natural size is what the layout asks for, on the screen; a size
    // the owner set is taken as it is.
    const QSize natural = wanted.boundedTo(room).expandedTo(minimum);
    // Width and height are decided separately. A layout that asks for 900 x 1200 with room for
    // 1280 x 770 gives 900 x 770 if its minimum is smaller; an owner who set just the width keeps
    // that height.
    QSize size(o->hasWidth ? o->innerWidth : natural.width(),
               o->hasHeight ? o->innerHeight : natural.height());
    // Even a size set by the owner is raised to the minimum.
    m->resize(size.expandedTo(minimum));

    switch (o->wpos) {
    case WPOS_CENTERSCREEN:
        m->move(avail.center() - QPoint(m->width() / 2, m->height() / 2));
        break;
    case WPOS_TOPLEFT:
        m->move(avail.topLeft());
        break;
    default: {
        // Starting from the present position lets an owner set one coordinate and leave the other
        // as it is.
        QPoint p = m->pos();
        if (o->hasLeft) p.setX(o->left);
        if (o->hasTop) p.setY(o->top);
        if (o->hasLeft || o->hasTop) m->move(p);
        break;
    }
    }
    // Whatever the size and the scale factor, the window's top left (its
    // title and menus) opens inside the screen's free area: a window taller
    // or wider than the screen, centred, would start above or left of it.
    {
        // On a free area 768 high, a window 900 high would be centred at 383 - 450 = -67; it opens
        // at 0 instead.
        QPoint p = m->pos();
        p.setX(std::max(avail.left(), p.x()));
        p.setY(std::max(avail.top(), p.y()));
        if (p != m->pos()) m->move(p);
    }
    static bool firstOpen = true;
    // Installed before show(), so that the first paint cannot be missed.
    if (firstOpen && QuitWhenOpenAsked()) m->installEventFilter(new CloseWhenDrawn(o, m));
    firstOpen = false;
    m->show();
    if (o->attrs.activate) {
        // Without a window system (the tests' platform) there is nothing to raise.
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) m->raise();
        m->activateWindow();
    }
    // Set after show(), so that the filter ignores the moves and resizes of the showing itself and
    // the record is filled once, from the final frame.
    o->open = true;
    UpdateWindowBox(o);
    return &o->win;
}

// Also ends the iconified state, in which the window is not open but its icon is showing. Events
// already queued stay in the queue.
void WM_Close(Object *winObj) {
    Object *o = WindowObject(winObj);
    if (!o) return;
    if (o->appIconWindow) o->appIconWindow->hide();
    o->iconified = false;
    if (!o->open) return;
    // Must come before open is cleared and the window hidden, while the frame on screen can still
    // be measured.
    RememberGeometry(o);
    if (o->main) o->main->hide();
    o->open = false;
}

static QWidget *MakeAppIconWindow(Object *o) {
    auto *w = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    w->setObjectName(QStringLiteral("appicon"));
    w->setWindowTitle(FromBytes(o->iconTitle.c_str()));
    auto *box = new QVBoxLayout(w);
    box->setContentsMargins(4, 4, 4, 4);
    box->setSpacing(2);
    auto *picture = new QLabel(w);
    picture->setPixmap(IconPixmap(o->attrs.icon));
    picture->setAlignment(Qt::AlignCenter);
    auto *text = new QLabel(FromBytes(o->iconTitle.c_str()), w);
    text->setObjectName(QStringLiteral("appicon-title"));
    text->setAlignment(Qt::AlignCenter);
    box->addWidget(picture);
    box->addWidget(text);
    // The labels cover most of this small window and get the mouse events first, so they need the
    // filter as well as the window.
    w->installEventFilter(o->filter);
    picture->installEventFilter(o->filter);
    text->installEventFilter(o->filter);
    return w;
}

// Needs an application port and returns false without one. A closed window may be iconified too;
// then there is just no geometry to store.
bool WM_Iconify(Object *winObj) {
    Object *o = WindowObject(winObj);
    if (!o || !o->attrs.appPort || !QtAlive()) return false;
    if (o->open) {
        RememberGeometry(o);
        o->main->hide();
        o->open = false;
    }
    // The icon window is made once and shown again on later calls.
    if (!o->appIconWindow) o->appIconWindow = MakeAppIconWindow(o);
    QWidget *w = o->appIconWindow;
    // The height must be settled here, because the default place is counted up from the bottom: a
    // lower edge at 767 and a height of 70 give y 681.
    w->adjustSize();
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    // Where the desktop puts an icon that has no place of its own: the
    // bottom left corner of the screen.
    QPoint at(avail.left() + 16, avail.bottom() - w->height() - 16);
    if (const DiskObject *icon = o->attrs.icon) {
        if (icon->do_CurrentX != NO_ICON_POSITION) at.setX(icon->do_CurrentX);
        if (icon->do_CurrentY != NO_ICON_POSITION) at.setY(icon->do_CurrentY);
    }
    w->move(at);
    w->show();
    o->iconified = true;
    return true;
}

// Hands out one event a call, so the owner must loop until WMHI_LASTMSG. The signal is cleared
// when the queue is found empty; stopping earlier leaves it raised and the next wait returns at
// once.
ULONG WM_HandleInput(Object *winObj) {
    Object *o = WindowObject(winObj);
    if (!o) return WMHI_LASTMSG;
    if (o->events.empty()) {
        if (o->sigBit >= 0) SetSignal(0, 1u << o->sigBit);
        return WMHI_LASTMSG;
    }
    const QueuedEvent e = o->events.front();
    o->events.pop_front();
    // The gadget gets its detail value when the event is taken, not when it is queued, so two
    // waiting events of one gadget are each read with their own value.
    if (e.gadget && (e.gadget->kind == Kind::ListBrowser || e.gadget->kind == Kind::TextEditor))
        e.gadget->relEvent = e.relEvent;
    return e.code;
}

// Takes effect at the next WM_Open. The last call wins: a left or top edge set later cancels this
// placement, and this one overrides an edge set before.
void SetWindowPosition(Object *winObj, ULONG wpos) {
    if (Object *o = WindowObject(winObj)) o->wpos = wpos;
}
void SetWindowLeft(Object *winObj, LONG left) {
    if (Object *o = WindowObject(winObj)) {
        o->left = left;
        o->hasLeft = true;
        o->wpos = WPOS_NONE;
    }
}
void SetWindowTop(Object *winObj, LONG top) {
    if (Object *o = WindowObject(winObj)) {
        o->top = top;
        o->hasTop = true;
        o->wpos = WPOS_NONE;
    }
}
// The placement is kept, so a window can have a fixed size and still open centred.
void SetWindowInnerWidth(Object *winObj, LONG width) {
    if (Object *o = WindowObject(winObj)) {
        o->innerWidth = width;
        o->hasWidth = true;
    }
}
void SetWindowInnerHeight(Object *winObj, LONG height) {
    if (Object *o = WindowObject(winObj)) {
        o->innerHeight = height;
        o->hasHeight = true;
    }
}

ScreenArea GetScreenArea() {
    QScreen *screen = QtAlive() ? QGuiApplication::primaryScreen() : nullptr;
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    return {avail.left(), avail.top(), avail.width(), avail.height()};
}

void SetWindowBusy(Object *winObj, bool busy) {
    Object *o = WindowObject(winObj);
    if (!o) return;
    // The state is stored even without Qt, so GetWindowBusy answers the same; the call changes the
    // cursor and does not hold back input.
    o->busy = busy;
    if (!QtAlive() || !o->main) return;
    if (busy)
        o->main->setCursor(Qt::WaitCursor);
    else
        o->main->unsetCursor();
}
bool GetWindowBusy(Object *winObj) {
    Object *o = WindowObject(winObj);
    return o && o->busy;
}

void SetWindowGadgetHelp(Object *winObj, bool on) {
    Object *o = WindowObject(winObj);
    if (!o) return;
    o->gadgetHelp = on;
    if (QtAlive()) ApplyGadgetHelp(o);
}
bool GetWindowGadgetHelp(Object *winObj) {
    Object *o = WindowObject(winObj);
    return o && o->gadgetHelp;
}

static void ShowTitle(Object *o) {
    if (!o->main) return;
    // A title from SetWindowTitle replaces the one given at creation, and " *" marks unsaved
    // changes: "song.cd" becomes "song.cd *".
    const QString title = o->namedTitle.isEmpty() ? FromBytes(o->title.c_str()) : o->namedTitle;
    o->main->setWindowTitle(title + (o->changed ? QStringLiteral(" *") : QString()));
}

void SetWindowChanged(Object *winObj, bool changed) {
    Object *o = WindowObject(winObj);
    if (!o || o->changed == changed) return;
    o->changed = changed;
    ShowTitle(o);
}

void SetWindowTitle(Object *winObj, const char *utf8) {
    Object *o = WindowObject(winObj);
    if (!o) return;
    // Null or an empty string brings back the title given at creation.
    const QString title = QString::fromUtf8(utf8 ? utf8 : "");
    if (title == o->namedTitle) return;
    o->namedTitle = title;
    ShowTitle(o);
}

const char *WM_NextDroppedFile(Object *winObj) {
    Object *o = WindowObject(winObj);
    if (!o || o->droppedFiles.empty()) return nullptr;
    // The name is moved to a field of the object, so the returned pointer holds until the next
    // call that finds a file.
    o->droppedTaken = std::move(o->droppedFiles.front());
    o->droppedFiles.pop_front();
    return o->droppedTaken.c_str();
}

const MenuItem *ItemAddress(Window *window, UWORD menuNumber) {
    if (!window) return nullptr;
    for (Object *o : LiveWindowObjects()) {
        if (&o->win != window || !o->open) continue;
        for (MenuEntry &entry : o->menus) {
            if (entry.number != menuNumber || !entry.action) continue;
            // The user changes the check mark in Qt's action, not in this record, so CHECKED is
            // refreshed on each call while the other flags stay. A pointer kept from an earlier
            // call shows the state of the latest lookup.
            UWORD flags = entry.item.Flags & UWORD(~CHECKED);
            if (entry.action->isChecked()) flags |= CHECKED;
            entry.item.Flags = flags;
            return &entry.item;
        }
    }
    return nullptr;
}
