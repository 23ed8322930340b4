// The core benchmarks: the three readers and the three writers of the
// project, the translation check over all entries, pre-translating from the
// project's own translations, and the command-line conversion of a
// description and a translation into a binary catalog as a whole process,
// each for 2,000, 20,000 and 200,000 entries.
//
// `tolkwerk_bench --once OP ENTRIES` runs one operation once for callgrind
// (OP: readcd, readct, readcatalog, writecd, writect, writecatalog, check,
// pretranslate).

#include "benchsupport.h"

#include "memory/memory.h"
#include "project/cat.h"
#include "project/check.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

using namespace tw::bench;

namespace {

const std::string &OutputDirFor(std::size_t entries) {
    static std::map<std::size_t, std::string> dirs;
    auto found = dirs.find(entries);
    if (found != dirs.end()) return found->second;
    std::string dir = OutputDir() + "/" + std::to_string(entries);
    std::filesystem::create_directories(dir);
    return dirs.emplace(entries, dir).first->second;
}

// A project with the description read (and the translation, when asked),
// its path turned to the output directory for the writers.
std::unique_ptr<twCat> Loaded(std::size_t entries, bool withCt, bool forWriting) {
    auto cat = std::make_unique<twCat>();
    if (!LoadProject(*cat, FilesFor(entries), withCt)) return nullptr;
    if (forWriting) cat->setPath(OutputDirFor(entries).c_str());
    return cat;
}

long CheckAll(twCat &cat) {
    long faulty = 0;
    for (const TextNode *e : cat.walkEntries())
        if (CheckEntry(e)) ++faulty;
    return faulty;
}

void SetEntries(benchmark::State &state) {
    state.SetItemsProcessed(std::int64_t(state.iterations()) * state.range(0));
}

// --- readers ------------------------------------------------------------------------------------

enum class Reader { CD, CT, Catalog };

// The description is read into an empty project; the translation and the
// binary catalog are merged into a project that holds the description.
void BM_Read(benchmark::State &state, Reader reader) {
    const std::size_t entries = std::size_t(state.range(0));
    const CatalogFiles &files = FilesFor(entries);
    for (auto _ : state) {
        state.PauseTiming();
        auto cat = std::make_unique<twCat>();
        bool ok = reader == Reader::CD ? (cat->setPath(files.dir.c_str()), cat->setName("app"), true)
                                       : LoadProject(*cat, files, false);
        state.ResumeTiming();
        switch (reader) {
        case Reader::CD: ok = ok && bool(cat->readCD()); break;
        case Reader::CT: ok = ok && bool(cat->readCT()); break;
        case Reader::Catalog: ok = ok && bool(cat->readCatalog()); break;
        }
        state.PauseTiming();
        if (!ok || cat->entryCount() != entries) state.SkipWithError("the file was not read as generated");
        cat.reset();
        state.ResumeTiming();
    }
    SetEntries(state);
}

// --- writers ------------------------------------------------------------------------------------

enum class Writer { CD, CT, Catalog };

// Each run writes over the file of the run before.
const FilePolicy kReplace{FilePolicy::Replace, {}};

void BM_Write(benchmark::State &state, Writer writer) {
    const std::size_t entries = std::size_t(state.range(0));
    std::unique_ptr<twCat> cat = Loaded(entries, true, true);
    if (!cat) {
        state.SkipWithError("the project cannot read the generated files");
        return;
    }
    for (auto _ : state) {
        bool ok = false;
        switch (writer) {
        case Writer::CD: ok = bool(cat->writeCD(nullptr, kReplace)); break;
        case Writer::CT: ok = bool(cat->writeCT(nullptr, kReplace)); break;
        case Writer::Catalog: ok = bool(cat->writeCatalog(nullptr, kReplace)); break;
        }
        if (!ok) {
            state.SkipWithError("the writer failed");
            break;
        }
    }
    SetEntries(state);
}

// --- the check ------------------------------------------------------------------------------------

void BM_Check(benchmark::State &state) {
    const std::size_t entries = std::size_t(state.range(0));
    std::unique_ptr<twCat> cat = Loaded(entries, true, false);
    if (!cat) {
        state.SkipWithError("the project cannot read the generated files");
        return;
    }
    long faulty = 0;
    for (auto _ : state) {
        faulty = CheckAll(*cat);
        benchmark::DoNotOptimize(faulty);
    }
    state.counters["faulty"] = double(faulty);
    SetEntries(state);
}

// --- pre-translating ---------------------------------------------------------------------------

// Every empty translation looked up among the project's own finished ones
// (no folders: the project alone is the memory). The generated texts are
// all different, so nothing is filled and each round does the same.
void BM_PreTranslate(benchmark::State &state) {
    const std::size_t entries = std::size_t(state.range(0));
    std::unique_ptr<twCat> cat = Loaded(entries, true, false);
    if (!cat) {
        state.SkipWithError("the project cannot read the generated files");
        return;
    }
    const twMemory memory;
    std::size_t filled = 0;
    for (auto _ : state) {
        filled = PreTranslate(*cat, memory, nullptr);
        benchmark::DoNotOptimize(filled);
    }
    state.counters["filled"] = double(filled);
    SetEntries(state);
}

// --- the conversion as a process ---------------------------------------------------------------------

void BM_ConvertProcess(benchmark::State &state) {
    const std::size_t entries = std::size_t(state.range(0));
    const CatalogFiles &files = FilesFor(entries);
    const std::string out = OutputDirFor(entries) + "/convert.catalog";
    const std::vector<std::string> args = {"convert", files.dir + "/app.cd", files.dir + "/app.ct", "-o", out,
                                           "--force"};
    for (auto _ : state) {
        if (RunProcess(TOLKWERK_CLI_PATH, args, {}) != 0) {
            state.SkipWithError("tolkwerk-cli convert failed");
            return;
        }
    }
    long peakKb = 0;
    if (RunProcessPeak(TOLKWERK_CLI_PATH, args, {}, &peakKb) != 0) {
        state.SkipWithError("tolkwerk-cli convert failed when its memory was measured");
        return;
    }
    // Peak memory against what the entries themselves need: one block per
    // node with its record and its two text buffers.
    std::unique_ptr<twCat> cat = Loaded(entries, true, false);
    const double blocks = cat ? double(NodeBlockBytes(*cat)) : 0.0;
    state.counters["peak_MB"] = double(peakKb) / 1024.0;
    state.counters["blocks_MB"] = blocks / (1024.0 * 1024.0);
    state.counters["peak_per_blocks"] = blocks > 0 ? double(peakKb) * 1024.0 / blocks : 0.0;
    SetEntries(state);
}

void Sizes(benchmark::internal::Benchmark *b) {
    for (std::size_t n : SIZES) b->Arg(std::int64_t(n));
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_CAPTURE(BM_Read, readCD, Reader::CD)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Read, readCT, Reader::CT)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Read, readCatalog, Reader::Catalog)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Write, writeCD, Writer::CD)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Write, writeCT, Writer::CT)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Write, writeCatalog, Writer::Catalog)->Apply(Sizes);
BENCHMARK(BM_Check)->Apply(Sizes);
BENCHMARK(BM_PreTranslate)->Apply(Sizes);
BENCHMARK(BM_ConvertProcess)->Apply(Sizes)->MinTime(0.3);

// --- the one-shot mode -------------------------------------------------------------------------------

std::unique_ptr<twCat> g_once;

MeasuredFn Prepare(const std::string &op, std::size_t entries) {
    const CatalogFiles &files = FilesFor(entries);
    if (op == "readcd") {
        g_once = std::make_unique<twCat>();
        g_once->setPath(files.dir.c_str());
        g_once->setName("app");
        return [] { benchmark::DoNotOptimize(g_once->readCD()); };
    }
    if (op == "readct" || op == "readcatalog") {
        g_once = Loaded(entries, false, false);
        if (op == "readct") return [] { benchmark::DoNotOptimize(g_once->readCT()); };
        return [] { benchmark::DoNotOptimize(g_once->readCatalog()); };
    }
    if (op == "writecd" || op == "writect" || op == "writecatalog") {
        g_once = Loaded(entries, true, true);
        if (op == "writecd") return [] { benchmark::DoNotOptimize(g_once->writeCD(nullptr, kReplace)); };
        if (op == "writect") return [] { benchmark::DoNotOptimize(g_once->writeCT(nullptr, kReplace)); };
        return [] { benchmark::DoNotOptimize(g_once->writeCatalog(nullptr, kReplace)); };
    }
    if (op == "pretranslate") {
        g_once = Loaded(entries, true, false);
        return [] {
            const twMemory memory;
            benchmark::DoNotOptimize(PreTranslate(*g_once, memory, nullptr));
        };
    }
    if (op == "check") {
        g_once = Loaded(entries, true, false);
        return [] { benchmark::DoNotOptimize(CheckAll(*g_once)); };
    }
    return nullptr;
}

}  // namespace

int main(int argc, char **argv) {
    if (int rc = PeakRssHelperMain(argc, argv); rc >= 0) return rc;
    InstallBenchRequester();
    if (argc > 1 && std::strcmp(argv[1], "--once") == 0) return RunOnce(argc, argv, Prepare);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
