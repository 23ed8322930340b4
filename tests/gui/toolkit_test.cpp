// The window toolkit on its own: events as the 32-bit codes the windows
// switch on, texts that cross into the widgets byte for byte, the list
// browser's reference cells, menus, file fields, iconify and the requester.
#include "app/requester.h"
#include "app/toolkit.h"
#include "platform/exec.h"
#include "platform/icon.h"

#include "support/support.h"

#include <QAction>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QListView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A null top gives null, so MainOf's result can be passed straight in. Widgets are found by object
// name, "gadget-" plus the id given when the gadget was made; the parts of a compound gadget add a
// suffix such as "-text", "-button" or "-up".
template <typename T = QWidget>
T *Find(QWidget *top, const QString &name) {
    return top ? top->findChild<T *>(name) : nullptr;
}

// The open test window.
QMainWindow *MainOf(Window *) {
    // The argument is not used: the window is found by its title and by being visible. It is
    // therefore found only while open, and a test that looks at the widget after closing must keep
    // the pointer from before.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMainWindow *>(w); m && m->isVisible() && m->windowTitle() == "Probe") return m;
    return nullptr;
}

// Types characters the test library has no key for, as an input method would.
void TypeText(QWidget *w, const QString &text) {
    for (QChar c : text) {
        // The key code is 0 and only the text carries the character, so the field sees it as typed
        // input. sendEvent delivers at once, so the field has dealt with each character before the
        // next is sent.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Fetches events until the queue reports WMHI_LASTMSG, which is not put in the result. It also
// empties the queue, so a test can call it just to drop earlier events.
std::vector<ULONG> DrainEvents(Object *winObj) {
    std::vector<ULONG> out;
    for (ULONG e; (e = WM_HandleInput(winObj)) != WMHI_LASTMSG;) out.push_back(e);
    return out;
}

// A window with one gadget of each kind the windows use.
struct Gadgets {
    // Once the constructor has run, the gadgets belong to the window object through its layout and
    // go with it. The columns, the rows and the port stay with this struct and are released
    // separately.
    Object *button, *string, *integer, *chooser, *file, *editor, *list;
    ColumnInfo *columns;
    List rows;
    Object *winObj;
    MsgPort *port;
    const char *labels[4] = {"", "eins", "zwei", nullptr};
    // A gadget's place in this table decides its menu number, and the separator bar counts as an
    // item. "Hilfe & mehr" is thus item 2 of menu 0, not item 1.
    NewMenu menu[8] = {
        {NM_TITLE, "Projekt", nullptr, 0, 0, nullptr},
        {NM_ITEM, "Neu ...", "N", 0, 0, nullptr},
        {NM_ITEM, NM_BARLABEL, nullptr, 0, 0, nullptr},
        {NM_ITEM, "Hilfe & mehr", "?", 0, 0, nullptr},
        {NM_TITLE, "Einstellungen", nullptr, 0, 0, nullptr},
        {NM_ITEM, "Hinweise", nullptr, CHECKIT | MENUTOGGLE | CHECKED, 0, nullptr},
        {NM_ITEM, "Blank", " ", 0, 0, nullptr},
        {NM_END, nullptr, nullptr, 0, 0, nullptr},
    };

    explicit Gadgets(DiskObject *icon = nullptr) {
        // The list header must be set up before its address is handed to the list browser below.
        NewList(&rows);
        // The underscore marks the shortcut letter, while the ampersand is plain text. In Qt's
        // notation this has to come out as "&Neu && Alt".
        button = NewButton(7, "_Neu & Alt");
        string = NewString(3, "", 10);
        IntegerAttrs ia;
        // Range and width are set apart on purpose: four characters allow 9999, which is more than
        // the maximum, so typed values can be out of range without being too long.
        ia.minimum = 0;
        ia.maximum = 1000;
        ia.maxChars = 4;
        ia.arrows = true;
        integer = NewInteger(20, ia);
        ChooserAttrs ca;
        ca.labels = labels;
        chooser = NewChooser(4, ca);
        GetFileAttrs fa;
        fa.title = "Catalog-Name:";
        fa.rejectIcons = true;
        file = NewGetFile(1, fa);
        editor = NewTextEditor(21, false);
        columns = AllocLBColumnInfo(2);
        columns[0] = ColumnInfo{50, "Id", CIF_FIXED};
        columns[1] = ColumnInfo{1, "Text", CIF_WEIGHTED};
        ListBrowserAttrs la;
        la.columnInfo = columns;
        la.labels = &rows;
        la.minVisible = 8;
        list = NewListBrowser(6, la);
        LayoutAttrs v;
        v.innerSpacing = v.outerSpacing = true;
        Object *layout = NewLayout(v, {{string, "_Version:"}, {integer, "Id"}, {chooser}, {file}, {editor}, {list},
                                       {button, nullptr, true}});
        // The port has to exist before the window object is made, since the window's signal mask
        // must cover it and the application icon reports through it.
        port = CreateMsgPort();
        WindowAttrs wa;
        wa.title = "Probe";
        wa.screenTitle = "Probe 1.0";
        wa.closeGadget = wa.sizeGadget = wa.activate = true;
        wa.idcmp = IDCMP_CLOSEWINDOW | IDCMP_GADGETUP | IDCMP_VANILLAKEY;
        wa.layout = layout;
        wa.newMenu = menu;
        wa.iconifyGadget = true;
        wa.appPort = port;
        wa.icon = icon;
        wa.iconTitle = "Tolkwerk";
        winObj = NewWindowObject(wa);
    }
    ~Gadgets() {
        // The browser only points at the rows, so it lets go of them before they are freed. After
        // that the window object goes with its gadgets, then the port, the rows and last the
        // columns that the browser was using.
        SetListBrowserLabels(list, nullptr, LB_DETACHED);
        DisposeObject(winObj);
        DeleteMsgPort(port);
        while (Node *n = RemHead(&rows)) FreeListBrowserNode(n);
        FreeLBColumnInfo(columns);
    }
};

TEST(Toolkit, ClicksBecomeOneEventPerCallAndRaiseTheWindowSignal) {
    Gadgets g;
    ASSERT_NE(g.winObj, nullptr);
    Window *win = WM_Open(g.winObj);
    ASSERT_NE(win, nullptr);
    const ULONG mask = WindowSigMask(g.winObj);
    EXPECT_NE(mask & (1u << g.port->mp_SigBit), 0u) << "the mask covers the application port";
    // Clears whatever opening the window may have raised, so that the signal seen below can only
    // come from the click.
    SetSignal(0, mask);

    QWidget *top = MainOf(win);
    ASSERT_NE(top, nullptr);
    auto *button = Find<QPushButton>(top, "gadget-7");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QString("&Neu && Alt"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_NE(PendingSignals() & mask, 0u) << "a queued event raises the signal";
    // Wait consumes the signal but not the queued event. The second click then adds another, and
    // both must still be there when the queue is drained: one event for each click, with the
    // gadget id in the low bits.
    EXPECT_NE(Wait(mask) & mask, 0u);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(DrainEvents(g.winObj), (std::vector<ULONG>{WMHI_GADGETUP | 7, WMHI_GADGETUP | 7}));
    EXPECT_EQ(PendingSignals() & mask, 0u) << "an empty queue clears the signal";

    // The close button and plain keys reach the queue; Ctrl keys do not.
    top->close();
    // Sent after close(), which only queues an event and leaves the window open to take keys.
    // Escape arrives as character code 27.
    QTest::keyClick(top, Qt::Key_Escape);
    QTest::keyClick(top, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(DrainEvents(g.winObj), (std::vector<ULONG>{WMHI_CLOSEWINDOW, WMHI_VANILLAKEY | 27}));
    EXPECT_TRUE(top->isVisible()) << "closing is the program's decision";
    WM_Close(g.winObj);
    EXPECT_FALSE(top->isVisible());
    EXPECT_EQ(WindowOf(g.winObj), nullptr);
}

TEST(Toolkit, TextsCrossTheBoundaryByteForByte) {
    Gadgets g;
    std::string all;
    // Every Latin-1 code from 0x20 to 0xFF except 0x7F, which makes 223 characters. The range from
    // 0x80 to 0x9F is included, so a conversion through another code page would show up.
    for (int c = 0x20; c <= 0xFF; ++c)
        if (c != 0x7F) all += char(c);
    // A limit of 0 must not cut the text: all 223 characters have to come back. This gadget is in
    // no layout, so the test disposes of it itself.
    Object *wide = NewString(9, "", 0);
    SetStringText(wide, nullptr, all.c_str());
    EXPECT_EQ(std::string(GetStringText(wide)), all);
    DisposeObject(wide);

    // Holds a real line break as well as a backslash followed by the letter n. The two must stay
    // different, so the editor may not interpret escape sequences.
    const std::string text = all + "\n\xE4\xF6\xFC\\n zweite Zeile";
    TextEditorClear(g.editor, nullptr);
    TextEditorInsertTop(g.editor, nullptr, text.c_str());
    // The export is a block of its own that the caller frees with FreeVec; a later change in the
    // editor needs a new export.
    char *exported = TextEditorExport(g.editor);
    ASSERT_NE(exported, nullptr);
    EXPECT_EQ(std::string(exported), text);
    FreeVec(exported);

    // Inserting at the top puts the new text before what is there.
    TextEditorInsertTop(g.editor, nullptr, "vorn ");
    exported = TextEditorExport(g.editor);
    // The second space is the first character of the old text, 0x20, which shows that the
    // insertion neither replaced nor trimmed anything.
    EXPECT_EQ(std::string(exported).substr(0, 6), "vorn  ");
    FreeVec(exported);

    // A character no byte can hold cannot be typed into either kind of field.
    Window *win = WM_Open(g.winObj);
    QWidget *top = MainOf(win);
    ASSERT_NE(top, nullptr);
    auto *line = Find<QLineEdit>(top, "gadget-3");
    SetStringText(g.string, nullptr, "");
    // U+20AC lies above 0xFF and is dropped, while U+00E9 fits and becomes the byte 0xE9. The
    // characters around the dropped one must survive.
    TypeText(line, QString::fromUtf8("a\u20ACb\u00E9"));
    EXPECT_EQ(std::string(GetStringText(g.string)), "ab\xE9");
    TextEditorClear(g.editor, nullptr);
    TypeText(Find<QPlainTextEdit>(top, "gadget-21"), QString::fromUtf8("x\u0153y"));
    exported = TextEditorExport(g.editor);
    EXPECT_EQ(std::string(exported), "xy");
    FreeVec(exported);
    WM_Close(g.winObj);
}

TEST(Toolkit, StringFieldsKeepTheirLimit) {
    Gadgets g;
    SetStringText(g.string, nullptr, "");
    Window *win = WM_Open(g.winObj);
    // Thirteen characters are typed into a field made for ten, so the last three, "abc", are
    // refused.
    QTest::keyClicks(Find<QLineEdit>(MainOf(win), "gadget-3"), "0123456789abc");
    EXPECT_EQ(std::string(GetStringText(g.string)), "0123456789");
    WM_Close(g.winObj);
}

TEST(Toolkit, IntegerFieldsGiveBackWhatTheProgramSetUntilEdited) {
    Gadgets g;
    // A value set by the program and a value typed by the user follow different rules. Typing
    // "123456" stops at four characters, 1234, which is then brought down to the maximum of 1000;
    // setting 250000 changes nothing about it.
    struct Case {
        LONG set;
        const char *typed;  // null: left alone
        LONG expected;
    } cases[] = {
        {250000, nullptr, 250000},  // outside the range and wider than the field: unchanged
        {42, nullptr, 42},
        {250000, "5000", 1000},     // edited: kept within the range
        {250000, "123456", 1000},   // and typed within the field's width
        {5, "77", 77},
        {5, "", 0},                 // an emptied field is the minimum
    };
    Window *win = WM_Open(g.winObj);
    auto *line = Find<QLineEdit>(MainOf(win), "gadget-20-text");
    ASSERT_NE(line, nullptr);
    for (const Case &c : cases) {
        SetIntegerValue(g.integer, win, c.set);
        EXPECT_EQ(line->text(), QString::number(c.set));
        if (c.typed) {
            // The old text is removed first, because a value such as 250000 is already longer than
            // the four characters that may be typed.
            line->selectAll();
            QTest::keyClick(line, Qt::Key_Backspace);
            QTest::keyClicks(line, c.typed);
        }
        EXPECT_EQ(GetIntegerValue(g.integer), c.expected) << c.set << " " << (c.typed ? c.typed : "-");
        // Compared after the value was read: for "5000" the field must now show 1000, so that the
        // user sees the number the program got.
        EXPECT_EQ(line->text(), QString::number(c.expected)) << "shown as given back";
    }
    // Starts exactly at the maximum, so the up arrow has nowhere to go, while the down arrow moves
    // by one to 999.
    SetIntegerValue(g.integer, win, 1000);
    QTest::mouseClick(Find<QWidget>(MainOf(win), "gadget-20-up"), Qt::LeftButton);
    EXPECT_EQ(GetIntegerValue(g.integer), 1000) << "the arrows stay in the range";
    QTest::mouseClick(Find<QWidget>(MainOf(win), "gadget-20-down"), Qt::LeftButton);
    EXPECT_EQ(GetIntegerValue(g.integer), 999);
    SetGadgetReadOnly(g.integer, win, true);
    EXPECT_TRUE(line->isReadOnly());
    WM_Close(g.winObj);
}

TEST(Toolkit, ChooserKeepsAnIndexThatNamesNoLabel) {
    Gadgets g;
    SetChooserSelected(g.chooser, nullptr, 2);
    EXPECT_EQ(GetChooserSelected(g.chooser), 2);
    // There are three labels, so 57 names none. The gadget keeps the number, and the combo box
    // shows no choice, index -1, instead of moving to a label that exists.
    SetChooserSelected(g.chooser, nullptr, 57);
    EXPECT_EQ(GetChooserSelected(g.chooser), 57);
    Window *win = WM_Open(g.winObj);
    auto *combo = Find<QComboBox>(MainOf(win), "gadget-4");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), -1);
    SetSignal(0, WindowSigMask(g.winObj));
    // Leaves the queue empty, so that the single event checked below is the one from the key
    // press.
    DrainEvents(g.winObj);
    combo->setFocus();
    // From no choice at all, the Down key goes to the first label, index 0, and this replaces the
    // stored 57.
    QTest::keyClick(combo, Qt::Key_Down);  // a user's pick reports a release
    EXPECT_EQ(GetChooserSelected(g.chooser), 0);
    EXPECT_EQ(DrainEvents(g.winObj), (std::vector<ULONG>{WMHI_GADGETUP | 4}));
    WM_Close(g.winObj);
}

namespace {
// The backend is a plain function pointer and cannot capture anything, so what it was asked is
// kept in globals for the test to read.
std::string g_askedDrawer, g_askedTitle;
bool g_askedDrawersOnly;
// Stands in for the user's choice: it writes both parts into the caller's buffers, within the
// sizes given, and returns true. A return of false, as in Cancel, means that nothing was chosen.
bool ChooseDemo(const FileRequest *r, char *drawer, ULONG dsize, char *file, ULONG fsize) {
    g_askedDrawer = r->drawer;
    g_askedTitle = r->title;
    g_askedDrawersOnly = r->drawersOnly;
    std::snprintf(drawer, dsize, "/home/user/catalogs");
    std::snprintf(file, fsize, "Demo.catalog");
    return true;
}
bool Cancel(const FileRequest *, char *, ULONG, char *, ULONG) { return false; }
}  // namespace

TEST(Toolkit, FileFieldsHoldDrawerAndFilePart) {
    Gadgets g;
    // The text is split at the last slash, which belongs to neither part. The exception is a file
    // in the root, where the drawer must stay "/" because an empty one would mean a relative name.
    struct {
        const char *full, *drawer, *file;
    } splits[] = {
        {"Demo", "", "Demo"},
        {"/a/b/Demo.cd", "/a/b", "Demo.cd"},
        {"/Demo", "/", "Demo"},
        {"", "", ""},
    };
    for (const auto &s : splits) {
        SetFileFullFile(g.file, nullptr, s.full);
        EXPECT_STREQ(GetFileDrawer(g.file), s.drawer) << s.full;
        EXPECT_STREQ(GetFileFile(g.file), s.file) << s.full;
    }
    // Set one by one, the parts are joined with a slash when shown: "basis" and "x.cd" read
    // "basis/x.cd".
    SetFileDrawer(g.file, nullptr, "basis");
    SetFileFile(g.file, nullptr, "x.cd");
    Window *win = WM_Open(g.winObj);
    EXPECT_EQ(Find<QLineEdit>(MainOf(win), "gadget-1-text")->text(), QString("basis/x.cd"));

    SetFileRequesterBackend(ChooseDemo);
    EXPECT_TRUE(RequestFile(g.file, win));
    EXPECT_EQ(g_askedDrawer, "basis") << "the requester starts in the field's drawer";
    EXPECT_EQ(g_askedTitle, "Catalog-Name:");
    EXPECT_FALSE(g_askedDrawersOnly);
    EXPECT_STREQ(GetFileDrawer(g.file), "/home/user/catalogs");
    EXPECT_STREQ(GetFileFile(g.file), "Demo.catalog");
    SetFileRequesterBackend(Cancel);
    EXPECT_FALSE(RequestFile(g.file, win));
    EXPECT_STREQ(GetFileFile(g.file), "Demo.catalog") << "a cancel changes nothing";
    // The backend is shared by all tests in the process. Null brings back the toolkit's own file
    // dialog, which the next test relies on.
    SetFileRequesterBackend(nullptr);

    // The button reports the release; the program then opens the requester.
    SetSignal(0, WindowSigMask(g.winObj));
    QTest::mouseClick(Find<QWidget>(MainOf(win), "gadget-1-button"), Qt::LeftButton);
    EXPECT_EQ(DrainEvents(g.winObj), (std::vector<ULONG>{WMHI_GADGETUP | 1}));
    WM_Close(g.winObj);
}

TEST(Toolkit, TheFileDialogHidesIconFilesAndGivesDrawerAndFile) {
    tw::test::TempDir dir;
    ASSERT_TRUE(tw::test::WriteFile(dir.file("demo.cd"), "x"));
    ASSERT_TRUE(tw::test::WriteFile(dir.file("demo.info"), "x"));
    Gadgets g;
    SetFileDrawer(g.file, nullptr, dir.path().c_str());
    Window *win = WM_Open(g.winObj);
    QStringList listed;
    QString title;
    // RequestFile does not return while its dialog is open, so the look at the dialog has to come
    // from a timer that runs inside the dialog's own event loop and is started beforehand.
    auto *poll = new QTimer(MainOf(win));
    QObject::connect(poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto *view = dialog->findChild<QListView *>("listView");
        if (!view || view->model()->rowCount(view->rootIndex()) == 0) return;  // still reading the drawer
        // Stopped as soon as the list is filled, so that the dialog is read and accepted only
        // once.
        poll->stop();
        title = dialog->windowTitle();
        for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
            listed << view->model()->index(r, 0, view->rootIndex()).data().toString();
        dialog->findChild<QLineEdit *>("fileNameEdit")->setText("demo.cd");
        // accept is protected in QFileDialog and is therefore called by name. Queued, it runs only
        // after this callback has returned.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    poll->start(10);
    // If the list never fills, closing the dialog after ten seconds makes RequestFile return, and
    // the test fails instead of hanging.
    QTimer::singleShot(10000, [] {
        if (QWidget *w = QApplication::activeModalWidget()) w->close();
    });
    ASSERT_TRUE(RequestFile(g.file, win));
    EXPECT_EQ(title, QString("Catalog-Name:"));
    EXPECT_TRUE(listed.contains("demo.cd")) << listed.join(",").toStdString();
    EXPECT_FALSE(listed.contains("demo.info")) << "icon files are not offered";
    EXPECT_EQ(std::string(GetFileFile(g.file)), "demo.cd");
    // The dialog may give the directory with symbolic links resolved, so the expected path is
    // resolved in the same way.
    EXPECT_EQ(QString(GetFileDrawer(g.file)), QFileInfo(QString::fromStdString(dir.path())).canonicalFilePath());
    WM_Close(g.winObj);
}

TEST(Toolkit, MenusCarryPackedNumbersShortcutsAndTheCheckMark) {
    Gadgets g;
    Window *win = WM_Open(g.winObj);
    QMainWindow *top = MainOf(win);
    ASSERT_NE(top, nullptr);
    // The packed number holds the menu in the low 5 bits, the item in the next 6 and the sub-item
    // in the top 5, where 31 means none. 0xF840 is menu 0, item 2; 0xF821 is menu 1, item 1.
    struct {
        const char *name, *text, *keys;
    } items[] = {
        {"menu-F800", "Neu ...", "Ctrl+N"},
        {"menu-F840", "Hilfe && mehr", "Ctrl+?"},
        {"menu-F801", "Hinweise", ""},
        {"menu-F821", "Blank", "Ctrl+Space"},
    };
    for (const auto &i : items) {
        auto *a = top->findChild<QAction *>(i.name);
        ASSERT_NE(a, nullptr) << i.name;
        EXPECT_EQ(a->text(), QString(i.text));
        EXPECT_EQ(a->shortcut(), QKeySequence(QString(i.keys))) << i.name;
    }
    const MenuItem *hint = ItemAddress(win, 0xF801);
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->Flags & CHECKED);
    SetSignal(0, WindowSigMask(g.winObj));
    // The item was made with CHECKIT and MENUTOGGLE, so each pick flips the mark: it starts
    // checked, is cleared by the first pick and set again by the second. The program reads the
    // state from the item's flags.
    top->findChild<QAction *>("menu-F801")->trigger();
    EXPECT_FALSE(ItemAddress(win, 0xF801)->Flags & CHECKED);
    top->findChild<QAction *>("menu-F801")->trigger();
    EXPECT_TRUE(ItemAddress(win, 0xF801)->Flags & CHECKED);
    // Qt matches a shortcut only in an active window, so the key press has to wait for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    QTest::keyClick(top, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(DrainEvents(g.winObj), (std::vector<ULONG>{WMHI_MENUPICK | 0xF801, WMHI_MENUPICK | 0xF801,
                                                          WMHI_MENUPICK | 0xF800}));
    // 0xF860 would be item 3 of the first menu, which ends with item 2, the separator counted.
    EXPECT_EQ(ItemAddress(win, 0xF860), nullptr);
    WM_Close(g.winObj);
    EXPECT_EQ(ItemAddress(win, 0xF801), nullptr) << "a closed window has no menu strip";
}

TEST(Toolkit, ListBrowserReadsReferenceCellsWhenDrawn) {
    Gadgets g;
    char texts[3][8] = {"alpha", "beta", "gamma"};
    // The last id is the largest 32-bit value and must be shown unsigned, not as -1.
    ULONG ids[3] = {1, 2, 4294967295u};
    for (int i = 0; i < 3; ++i) {
        Node *row = AllocListBrowserNode(2, &ids[i]);
        // A reference cell keeps the address, not the value, so ids and texts must stay in place
        // for as long as the rows are shown.
        SetLBNodeNumberRef(row, 0, &ids[i], LBJ_RIGHT);
        SetLBNodeTextRef(row, 1, texts[i]);
        AddTail(&g.rows, row);
    }
    AttachListBrowser(g.list, nullptr, &g.rows, nullptr);
    Window *win = WM_Open(g.winObj);
    auto *tree = Find<QTreeView>(MainOf(win), "gadget-6");
    ASSERT_NE(tree, nullptr);
    QAbstractItemModel *model = tree->model();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QString("Id"));
    EXPECT_EQ(model->index(2, 0).data().toString(), QString("4294967295"));
    EXPECT_EQ(model->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
    // Changes the memory behind the cells without telling the browser. The model must give the new
    // values on the next read, so it may not cache them.
    std::strcpy(texts[1], "BETA");
    ids[0] = 7;
    EXPECT_EQ(model->index(1, 1).data().toString(), QString("BETA"));
    EXPECT_EQ(model->index(0, 0).data().toString(), QString("7"));

    // A copy cell keeps its own text.
    Node *second = GetSucc(GetHead(&g.rows));
    // Turns the same cell from a reference into a copy. The later change to texts[1] must no
    // longer reach it.
    ASSERT_TRUE(SetLBNodeTextCopy(second, 1, "kopie"));
    std::strcpy(texts[1], "neu");
    EXPECT_EQ(model->index(1, 1).data().toString(), QString("kopie"));

    EXPECT_EQ(tree->header()->sectionSize(0), 50);
    EXPECT_GE(tree->viewport()->height(), 8 * tree->sizeHintForRow(0)) << "at least 8 rows show";

    // Selection with scrolling, and the release kind of each click.
    Node *last = GetTail(&g.rows);
    SetListBrowserSelectedNode(g.list, win, last);
    EXPECT_EQ(GetListBrowserSelectedNode(g.list), last);
    SetSignal(0, WindowSigMask(g.winObj));
    const QRect r = tree->visualRect(model->index(0, 1));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(GetListBrowserSelectedNode(g.list), GetHead(&g.rows));
    std::vector<ULONG> rel;
    // The release kind belongs to the event just fetched, so it is read before the next call.
    // DrainEvents would lose it, which is why the loop is written out here.
    for (ULONG e; (e = WM_HandleInput(g.winObj)) != WMHI_LASTMSG;) {
        EXPECT_EQ(e, WMHI_GADGETUP | 6);
        rel.push_back(GetListBrowserRelEvent(g.list));
    }
    EXPECT_EQ(rel, (std::vector<ULONG>{LBRE_NORMAL, LBRE_DOUBLECLICK}));

    // Detached, the list shows nothing and reads no row.
    SetListBrowserLabels(g.list, win, LB_DETACHED);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(GetListBrowserSelectedNode(g.list), nullptr);
    while (Node *n = RemHead(&g.rows)) FreeListBrowserNode(n);
    AttachListBrowser(g.list, win, &g.rows, nullptr);
    EXPECT_EQ(model->rowCount(), 0);
    WM_Close(g.winObj);
}

namespace {
ULONG g_failWhat = 0;
// Makes the toolkit fail at exactly one kind of step, the one in g_failWhat, and lets the others
// through.
bool FailOne(ULONG what) { return what == g_failWhat; }
}  // namespace

TEST(Toolkit, FailuresDisposeWhatWasGiven) {
    // A layout with a missing child, and a window that cannot be made, take
    // the objects they were given with them (the leak checker watches).
    LayoutAttrs v;
    // The missing child sits between two good ones, so both the object before it and the one after
    // it have to be disposed of. A caller can thus nest the New calls and test only the final
    // result.
    EXPECT_EQ(NewLayout(v, {{NewButton(1, "a")}, {nullptr}, {NewString(2, "", 5)}}), nullptr);
    SetToolkitFailHook(FailOne);
    g_failWhat = TKFAIL_WINDOWOBJECT;
    WindowAttrs wa;
    wa.layout = NewLayout(v, {{NewButton(1, "a")}});
    EXPECT_EQ(NewWindowObject(wa), nullptr);
    g_failWhat = TKFAIL_OPENWINDOW;
    // A new layout is needed here, because the failed NewWindowObject disposed of the first one.
    wa.layout = NewLayout(v, {{NewButton(1, "a")}});
    Object *winObj = NewWindowObject(wa);
    ASSERT_NE(winObj, nullptr);
    EXPECT_EQ(WM_Open(winObj), nullptr);
    SetToolkitFailHook(nullptr);
    // A failed opening leaves the window object usable: the same object opens once the hook is
    // gone. It is then disposed of while still open, without WM_Close.
    EXPECT_NE(WM_Open(winObj), nullptr);
    DisposeObject(winObj);
}

TEST(Toolkit, IconifyShowsTheApplicationIconWhoseDoubleClickUniconifies) {
    struct Case {
        // Each coordinate stands alone: with NO_ICON_POSITION in x and 50 in y, only y is
        // prescribed and the desktop picks x.
        LONG x, y;
        bool placedX, placedY;
    } cases[] = {{120, 45, true, true}, {NO_ICON_POSITION, 50, false, true}, {NO_ICON_POSITION, NO_ICON_POSITION, false, false}};
    for (const Case &c : cases) {
        // Declared before the gadgets, so that it outlives the window object that was given its
        // address.
        DiskObject icon;
        icon.do_CurrentX = c.x;
        icon.do_CurrentY = c.y;
        Gadgets g(&icon);
        SetStringText(g.string, nullptr, "bleibt");
        Window *win = WM_Open(g.winObj);
        QMainWindow *top = MainOf(win);
        ASSERT_NE(top, nullptr);
        SetSignal(0, WindowSigMask(g.winObj));
        top->showMinimized();  // the window manager's minimise button
        EXPECT_EQ(DrainEvents(g.winObj), (std::vector<ULONG>{WMHI_ICONIFY}));
        // Minimising only queued WMHI_ICONIFY. It is this call by the program that closes the
        // window and puts up the icon.
        ASSERT_TRUE(WM_Iconify(g.winObj));
        EXPECT_FALSE(top->isVisible());
        EXPECT_EQ(WindowOf(g.winObj), nullptr);
        QWidget *appIcon = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "appicon" && w->isVisible()) appIcon = w;
        ASSERT_NE(appIcon, nullptr);
        EXPECT_EQ(appIcon->findChild<QLabel *>("appicon-title")->text(), QString("Tolkwerk"));
        if (c.placedX) {
            EXPECT_EQ(appIcon->x(), c.x);
        } else {
            EXPECT_NE(appIcon->x(), c.x) << "the desktop places it";
        }
        if (c.placedY) {
            EXPECT_EQ(appIcon->y(), c.y);
        }

        QTest::mouseDClick(appIcon, Qt::LeftButton);
        EXPECT_NE(PendingSignals() & (1u << g.port->mp_SigBit), 0u) << "the application port is signalled";
        EXPECT_EQ(DrainEvents(g.winObj), (std::vector<ULONG>{WMHI_UNICONIFY}));
        // The double click only reports WMHI_UNICONIFY; opening the window again is up to the
        // program. That call also takes the icon down, and the gadgets still hold their contents.
        ASSERT_NE(WM_Open(g.winObj), nullptr);
        EXPECT_FALSE(appIcon->isVisible());
        EXPECT_TRUE(top->isVisible());
        EXPECT_STREQ(GetStringText(g.string), "bleibt");
        WM_Close(g.winObj);
    }
}

TEST(Toolkit, WindowsReopenWhereTheyWere) {
    Gadgets g;
    SetWindowLeft(g.winObj, 30);
    SetWindowTop(g.winObj, 40);
    SetWindowInnerWidth(g.winObj, 500);
    SetWindowInnerHeight(g.winObj, 600);
    Window *win = WM_Open(g.winObj);
    EXPECT_EQ(win->LeftEdge, 30);
    EXPECT_EQ(win->TopEdge, 40);
    // The record's width and height include the borders, while the size was set for the inside, so
    // the borders are subtracted before comparing.
    EXPECT_EQ(win->Width - win->BorderLeft - win->BorderRight, 500);
    EXPECT_EQ(win->Height - win->BorderTop - win->BorderBottom, 600);
    MainOf(win)->move(60, 70);
    EXPECT_EQ(win->LeftEdge, 60) << "the record follows the window";
    WM_Close(g.winObj);
    win = WM_Open(g.winObj);
    // Closing keeps the last position, so the window comes back at 60, 70 and not at the 30, 40
    // set at the start. The record is fetched anew from WM_Open.
    EXPECT_EQ(win->LeftEdge, 60);
    EXPECT_EQ(win->TopEdge, 70);
    WM_Close(g.winObj);
}

// A window whose least size the screen cannot hold (a big scale factor, a
// small screen) opens inside the screen's free area all the same: a list
// gives up its rows first; what is still too large scrolls in the window.
TEST(Toolkit, AWindowLargerThanTheScreenOpensInsideIt) {
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char *name;
        // The sizes follow the screen so that each case is too large on any display. With 720
        // pixels free, the first asks for 72 rows, which at 16 pixels a row would need 1152.
        LONG listRows, blankHeight;
        bool scrolls;
    } cases[] = {
        {"a list of too many rows", avail.height() / 10, 10, false},
        {"a blank taller than the screen", 3, avail.height() + 200, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        List rows;
        NewList(&rows);
        ColumnInfo *columns = AllocLBColumnInfo(1);
        columns[0] = ColumnInfo{1, "Text", CIF_WEIGHTED};
        ListBrowserAttrs la;
        la.columnInfo = columns;
        la.labels = &rows;
        la.minVisible = c.listRows;
        Object *list = NewListBrowser(6, la);
        LayoutAttrs v;
        Object *layout = NewLayout(v, {{list}, {NewSpace(50, c.blankHeight), nullptr, true}, {NewButton(7, "_Ok")}});
        WindowAttrs wa;
        wa.title = "Probe";
        wa.layout = layout;
        Object *winObj = NewWindowObject(wa);
        ASSERT_NE(winObj, nullptr);
        SetWindowPosition(winObj, WPOS_CENTERSCREEN);
        Window *win = WM_Open(winObj);
        ASSERT_NE(win, nullptr);
        QMainWindow *m = MainOf(win);
        ASSERT_NE(m, nullptr);
        // Lets pending layout and resize events run, so that the geometry measured below is the
        // final one.
        QApplication::processEvents();
        EXPECT_GE(m->frameGeometry().top(), avail.top());
        EXPECT_LE(m->frameGeometry().bottom(), avail.bottom());
        EXPECT_LE(m->frameGeometry().width(), avail.width());
        auto *tree = m->findChild<QTreeView *>(QStringLiteral("gadget-6"));
        ASSERT_NE(tree, nullptr);
        if (!c.scrolls) {
            EXPECT_LT(tree->minimumHeight(), avail.height() / 2) << "the list gave up rows";
        }
        // The widget named "fit" is expected only where giving up rows is not enough. The blank
        // cannot shrink, so that case has to scroll.
        EXPECT_EQ(m->findChild<QWidget *>(QStringLiteral("fit")) != nullptr, c.scrolls);
        // The button stays reachable: inside the window, or in what scrolls.
        EXPECT_NE(m->findChild<QPushButton *>(QStringLiteral("gadget-7")), nullptr);
        WM_Close(winObj);
        DisposeObject(winObj);
        FreeLBColumnInfo(columns);
    }
}

TEST(Toolkit, RequesterNumbersItsButtonsAndEscapePicksTheLast) {
    struct Case {
        int click;  // index of the button to press, -1 for Escape
        LONG expected;
    } cases[] = {{0, 1}, {1, 2}, {2, 0}, {-1, 0}};
    for (const Case &c : cases) {
        QString title, body;
        // ToolkitRequester blocks until it is answered, so the answer is scheduled first and runs
        // inside the box's own event loop.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            body = box->text();
            if (c.click < 0)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->findChild<QPushButton *>(QString("requester-button-%1").arg(c.click))->click();
        });
        // Buttons count from 1 at the left, but the last one is 0, the same answer as Escape. The
        // literals are split after \xFC and \xDC because the letters b and e would otherwise be
        // read as more hex digits.
        EXPECT_EQ(ToolkitRequester(0, "<b>Datei</b> \xFC" "ber", "\xDC" "ber_schreiben|_Neu|_Abbrechen"), c.expected);
        EXPECT_EQ(title, QString("Tolkwerk"));
        EXPECT_EQ(body, QString::fromLatin1("<b>Datei</b> \xFC" "ber")) << "plain text, Latin-1";
    }
    QString label;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        label = box->findChild<QPushButton *>("requester-button-0")->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    // The only button is also the last one, so Return gives 0 here and not 1.
    EXPECT_EQ(ToolkitRequester(0, "x", "_Ok"), 0) << "a single button is 0";
    EXPECT_EQ(label, QString("&Ok"));
}

}  // namespace
