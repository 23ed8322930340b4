// The language table: the names both language choosers offer, each at the
// place that is its number.
#include "gui/globals.h"

void twGUI::erstelleSprachen() {
    static const char *const names[LANGUAGE_COUNT] = {
        "",          "croatien", "czech",      "dutch",     "english",   "english-british",
        "finnish",   "french",   "german",     "greek",     "hungarian", "italian",
        "norwegian", "polish",   "portuguese", "slovenian", "spanish",   "swedish",
        "turkish",   "",
    };
    for (ULONG i = 0; i < LANGUAGE_COUNT; ++i) erstelleLang(i, names[i]);
    // The closing row is not offered: the chooser's labels end before it.
    for (int i = 0; i < LANGUAGE_COUNT - 1; ++i) languageLabels[i] = languages[i].name;
    languageLabels[LANGUAGE_COUNT - 1] = nullptr;
}

void twGUI::erstelleLang(ULONG number, const char *name) {
    if (number >= LANGUAGE_COUNT) return;
    languages[number].number = number;
    Strlcpy(languages[number].name, name ? name : "", sizeof languages[number].name);
}

ULONG twGUI::lang2id(const char *name) {
    if (!name) return 0;
    for (ULONG i = 1; i < LANGUAGE_COUNT; ++i)
        if (Stricmp(languages[i].name, name) == 0) return i;
    return 0;
}

const char *twGUI::id2lang(ULONG number) {
    // The settings file can hold any number; one outside the table names no
    // language.
    return number < LANGUAGE_COUNT ? languages[number].name : "";
}

const char *twGUI::getLanguageList(ULONG index) {
    return index < LANGUAGE_COUNT ? languageLabels[index] : nullptr;
}
