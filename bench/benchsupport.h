// What both benchmark programs share: the generated catalogs of each size,
// the requester that answers the overwrite question, the measured
// operations, and the one-shot mode for instruction counts.
#pragma once

#include "catgen.h"

#include <cstddef>
#include <string>
#include <vector>

class twCat;

namespace tw::bench {

// The three sizes every operation is measured at.
inline constexpr std::size_t SIZES[] = {2000, 20000, 200000};

// The files of one size: <dir>/app.cd and app.ct as generated, and
// app.catalog written by the project from both.
struct CatalogFiles {
    std::string dir;
    GeneratedCatalog info;
};

// Generates the files of `entries` on first use (in TOLKWERK_BENCH_DATA or
// a temporary directory), checks that the project reads them back as
// generated, and returns them. Throws std::runtime_error when it cannot.
const CatalogFiles &FilesFor(std::size_t entries);

// A directory for written files, of this process alone, empty at first use.
const std::string &OutputDir();

// Requesters go nowhere and the overwrite question is answered with
// "overwrite", so the writers always write.
void InstallBenchRequester();

// The project reads <files>/app.cd (and app.ct when `withCt`); returns false
// when a reader fails.
bool LoadProject(twCat &cat, const CatalogFiles &files, bool withCt);
// The project's own figure for its entries: node records and their buffers.
std::size_t NodeBlockBytes(twCat &cat);

// Runs `program` with `args` (and extra environment entries NAME=value),
// standard output and error to /dev/null, and waits. Returns the exit
// status, -1 when it could not be run or did not exit.
int RunProcess(const std::string &program, const std::vector<std::string> &args,
               const std::vector<std::string> &env);

// The same, and *peakKb receives the program's peak resident set in
// kilobytes. A child started straight from this process would be charged
// with this process's own memory (the kernel carries the peak over exec),
// so the program is started from a small helper process: this program
// again, in the mode that PeakRssHelperMain serves.
int RunProcessPeak(const std::string &program, const std::vector<std::string> &args,
                   const std::vector<std::string> &env, long *peakKb);
// `--peak-rss PROGRAM ARGS...`: runs PROGRAM, prints "<status> <peak kB>".
// Returns -1 when argv asks for something else.
int PeakRssHelperMain(int argc, char **argv);

// The one-shot mode: `--once OP ENTRIES` prepares OP and runs it exactly
// once inside tw_bench_measured, for callgrind to count that alone;
// `--once --callgrind-options` prints the valgrind option that makes it so.
// `prepare` gets OP and ENTRIES and returns the function to run, or null for
// an unknown OP.
using MeasuredFn = void (*)();
int RunOnce(int argc, char **argv, MeasuredFn (*prepare)(const std::string &op, std::size_t entries));

}  // namespace tw::bench

extern "C" void tw_bench_measured(tw::bench::MeasuredFn fn);
