// The translation memory in the window: the pane's suggestions for its entry
// (Ctrl+1 ... takes one into the translation field), pre-translating the
// whole project, and moving through the list to the entries that still need
// work. The memory is built for the project's language from the folders the
// settings name, each time either changes, and the project's own finished
// translations count as part of it.
#include "gui/globals.h"

#include "app/requester.h"
#include "app/textlookup.h"
#include "platform/codeset.h"
#include "platform/dos.h"
#include "project/cat.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Where the memory's folders are kept, one a line: beside the settings
// file, which has no room for them.
std::string FoldersListPath() {
    const char *dir = GetConfigDir();
    return dir && *dir ? std::string(dir) + "/memory-folders" : std::string();
}

void EnsureList(List *list) {
    if (!list->lh_HeadNode.ln_Succ) NewList(list);
}

// The entry's text as the memory keys it: UTF-8.
std::string KeyOf(const TextNode *entry) {
    std::string utf8;
    if (!CodesetToUtf8(gb_Cat.descriptionTextCodeset(), entry->text, &utf8)) utf8 = entry->text;
    return utf8;
}

}  // namespace

void twGUI::loadMemoryFolders() {
    memoryFolders.clear();
    const std::string list = FoldersListPath();
    if (list.empty()) return;
    std::ifstream in(list);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) memoryFolders.push_back(line);
    memoryBuilt = false;
}

void twGUI::saveMemoryFolders() {
    memoryBuilt = false;
    const std::string list = FoldersListPath();
    if (list.empty() || !MakeConfigDir()) return;
    if (BPTR fh = Open(list.c_str(), MODE_NEWFILE)) {
        for (const std::string &f : memoryFolders) FPrintf(fh, "%s\n", f.c_str());
        Close(fh);
    }
}

const twMemory &twGUI::memory() {
    if (!memoryBuilt || memory_.language() != gb_Cat.language || memory_.folders() != memoryFolders) {
        SetWindowBusy(winObj, true);
        memory_.build(memoryFolders, gb_Cat.language);
        SetWindowBusy(winObj, false);
        memoryBuilt = true;
        ++memoryGeneration;
        ownPairsStale = true;
        // Files that could not be read are named once, in the status line.
        if (!memory_.problems().empty()) {
            char line[600];
            std::snprintf(line, sizeof line, TX(STR_TX_MemoryUnreadable), long(memory_.problems().size()),
                          memory_.problems().front().c_str());
            SetTextDisplay(gadgets[GAD_Status], window, line);
        }
    }
    return memory_;
}

const std::vector<MemoryMatch> &twGUI::suggestionsFor(const TextNode *entry) {
    memory();
    // Only the entries that changed since are converted again.
    if (ownPairsStale) {
        ownPairs.update(gb_Cat);
        ownPairsStale = false;
    }
    const SuggestedFor wanted{entry,           KeyOf(entry),          gb_Cat.language, gb_Cat.translationCodeset(),
                              memoryGeneration, ownPairs.generation()};
    for (FoundSuggestions &lately : suggestedLately)
        if (lately.what == wanted) return lately.found;
    // A handful is enough for the entries a search shows in turn.
    constexpr std::size_t KEPT = 8;
    if (suggestedLately.size() >= KEPT) suggestedLately.erase(suggestedLately.begin());
    // The entry's own translation is no suggestion for itself.
    suggestedLately.push_back({wanted, memory_.suggest(wanted.key, SUGGESTION_COUNT, wanted.codeset,
                                                       &ownPairs.pairs(), entry->label)});
    return suggestedLately.back().found;
}

void twGUI::showSuggestions(TextNode *entry) {
    Object *list = gadgets[GAD_PaneSuggest];
    if (!list) return;
    EnsureList(&suggestLabels);
    SetListBrowserLabels(list, window, LB_DETACHED);
    while (Node *row = RemHead(&suggestLabels)) FreeListBrowserNode(row);
    suggestions.clear();
    if (entry && entry->text[0] && gb_Cat.language[0]) {
        for (const MemoryMatch &match : suggestionsFor(entry)) {
            Node *row = AllocListBrowserNode(4, nullptr);
            if (!row) break;
            char key[16], percent[16], origin[400];
            std::snprintf(key, sizeof key, "%s%d", TX(STR_TX_Gad_SuggestKey), int(suggestions.size() + 1));
            std::snprintf(percent, sizeof percent, "%d %%", match.percent);
            // A project's own translation names its label, one of the memory its file.
            const bool own = match.origin.find('/') == std::string::npos && match.origin.find('.') == std::string::npos;
            if (own)
                std::snprintf(origin, sizeof origin, TX(STR_TX_SuggestOwn), match.origin.c_str());
            else
                Strlcpy(origin, match.origin.c_str(), sizeof origin);
            // The program's own texts are ISO-8859-1 and the column UTF-8.
            std::string keyUtf8, originUtf8;
            CodesetToUtf8(MIB_ISO_8859_1, key, &keyUtf8);
            if (own) {
                CodesetToUtf8(MIB_ISO_8859_1, origin, &originUtf8);
            } else {
                originUtf8 = origin;
            }
            if (!SetLBNodeTextCopy(row, 0, keyUtf8.c_str()) || !SetLBNodeTextCopy(row, 1, percent) ||
                !SetLBNodeTextCopy(row, 2, gb_Cat.Unmask(match.translation.c_str())) ||
                !SetLBNodeTextCopy(row, 3, originUtf8.c_str())) {
                FreeListBrowserNode(row);
                break;
            }
            AddTail(&suggestLabels, row);
            suggestions.push_back(match.translation);
        }
    }
    SetLBColumnCodeset(list, window, 2, gb_Cat.translationCodeset());
    AttachListBrowser(list, window, &suggestLabels, nullptr, false);
}

void twGUI::takeSuggestion(int index) {
    if (!paneEntry || index < 0 || std::size_t(index) >= suggestions.size()) return;
    Object *editor = gadgets[GAD_PaneTrans];
    TextEditorClear(editor, window);
    TextEditorInsertTop(editor, window, gb_Cat.Unmask(suggestions[std::size_t(index)].c_str()));
    paneTyped();
    ActivateGadget(editor, window);
}

void twGUI::copySource() {
    if (!paneEntry) return;
    Object *editor = gadgets[GAD_PaneTrans];
    // The text is in the description's codeset and the field shows the
    // translation's: the characters go over, not the bytes.
    std::string utf8, bytes;
    CodesetToUtf8(gb_Cat.descriptionTextCodeset(), gb_Cat.Unmask(paneEntry->text), &utf8);
    const std::u32string chars = DecodeText(MIB_UTF_8, utf8);
    std::string field;
    for (char32_t c : chars) {
        std::string one;
        EncodeText(gb_Cat.translationCodeset(), std::u32string(1, c), &one) ? field += one : field += '?';
    }
    TextEditorClear(editor, window);
    TextEditorInsertTop(editor, window, field.c_str());
    paneTyped();
    ActivateGadget(editor, window);
}

void twGUI::doPreTranslate() {
    if (!gb_Cat.entryCount()) return;
    if (memoryFolders.empty()) SetTextDisplay(gadgets[GAD_Status], window, TX(STR_TX_MemoryNoFolders));
    const twMemory &m = memory();
    std::vector<AmbiguousEntry> ambiguous;
    SetWindowBusy(winObj, true);
    std::size_t filled = 0;
    {
        // Every translation it fills is one step, taken back at once.
        twDocument::StepGroup step(gb_Document, StepKind::PreTranslate);
        gb_Document.touchAll();
        filled = PreTranslate(gb_Cat, m, &ambiguous);
    }
    SetWindowBusy(winObj, false);
    gb_Document.finder.invalidateAll();
    ownPairsStale = true;

    std::string names;
    std::size_t named = 0;
    for (const AmbiguousEntry &a : ambiguous) {
        if (named == 12) {
            names += ", ...";
            break;
        }
        names += named++ ? ", " : "";
        names += requesterLabel(a.entry->label);
    }
    char body[1024];
    int at = std::snprintf(body, sizeof body, TX(STR_TX_PreTranslated), long(filled));
    if (!ambiguous.empty() && at > 0 && std::size_t(at) < sizeof body)
        std::snprintf(body + at, sizeof body - std::size_t(at), TX(STR_TX_PreTranslateAmbiguous),
                      long(ambiguous.size()), names.c_str());
    DisplayRequester(REQ_KIND_INFO, "%s", TX(STR_TX_Ok), body);
    showChanged();
}

void twGUI::goToUnfinished(bool forward) {
    Node *from = gadgets[GAD_List] ? GetListBrowserSelectedNode(gadgets[GAD_List]) : nullptr;
    Node *found = nextShownRow(from, forward, [this](const TextNode *e) {
        return entryShown(e) && gb_Document.finder.needsWork(e);
    });
    if (!found) return;
    SetListBrowserSelectedNode(gadgets[GAD_List], window, found);
    loadPane(static_cast<TextNode *>(GetLBNodeUserData(found)));
    ActivateGadget(gadgets[GAD_PaneTrans], window);
}
