// The main window when memory runs out in a command: the user is told, the
// command stops, and the window and its project go on working.
#include "app/requester.h"
#include "app/textlookup.h"
#include "gui/globals.h"
#include "platform/dos.h"
#include "project/cat.h"
#include "scenario_support.h"
#include "support/memory/failing_memory.h"

#include <QAction>
#include <QMainWindow>

#include <cstdio>
#include <string>

using namespace tw::test;

namespace {

std::size_t RowCount() {
    std::size_t n = 0;
    for (Node *r = GetHead(&gb_GUI.listLabels); r; r = GetSucc(r)) n++;
    return n;
}

class MemoryTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        copyFixture("demo.cd");
        gb_Cat.setName("demo");
        gb_Cat.setPath(workDir().c_str());
    }
    BYTE press(UWORD id) {
        ClickGadget(Main(), id);
        return gb_GUI.HandleWinMsg(1);
    }
    BYTE pick(UWORD number) {
        QAction *a = MenuAction(number);
        EXPECT_NE(a, nullptr);
        if (a) a->trigger();
        return gb_GUI.HandleWinMsg(1);
    }
};

// The third entry of the description finds no memory: the read stops there
// with its message, the list shows the two entries it took, and the same
// button then reads the whole file.
TEST_F(MemoryTest, AReadThatRunsOutSaysSoAndTheProjectStaysUsable) {
    const std::string file = work("demo.cd");
    ScriptedRequester req;
    static int blocks;
    blocks = 0;
    // An entry's block holds its record and its two text buffers.
    SetAllocFailHook(
        [](std::size_t size) { return size == sizeof(TextNode) + 2 * TEXT_BUFFER && ++blocks == 3; });
    EXPECT_EQ(press(GAD_ReadCD), 1);
    SetAllocFailHook(nullptr);
    EXPECT_EQ(blocks, 3);
    ASSERT_EQ(req.count(), 1u);
    char want[1024];
    std::snprintf(want, sizeof want, TX(STR_TX_ReadFileFailed), "CD", file.c_str(),
                  baueErrorStr(ERROR_NO_FREE_STORE));
    EXPECT_EQ(req.last().body, want);
    EXPECT_EQ(gb_Document.loadedFiles & LOADED_CD, 0u);
    EXPECT_EQ(gb_Cat.entryCount(), 2u);
    EXPECT_EQ(RowCount(), 2u);

    // What the read took is in the project and in no file: the next read
    // asks first, and goes on when told to discard it.
    EXPECT_TRUE(gb_Cat.isChanged());
    req.clear();
    req.answer(2);  // "Verwerfen"
    EXPECT_EQ(press(GAD_ReadCD), 1);
    ASSERT_EQ(req.count(), 1u);
    EXPECT_EQ(req.last().body, TX(STR_TX_UnsavedChanges));
    EXPECT_NE(gb_Document.loadedFiles & LOADED_CD, 0u);
    EXPECT_EQ(gb_Cat.entryCount(), 5u);
    EXPECT_EQ(RowCount(), 5u);
}

// The check of a UTF-8 translation needs memory for its characters; without
// it the command stops with the message, instead of ending the program, and
// the next check runs as ever.
TEST_F(MemoryTest, ACommandThatRunsOutStopsWithAMessage) {
    ScriptedRequester req;
    press(GAD_ReadCD);
    ASSERT_NE(gb_Document.loadedFiles & LOADED_CD, 0u);
    gb_Cat.setDaten(nullptr, nullptr, "106");
    std::string umlauts;
    for (int i = 0; i < 400; ++i) umlauts += "\xC3\xBC";
    TextNode *first = gb_Cat.getNodeFromID(1);
    Strlcpy(first->translation, umlauts.c_str(), first->translationSize);
    req.clear();
    {
        // The characters of the first translation are the command's first
        // allocation of this size.
        FailingAllocation characters(1, 4 * 400);
        EXPECT_EQ(pick(MENU_CheckTexts), 1);
        EXPECT_TRUE(characters.failed());
    }
    ASSERT_EQ(req.count(), 1u);
    EXPECT_EQ(req.last().body, TX(STR_TX_Err_NoMemoryCommand));
    EXPECT_EQ(RowCount(), 5u);

    req.clear();
    EXPECT_EQ(pick(MENU_CheckTexts), 1);
    ASSERT_EQ(req.count(), 1u);
    char tooLong[128];
    std::snprintf(tooLong, sizeof tooLong, TX(STR_TX_TextToLong), 20L);
    EXPECT_NE(req.last().body.find(tooLong), std::string::npos) << req.last().body;
}

}  // namespace
