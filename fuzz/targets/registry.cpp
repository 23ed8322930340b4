/*
 * Pairs each fuzz target's name with its function in one table.
 */
#include "targets/fuzz_targets.h"

namespace tw::fuzz {

const TargetInfo kTargets[] = {
    {"cd", &ReadCD},
    {"ct", &ReadCT},
    {"catalog", &ReadCatalog},
    {"po", &ReadPO},
    {"prefs", &LoadPrefs},
    {"owncatalog", &OwnCatalog},
    {"args", &ArgTemplate},
    {"tooltypes", &ToolTypes},
    {"sd", &SourceTemplate},
    {"formats", &FormatMatch},
};
// Follows the table when rows are added; without the header's extern, const would give it internal
// linkage.
const std::size_t kTargetCount = sizeof kTargets / sizeof kTargets[0];

}  // namespace tw::fuzz
