// The language table: the names both language choosers offer, each at the
// place that is its number.
#include "gui/globals.h"

#include "platform/codeset.h"

namespace {

// The names the locale system files catalogs under that the table lacks,
// in ISO-8859-1 as the system writes them.
const char *const SYSTEM_LANGUAGES[SYSTEM_LANGUAGE_COUNT] = {
    "catal\340", "dansk",     "deutsch",    "espa\361ol", "fran\347ais", "hrvatski",
    "italiano",  "magyar",    "nederlands", "norsk",      "polski",      "portugu\352s",
    "russian",   "slovensko", "srpski",     "suomi",      "svenska",     "t\374rk\347e",
};

}  // namespace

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

    int n = 0;
    for (int i = 0; i < LANGUAGE_COUNT - 1; ++i) chooserLabels[n++] = languageLabels[i];
    for (const char *name : SYSTEM_LANGUAGES) chooserLabels[n++] = name;
    chooserOwnLanguage[0] = '\0';
    chooserLabels[n] = nullptr;
    chooserLabels[n + 1] = nullptr;
}

LONG twGUI::chooserIndexOf(const char *language) {
    if (!language || !*language) return 0;
    if (ULONG row = lang2id(language)) return LONG(row);
    const LONG system = LANGUAGE_COUNT - 1;
    for (LONG i = 0; i < SYSTEM_LANGUAGE_COUNT; ++i)
        if (Stricmp(SYSTEM_LANGUAGES[i], language) == 0) return system + i;
    // A language of the project that neither list has gets the last place,
    // so the field shows what the project holds.
    const LONG own = system + SYSTEM_LANGUAGE_COUNT;
    Strlcpy(chooserOwnLanguage, language, sizeof chooserOwnLanguage);
    chooserLabels[own] = chooserOwnLanguage;
    SetChooserLabels(gadgets[GAD_Language], window, chooserLabels);
    return own;
}

const char *twGUI::chooserLanguage(LONG index) {
    if (index < 0 || index >= CHOOSER_LANGUAGE_COUNT || !chooserLabels[index]) return "";
    return chooserLabels[index];
}

void twGUI::applyCodesets() {
    const ULONG translations = gb_Cat.translationCodeset();
    const ULONG texts = gb_Cat.descriptionTextCodeset();
    SetGadgetCodeset(gadgets[GAD_Version], window, translations);
    SetLBColumnCodeset(gadgets[GAD_List], window, 1, texts);
    SetLBColumnCodeset(gadgets[GAD_List], window, 2, texts);
    SetLBColumnCodeset(gadgets[GAD_List], window, 3, translations);
    // The editing pane and the check's results show the same texts.
    SetGadgetCodeset(gadgets[GAD_PaneText], window, texts);
    SetGadgetCodeset(gadgets[GAD_PaneOldSource], window, texts);
    SetGadgetCodeset(gadgets[GAD_PaneTrans], window, translations);
    SetLBColumnCodeset(gadgets[GAD_Results], window, 1, texts);
    // The search looks for its text as each codeset has it.
    setSearch(std::string(gb_Document.finder.search()).c_str());
    // The translation field's dictionary is the language's.
    updateSpelling();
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

const char *twGUI::requesterLabel(const char *label) {
    std::u32string chars = DecodeText(gb_Cat.descriptionTextCodeset(), label ? label : "");
    for (char32_t &c : chars)
        if (IsRawByteChar(c) || !CodesetHolds(MIB_ISO_8859_1, c)) c = U'?';
    std::string bytes;
    EncodeText(MIB_ISO_8859_1, chars, &bytes);
    Strlcpy(shownLabel, bytes.c_str(), sizeof shownLabel);
    return shownLabel;
}
