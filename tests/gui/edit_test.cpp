// The entry editor: what it gives back on confirm, cancel, Escape and the
// break signal, its read-only rules, its placement, and what happens when
// its window cannot be had.
#include "app/requester.h"
#include "app/textlookup.h"
#include "gui/globals.h"
#include "project/cat.h"
#include "scenario_support.h"

#include <QPlainTextEdit>
#include <QLineEdit>
#include <QTest>

#include <cstring>

using namespace tw::test;

namespace {

// Runs the global entry editor gb_Edit through whole calls of ChangeData and checks what each
// leaves behind. The user's part is set up beforehand with WhenShown or AnswerEditor, because
// ChangeData returns only after the editor has been left. Afterwards the tests look at the return
// value and at the record, often against a copy taken before the call. The editor keeps its window
// object from one call to the next, so the order of calls matters where a test is about building
// that object.
CatEntry MakeRecord(ULONG id, const char *label, UWORD minLen, UWORD maxLen, const char *text, const char *trans)
{
    CatEntry e{};
    e.id = id;
    Strlcpy(e.label, label, sizeof e.label);
    e.minLen = minLen;
    e.maxLen = maxLen;
    // Only the pointers are stored, so the strings must outlive the record; the label is copied
    // and cut to its array.
    e.text = text;
    e.translation = trans;
    return e;
}

// Compares texts by content, since an accepted record may point at other storage than before.
// Neither text may be null, as strcmp reads both.
bool SameRecord(const CatEntry &a, const CatEntry &b)
{
    return a.id == b.id && std::strcmp(a.label, b.label) == 0 && a.minLen == b.minLen && a.maxLen == b.maxLen &&
           std::strcmp(a.text, b.text) == 0 && std::strcmp(a.translation, b.translation) == 0;
}

// Each of these three hooks answers true for a single step, so the steps before it still run as
// usual.
bool failOpen(ULONG what)
{
    return what == TKFAIL_OPENWINDOW;
}
bool failWindowObject(ULONG what)
{
    return what == TKFAIL_WINDOWOBJECT;
}
bool failLayout(ULONG what)
{
    return what == TKFAIL_LAYOUT;
}

class EditorTest : public MainWindowTest {};

}  // namespace

TEST_F(EditorTest, ConfirmWithoutChangesGivesTheSameRecordBack)
{
    // Long texts, quotes and a byte above 0x7F would show any cutting, escaping or recoding on the
    // way through the gadgets. The text has 1003 characters although maxLen is 900, and it must
    // still come back whole.
    std::string label(31, 'L');
    std::string text(1003, 't');
    CatEntry rec = MakeRecord(4711, label.c_str(), 3, 900, text.c_str(), "Quit \"now\" \xe4");
    CatEntry before = rec;
    AnswerEditor(nullptr, true);
    EXPECT_TRUE(gb_Edit.ChangeData(&rec, false));
    EXPECT_TRUE(SameRecord(rec, before));
}

TEST_F(EditorTest, CancelButtonAndEscapeDiscardEverythingTyped)
{
    struct Case {
        const char *how;
        std::function<void(QWidget *)> leave;
    };
    const Case cases[] = {
        {"cancel button", [](QWidget *w) { ClickGadget(w, EDIT_Cancel); }},
        {"Escape", [](QWidget *w) { QTest::keyClick(FindTextEditor(w, EDIT_Trans), Qt::Key_Escape); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        CatEntry rec = MakeRecord(2, "MSG_QUIT", 0, 0, "Beenden", "");
        CatEntry before = rec;
        // Runs while ChangeData is waiting, so the captured references are still valid. Typing
        // goes into a multi-line and a single-line field, and both must be dropped.
        WhenShown(EditorTitle(), [&](QWidget *w) {
            QTest::keyClicks(FindTextEditor(w, EDIT_Trans), "Quit");
            QTest::keyClicks(FindLineEdit(w, EDIT_Label), "X");
            c.leave(w);
        });
        EXPECT_FALSE(gb_Edit.ChangeData(&rec, false));
        EXPECT_TRUE(SameRecord(rec, before));
        EXPECT_EQ(gb_Edit.win, nullptr);
    }
}

// The signal ends the editor without a click and counts as a confirmation: the result is true and
// the typed text reaches the record.
TEST_F(EditorTest, BreakSignalTakesOverWhatWasTyped)
{
    CatEntry rec = MakeRecord(2, "MSG_QUIT", 0, 0, "Beenden", "");
    WhenShown(EditorTitle(), [](QWidget *w) {
        QTest::keyClicks(FindTextEditor(w, EDIT_Trans), "Quit");
        Signal(SIGBREAKF_CTRL_C);
    });
    EXPECT_TRUE(gb_Edit.ChangeData(&rec, true));
    EXPECT_STREQ(rec.translation, "Quit");
    EXPECT_STREQ(rec.text, "Beenden");
    EXPECT_EQ(gb_Edit.win, nullptr);
}

TEST_F(EditorTest, ExistingEntryLetsOnlyTheTranslationChange)
{
    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "existing entry" : "new entry");
        // The literal is split after \xd6 because the following f's are hex digits and would be
        // read as part of the escape.
        CatEntry rec = MakeRecord(7, "MSG_OPEN", 1, 40, "\\\"\xd6" "ffnen\\\" ...\\nZeile 2", "");
        WhenShown(EditorTitle(), [&](QWidget *w) {
            for (Object *g : {gb_Edit.gadId, gb_Edit.gadLabel, gb_Edit.gadMin, gb_Edit.gadMax, gb_Edit.gadText})
                EXPECT_EQ(GetGadgetReadOnly(g), readOnly);
            EXPECT_FALSE(GetGadgetReadOnly(gb_Edit.gadTrans));
            // The cursor stands in the translation, so typing goes there.
            QPlainTextEdit *trans = FindTextEditor(w, EDIT_Trans);
            EXPECT_EQ(w->focusWidget(), trans);
            // An escaped line break is shown as it is stored, on one line.
            QPlainTextEdit *text = FindTextEditor(w, EDIT_Text);
            EXPECT_EQ(text->toPlainText(), Latin1("\\\"\xd6" "ffnen\\\" ...\\nZeile 2"));
            EXPECT_EQ(text->blockCount(), 1);
            QTest::keyClicks(text, "X");
            QTest::keyClicks(trans, "Open");
            ClickGadget(w, EDIT_Use);
        });
        EXPECT_TRUE(gb_Edit.ChangeData(&rec, readOnly));
        EXPECT_STREQ(rec.translation, "Open");
        // With readOnly true the typed X is refused, strchr finds nothing and both sides are true.
        // For a new entry the X arrives in the text and both sides are false.
        EXPECT_EQ(std::strchr(rec.text, 'X') == nullptr, readOnly);
        EXPECT_EQ(rec.id, 7u);
    }
}

// The second record has an empty translation and a minimum length of 5 where the first had "First"
// and 0, so a field not filled again would show the old value.
TEST_F(EditorTest, TwoCallsInARowShowEachTheirOwnRecord)
{
    CatEntry first = MakeRecord(1, "MSG_FIRST", 0, 0, "Erster", "First");
    CatEntry second = MakeRecord(2, "MSG_SECOND", 5, 0, "Zweiter", "");
    AnswerEditor(nullptr);
    EXPECT_TRUE(gb_Edit.ChangeData(&first, true));
    Object *obj = gb_Edit.winObj;
    ASSERT_NE(obj, nullptr);

    WhenShown(EditorTitle(), [](QWidget *w) {
        EXPECT_STREQ(GetStringText(gb_Edit.gadLabel), "MSG_SECOND");
        EXPECT_EQ(GetIntegerValue(gb_Edit.gadId), 2);
        EXPECT_EQ(GetIntegerValue(gb_Edit.gadMin), 5);
        EXPECT_EQ(FindTextEditor(w, EDIT_Text)->toPlainText(), Latin1("Zweiter"));
        EXPECT_EQ(FindTextEditor(w, EDIT_Trans)->toPlainText(), QString());
        ClickGadget(w, EDIT_Use);
    });
    EXPECT_TRUE(gb_Edit.ChangeData(&second, true));
    // The same pointer as after the first call: the window object is used again, not rebuilt.
    EXPECT_EQ(gb_Edit.winObj, obj);
}

TEST_F(EditorTest, OpensOverTheMainWindowsInnerArea)
{
    Window *mw = gb_GUI.getWin();
    ASSERT_NE(mw, nullptr);
    // However large the user made the main window.
    for (QSize size : {QSize(900, 700), QSize(1400, 1000)}) {
        FindOpenWindow("Tolkwerk")->resize(size);
        // Lets the event loop deliver the resize, so that the edges and sizes read through mw
        // belong to the new size.
        QTest::qWait(20);
        CatEntry rec = MakeRecord(1, "MSG", 0, 0, "a", "b");
        WhenShown(EditorTitle(), [&](QWidget *w) {
            Window *ew = WindowOf(gb_Edit.winObj);
            ASSERT_NE(ew, nullptr);
            EXPECT_EQ(ew->LeftEdge, mw->LeftEdge + mw->BorderLeft);
            EXPECT_EQ(ew->TopEdge, mw->TopEdge + mw->BorderTop);
            // The editor's inner width is the main window's full width less both side borders,
            // taken twice. With borders of 4 on each side and a Width of 900 that gives 900 - 2 *
            // 8 = 884.
            EXPECT_EQ(ew->Width - ew->BorderLeft - ew->BorderRight,
                      mw->Width - 2 * (mw->BorderLeft + mw->BorderRight));
            EXPECT_EQ(ew->Height - ew->BorderTop - ew->BorderBottom,
                      mw->Height - 2 * (mw->BorderTop + mw->BorderBottom));
            ClickGadget(w, EDIT_Use);
        });
        EXPECT_TRUE(gb_Edit.ChangeData(&rec, true));
    }
}

TEST_F(EditorTest, AWindowThatCannotBeHadIsReportedAndGivesFalse)
{
    const std::string message = TX(STR_TX_Err_EditCantCreated);
    struct Case {
        const char *what;
        ToolkitFailHook hook;
        bool rebuild;
    };
    const Case cases[] = {
        {"window does not open", failOpen, false},
        {"window object cannot be made", failWindowObject, true},
        {"layout cannot be made", failLayout, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.rebuild)
            gb_Edit.DestroyAllWinObjects();
        CatEntry rec = MakeRecord(3, "MSG", 0, 0, "a", "b");
        CatEntry before = rec;
        ScriptedRequester req;
        SetToolkitFailHook(c.hook);
        bool result = gb_Edit.ChangeData(&rec, true);
        // Removed before the checks, so that a failed ASSERT can't leave the hook set for later
        // tests.
        SetToolkitFailHook(nullptr);
        EXPECT_FALSE(result);
        ASSERT_EQ(req.count(), 1u);
        EXPECT_EQ(req.last().kind, ULONG(REQ_KIND_FAILURE));
        EXPECT_EQ(req.last().body, message);
        EXPECT_TRUE(SameRecord(rec, before));

        // The next call tries again and works.
        AnswerEditor("c");
        EXPECT_TRUE(gb_Edit.ChangeData(&rec, true));
        EXPECT_STREQ(rec.translation, "c");
    }
}
