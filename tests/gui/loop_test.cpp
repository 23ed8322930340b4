// The main window's run: how it ends and what it saves, where it opens, the
// settings' defaults on the first opening, iconify and back, and real clicks
// travelling through the wait into the window's event handling.
#include "app/requester.h"
#include "app/toolkit.h"
#include "gui/globals.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "scenario_support.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/textlookup.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <csignal>
#include <cstdio>

namespace tw::mainwin {

using namespace tw::test;
namespace {

// Runs the main window from opening to end and acts on it only from callbacks handed to Run, since
// Run returns only when the window's loop has ended. A test first sets up gb_Prefs or gb_Cat, then
// copies what it sees into locals from within the run, and afterwards compares these with the
// result, the settings file and the project. The callback must end the run itself, in most tests
// with Main()->close(). Anything that happens only after the loop has gone round again, such as an
// icon appearing or a message, is awaited with When. Settings and project are global and outlive a
// run, so looping tests set them anew in each pass.
class MainWindowRun : public MainWindowTest {
protected:
    MainWindowRun() : MainWindowTest(Start::Closed) {}
};

// -2 marks "no window was open". It differs from -1, which PositionModes uses for a value that was
// not saved, so the two cannot be confused in a failed comparison.
struct Geometry {
    LONG left = -2, top = -2, width = -2, height = -2;
};

// Takes the position from the outer edge but the size without the borders. That is the measure
// resize() works in: after resize(640, 520) the width is 640 whatever the borders add. Without an
// open window the -2 values stay.
Geometry Current() {
    Geometry g;
    if (const Window *w = gb_GUI.getWin()) {
        g.left = w->LeftEdge;
        g.top = w->TopEdge;
        g.width = w->Width - w->BorderLeft - w->BorderRight;
        g.height = w->Height - w->BorderTop - w->BorderBottom;
    }
    return g;
}

TEST_F(MainWindowRun, EveryEndSavesTheGeometryAndReturnsZero) {
    // Four ways to end the run: the window system's close, the shortcut, the menu action and a
    // signal. SIGINT is raised in the test process itself, so the program's handler must be
    // installed by then, or the whole test binary would end here.
    struct End {
        const char *name;
        std::function<void()> act;
    } ends[] = {
        {"close gadget", [] { Main()->close(); }},
        {"Beenden",
         [] {
             // Qt delivers shortcuts only in the active window, so the key has to wait until the
             // window is active.
             ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
             QTest::keyClick(Main(), Qt::Key_Q, Qt::ControlModifier);
         }},
        {"menu Beenden", [] { MenuAction(MENU_Quit)->trigger(); }},
        {"Ctrl-C in the shell", [] { std::raise(SIGINT); }},
    };
    for (const End &e : ends) {
        // Removed before each run, so that the file read below can only come from this ending and
        // not from the one before.
        std::remove(dir_.file("Tolkwerk.prefs").c_str());
        Geometry seen;
        const BYTE result = Run([&] {
            Main()->move(33, 44);
            Main()->resize(640, 520);
            // The move and resize events must be handled before Current() reads the window's
            // fields.
            QApplication::processEvents();
            seen = Current();
            e.act();
        });
        EXPECT_EQ(result, 0) << e.name;
        EXPECT_EQ(gb_GUI.getWinObj(), nullptr) << e.name << ": torn down";
        const std::string file = ReadFile(dir_.file("Tolkwerk.prefs"));
        // Stops here on a wrong size, because the values checked below are the last 16 bytes: four
        // big-endian longs at 368, 372, 376 and 380, and 380 + 4 = 384.
        ASSERT_EQ(file.size(), 384u) << e.name;
        // Shows that the move and resize took effect. Without it, a window that ignored both could
        // still match its own saved values.
        EXPECT_EQ(seen.left, 33);
        EXPECT_EQ(seen.width, 640);
        EXPECT_EQ(LONG(BE32At(file, 368)), seen.left) << e.name;
        EXPECT_EQ(LONG(BE32At(file, 372)), seen.top) << e.name;
        EXPECT_EQ(LONG(BE32At(file, 376)), seen.width) << e.name;
        EXPECT_EQ(LONG(BE32At(file, 380)), seen.height) << e.name;
    }
    // Counted over all four endings together: none of them asked or reported anything.
    EXPECT_EQ(requester.count(), 0u);
}

TEST_F(MainWindowRun, PositionModes) {
    // The first two rows carry a saved geometry that must have no effect on their result. In the
    // saved rows -1 stands for a value that is missing, and it counts for that field alone.
    struct Mode {
        const char *name;
        ULONG winPos;
        LONG left, top, width, height;
    } modes[] = {
        {"centred", WINPOS_center, 40, 50, 777, 740},
        {"top left", WINPOS_lefttop, 40, 50, 777, 740},
        {"saved", WINPOS_save, 40, 50, 777, 740},
        {"saved without a width", WINPOS_save, 40, 50, -1, 740},
        {"saved without anything", WINPOS_save, -1, -1, -1, -1},
    };
    // Measured before the loop stores any geometry, so it can serve as the size the window takes
    // by itself.
    Geometry natural;
    ASSERT_EQ(Run([&] {
                  natural = Current();
                  Main()->close();
              }),
              0);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Mode &m : modes) {
        PrefsData *p = gb_Prefs.GetData();
        p->winPos = m.winPos;
        // Set in each pass, as closing the window saves the geometry it had. A -1 passes through
        // ULONG as 0xFFFFFFFF. The settings are then saved too, so that memory and file agree when
        // the window opens.
        gb_Prefs.setWinData(ULONG(m.left), ULONG(m.top), ULONG(m.width), ULONG(m.height));
        ASSERT_TRUE(gb_Prefs.Save());
        Geometry seen;
        QRect frame;
        Run([&] {
            seen = Current();
            frame = Main()->frameGeometry();
            Main()->close();
        });
        SCOPED_TRACE(m.name);
        switch (m.winPos) {
        case WINPOS_center:
            // Centring is measured on the frame with its decoration, not on the contents.
            // QRect::center() works in whole pixels, so 2 pixels of slack absorb the rounding.
            EXPECT_NEAR(frame.center().x(), screen.center().x(), 2);
            EXPECT_NEAR(frame.center().y(), screen.center().y(), 2);
            EXPECT_EQ(seen.width, natural.width);
            EXPECT_EQ(seen.height, natural.height);
            break;
        case WINPOS_lefttop:
            EXPECT_EQ(seen.left, screen.left());
            EXPECT_EQ(seen.top, screen.top());
            EXPECT_EQ(seen.width, natural.width) << "the saved size is not used";
            EXPECT_EQ(seen.height, natural.height);
            break;
        default:
            // With no saved position the test demands none; only the size is checked for that row.
            if (m.left != -1) {
                EXPECT_EQ(seen.left, m.left);
                EXPECT_EQ(seen.top, m.top);
            }
            // Width and height fall back separately: "saved without a width" expects the natural
            // width together with the saved height of 740.
            EXPECT_EQ(seen.width, m.width == -1 ? natural.width : m.width);
            EXPECT_EQ(seen.height, m.height == -1 ? natural.height : m.height);
        }
    }
}

// A damaged settings file or one from a larger screen: the window opens on
// the screen and no larger than it.
TEST_F(MainWindowRun, SavedGeometryBeyondTheScreenIsClamped) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The largest positive 32-bit value. Used for position and size at once, it also catches
    // clamping that adds the two in signed arithmetic and overflows.
    const ULONG huge = 0x7FFFFFFF;
    PrefsData *p = gb_Prefs.GetData();
    p->winPos = WINPOS_save;
    gb_Prefs.setWinData(huge, huge, huge, huge);
    ASSERT_TRUE(gb_Prefs.Save());
    Geometry seen;
    Run([&] {
        seen = Current();
        Main()->close();
    });
    EXPECT_LE(seen.width, screen.width());
    EXPECT_LE(seen.height, screen.height());
    EXPECT_GE(seen.left, screen.left());
    // QRect::right() is the last column inside the screen, so the strict comparison keeps at least
    // two columns of the window visible; the same holds for the rows below.
    EXPECT_LT(seen.left, screen.right());
    EXPECT_GE(seen.top, screen.top());
    EXPECT_LT(seen.top, screen.bottom());
}

TEST_F(MainWindowRun, TheFirstOpeningPutsTheSettingsDefaultsIntoFieldsAndProject) {
    // 8 is a language of the list, 0 its empty first entry, and 57 lies beyond its end. For 57 the
    // combo box shows no selection (-1), the project gets an empty language, and the gadget still
    // reports 57.
    struct Case {
        ULONG language;
        int chooser;
        const char *projectLanguage;
    } cases[] = {{8, 8, "german"}, {0, 0, ""}, {57, -1, ""}};
    for (const Case &c : cases) {
        PrefsData *p = gb_Prefs.GetData();
        Strlcpy(p->defaultPath, "basis/catalogs", sizeof p->defaultPath);
        Strlcpy(p->defaultCodeset, "ISO-8859-15", sizeof p->defaultCodeset);
        p->defaultLanguage = c.language;
        ASSERT_TRUE(gb_Prefs.Save());
        // Old values in the project show that the opening overwrites them rather than filling only
        // empty fields.
        gb_Cat.setDaten(nullptr, "vorher", "vorher");
        gb_Cat.restoreChanges(0);  // values as read: nothing to save at the close
        Run([&] {
            EXPECT_STREQ(GetFileDrawer(gb_GUI.gadgets[GAD_Path]), "basis/catalogs");
            // The path is checked twice, as the gadget's value and as the text on show, since the
            // two could drift apart.
            EXPECT_EQ(Gadget<QLineEdit>(GAD_Path, "text")->text(), QString("basis/catalogs"));
            EXPECT_EQ(Gadget<QComboBox>(GAD_Language)->currentIndex(), c.chooser);
            EXPECT_EQ(GetChooserSelected(gb_GUI.gadgets[GAD_Language]), LONG(c.language));
            EXPECT_EQ(Gadget<QLineEdit>(GAD_Codeset)->text(), QString("ISO-8859-15"));
            Main()->close();
        });
        // Read after the run has ended, so the values must also have survived the close.
        EXPECT_STREQ(gb_Cat.path, "basis/catalogs");
        EXPECT_STREQ(gb_Cat.language, c.projectLanguage) << c.language;
        EXPECT_STREQ(gb_Cat.codeset, "ISO-8859-15");
    }
}

TEST_F(MainWindowRun, ADefaultDirectoryTheProjectCannotHoldIsRefused) {
    // The slash and 118 letters make 119 characters, the longest path accepted. One more makes 120
    // and is refused, and the last case, 1 + 298 = 299, is far beyond the limit.
    const std::string longest = "/" + std::string(118, 'd');
    struct Case {
        std::string path;
        bool refused;
    } cases[] = {{longest, false}, {longest + "x", true}, {"/" + std::string(298, 'e'), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.size());
        Strlcpy(gb_Prefs.GetData()->defaultPath, c.path.c_str(), sizeof gb_Prefs.GetData()->defaultPath);
        ASSERT_TRUE(gb_Prefs.Save());
        // With a path already in the project, a refusal must be seen to empty it and not merely to
        // leave it alone.
        gb_Cat.setPath("vorher");
        requester.clear();
        std::string field;
        Run([&] {
            field = GetFileDrawer(gb_GUI.gadgets[GAD_Path]);
            Main()->close();
        });
        const std::string expected = c.refused ? "" : c.path;
        EXPECT_EQ(field, expected);
        EXPECT_EQ(std::string(gb_Cat.path), expected);
        if (c.refused) {
            ASSERT_EQ(requester.count(), 1u);
            char body[1024];
            // The expected message is built from the same text lookup the program uses, with the
            // refused path and the limit of 119 filled in.
            std::snprintf(body, sizeof body, TX(STR_TX_PathTooLong), c.path.c_str(), 119L);
            EXPECT_EQ(requester.last().body, body);
        } else {
            EXPECT_EQ(requester.count(), 0u);
        }
        // Comparing the whole path also shows that the 299 characters fitted into the settings and
        // were not cut by Strlcpy above.
        EXPECT_EQ(std::string(gb_Prefs.GetData()->defaultPath), c.path) << "the setting itself stays";
    }
}

// Looks for a visible top-level widget, so an icon that still exists but is hidden counts as gone.
// The iconify test relies on this after the return.
QWidget *AppIcon() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "appicon" && w->isVisible()) return w;
    return nullptr;
}

TEST_F(MainWindowRun, IconifyAndBackKeepTheFieldsAndSaveNothing) {
    // The checks sit in callbacks that might not be reached, for instance if the icon does not
    // appear. These flags make such a run fail.
    bool sawIcon = false, back = false;
    QString versionBack, nameBack;
    const BYTE result = Run([&] {
        QTest::keyClicks(Gadget<QLineEdit>(GAD_Version), "$VER: demo 1.2");
        QTest::keyClicks(Gadget<QLineEdit>(GAD_Name, "text"), "demo");
        Main()->showMinimized();  // the window manager's minimise button
        // The callback must return first, because the run's loop is what puts the icon in place of
        // the window. The same goes for the double click further down.
        When([] { return AppIcon() != nullptr; },
             [&] {
                 sawIcon = true;
                 EXPECT_EQ(gb_GUI.getWin(), nullptr);
                 EXPECT_FALSE(Main()->isVisible());
                 EXPECT_NE(gb_GUI.winSigMask, 0u) << "the mask still covers the application icon";
                 EXPECT_FALSE(FileExists(dir_.file("Tolkwerk.prefs"))) << "iconifying saves nothing";
                 EXPECT_EQ(AppIcon()->findChild<QLabel *>("appicon-title")->text(), QString("Tolkwerk"));
                 QTest::mouseDClick(AppIcon(), Qt::LeftButton);
                 When([] { return gb_GUI.getWin() != nullptr; },
                      [&] {
                          back = true;
                          EXPECT_TRUE(Main()->isVisible());
                          EXPECT_EQ(AppIcon(), nullptr);
                          versionBack = Gadget<QLineEdit>(GAD_Version)->text();
                          nameBack = Gadget<QLineEdit>(GAD_Name, "text")->text();
                          Main()->close();
                      });
             });
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(sawIcon);
    EXPECT_TRUE(back);
    EXPECT_EQ(versionBack, QString("$VER: demo 1.2"));
    EXPECT_EQ(nameBack, QString("demo"));
    EXPECT_TRUE(FileExists(dir_.file("Tolkwerk.prefs"))) << "the real close saves";
}

TEST_F(MainWindowRun, ARealClickTravelsThroughTheWaitToTheCommand) {
    // "Lesen CT" before any description was read is refused with a message:
    // only the whole path from the button to the command can show it.
    const BYTE result = Run([&] {
        // The click is only handed over here. The command runs later, from the window's wait, so
        // the close is held back until the requester has been called.
        QTest::mouseClick(Gadget<QPushButton>(GAD_ReadCT), Qt::LeftButton);
        When([&] { return requester.count() > 0; }, [] { Main()->close(); });
    });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(requester.count(), 1u);
    EXPECT_EQ(requester.last().body, "Es muss zuerst eine CD- oder Catalog-Datei geladen werden !");
}

TEST_F(MainWindowRun, TheTabKeyStateIsCarriedAndTheWindowIsNotRebuilt) {
    Object *built = nullptr;
    bool stillOpen = false;
    const BYTE result = Run([&] {
        built = gb_GUI.getWinObj();
        // Sent straight to the main window and not to the field with the focus, so the window's
        // own handling of the key is what gets tested.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
        QApplication::sendEvent(Main(), &tab);
        // The condition is met at once, but When looks only on its first timer tick. By then this
        // callback has returned and the loop has had its chance to react to the key.
        When([] { return true; },
             [&] {
                 QApplication::processEvents();
                 // The same object pointer together with an open window shows that it was neither
                 // closed nor built again.
                 stillOpen = gb_GUI.getWinObj() == built && gb_GUI.getWin() != nullptr;
                 Main()->close();
             });
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(stillOpen);
}

}  // namespace
}  // namespace tw::mainwin
