// tolkwerk-gencat N DIR [NAME]: writes DIR/NAME.cd and DIR/NAME.ct with N
// entries (NAME defaults to "app") for the whole-process measurements.

#include "catgen.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Exit status 2 means bad arguments, 3 a failed write, so a calling script can tell them apart.
int main(int argc, char **argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s ENTRIES DIR [NAME]\n", argc > 0 ? argv[0] : "tolkwerk-gencat");
        return 2;
    }
    char *end = nullptr;
    unsigned long long entries = std::strtoull(argv[1], &end, 10);
    // `*end` catches trailing characters, as in "20k"; an empty argument gives 0 and an
    // overflowing one ULLONG_MAX, which the range test rejects.
    if (!end || *end || entries == 0 || entries > 10000000ull) {
        std::fprintf(stderr, "%s: the number of entries must be 1 to 10000000, not \"%s\"\n", argv[0], argv[1]);
        return 2;
    }
    std::string name = argc == 4 ? argv[3] : "app";
    tw::bench::GeneratedCatalog info;
    // Both texts are built in memory first, then the .cd is written before the .ct, so a failure
    // can leave a .cd without its partner. DIR must already exist.
    if (!tw::bench::WriteGeneratedCatalog(std::size_t(entries), argv[2], name, &info)) {
        std::fprintf(stderr, "%s: cannot write %s/%s.cd and .ct\n", argv[0], argv[2], name.c_str());
        return 3;
    }
    std::printf("%zu entries (%zu untranslated): %s.cd %zu bytes, %s.ct %zu bytes\n", info.entries,
                info.untranslated, name.c_str(), info.cdBytes, name.c_str(), info.ctBytes);
    return 0;
}
