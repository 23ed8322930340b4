// The translation check on the command line: the faults of every entry, then
// its warnings, as lines or as JSON. Several translations of one description
// are checked each on its own, with the description read anew for each, so
// that one file's entries never stand in for another's.

#include "cli/cli.h"

#include "app/textlookup.h"
#include "platform/codeset.h"
#include "platform/dos.h"
#include "project/cat.h"
#include "project/check.h"
#include "project/warnings.h"
#include "memory/spelling.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// The kinds that carry the texts to translate rather than translations.
bool IsDescriptionKind(UBYTE kind) { return kind == FILE_CD || kind == FILE_POT; }

// One run of the check: the files read into one project, and the file its
// findings are about.
struct CheckRun {
    std::vector<const Place *> files;
    const Place *subject = nullptr;  // the translation checked, or the last file without one
};

// With at most one translation every file is read in the order given, as
// the other commands read them; with more, each translation is read after
// the description files on its own.
std::vector<CheckRun> PlanRuns(const std::vector<Place> &inputs) {
    std::vector<const Place *> descriptions, translations;
    for (const Place &p : inputs) (IsDescriptionKind(p.kind) ? descriptions : translations).push_back(&p);
    std::vector<CheckRun> runs;
    if (translations.size() <= 1) {
        CheckRun run;
        for (const Place &p : inputs) run.files.push_back(&p);
        run.subject = translations.empty() ? &inputs.back() : translations.front();
        runs.push_back(run);
        return runs;
    }
    for (const Place *t : translations) {
        CheckRun run{descriptions, t};
        run.files.push_back(t);
        runs.push_back(run);
    }
    return runs;
}

// Reads the run's files into a fresh project; on failure the exit code (the
// message is printed, *failed is the file it is about), otherwise -1.
int ReadRun(const CliJob &job, const CheckRun &run, twCat &cat, const Place **failed) {
    cat.compat = job.options.compat;
    cat.useFuzzy = job.options.fuzzy;
    bool description = false;
    *failed = run.subject;
    for (const Place *p : run.files) {
        if (!ReadFile(cat, *p)) {
            *failed = p;
            return CLI_FILE_FAILED;
        }
        description |= p->kind == FILE_CD;
    }
    // Without the description there are no limits and no texts to check against.
    if (!description) {
        PrintErr(std::string(TX(STR_TX_FirstLoadCD)) + "\n");
        return CLI_USAGE;
    }
    return -1;
}

// With --spell: the dictionary of the language of the run being checked,
// opened when the language changes; a language without one is named once.
bool g_spell = false;
twSpelling g_speller;
std::vector<std::string> g_namedWithout;

std::string SpellingWarning(const TextNode &entry, const WarningContext &context) {
    if (!g_speller.isOpen()) return "";
    std::string utf8;
    if (!CodesetToUtf8(context.codeset, entry.translation, &utf8)) return "";
    std::string words;
    for (const Misspelling &m : g_speller.check(utf8)) {
        if (!words.empty()) words += ", ";
        words += m.word;
    }
    if (words.empty()) return "";
    // The messages are the program's own ISO-8859-1 texts; the words go in
    // as far as it holds them.
    std::string latin1;
    for (char32_t c : DecodeText(MIB_UTF_8, words)) latin1 += c < 0x100 ? char(c) : '?';
    return Formatted(TX(STR_TX_WarnSpelling), latin1.c_str());
}

const WarningRule SPELLING_RULES[] = {{"spelling", SpellingWarning}};

WarningContext ContextOf(twCat &cat) {
    WarningContext context;
    context.codeset = cat.translationCodeset();
    context.descriptionCodeset = cat.descriptionTextCodeset();
    if (g_spell) {
        if (g_speller.language() != cat.language || (!g_speller.isOpen() && g_speller.language().empty())) {
            if (!g_speller.open(cat.language)) {
                const std::string name = cat.language;
                if (std::find(g_namedWithout.begin(), g_namedWithout.end(), name) == g_namedWithout.end()) {
                    g_namedWithout.push_back(name);
                    PrintErr(
                        Formatted(TX(STR_TX_Cli_NoDictionary), cat.language,
                                  g_speller.dictionary().empty() ? "-" : g_speller.dictionary().c_str()));
                }
            }
        }
        context.extraRules = SPELLING_RULES;
    }
    return context;
}

// Prints every warning ("Warnung: Label", ID and label, then the message);
// a changed source with the text the translation was made from and the
// text as it is now. They are no faults: the translation may still fit.
void PrintWarnings(twCat &cat, const WarningContext &context) {
    const ULONG labelCodeset = cat.descriptionTextCodeset();
    for (const TextNode *e : cat.walkEntries()) {
        for (const CheckWarning &w : CheckEntryWarnings(e, context)) {
            // The label and the texts are catalog text, the rest the program's own.
            Printf("%s %s %ld ", TX(STR_TX_Cli_Warning), TX(STR_TX_TextLabel), AsLong(e->id));
            PutCatalogStr(e->label, labelCodeset);
            if (std::string_view(w.rule) == "source-changed") {
                Printf("%s", TX(STR_TX_Cli_SourceChanged));
                PutCatalogStr(cat.translatedFrom(e), labelCodeset);
                Printf("%s", TX(STR_TX_Cli_SourceNow));
                PutCatalogStr(e->text, labelCodeset);
                Printf(">\n");
            } else {
                Printf("\n%s\n", w.message.c_str());
            }
        }
    }
}

void AppendEntryHead(std::string &json, const std::string &file, const TextNode *e, ULONG labelCodeset) {
    json += "{\"file\": ";
    AppendJsonText(json, file.c_str(), MIB_ISO_8859_1);
    json += Formatted(", \"id\": %ld, \"label\": ", AsLong(e->id));
    AppendJsonText(json, e->label, labelCodeset);
}

// The findings of one run as JSON: the faulty entries and the warnings are
// appended to their lists; returns the number of faulty entries.
long AppendFindings(twCat &cat, const std::string &file, std::string &faulty, std::string &warnings) {
    const ULONG codeset = cat.translationCodeset();
    const ULONG labelCodeset = cat.descriptionTextCodeset();
    const WarningContext context = ContextOf(cat);
    long count = 0;
    for (const TextNode *e : cat.walkEntries()) {
        if (ULONG faults = CheckEntryFaults(e, codeset)) {
            ++count;
            faulty += faulty.empty() ? "\n  " : ",\n  ";
            AppendEntryHead(faulty, file, e, labelCodeset);
            faulty += ", \"reasons\": [";
            bool first = true;
            for (ULONG rule : CHECK_RULES) {
                if (!(faults & rule)) continue;
                faulty += first ? "{\"rule\": \"" : ", {\"rule\": \"";
                first = false;
                faulty += CheckFaultName(rule);
                faulty += "\", \"message\": ";
                // The messages are the program's own texts.
                AppendJsonText(faulty, CheckFaultMessage(e, rule, codeset), MIB_ISO_8859_1);
                faulty += "}";
            }
            faulty += "]}";
        }
        for (const CheckWarning &w : CheckEntryWarnings(e, context)) {
            warnings += warnings.empty() ? "\n  " : ",\n  ";
            AppendEntryHead(warnings, file, e, labelCodeset);
            warnings += ", \"rule\": \"";
            warnings += w.rule;
            warnings += "\", \"message\": ";
            AppendJsonText(warnings, w.message.c_str(), MIB_ISO_8859_1);
            warnings += "}";
        }
    }
    return count;
}

// A file that could not be read (or a command line that cannot be carried
// out): the object scripts get instead of the findings, with the message
// the tool printed, so that a script that reads the findings fails too.
std::string ErrorJson(const Place &file) {
    std::string message = TakeLastMessage();
    while (!message.empty() && message.back() == '\n') message.pop_back();
    std::string json = "{\"error\": ";
    AppendJsonText(json, message.c_str(), MIB_ISO_8859_1);
    json += ", \"file\": ";
    AppendJsonText(json, file.file.c_str(), MIB_ISO_8859_1);
    json += "}\n";
    return json;
}

int CheckAsJson(CliJob &job, const std::vector<CheckRun> &runs) {
    std::string translations, faulty, warnings;
    long count = 0;
    for (const CheckRun &run : runs) {
        auto cat = std::make_unique<twCat>();
        TakeLastMessage();
        const Place *failed;
        if (int rc = ReadRun(job, run, *cat, &failed); rc >= 0)
            return PrintJson(ErrorJson(*failed)) ? rc : CLI_FILE_FAILED;
        if (!IsDescriptionKind(run.subject->kind)) {
            const char *language;
            cat->getDaten(nullptr, &language, nullptr, nullptr);
            translations += translations.empty() ? "\n  {\"file\": " : ",\n  {\"file\": ";
            AppendJsonText(translations, run.subject->file.c_str(), MIB_ISO_8859_1);
            translations += ", \"language\": ";
            AppendJsonText(translations, language, cat->translationCodeset());
            translations += ", \"codeset\": ";
            AppendJsonText(translations, CodesetName(cat->translationCodeset()), MIB_ISO_8859_1);
            translations += "}";
        }
        count += AppendFindings(*cat, run.subject->file, faulty, warnings);
    }
    auto list = [](const std::string &items) { return "[" + items + (items.empty() ? "]" : "\n]"); };
    const std::string json = "{\"translations\": " + list(translations) + ", \"faulty\": " + list(faulty) +
                             Formatted(", \"count\": %ld", count) + ", \"warnings\": " + list(warnings) +
                             "}\n";
    if (!PrintJson(json)) return CLI_FILE_FAILED;
    return count ? CLI_FAULTY : CLI_DONE;
}

}  // namespace

long CheckAll(twCat &cat, std::FILE *out) {
    long faulty = 0;
    const ULONG codeset = cat.translationCodeset();
    const ULONG labelCodeset = cat.descriptionTextCodeset();
    for (const TextNode *e : cat.walkEntries()) {
        const char *report = CheckEntry(e, codeset);
        if (!report) continue;
        ++faulty;
        // The label is catalog text, the rest the program's own; the
        // report's messages each begin with their line end.
        std::string head = Formatted("%s %ld ", TX(STR_TX_TextLabel), AsLong(e->id));
        std::string tail = Formatted("%s\n", report);
        if (out == stdout) {
            Printf("%s", head.c_str());
            PutCatalogStr(e->label, labelCodeset);
            Printf("%s", tail.c_str());
        } else {
            PrintErr(head);
            PutCatalogStr(e->label, labelCodeset, true);
            PrintErr(tail);
        }
    }
    return faulty;
}

int Check(CliJob &job) {
    g_spell = job.options.spell;
    job.inputs.resize(job.options.files.size());
    for (std::size_t i = 0; i < job.options.files.size(); ++i)
        if (int rc = MakeInputPlace(job, i); rc >= 0) {
            if (job.options.json) PrintJson(ErrorJson(job.inputs[i]));
            return rc;
        }
    if (!TakeStdinInputs(job)) return CLI_FILE_FAILED;
    const std::vector<CheckRun> runs = PlanRuns(job.inputs);
    if (job.options.json) return CheckAsJson(job, runs);

    bool anyFaulty = false;
    for (const CheckRun &run : runs) {
        auto cat = std::make_unique<twCat>();
        const Place *failed;
        if (int rc = ReadRun(job, run, *cat, &failed); rc >= 0) return rc;
        // Each translation's findings under its name, when there are several.
        if (runs.size() > 1) {
            Printf(TX(STR_TX_Cli_CheckFile), run.subject->file.c_str());
            Printf("\n");
        }
        const long faulty = CheckAll(*cat, stdout);
        PrintWarnings(*cat, ContextOf(*cat));
        if (faulty > 0)
            anyFaulty = true;
        else if (!job.options.quiet)
            Printf("%s\n", TX(STR_TX_AllTextsOk));
    }
    return anyFaulty ? CLI_FAULTY : CLI_DONE;
}
