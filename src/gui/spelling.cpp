// Spelling in the pane's translation field: the hunspell dictionary of the
// project's language, opened anew when the language changes; a language
// without one is named once in the status line.
#include "gui/globals.h"

#include "app/textlookup.h"
#include "memory/spelling.h"

#include <cstdio>

namespace {

twSpelling g_spelling;

void CheckLine(const char *line, void (*mark)(void *, ULONG, ULONG), void *context) {
    for (const Misspelling &m : g_spelling.check(line)) mark(context, ULONG(m.start), ULONG(m.length));
}

void Suggest(const char *word, void (*put)(void *, const char *), void *context, ULONG max) {
    ULONG given = 0;
    for (const std::string &s : g_spelling.suggest(word)) {
        if (given++ == max) break;
        put(context, s.c_str());
    }
}

void AddWord(const char *word) { g_spelling.addToMyWords(word); }

SpellingHooks g_hooks{CheckLine, Suggest, AddWord, nullptr};

}  // namespace

void twGUI::updateSpelling() {
    Object *field = gadgets[GAD_PaneTrans];
    if (!field) return;
    const std::string language = gb_Cat.language;
    if (spellingLanguage == language && spellingChecked) return;
    spellingLanguage = language;
    spellingChecked = true;
    g_hooks.addLabel = TX(STR_TX_Menu_AddWord);
    if (!language.empty() && g_spelling.open(language)) {
        SetTextEditorSpelling(field, &g_hooks);
        return;
    }
    SetTextEditorSpelling(field, nullptr);
    if (language.empty() || spellingNamed == language) return;
    spellingNamed = language;
    char line[300];
    std::snprintf(line, sizeof line, TX(STR_TX_NoDictionary), language.c_str(),
                  g_spelling.dictionary().empty() ? "-" : g_spelling.dictionary().c_str());
    SetTextDisplay(gadgets[GAD_Status], window, line);
}
