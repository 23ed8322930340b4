// The bodies of the fuzz targets. Each takes one input, feeds it to the real
// reader as a file (or as bytes where the program itself reads bytes), writes
// what was read back with the real writer, reads that again and checks that
// nothing was lost. A broken check ends the process with a message (abort),
// so that libFuzzer keeps the input and a replaying test fails on it.
//
// They are shared by the libFuzzer programs (fuzz/libfuzzer_main.cpp) and by
// the test that replays every input a fuzzer once found (tests/robust).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tw::fuzz {

using TargetFn = int (*)(const std::uint8_t *data, std::size_t size);

int ReadCD(const std::uint8_t *data, std::size_t size);          // twCat::readCD
int ReadCT(const std::uint8_t *data, std::size_t size);          // twCat::readCT
int ReadCatalog(const std::uint8_t *data, std::size_t size);     // twCat::readCatalog
int ReadPO(const std::uint8_t *data, std::size_t size);          // twCat::readPO
int LoadPrefs(const std::uint8_t *data, std::size_t size);       // twPrefsFile::LoadBytes and Save
int OwnCatalog(const std::uint8_t *data, std::size_t size);      // OpenCatalogBytes and the text lookups
int ArgTemplate(const std::uint8_t *data, std::size_t size);     // ReadArgs and a shell start
int ToolTypes(const std::uint8_t *data, std::size_t size);       // the icon file and a desktop start
int SourceTemplate(const std::uint8_t *data, std::size_t size);  // ExpandSourceTemplate and its string types
int FormatMatch(const std::uint8_t *data, std::size_t size);     // FormatConversions and MatchFormats

struct TargetInfo {
    const char *name;  // also the directory of its regression inputs
    TargetFn run;
};
extern const TargetInfo kTargets[];
extern const std::size_t kTargetCount;

}  // namespace tw::fuzz
