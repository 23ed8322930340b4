// The main window's benchmarks on the offscreen platform: the entry list
// rebuilt from the project (until the view has drawn it), a key typed into
// the search field and the faulty entries chosen in the filter (each until
// the list has drawn what they let through), a key in the editing pane at
// the longest text (until its verdict is drawn), a translation undone and
// redone (until the list shows it), ten entries chosen with
// the memory's suggestions for each (until the pane shows them), the main
// window built and opened, and the program started as a whole process until
// its main window is open (TOLKWERK_QUIT_WHEN_OPEN makes it close right
// then).
//
// `tolkwerk_bench_gui --once rebuild|search|select ENTRIES` rebuilds once,
// types one key or chooses ten entries for callgrind.

#include "benchsupport.h"

#include "app/toolkit.h"
#include "gui/globals.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>

#include <cstdlib>
#include <stdexcept>
#include <cstring>

using namespace tw::bench;

namespace {

// Everything the window system has queued, drawing included.
void Pump() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

bool OpenMainWindow() {
    if (!gb_GUI.CreateAllWinObjects()) return false;
    gb_GUI.window = WM_Open(gb_GUI.winObj);
    if (!gb_GUI.window) return false;
    gb_GUI.winSigMask = WindowSigMask(gb_GUI.winObj);
    Pump();
    return true;
}

// Closes the window without storing its place into the settings file.
void CloseMainWindow() {
    if (gb_GUI.window) WM_Close(gb_GUI.winObj);
    gb_GUI.window = nullptr;
    gb_GUI.DestroyAllWinObjects();
    Pump();
}

// The project of `entries`, read from both source files, and the main window
// open over it with the list still empty.
bool PrepareRebuild(std::size_t entries) {
    gb_Cat.clearAll();
    if (!LoadProject(gb_Cat, FilesFor(entries), true)) return false;
    gb_Document.loadedFiles = LOADED_CD | LOADED_CT;
    return OpenMainWindow();
}

void FinishRebuild() {
    CloseMainWindow();
    gb_Cat.clearAll();
}

// PrepareRebuild for a benchmark: false, with the benchmark skipped for the
// reason and the window closed, when it could not be made.
bool PrepareOrSkip(benchmark::State &state, std::size_t entries) {
    if (PrepareRebuild(entries)) return true;
    state.SkipWithError("the project or the main window could not be made");
    FinishRebuild();
    return false;
}

void Rebuild() {
    gb_GUI.AktualisiereListe();
    Pump();
}

void BM_ListRebuild(benchmark::State &state) {
    const std::size_t entries = std::size_t(state.range(0));
    if (!PrepareOrSkip(state, entries)) return;
    // Once before the clock: the first rebuild of a window opens the
    // dictionary of the project's language and gathers the search index for
    // its codesets, which no later rebuild does again.
    Rebuild();
    for (auto _ : state) Rebuild();
    state.SetItemsProcessed(std::int64_t(state.iterations()) * state.range(0));
    FinishRebuild();
}
BENCHMARK(BM_ListRebuild)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same list with the project in another codeset (ISO-8859-2): the cells
// drawn go through the codeset's table instead of straight from ISO-8859-1.
void BM_ListRebuildScript(benchmark::State &state) {
    const std::size_t entries = std::size_t(state.range(0));
    if (!PrepareOrSkip(state, entries)) return;
    gb_Cat.setDaten(nullptr, nullptr, "5");
    // The switch to the codeset once before the clock, as in BM_ListRebuild.
    Rebuild();
    for (auto _ : state) Rebuild();
    state.SetItemsProcessed(std::int64_t(state.iterations()) * state.range(0));
    FinishRebuild();
}
BENCHMARK(BM_ListRebuildScript)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The search field of the open main window.
QLineEdit *SearchField() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMainWindow *>(w))
            if (auto *field = m->findChild<QLineEdit *>(QStringLiteral("gadget-%1").arg(GAD_Search))) return field;
    return nullptr;
}

// The project and the window of PrepareRebuild with the list shown, and the
// first letters of a word typed into the search field.
QLineEdit *PrepareSearch(std::size_t entries) {
    if (!PrepareRebuild(entries)) return nullptr;
    Rebuild();
    QLineEdit *field = SearchField();
    if (!field) return nullptr;
    field->setText(QStringLiteral("windo"));
    gb_GUI.setSearch("windo");
    Pump();
    return field;
}

// One key into the search field, as the keyboard gives it, taken through the
// window's input like any other, until the list has drawn what it shows
// then: the next letter of the word, or a backspace that takes it away.
void Keystroke(QLineEdit *field) {
    static bool letter = true;
    QKeyEvent press(QEvent::KeyPress, letter ? Qt::Key_W : Qt::Key_Backspace, Qt::NoModifier,
                    letter ? QStringLiteral("w") : QString());
    QApplication::sendEvent(field, &press);
    letter = !letter;
    gb_GUI.HandleWinMsg(1);
    Pump();
}

void BM_SearchKeystroke(benchmark::State &state) {
    const std::size_t entries = std::size_t(state.range(0));
    QLineEdit *field = PrepareSearch(entries);
    if (!field) {
        state.SkipWithError("the project or the main window could not be made");
        FinishRebuild();
        return;
    }
    for (auto _ : state) Keystroke(field);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * state.range(0));
    FinishRebuild();
}
BENCHMARK(BM_SearchKeystroke)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same key with the list sorted by its labels: the rows found take
// their places from the sorted list, no sort again.
void BM_SearchKeystrokeSorted(benchmark::State &state) {
    const std::size_t entries = std::size_t(state.range(0));
    QLineEdit *field = PrepareSearch(entries);
    if (!field) {
        state.SkipWithError("the project or the main window could not be made");
        FinishRebuild();
        return;
    }
    SetListBrowserSort(gb_GUI.gadgets[GAD_List], gb_GUI.window, 1, false);
    Pump();
    for (auto _ : state) Keystroke(field);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * state.range(0));
    FinishRebuild();
}
BENCHMARK(BM_SearchKeystrokeSorted)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The filter chosen: every entry checked against the rules of the check,
// and the list drawn with the faulty ones; then every entry again.
void BM_FilterFaulty(benchmark::State &state) {
    const std::size_t entries = std::size_t(state.range(0));
    if (!PrepareOrSkip(state, entries)) return;
    Rebuild();
    for (auto _ : state) {
        gb_GUI.setFilter(FILTER_FAULTY);
        Pump();
        state.PauseTiming();
        gb_GUI.setFilter(FILTER_ALL);
        Pump();
        state.ResumeTiming();
    }
    FinishRebuild();
}
BENCHMARK(BM_FilterFaulty)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One translation edited, as the editing pane stores it, and the view
// brought up to date as after every command: the status line's counts, the
// filter and the check's results say what the entries say now.
void BM_EditOneTranslation(benchmark::State &state) {
    const std::size_t entries = std::size_t(state.range(0));
    if (!PrepareOrSkip(state, entries)) return;
    Rebuild();
    gb_GUI.refreshView();
    TextNode *entry = AsTextNode(GetHead(&gb_Cat.entries));
    int i = 0;
    for (auto _ : state) {
        gb_Document.setTranslation(entry, (i++ % 2) ? "Fenster" : "Window");
        gb_GUI.refreshView();
        Pump();
    }
    FinishRebuild();
}
BENCHMARK(BM_EditOneTranslation)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One translation in the middle of the list undone and done again in turn,
// each until the window shows the project as the step left it: the list
// built anew, the filter, the counts and the title.
void BM_UndoRedoOneTranslation(benchmark::State &state) {
    const std::size_t entries = std::size_t(state.range(0));
    if (!PrepareOrSkip(state, entries)) return;
    Rebuild();
    gb_GUI.refreshView();
    Node *middle = GetHead(&gb_Cat.entries);
    for (std::size_t i = 0; i < entries / 2 && GetSucc(middle); ++i) middle = GetSucc(middle);
    gb_Document.setTranslation(AsTextNode(middle), "Fenster");
    gb_GUI.showChanged();
    bool redo = false;
    for (auto _ : state) {
        gb_GUI.undoStep(redo);
        gb_GUI.showChanged();
        Pump();
        redo = !redo;
    }
    FinishRebuild();
}
BENCHMARK(BM_UndoRedoOneTranslation)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten entries chosen in the list one after another, as a translator moves
// on through them: for each the editing pane takes it, with the memory's
// suggestions for its text from the project's own finished translations (no
// folders: the project alone is the memory), until the pane has drawn them.
// They are the first ten of the list, texts of 20 to 200 characters, each
// round the same; the last follows an edited translation, which its
// suggestions must see.
TextNode *g_selected = nullptr;
int g_selections = 0;

void SelectNext() {
    TextNode *next = g_selected ? AsTextNode(GetSucc(&g_selected->tn_Node)) : nullptr;
    if (!next || g_selections % 10 == 0) next = AsTextNode(GetHead(&gb_Cat.entries));
    if (++g_selections % 10 == 0 && g_selected) {
        gb_Document.setTranslation(g_selected, (g_selections / 10) % 2 ? "Fenster" : "Window");
        gb_GUI.refreshView();
    }
    g_selected = next;
    gb_GUI.loadPane(next);
    Pump();
}

void SelectTen() {
    for (int i = 0; i < 10; ++i) SelectNext();
}

bool PrepareSelect(std::size_t entries) {
    if (!PrepareRebuild(entries)) return false;
    Rebuild();
    gb_GUI.memoryFolders.clear();
    g_selected = nullptr;
    g_selections = 0;
    // A first round builds the memory and takes the project's pairs in.
    SelectTen();
    return true;
}

void BM_SelectEntry(benchmark::State &state) {
    if (!PrepareSelect(std::size_t(state.range(0)))) {
        state.SkipWithError("the project or the main window could not be made");
        FinishRebuild();
        return;
    }
    for (auto _ : state) SelectTen();
    FinishRebuild();
}
BENCHMARK(BM_SelectEntry)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A click on a column's title of the shown list: the rows sorted by that
// column (labels and translations as texts, the state by the marks of every
// row) and drawn; then the list's order again, untimed.
void BM_ListSort(benchmark::State &state) {
    const std::size_t entries = std::size_t(state.range(1));
    const LONG column = LONG(state.range(0));
    if (!PrepareOrSkip(state, entries)) return;
    Rebuild();
    for (auto _ : state) {
        SetListBrowserSort(gb_GUI.gadgets[GAD_List], gb_GUI.window, column, false);
        Pump();
        state.PauseTiming();
        SetListBrowserSort(gb_GUI.gadgets[GAD_List], gb_GUI.window, -1, false);
        Pump();
        state.ResumeTiming();
    }
    FinishRebuild();
}
// Ctrl+Shift+Down: from the selected row to the next one whose entry needs
// work (its marks, and the check's warnings of the entries passed on the way),
// selected and loaded into the pane.
void BM_NextOpen(benchmark::State &state) {
    if (!PrepareOrSkip(state, std::size_t(state.range(0)))) return;
    Rebuild();
    gb_GUI.memoryFolders.clear();
    for (auto _ : state) {
        gb_GUI.goToUnfinished(true);
        Pump();
    }
    FinishRebuild();
}
BENCHMARK(BM_NextOpen)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_ListSort)
    ->Args({0, 200000})
    ->Args({1, 200000})
    ->Args({3, 200000})
    ->Args({LIST_STATE_COLUMN, 200000})
    ->ArgNames({"column", "entries"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The editing pane's translation field.
QPlainTextEdit *PaneTranslation() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMainWindow *>(w))
            if (auto *e = m->findChild<QPlainTextEdit *>(QStringLiteral("gadget-%1").arg(GAD_PaneTrans))) return e;
    return nullptr;
}

// One key in the pane's translation of the longest text an entry holds
// (1003 characters, a placeholder every few words, a maximum it is past),
// taken through the window's input, until the length, the limits, the
// verdict and the mark of what is past the maximum are drawn.
void BM_PaneKeystroke(benchmark::State &state) {
    gb_Cat.clearAll();
    std::string text, translation;
    for (int i = 0; text.size() < 990; ++i) {
        text += i % 3 == 0 ? "file %s " : i % 3 == 1 ? "has %ld " : "bytes ";
        translation += i % 3 == 0 ? "Datei %s " : i % 3 == 1 ? "hat %ld " : "Bytes ";
    }
    text.resize(1003, '.');
    translation.resize(1003, '.');
    TextNode *entry = gb_Cat.CreateEntry(1, 0, 900, "MSG_LONGEST", text.c_str(), translation.c_str());
    gb_Document.loadedFiles = LOADED_CD | LOADED_CT;
    QPlainTextEdit *field = entry && OpenMainWindow() ? PaneTranslation() : nullptr;
    if (!field) {
        state.SkipWithError("the project or the main window could not be made");
        FinishRebuild();
        return;
    }
    Rebuild();
    gb_GUI.loadPane(entry);
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    Pump();
    bool letter = true;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, letter ? Qt::Key_X : Qt::Key_Backspace, Qt::NoModifier,
                        letter ? QStringLiteral("x") : QString());
        QApplication::sendEvent(field, &press);
        letter = !letter;
        gb_GUI.HandleWinMsg(1);
        Pump();
    }
    FinishRebuild();
}
BENCHMARK(BM_PaneKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pane's own work for a key at the longest text: the typed text taken
// from the field and checked as it would be stored, the length, limits,
// verdict and warnings set and the characters past the maximum marked (not
// yet drawn).
void BM_PaneVerdict(benchmark::State &state) {
    gb_Cat.clearAll();
    std::string text, translation;
    for (int i = 0; text.size() < 990; ++i) {
        text += i % 3 == 0 ? "file %s " : i % 3 == 1 ? "has %ld " : "bytes ";
        translation += i % 3 == 0 ? "Datei %s " : i % 3 == 1 ? "hat %ld " : "Bytes ";
    }
    text.resize(1003, '.');
    translation.resize(1003, '.');
    TextNode *entry = gb_Cat.CreateEntry(1, 0, 900, "MSG_LONGEST", text.c_str(), translation.c_str());
    gb_Document.loadedFiles = LOADED_CD | LOADED_CT;
    if (!entry || !OpenMainWindow()) {
        state.SkipWithError("the project or the main window could not be made");
        FinishRebuild();
        return;
    }
    Rebuild();
    gb_GUI.loadPane(entry);
    Pump();
    for (auto _ : state) gb_GUI.paneTyped();
    FinishRebuild();
}
BENCHMARK(BM_PaneVerdict)->Unit(benchmark::kMillisecond)->UseRealTime();

// The main window built, opened and drawn, then closed and taken down, in
// the running program.
void BM_MainWindowOpen(benchmark::State &state) {
    gb_Cat.clearAll();
    for (auto _ : state) {
        if (!OpenMainWindow()) {
            state.SkipWithError("the main window could not be opened");
            break;
        }
        state.PauseTiming();
        CloseMainWindow();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole program, from its start to the open main window and out again.
void BM_StartProcess(benchmark::State &state) {
    const std::vector<std::string> env = {"TOLKWERK_QUIT_WHEN_OPEN=1", "QT_QPA_PLATFORM=offscreen"};
    for (auto _ : state) {
        if (RunProcess(TOLKWERK_PROGRAM_PATH, {}, env) != 0) {
            state.SkipWithError("Tolkwerk did not start and end cleanly");
            return;
        }
    }
}
BENCHMARK(BM_StartProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.3);

MeasuredFn Prepare(const std::string &op, std::size_t entries) {
    if (op == "search") {
        if (!PrepareSearch(entries)) throw std::runtime_error("the project or the main window could not be made");
        return [] { Keystroke(SearchField()); };
    }
    if (op == "select") {
        if (!PrepareSelect(entries)) throw std::runtime_error("the project or the main window could not be made");
        return [] { SelectTen(); };
    }
    if (op != "rebuild") return nullptr;
    if (!PrepareRebuild(entries)) throw std::runtime_error("the project or the main window could not be made");
    return [] { Rebuild(); };
}

}  // namespace

int main(int argc, char **argv) {
    // No display needed: the window system draws into memory.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ToolkitOpen(&argc, argv);
    InstallBenchRequester();
    int rc;
    if (argc > 1 && std::strcmp(argv[1], "--once") == 0) {
        rc = RunOnce(argc, argv, Prepare);
        FinishRebuild();
    } else {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        rc = 0;
    }
    gb_Cat.clearAll();
    ToolkitClose();
    return rc;
}
