// The settings window: what it shows, what confirm, cancel and the break
// signal do to the record, that it never writes the file itself, and what
// happens when its window cannot be had.
#include "app/requester.h"
#include "app/textlookup.h"
#include "gui/globals.h"
#include "scenario_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <cstring>

using namespace tw::test;

namespace {

std::string RecordBytes()
{
    return std::string(reinterpret_cast<const char *>(gb_Prefs.GetData()), sizeof(PrefsData));
}

// Changes all six gadgets the way a user would: the drawer through its
// requester, the choosers by picking, the codeset by typing; then `leave`.
void ChangeEverything(QWidget *w, ScriptedFileRequester &files, const std::string &drawer, UWORD leave)
{
    files.choose(drawer);
    ClickGadget(w, PREFS_Path, "button");
    PickChooser(FindChooser(w, PREFS_Language), 8);
    PickChooser(FindChooser(w, PREFS_Version), 1);
    PickChooser(FindChooser(w, PREFS_WinPos), 2);
    PickChooser(FindChooser(w, PREFS_WinSize), 1);
    QLineEdit *codeset = FindLineEdit(w, PREFS_Codeset);
    codeset->clear();
    QTest::keyClicks(codeset, "106");
    // The drawer requester runs when the window handles the click; leave
    // only after the field shows its answer.
    std::string want = drawer;
    WhenTrue([want] { return want == GetFileDrawer(gb_Prefs.gadPath); }, [w, leave] { ClickGadget(w, leave); });
}

class PrefsWindowTest : public MainWindowTest {};

bool failOpen(ULONG what)
{
    return what == TKFAIL_OPENWINDOW;
}
bool failWindowObject(ULONG what)
{
    return what == TKFAIL_WINDOWOBJECT;
}

}  // namespace

TEST_F(PrefsWindowTest, AFreshRecordShowsTheEmptyDefaults)
{
    WhenShown(PrefsTitle(), [this](QWidget *w) {
        EXPECT_STREQ(GetFileDrawer(gb_Prefs.gadPath), "");
        EXPECT_EQ(FindChooser(w, PREFS_Language)->currentText(), QString());
        EXPECT_EQ(FindLineEdit(w, PREFS_Codeset)->text(), QString());
        EXPECT_EQ(FindChooser(w, PREFS_Version)->currentText(), Latin1(TX(STR_TX_VersionFromFile)));
        EXPECT_EQ(FindChooser(w, PREFS_WinPos)->currentText(), Latin1(TX(STR_TX_WinposCenter)));
        EXPECT_EQ(FindChooser(w, PREFS_WinSize)->currentText(), Latin1(TX(STR_TX_WinsizeAuto)));
        // The drawer can only be chosen, not typed.
        EXPECT_TRUE(FindLineEdit(w, PREFS_Path)->isReadOnly());
        // The table's languages in the same order as the main window offers
        // them first (the settings keep the table's numbers).
        QComboBox *mine = FindChooser(w, PREFS_Language);
        QComboBox *main = FindChooser(FindOpenWindow("Tolkwerk"), GAD_Language);
        ASSERT_NE(main, nullptr);
        ASSERT_EQ(mine->count(), LANGUAGE_COUNT - 1);
        ASSERT_GT(main->count(), mine->count());
        for (int i = 0; i < mine->count(); i++)
            EXPECT_EQ(mine->itemText(i), main->itemText(i));
        // Its help tells where the settings are saved.
        QWidget *use = FindGadget(w, PREFS_Use);
        ASSERT_NE(use, nullptr);
        EXPECT_EQ(use->toolTip(), Latin1(TX(STR_TX_PrefsFileHint)).replace("%s", Latin1(work("Tolkwerk.prefs").c_str())));
        ClickGadget(w, PREFS_Cancel);
    });
    EXPECT_FALSE(gb_Prefs.runPrefs());
}

TEST_F(PrefsWindowTest, CancelKeepsTheRecordAndConfirmTakesAllSix)
{
    ScriptedFileRequester files;
    const std::string before = RecordBytes();
    WhenShown(PrefsTitle(), [&](QWidget *w) {
        ChangeEverything(w, files, workDir(), PREFS_Cancel);
    });
    EXPECT_FALSE(gb_Prefs.runPrefs());
    EXPECT_EQ(RecordBytes(), before);
    ASSERT_EQ(files.asked().size(), 1u);
    EXPECT_TRUE(files.asked()[0].drawersOnly);
    EXPECT_TRUE(files.asked()[0].rejectIcons);
    EXPECT_FALSE(files.asked()[0].saveMode);
    EXPECT_EQ(files.asked()[0].title, TX(STR_TX_Gad_Path));

    WhenShown(PrefsTitle(), [&](QWidget *w) {
        ChangeEverything(w, files, workDir(), PREFS_Use);
    });
    EXPECT_TRUE(gb_Prefs.runPrefs());
    const PrefsData *d = gb_Prefs.GetData();
    EXPECT_EQ(std::string(d->defaultPath), workDir());
    EXPECT_EQ(d->defaultLanguage, 8u);
    EXPECT_STREQ(d->defaultCodeset, "106");
    EXPECT_EQ(d->versionMode, ULONG(VERSION_auto));
    EXPECT_EQ(d->winPos, ULONG(WINPOS_save));
    EXPECT_EQ(d->winSize, ULONG(WINSIZE_save));
    // Header and geometry are not the window's business.
    EXPECT_EQ(RecordBytes().substr(0, 20), before.substr(0, 20));
    EXPECT_EQ(RecordBytes().substr(368), before.substr(368));

    // The file is written when the main window closes, not now; a new
    // project in this run keeps the defaults it had.
    EXPECT_FALSE(FileExists(work("Tolkwerk.prefs")));
    EXPECT_STREQ(gb_Cat.codeset, "");

    // Reopening shows what was taken over.
    WhenShown(PrefsTitle(), [&](QWidget *w) {
        EXPECT_EQ(FindChooser(w, PREFS_Language)->currentText(), Latin1("german"));
        EXPECT_EQ(FindLineEdit(w, PREFS_Codeset)->text(), Latin1("106"));
        EXPECT_EQ(FindChooser(w, PREFS_WinPos)->currentText(), Latin1(TX(STR_TX_WinposSave)));
        ClickGadget(w, PREFS_Cancel);
    });
    EXPECT_FALSE(gb_Prefs.runPrefs());

    gb_GUI.CloseWin(false);
    std::string file = ReadFile(work("Tolkwerk.prefs"));
    ASSERT_EQ(file.size(), 384u);
    EXPECT_EQ(file.substr(324, 4), std::string("106\0", 4));
}

TEST_F(PrefsWindowTest, BreakSignalConfirmsAndEscapeDoesNothing)
{
    WhenShown(PrefsTitle(), [](QWidget *w) {
        QLineEdit *codeset = FindLineEdit(w, PREFS_Codeset);
        QTest::keyClicks(codeset, "4");
        QTest::keyClick(codeset, Qt::Key_Escape);
        QTest::keyClick(w, Qt::Key_Escape);
        // Escape left the dialog running: only the break ends it now.
        QTest::qWait(50);
        EXPECT_NE(FindOpenWindow(PrefsTitle()), nullptr);
        Signal(SIGBREAKF_CTRL_C);
    });
    EXPECT_TRUE(gb_Prefs.runPrefs());
    EXPECT_STREQ(gb_Prefs.GetData()->defaultCodeset, "4");
    EXPECT_EQ(gb_Prefs.win, nullptr);
}

TEST_F(PrefsWindowTest, AWindowThatCannotBeHadIsReportedAndGivesFalse)
{
    const std::string message = TX(STR_TX_Err_PrefsCantCreated);
    for (bool rebuild : {false, true}) {
        SCOPED_TRACE(rebuild ? "window object cannot be made" : "window does not open");
        if (rebuild)
            gb_Prefs.DestroyAllWinObjects();
        const std::string before = RecordBytes();
        ScriptedRequester req;
        SetToolkitFailHook(rebuild ? failWindowObject : failOpen);
        bool result = gb_Prefs.runPrefs();
        SetToolkitFailHook(nullptr);
        EXPECT_FALSE(result);
        ASSERT_EQ(req.count(), 1u);
        EXPECT_EQ(req.last().kind, ULONG(REQ_KIND_FAILURE));
        EXPECT_EQ(req.last().body, message);
        EXPECT_EQ(RecordBytes(), before);
    }
    WhenShown(PrefsTitle(), [](QWidget *w) { ClickGadget(w, PREFS_Use); });
    EXPECT_TRUE(gb_Prefs.runPrefs());
}
