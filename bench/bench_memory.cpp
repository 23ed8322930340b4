// The translation memory over real catalogs: building it from every catalog
// of the shared corpus, and the suggestions for one entry, taken in turn for
// every text of a real description. Without the corpus beside the
// repository nothing is measured.

#include "memory/memory.h"
#include "platform/codeset.h"
#include "project/cat.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string Corpus() {
    const char *env = std::getenv("TOLKWERK_CORPUS");
    std::string dir = env && *env ? env : TOLKWERK_CORPUS_PATH;
    return std::filesystem::is_directory(dir) ? dir : std::string();
}

void BM_MemoryBuild(benchmark::State &state) {
    const std::vector<std::string> folders{Corpus()};
    std::size_t texts = 0;
    for (auto _ : state) {
        twMemory memory;
        memory.build(folders, "deutsch");
        texts = memory.textCount();
        benchmark::DoNotOptimize(texts);
    }
    state.counters["texts"] = double(texts);
}

void BM_MemorySuggest(benchmark::State &state) {
    twMemory memory;
    memory.build({Corpus()}, "deutsch");
    // The texts of the biggest description in the corpus, each in turn, as
    // a translator walks its entries.
    twCat cat;
    cat.compat = true;
    const std::string cd = Corpus() + "/jens-maus__yam/locale/YAM.cd";
    if (!cat.readCD(cd.c_str()) || cat.entryCount() == 0) {
        state.SkipWithError("YAM.cd of the corpus was not read");
        return;
    }
    std::vector<std::string> texts;
    for (const TextNode *e : cat.walkEntries()) texts.emplace_back(e->text);
    const std::vector<MemoryPair> own = ProjectPairs(cat);
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        found += memory.suggest(texts[i++ % texts.size()], 3, MIB_ISO_8859_1, &own).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["texts_in_memory"] = double(memory.textCount());
}

// Registered only where there is a corpus to measure.
const bool g_registered = [] {
    if (Corpus().empty()) return false;
    benchmark::RegisterBenchmark("BM_MemoryBuild", BM_MemoryBuild)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_MemorySuggest", BM_MemorySuggest)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
