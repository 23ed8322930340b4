// tolkwerk-cli pretranslate: the empty translations of a project filled in
// from the translation memory, then written like convert writes.

#include "cli/cli.h"

#include "app/textlookup.h"
#include "memory/languages.h"
#include "memory/memory.h"
#include "platform/dos.h"
#include "project/cat.h"

#include <filesystem>

namespace {

// Where no file read names the language, the output's place may: a
// "deutsch.ct" or a "Catalogs/deutsch/app.catalog".
std::string LanguageOfOutput(const Place &output) {
    const std::filesystem::path p(output.file);
    if (!LanguageCode(p.stem().string()).empty()) return p.stem().string();
    if (!LanguageCode(p.parent_path().filename().string()).empty()) return p.parent_path().filename().string();
    return "";
}

}  // namespace

int Pretranslate(CliJob &job) {
    if (int rc = ReadInputs(job, true); rc >= 0) return rc;
    if (!job.descriptionRead) {
        PrintErr(std::string(TX(STR_TX_FirstLoadCD)) + "\n");
        return CLI_USAGE;
    }
    twCat &cat = job.cat;
    if (!cat.language[0]) {
        const std::string language = LanguageOfOutput(job.output);
        if (language.empty()) {
            PrintErr(TX(STR_TX_Cli_NoLanguage));
            return CLI_USAGE;
        }
        cat.setDaten(nullptr, language.c_str(), nullptr);
    }

    twMemory memory;
    memory.build(job.options.memory, cat.language);
    for (const std::string &file : memory.problems())
        PrintErr(Formatted(TX(STR_TX_Cli_MemoryUnreadable), file.c_str()));

    std::vector<AmbiguousEntry> ambiguous;
    const std::size_t filled = PreTranslate(cat, memory, &ambiguous);
    const ULONG labelCodeset = cat.descriptionTextCodeset();
    for (const AmbiguousEntry &a : ambiguous) {
        Printf(TX(STR_TX_Cli_Ambiguous), long(a.translations), AsLong(a.entry->id));
        PutCatalogStr(a.entry->label, labelCodeset);
        Printf("\n");
    }
    Printf(TX(STR_TX_Cli_Pretranslated), long(filled), long(memory.textCount()), long(memory.fileCount()));
    return WriteOutput(job);
}
