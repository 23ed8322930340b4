// The main window as it is built: gadgets, labels, IDs, limits, the three
// framed groups, the list's columns, the menu strip, the titles, the
// application icon's place and the requesters of a failed build.
#include "app/requester.h"
#include "app/toolkit.h"
#include "gui/globals.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "scenario_support.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "app/textlookup.h"
#include "platform/icon.h"
#include "platform/locale.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace tw::mainwin {

using namespace tw::test;
namespace {

// Builds the main window, in most tests with CreateAllWinObjects alone, and compares the widgets
// and gb_GUI's fields with tables of expected values; only the test of failed builds goes through
// rungui. The program's texts are Latin-1 bytes, so expected strings are converted with fromLatin1
// before they are compared with Qt's. Building does not show the window, so tests that measure
// positions or sizes call WM_Open first. Catalog, debug flags and requester backend are
// process-wide, and the tests that change them set them back themselves.
QString L1(const char *s) { return QString::fromLatin1(s); }

// The label in front of a gadget: the one whose buddy is the gadget or its text part.
QString LabelOf(QWidget *gadget) {
    if (!gadget) return "<none>";
    // The name and path gadgets are containers with a line edit inside, and a label may have that
    // inner edit as its buddy instead of the container.
    QWidget *text = gadget->findChild<QLineEdit *>();
    // The label stands beside the gadget and is not its child, so the whole window is searched.
    for (QLabel *l : gadget->window()->findChildren<QLabel *>())
        if (l->buddy() == gadget || (text && l->buddy() == text)) return l->text();
    return "<none>";
}

class MainWindowBuild : public MainWindowTest {
protected:
    // Starts with the window closed, because building it is what the tests here examine.
    MainWindowBuild() : MainWindowTest(Start::Closed) {}
};

TEST_F(MainWindowBuild, GadgetsCarryTheirIdsKindsLabelsAndLimits) {
    ASSERT_TRUE(gb_GUI.CreateAllWinObjects());
    // The kind is compared with the exact class name, not by inheritance: "QWidget" therefore
    // means a plain container, which a line edit or a button would not satisfy.
    struct Row {
        UWORD id;
        const char *kind;
        const char *label;  // the label in front, or the button's text
    } rows[] = {
        {GAD_Name, "QWidget", "Catalog-Name:"},
        {GAD_Path, "QWidget", "Basis-Verzeichnis"},
        {GAD_Version, "QLineEdit", "Version:"},
        {GAD_Language, "QComboBox", "Language:"},
        {GAD_Codeset, "QLineEdit", "Codeset:"},
        {GAD_List, "QTreeView", "<none>"},
        {GAD_CatEdit, "QPushButton", "&Bearbeiten"},
        {GAD_CatNew, "QPushButton", "&Neuer Eintrag"},
        {GAD_CatDel, "QPushButton", "Eintrag &l\xF6schen"},
        {GAD_ReadCD, "QPushButton", "Lesen CD"},
        {GAD_ReadCT, "QPushButton", "Lesen CT"},
        {GAD_ReadCatalog, "QPushButton", "Lesen Catalog"},
        {GAD_WriteCD, "QPushButton", "Schreiben CD"},
        {GAD_WriteCT, "QPushButton", "Schreiben CT"},
        {GAD_WriteCatalog, "QPushButton", "Schreiben Catalog"},
    };
    for (const Row &r : rows) {
        QWidget *g = Gadget(r.id);
        ASSERT_NE(g, nullptr) << r.id;
        EXPECT_STREQ(g->metaObject()->className(), r.kind) << r.id;
        auto *button = qobject_cast<QPushButton *>(g);
        // A button carries its own text, while the other kinds are found by the label in front of
        // them.
        EXPECT_EQ(button ? button->text() : LabelOf(g), L1(r.label)) << r.id;
        EXPECT_NE(gb_GUI.gadgets[r.id], nullptr) << r.id;
    }
    EXPECT_EQ(Gadget<QLineEdit>(GAD_Version)->maxLength(), 50);
    EXPECT_EQ(Gadget<QLineEdit>(GAD_Codeset)->maxLength(), 30);
    EXPECT_TRUE(Gadget<QLineEdit>(GAD_Path, "text")->isReadOnly()) << "the base directory is chosen, not typed";
    EXPECT_FALSE(Gadget<QLineEdit>(GAD_Name, "text")->isReadOnly());
    auto *language = Gadget<QComboBox>(GAD_Language);
    // The table, then the names the locale system files catalogs under.
    ASSERT_EQ(language->count(), 37);
    EXPECT_EQ(language->itemText(0), QString());
    // The settings store the language as a number in this list, 8 for german, so entries may be
    // added at the end but not moved.
    EXPECT_EQ(language->itemText(8), QString("german"));
    EXPECT_EQ(language->itemText(18), QString("turkish"));
    EXPECT_EQ(language->itemText(19), QString::fromLatin1("catal\340"));
    EXPECT_EQ(language->itemText(21), QString("deutsch"));
    EXPECT_EQ(language->itemText(29), QString("polski"));
    EXPECT_EQ(language->currentIndex(), 0);
}

TEST_F(MainWindowBuild, ThreeFramedGroupsInOrderWithTheirRows) {
    ASSERT_TRUE(gb_GUI.CreateAllWinObjects());
    // Opened so that the layout has assigned real positions; before that the comparisons of x and
    // y below would mean nothing.
    ASSERT_NE(WM_Open(gb_GUI.getWinObj()), nullptr);
    QList<QGroupBox *> groups = Main()->centralWidget()->findChildren<QGroupBox *>();
    ASSERT_EQ(groups.size(), 3);
    // findChildren follows the object tree, not the screen, so the groups are sorted from top to
    // bottom before their titles are compared.
    std::sort(groups.begin(), groups.end(), [](QGroupBox *a, QGroupBox *b) { return a->y() < b->y(); });
    EXPECT_EQ(groups[0]->title(), QString("Projekt Informationen"));
    EXPECT_EQ(groups[1]->title(), QString("Aktionen"));
    EXPECT_EQ(groups[2]->title(), QString("Catalog Texte"));

    // Positions are mapped to the main window, since a widget's own x and y are relative to its
    // parent and cannot be compared across containers.
    auto y = [](UWORD id) { return Gadget(id)->mapTo(Main(), QPoint(0, 0)).y(); };
    auto x = [](UWORD id) { return Gadget(id)->mapTo(Main(), QPoint(0, 0)).x(); };
    // The version field is the last row of the project group.
    const UWORD order[] = {GAD_Name, GAD_Path, GAD_Language, GAD_Codeset, GAD_Version};
    for (int i = 0; i + 1 < 5; ++i) EXPECT_LT(y(order[i]), y(order[i + 1])) << order[i];
    for (UWORD id : order) EXPECT_TRUE(groups[0]->isAncestorOf(Gadget(id))) << id;
    // Three columns, each reading above writing.
    const UWORD columns[3][2] = {{GAD_ReadCD, GAD_WriteCD}, {GAD_ReadCT, GAD_WriteCT},
                                 {GAD_ReadCatalog, GAD_WriteCatalog}};
    for (int c = 0; c < 3; ++c) {
        // Within a column reading stands above writing at the same x, and the read buttons' x
        // grows from one column to the next.
        EXPECT_LT(y(columns[c][0]), y(columns[c][1]));
        EXPECT_EQ(x(columns[c][0]), x(columns[c][1]));
        if (c) {
            EXPECT_LT(x(columns[c - 1][0]), x(columns[c][0]));
        }
        EXPECT_TRUE(groups[1]->isAncestorOf(Gadget(columns[c][0])));
    }
    // The list above its three buttons, which sit in one row.
    EXPECT_TRUE(groups[2]->isAncestorOf(Gadget(GAD_List)));
    EXPECT_LT(y(GAD_List), y(GAD_CatEdit));
    EXPECT_EQ(y(GAD_CatEdit), y(GAD_CatNew));
    EXPECT_EQ(y(GAD_CatNew), y(GAD_CatDel));
    EXPECT_LT(x(GAD_CatEdit), x(GAD_CatNew));
    EXPECT_LT(x(GAD_CatNew), x(GAD_CatDel));

    // Extra height goes to the list only.
    const int groupHeight = groups[0]->height(), listHeight = Gadget(GAD_List)->height();
    // The heights were taken just before, so the checks below compare the same window before and
    // after it grows by 200.
    Main()->resize(Main()->width() + 200, Main()->height() + 200);
    QApplication::processEvents();
    EXPECT_EQ(groups[0]->height(), groupHeight);
    // The list must take more than 150 of the 200 extra pixels, which leaves some room for
    // rounding while the first group stays exactly as high as it was.
    EXPECT_GT(Gadget(GAD_List)->height(), listHeight + 150);
}

TEST_F(MainWindowBuild, ListColumnsIdFixedTheRestByWeight) {
    ASSERT_TRUE(gb_GUI.CreateAllWinObjects());
    ASSERT_NE(WM_Open(gb_GUI.getWinObj()), nullptr);
    auto *tree = Gadget<QTreeView>(GAD_List);
    ASSERT_NE(tree, nullptr);
    // The literal is split after \xDC because a hex escape takes in all hex digits that follow:
    // the b and e of the word would become part of it. The same split appears in other texts
    // below.
    const char *titles[] = {"Id", "Label", "Text", "\xDC" "bersetzt"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tree->model()->headerData(i, Qt::Horizontal).toString(), L1(titles[i]));
    // The rule is checked at the natural width and again 300 pixels wider, to show that the
    // columns follow a resize.
    for (int width : {0, 300}) {
        Main()->resize(Main()->width() + width, Main()->height());
        QApplication::processEvents();
        QHeaderView *h = tree->header();
        EXPECT_EQ(h->sectionSize(0), 50);
        // The state's signs: fixed as well, and shown first.
        EXPECT_EQ(h->sectionSize(LIST_STATE_COLUMN), 58);
        // The state column keeps its own number in the model and is only displayed in first place,
        // so code that uses column numbers must not go by what is seen on the screen.
        EXPECT_EQ(h->visualIndex(LIST_STATE_COLUMN), 0);
        // What the two fixed columns leave is shared out as 20, 35 and 40 parts of 95. With a
        // viewport of 583 pixels the rest is 475, giving 100, 175 and 200. The tolerance of 2
        // covers rounding to whole pixels.
        const double rest = tree->viewport()->width() - 50 - 58;
        const int weights[] = {20, 35, 40};
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(h->sectionSize(i + 1), rest * weights[i] / 95.0, 2.0) << i;
    }
    // Eight rows fit at the natural size.
    gb_Cat.CreateEntry(1, 0, 0, "A", "a", "");
    // The list needs a row before it can be measured: for an empty model sizeHintForRow(0) is -1,
    // and the comparison below would hold for any height.
    gb_GUI.AktualisiereListe();
    EXPECT_GE(tree->viewport()->height(), 8 * tree->sizeHintForRow(0));
    // With uniform heights the hint of the first row stands for all eight in the check above.
    EXPECT_TRUE(tree->uniformRowHeights());
    EXPECT_EQ(tree->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(MainWindowBuild, MenuStripNumbersLabelsAndShortcuts) {
    ASSERT_TRUE(gb_GUI.CreateAllWinObjects());
    QList<QMenu *> menus;
    for (QAction *a : Main()->menuBar()->actions()) menus.push_back(a->menu());
    ASSERT_EQ(menus.size(), 4);
    EXPECT_EQ(menus[0]->title(), QString("Projekt"));
    EXPECT_EQ(menus[1]->title(), QString("Aktionen"));
    EXPECT_EQ(menus[2]->title(), QString("Einstellungen"));
    EXPECT_EQ(menus[3]->title(), QString("Bearbeiten"));
    // The numbers follow Intuition's packing: the low five bits are the menu, the next six the
    // item. 0xF861 is menu 1, item 3. Separator bars use up a number as well, which is why 0xF841
    // is absent between 0xF821 and 0xF861: item 2 of that menu is a bar.
    struct Item {
        UWORD number;
        const char *label, *shortcut;
    } items[] = {
        {0xF800, "Neu ...", "Ctrl+N"},
        {0xF840, "\xDC" "ber ...", "Ctrl+?"},
        {0xF880, "Beenden", "Ctrl+Q"},
        {0xF801, "Pr\xFC" "fen Texte", "Ctrl+P"},
        {0xF821, "Fehlende Texte \xFC" "bersetzen", ""},
        {0xF861, "Lesen CD", "Ctrl+D"},
        {0xF881, "Lesen CT", "Ctrl+T"},
        {0xF8A1, "Lesen Catalog", "Ctrl+C"},
        {0xF8C1, "Schreiben CD", ""},
        {0xF8E1, "Schreiben CT", ""},
        {0xF901, "Schreiben Catalog", "Ctrl+W"},
        {0xF802, "Hinweise anzeigen ?", ""},
        {0xF822, "Einstellungen ...", ""},
        // Any file: behind the items of the fixed names, whose numbers stay.
        {MENU_Open, "\xD6" "ffnen ...", "Ctrl+O"},
        {MENU_Recent, "Zuletzt ge\xF6" "ffnet", ""},
        {MENU_Save, "Speichern", "Ctrl+S"},
        {MENU_SaveTransAs, "\xDC" "bersetzung speichern unter ...", ""},
        {MENU_SaveCatalogAs, "Catalog speichern unter ...", ""},
        // Working through the entries, in a menu after the fixed ones.
        {MENU_Suggestion1, "Vorschlag 1 \xFC" "bernehmen", "Ctrl+1"},
        {MENU_Suggestion2, "Vorschlag 2 \xFC" "bernehmen", "Ctrl+2"},
        {MENU_Suggestion3, "Vorschlag 3 \xFC" "bernehmen", "Ctrl+3"},
        {MENU_PreTranslate, "Vor\xFC" "bersetzen aus dem Ged\xE4" "chtnis", ""},
        {MENU_NextOpen, "N\xE4" "chster offener Eintrag", "Ctrl+Shift+Down"},
        {MENU_PreviousOpen, "Vorheriger offener Eintrag", "Ctrl+Shift+Up"},
        {MENU_CopySource, "Originaltext \xFC" "bernehmen", "Ctrl+B"},
        {MENU_EditNote, "Notiz f\xFC" "r \xDC" "bersetzer...", "Ctrl+M"},
        {MENU_Undo, "R\xFC" "ckg\xE4" "ngig", "Ctrl+Z"},
        {MENU_Redo, "Wiederherstellen", "Ctrl+Shift+Z"},
    };
    int count = 0;
    for (QMenu *m : menus)
        for (QAction *a : m->actions()) count += a->isSeparator() ? 0 : 1;
    // Equals the number of rows in the table, so an item added to the menus fails here until it is
    // listed too. A submenu counts as one item, without its contents.
    EXPECT_EQ(count, 28);
    for (const Item &i : items) {
        QAction *a = MenuAction(i.number);
        ASSERT_NE(a, nullptr) << std::hex << i.number;
        EXPECT_EQ(a->text(), L1(i.label));
        // An empty string gives an empty key sequence, so these rows also prove that the item has
        // no shortcut.
        EXPECT_EQ(a->shortcut(), QKeySequence(QString(i.shortcut))) << i.label;
        EXPECT_EQ(a->isCheckable(), i.number == 0xF802);
    }
    EXPECT_TRUE(MenuAction(0xF802)->isChecked());
    // The end marker has no label, and a bar's label is a marker value and not a string. Both must
    // be ruled out before strcmp may follow the pointer.
    const NewMenu *hint = std::find_if(std::begin(gb_GUI.menu), std::end(gb_GUI.menu), [](const NewMenu &m) {
        return m.nm_Label && m.nm_Label != NM_BARLABEL && std::strcmp(m.nm_Label, "Hinweise anzeigen ?") == 0;
    });
    ASSERT_NE(hint, std::end(gb_GUI.menu));
    // 0x0100 + 0x0008 + 0x0001 are Intuition's CHECKED, MENUTOGGLE and CHECKIT, matching the
    // action that is checkable and starts out checked.
    EXPECT_EQ(hint->nm_Flags, 0x0109);
    EXPECT_EQ(MenuAction(MENU_Recent)->menu()->actions().size(), RECENT_MAX) << "one place per recent file";
    EXPECT_EQ(menus[0]->actions().size(), 5) << "two bars in the first menu";
    EXPECT_TRUE(menus[1]->actions()[2]->isSeparator());
}

// A catalog of the program's own texts with these strings.
std::string CatalogBytes(std::initializer_list<std::pair<ULONG, std::string>> strings) {
    // Catalog files are big-endian whatever the machine: 1102 is 0x044E and becomes the bytes 00
    // 00 04 4E.
    auto be = [](ULONG v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    std::string strs;
    for (const auto &[id, text] : strings) {
        // The length field gives the text without its padding. The 9 bytes of the first string
        // below make 4 + 4 + 9 = 17, which is then filled with zeros to 20 so that the next entry
        // starts on a multiple of four.
        strs += be(id) + be(ULONG(text.size())) + text;
        while (strs.size() % 4) strs += '\0';
    }
    // The outer length counts everything after itself: the type CTLG, the STRS header and the
    // strings.
    const std::string body = "CTLG" + std::string("STRS") + be(ULONG(strs.size())) + strs;
    return "FORM" + be(ULONG(body.size())) + body;
}

TEST_F(MainWindowBuild, ABlankInATranslatedShortcutPlace) {
    using namespace std::string_literals;
    // Shortcut and label share one text, separated by a zero byte. The s suffix keeps the bytes
    // after that zero; as plain C strings both would end after the blank.
    const std::string bytes = CatalogBytes({{1102, " \0Neu ..."s}, {1106, " \0Pr\xFC" "fen Texte"s}});
    gb_Catalog = OpenCatalogBytes(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), 0);
    ASSERT_NE(gb_Catalog, nullptr);
    // The result is kept and checked only after the catalog is closed. An ASSERT here would leave
    // the test with gb_Catalog still set for those that follow.
    const bool built = gb_GUI.CreateAllWinObjects();
    CloseCatalog(gb_Catalog);
    gb_Catalog = nullptr;
    ASSERT_TRUE(built);
    // The first menu always takes the first character, the others never a blank.
    EXPECT_EQ(MenuAction(MENU_New)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Space));
    // The blank gives no shortcut here, yet the label must still begin after the zero byte, just
    // as with a real shortcut character.
    EXPECT_EQ(MenuAction(MENU_CheckTexts)->shortcut(), QKeySequence());
    EXPECT_EQ(MenuAction(MENU_CheckTexts)->text(), L1("Pr\xFC" "fen Texte"));
}

TEST_F(MainWindowBuild, TitlesAndGadgetHelp) {
    ASSERT_TRUE(gb_GUI.CreateAllWinObjects());
    EXPECT_EQ(Main()->windowTitle(), QString("Tolkwerk"));
    auto *status = Main()->findChild<QLabel *>("screentitle");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), L1(VersionTitle()));
    // The same title from a second source: the version string from its eighth character on.
    EXPECT_EQ(status->text(), L1(version + 7));
    EXPECT_TRUE(GetWindowGadgetHelp(gb_GUI.getWinObj()));
    EXPECT_EQ(gb_GUI.hints[0].hi_GadgetID, -1);
    EXPECT_NE(gb_GUI.appPort, nullptr);
    EXPECT_EQ(gb_GUI.getWin(), nullptr) << "building does not open the window";
}

// The requester backend is a plain function and cannot capture a local, so it passes its finding
// on through this variable.
bool g_busyDuring = false;
LONG RecordBusy(ULONG, const char *, const char *) {
    // Read while the requester is being answered, since the window is released again before
    // DisplayRequester returns.
    g_busyDuring = GetWindowBusy(gb_GUI.getWinObj());
    return 0;
}

TEST_F(MainWindowBuild, TheMainWindowIsBusyWhileARequesterIsOpen) {
    ASSERT_TRUE(gb_GUI.CreateAllWinObjects());
    // The backend in place is remembered and put back right after the one call, so that later
    // requests reach it again.
    const RequesterBackend saved = GetRequesterBackend();
    SetRequesterBackend(RecordBusy);
    DisplayRequester(REQ_KIND_INFO, "x", "_Ok");
    SetRequesterBackend(saved);
    EXPECT_TRUE(g_busyDuring);
    EXPECT_FALSE(GetWindowBusy(gb_GUI.getWinObj()));
    EXPECT_EQ(Main()->cursor().shape(), Qt::ArrowCursor);
}

ULONG g_fail = 0;
// As a hook this makes just the chosen step fail and lets the others succeed.
bool Fail(ULONG what) { return what == g_fail; }

// Lets one step of the build fail at a time and runs the window. Each of the three failures must
// give result 1, exactly one message with a single button, and leave no window object or
// application port behind, however far the build had come.
TEST_F(MainWindowBuild, AFailedBuildSaysSoAndEndsTheRunWithOne) {
    struct Case {
        ULONG fail;
        const char *body;
    } cases[] = {
        {TKFAIL_LAYOUT, "GUI kann nicht erstellt werden !"},
        {TKFAIL_WINDOWOBJECT, "Fenster kann nicht erstellt werden !"},
        // A window object whose window will not open cannot be waited on.
        {TKFAIL_OPENWINDOW, "Fenster kann nicht erstellt werden !"},
    };
    for (const Case &c : cases) {
        // Emptied in each pass, so that the count of 1 below belongs to this failure alone.
        requester.clear();
        g_fail = c.fail;
        SetToolkitFailHook(Fail);
        EXPECT_EQ(gb_GUI.rungui(), 1) << c.body;
        SetToolkitFailHook(nullptr);
        ASSERT_EQ(requester.count(), 1u) << c.body;
        EXPECT_EQ(requester.last().body, c.body);
        EXPECT_EQ(requester.last().buttons, "_Programmende");
        EXPECT_EQ(requester.last().kind, REQ_KIND_FAILURE);
        EXPECT_EQ(gb_GUI.getWinObj(), nullptr);
        EXPECT_EQ(gb_GUI.appPort, nullptr);
        EXPECT_FALSE(FileExists(dir_.file("Tolkwerk.prefs"))) << "nothing was open, nothing is saved";
    }
    // Without an application port there is only no iconify.
    g_fail = TKFAIL_MSGPORT;
    SetToolkitFailHook(Fail);
    EXPECT_TRUE(gb_GUI.CreateAllWinObjects());
    EXPECT_EQ(gb_GUI.appPort, nullptr);
    // The one request still counted is that of the last case in the loop, so this build has added
    // none.
    EXPECT_EQ(requester.count(), 1u) << "and no message";
}

TEST_F(MainWindowBuild, ApplicationIconPlacedByTooltypeOrByTheDesktop) {
    // Gives the icon file a position of its own, 300,310, so that the last case has something to
    // discard.
    ASSERT_TRUE(WriteFile(dir_.file("Tolkwerk.info"), "@POSITION 300,310\nDEBUG=GUI\n"));
    // A tooltype value above 0 is used; 0 or -1 leaves that axis to the desktop, separately for x
    // and y: 0,50 gives no x but y 50. With -1,-1 the position 300,310 from the icon file appears
    // in the trace, but the icon does not get it.
    struct Case {
        LONG tooltypeX, tooltypeY;
        LONG iconX, iconY;
        const char *trace;
    } cases[] = {
        {120, 45, 120, 45, "use appicon pos from tooltype: 120 , 45\n"},
        {0, 50, NO_ICON_POSITION, 50, "use appicon pos from tooltype: 0 , 50\n"},
        {-1, -1, NO_ICON_POSITION, NO_ICON_POSITION, "overwrite appicon pos from icon file: 300 , 310\n"},
    };
    for (const Case &c : cases) {
        gb_AppIconPosX = c.tooltypeX;
        gb_AppIconPosY = c.tooltypeY;
        gb_Debug = DEBUG_GUI;
        // Output is captured only around the build and compared as a whole, so any further debug
        // line would fail the test too.
        CaptureFd out(1);
        ASSERT_TRUE(gb_GUI.CreateAllWinObjects());
        gb_Debug = 0;
        EXPECT_EQ(out.finish(), c.trace);
        ASSERT_NE(gb_GUI.appIcon, nullptr);
        EXPECT_EQ(gb_GUI.appIcon->do_CurrentX, c.iconX);
        EXPECT_EQ(gb_GUI.appIcon->do_CurrentY, c.iconY);
        // Taken down in each pass, so that the next one creates a new icon from its own values.
        gb_GUI.DestroyAllWinObjects();
    }
    // Back to -1, the value for "no tooltype", because these globals outlive the test.
    gb_AppIconPosX = gb_AppIconPosY = -1;
}

}  // namespace
}  // namespace tw::mainwin
