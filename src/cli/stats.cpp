// The commands for maintainers and build scripts: the C header, the
// translation statistics and the check's findings as JSON.

#include "cli/cli.h"

#include "app/requester.h"
#include "app/textlookup.h"
#include "formats/fileio.h"
#include "platform/codeset.h"
#include "platform/dos.h"
#include "project/cat.h"
#include "project/check.h"
#include "project/warnings.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// Stands in the translation of every description entry before a
// translation file is read: the entries that still hold it afterwards are
// the ones the file does not mention. No file's text holds these bytes:
// control bytes around a word.
constexpr const char *UNMENTIONED = "\x01unmentioned\x02";

struct Counts {
    long translated = 0, total = 0, faulty = 0, warnings = 0, changed = 0, missing = 0, extra = 0;
    void add(const Counts &o) {
        translated += o.translated;
        total += o.total;
        faulty += o.faulty;
        warnings += o.warnings;
        changed += o.changed;
        missing += o.missing;
        extra += o.extra;
    }
};

// Reads the description and one translation into a fresh project and
// counts. False when a file could not be read (its message is printed).
// *language is the translation's, in *codeset.
bool CountTranslation(const CliOptions &options, const Place &description, const Place &translation,
                      Counts *counts, std::string *language, ULONG *codeset) {
    auto cat = std::make_unique<twCat>();
    cat->compat = options.compat;
    cat->useFuzzy = options.fuzzy;
    cat->usePluralFirst = options.pluralFirst;
    if (!ReadFile(*cat, description)) return false;
    std::size_t described = cat->entryCount();
    for (Node *n = GetHead(&cat->entries); n; n = GetSucc(n))
        if (!cat->storeTranslation(AsTextNode(n), UNMENTIONED)) throw std::bad_alloc();
    if (!ReadFile(*cat, translation)) return false;

    *codeset = cat->translationCodeset();
    WarningContext context;
    context.codeset = *codeset;
    context.descriptionCodeset = cat->descriptionTextCodeset();
    std::size_t index = 0;
    for (Node *n = GetHead(&cat->entries); n; n = GetSucc(n), ++index) {
        TextNode *e = AsTextNode(n);
        if (index >= described) {
            ++counts->extra;
            continue;
        }
        ++counts->total;
        if (std::strcmp(e->translation, UNMENTIONED) == 0) {
            ++counts->missing;
            e->translation[0] = '\0';
            continue;
        }
        if (e->translation[0] == '\0') continue;
        ++counts->translated;
        if (CheckEntryFaults(e, *codeset) != 0) ++counts->faulty;
        if (SourceChanged(e)) ++counts->changed;
        counts->warnings += long(CheckEntryWarnings(e, context).size());
    }
    const char *lang;
    cat->getDaten(nullptr, &lang, nullptr, nullptr);
    *language = lang[0] ? lang : translation.name;
    return true;
}

void AppendCounts(std::string &out, const Counts &c) {
    out += Formatted(
        "\"translated\": %ld, \"total\": %ld, \"faulty\": %ld, \"warnings\": %ld, \"changed\": %ld, "
        "\"missing\": %ld, "
        "\"notInDescription\": %ld",
        c.translated, c.total, c.faulty, c.warnings, c.changed, c.missing, c.extra);
}

std::string CountsText(const Counts &c) {
    return Formatted(TX(STR_TX_Cli_StatsLine), c.translated, c.total, c.faulty, c.warnings, c.changed,
                     c.missing, c.extra);
}

}  // namespace

int Stats(CliJob &job) {
    // Every file is looked at before the first is read; then each
    // translation is read on its own, with the description.
    const CliOptions &options = job.options;
    std::vector<Place> &inputs = job.inputs;
    inputs.resize(options.files.size());
    for (std::size_t i = 0; i < options.files.size(); ++i)
        if (int rc = MakeInputPlace(job, i); rc >= 0) return rc;
    if (!TakeStdinInputs(job)) return CLI_FILE_FAILED;
    if (inputs[0].kind != FILE_CD) {
        PrintErr(std::string(TX(STR_TX_FirstLoadCD)) + "\n");
        return CLI_USAGE;
    }

    struct Line {
        std::string language;
        ULONG codeset;
        Counts counts;
    };
    std::vector<Line> lines;
    Counts sum;
    std::string json = "{\"translations\": [";
    for (std::size_t i = 1; i < inputs.size(); ++i) {
        Line line;
        if (!CountTranslation(options, inputs[0], inputs[i], &line.counts, &line.language, &line.codeset))
            return CLI_FILE_FAILED;
        sum.add(line.counts);
        json += i == 1 ? "\n  {\"file\": " : ",\n  {\"file\": ";
        AppendJsonText(json, inputs[i].file.c_str(), MIB_ISO_8859_1);
        json += ", \"language\": ";
        AppendJsonText(json, line.language.c_str(), line.codeset);
        json += ", ";
        AppendCounts(json, line.counts);
        json += "}";
        lines.push_back(line);
    }
    json += inputs.size() > 1 ? "\n], \"sum\": {" : "], \"sum\": {";
    AppendCounts(json, sum);
    json += "}}\n";
    if (options.json) return PrintJson(json) ? CLI_DONE : CLI_FILE_FAILED;

    // The language is catalog text in its codeset, the rest the program's own.
    for (const Line &line : lines) {
        PutCatalogStr(line.language.c_str(), line.codeset);
        Printf(": %s", CountsText(line.counts).c_str());
    }
    Printf("%s: %s", TX(STR_TX_Cli_StatsTotal), CountsText(sum).c_str());
    return CLI_DONE;
}

int Header(CliJob &job) {
    // A template writes a source of any language, whatever its name.
    const bool fromTemplate = !job.options.templateFile.empty();
    if (int rc = ReadInputs(job, !fromTemplate, true); rc >= 0) return rc;
    // The numbers and strings come from the description.
    if (!job.descriptionRead) {
        PrintErr(std::string(TX(STR_TX_FirstLoadCD)) + "\n");
        return CLI_USAGE;
    }
    return fromTemplate ? WriteTemplateOutput(job) : WriteOutput(job);
}
