// A translator's whole job in the main window: choose the catalog, read its
// description, translation and binary catalog, edit an entry, walk the
// missing translations, write the translation and the binary catalog, and
// compare what was written byte for byte with golden files.
#include "app/requester.h"
#include "app/textlookup.h"
#include "gui/globals.h"
#include "project/cat.h"
#include "scenario_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>

#include <cstdio>
#include <memory>

using namespace tw::test;

namespace {

QRect RowRect(int row)
{
    auto *tree = qobject_cast<QTreeView *>(FindGadget(MainWin(), GAD_List));
    return tree->visualRect(tree->model()->index(row, 1));
}

void ClickRow(int row, bool twice = false)
{
    auto *tree = qobject_cast<QTreeView *>(FindGadget(MainWin(), GAD_List));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, RowRect(row).center());
    if (twice)
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, RowRect(row).center());
}

std::string FileExistsQuestion(const std::string &path)
{
    char buf[1024];
    std::snprintf(buf, sizeof buf, TX(STR_TX_FileExists), path.c_str());
    return buf;
}

class Scenario : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        copyFixture("demo.cd");
        copyFixture("demo.ct");
        copyFixture("demo.catalog");
    }
    BYTE press(UWORD id, const char *part = nullptr)
    {
        ClickGadget(MainWin(), id, part);
        return gb_GUI.HandleWinMsg(1);
    }
};

}  // namespace

TEST_F(Scenario, TheWholeJobWritesWhatTheGoldenFilesHold)
{
    ScriptedRequester req;
    ScriptedFileRequester files;

    files.choose(workDir(), "demo.cd");
    press(GAD_Name, "button");
    ASSERT_STREQ(gb_Cat.name, "demo");
    press(GAD_ReadCD);
    press(GAD_ReadCT);
    press(GAD_ReadCatalog);
    EXPECT_EQ(req.count(), 0u);
    EXPECT_EQ(gb_Document.loadedFiles, ULONG(LOADED_CD | LOADED_CT | LOADED_CATALOG));

    ClickRow(0);
    gb_GUI.HandleWinMsg(1);
    AnswerEditor("Hello, world");
    press(GAD_CatEdit);

    OnEachOpening(EditorTitle(), {EditorAnswer("Quit"), EditorAnswer("About \"Demo\" ...")});
    gb_GUI.handleMenuPick(MENU_TransTexts, 1);
    EXPECT_EQ(req.count(), 0u);

    // Writing over the existing translation: overwrite.
    req.answer(1);
    press(GAD_WriteCT);
    ASSERT_EQ(req.count(), 2u);
    EXPECT_EQ(req.shown()[0].kind, ULONG(REQ_KIND_QUESTION));
    EXPECT_EQ(req.shown()[0].body, FileExistsQuestion(work("demo.ct")));
    EXPECT_EQ(ReadFile(work("demo.ct")), ReadFile(GuiData("job.ct")));

    // The binary catalog under a new name; the old one stays.
    req.clear();
    req.answer(2);
    press(GAD_WriteCatalog);
    ASSERT_EQ(req.count(), 2u);
    EXPECT_EQ(req.shown()[0].body, FileExistsQuestion(work("demo.catalog")));
    EXPECT_EQ(ReadFile(work("demo-1.catalog")), ReadFile(GuiData("job.catalog")));
    EXPECT_EQ(ReadFile(work("demo.catalog")), ReadFile(GuiData("demo.catalog")));

    // Cancelling the question writes nothing and reports nothing more.
    req.clear();
    req.answer(0);
    gb_Cat.getNodeFromID(1)->translation[0] = 'J';
    press(GAD_WriteCT);
    EXPECT_EQ(req.count(), 1u);
    EXPECT_EQ(ReadFile(work("demo.ct")), ReadFile(GuiData("job.ct")));
    EXPECT_FALSE(FileExists(work("demo-1.ct")));
}

// The same job with real clicks and keys only, from the catalog-name button
// to the written file, with Qt's own file dialog and message boxes, while
// the main window's own loop runs.
class ClickedScenario : public MainWindowTest {
protected:
    ClickedScenario() : MainWindowTest(Start::Closed) {}
    void SetUp() override
    {
        MainWindowTest::SetUp();
        for (const char *f : {"demo.cd", "demo.ct", "demo.catalog"})
            copyFixture(f);
        previous_ = GetRequesterBackend();
        SetRequesterBackend(ToolkitRequester);
    }
    void TearDown() override
    {
        SetRequesterBackend(previous_);
        MainWindowTest::TearDown();
    }
    RequesterBackend previous_ = nullptr;
};

namespace {

struct Step {
    const char *what;
    std::function<bool()> ready;
    std::function<void()> act;
};

// Runs the steps in order, each as soon as its condition holds.
void RunSteps(std::shared_ptr<std::vector<Step>> steps, std::size_t i = 0)
{
    if (i >= steps->size())
        return;
    WhenTrue((*steps)[i].ready,
             [steps, i] {
                 SCOPED_TRACE((*steps)[i].what);
                 (*steps)[i].act();
                 RunSteps(steps, i + 1);
             },
             10000, (*steps)[i].what);
}

QMessageBox *Requester()
{
    return qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
}

// Clicks the requester's button that reads `label` (mnemonic marks aside).
void ClickRequesterButton(const char *label)
{
    QMessageBox *box = Requester();
    ASSERT_NE(box, nullptr);
    for (QAbstractButton *b : box->buttons()) {
        if (b->text().remove(QLatin1Char('&')) == Latin1(label)) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no button " << label;
}

bool EditorFresh()
{
    return FreshWindow(EditorTitle()) != nullptr;
}

bool EditorClosed()
{
    return FindOpenWindow(EditorTitle()) == nullptr;
}

// Types the translation into the open editor and confirms with the mouse.
void TypeTranslation(const char *text, bool replace = false)
{
    QWidget *w = FreshWindow(EditorTitle());
    MarkAnswered(w);
    QPlainTextEdit *trans = FindTextEditor(w, EDIT_Trans);
    QTest::mouseClick(trans->viewport(), Qt::LeftButton);
    if (replace)
        trans->selectAll();
    QTest::keyClicks(trans, text);
    ClickGadget(w, EDIT_Use);
}

}  // namespace

TEST_F(ClickedScenario, FromTheFirstButtonToTheWrittenFile)
{
    // The settings name the base directory, so the file requester starts
    // there and the file is chosen by its name.
    {
        twPrefs prefs;
        Strlcpy(prefs.GetData()->defaultPath, dir_.path().c_str(), sizeof prefs.GetData()->defaultPath);
        prefs.Save();
    }
    auto steps = std::make_shared<std::vector<Step>>(std::vector<Step>{
        {"open the file requester", [] { return MainWin() != nullptr; },
         [] { ClickGadget(MainWin(), GAD_Name, "button"); }},
        {"choose demo.cd",
         [] { return qobject_cast<QFileDialog *>(QApplication::activeModalWidget()) != nullptr; },
         [] {
             auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
             auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
             ASSERT_NE(name, nullptr);
             QTest::keyClicks(name, QStringLiteral("demo.cd"));
             // The name completer's pop-up would take the Return key and
             // the click; with it closed, the dialog's own button takes the
             // choice.
             auto *box = dialog->findChild<QDialogButtonBox *>();
             ASSERT_NE(box, nullptr);
             QAbstractButton *open = box->button(QDialogButtonBox::Open);
             ASSERT_NE(open, nullptr);
             if (QCompleter *c = name->completer())
                 c->popup()->hide();
             QTest::mouseClick(open, Qt::LeftButton);
         }},
        {"read the description", [] { return std::string(gb_Cat.name) == "demo" && !QApplication::activeModalWidget(); },
         [] { ClickGadget(MainWin(), GAD_ReadCD); }},
        {"read the translation", [] { return (gb_Document.loadedFiles & LOADED_CD) != 0; },
         [] { ClickGadget(MainWin(), GAD_ReadCT); }},
        {"read the catalog", [] { return (gb_Document.loadedFiles & LOADED_CT) != 0; },
         [] { ClickGadget(MainWin(), GAD_ReadCatalog); }},
        {"edit the first entry", [] { return (gb_Document.loadedFiles & LOADED_CATALOG) != 0; },
         [] {
             ClickRow(0);
             ClickGadget(MainWin(), GAD_CatEdit);
         }},
        {"type its translation", EditorFresh, [] { TypeTranslation("Hello, world", true); }},
        {"walk the missing translations",
         [] { return EditorClosed() && std::string(gb_Cat.getNodeFromID(1)->translation) == "Hello, world"; },
         [] {
             auto *walk = MainWin()->findChild<QAction *>(QStringLiteral("menu-F821"));
             ASSERT_NE(walk, nullptr);
             walk->trigger();
         }},
        {"translate MSG_QUIT", EditorFresh, [] { TypeTranslation("Quit"); }},
        {"translate MSG_ABOUT", EditorFresh, [] { TypeTranslation("About \"Demo\" ..."); }},
        {"write the translation", [] { return EditorClosed() && gb_Cat.getNodeFromID(4)->translation[0] != '\0'; },
         [] { ClickGadget(MainWin(), GAD_WriteCT); }},
        {"overwrite", [] { return Requester() != nullptr; }, [] { ClickRequesterButton("\334berschreiben"); }},
        {"acknowledge", [] { return Requester() != nullptr; }, [] { ClickRequesterButton("Ok"); }},
        {"close the window", [] { return !QApplication::activeModalWidget(); }, [] { MainWin()->close(); }},
    });
    RunSteps(steps);

    EXPECT_EQ(gb_GUI.rungui(), 0);
    EXPECT_EQ(ReadFile(dir_.file("demo.ct")), ReadFile(GuiData("job.ct")));
    // Closing the window saved the settings with its geometry.
    EXPECT_EQ(ReadFile(dir_.file("Tolkwerk.prefs")).size(), 384u);
}
