// The editing pane beside the list: the selected entry's text, the text its
// translation was made from when that has changed since, the translation
// itself, the entry's limits and the check's verdict on it. Ctrl+Return
// stores the translation, confirms it for the text as it is now and goes on
// to the next entry the filter is about; Escape gives back the translation
// as stored. Typed text is never lost: it goes into its entry as soon as
// anything else is done in the window.
#include "gui/globals.h"

#include "app/requester.h"
#include "app/textlookup.h"
#include "gui/note.h"
#include "platform/codeset.h"
#include "platform/dos.h"
#include "platform/format.h"
#include "project/cat.h"
#include "project/check.h"
#include "project/notes.h"
#include "project/warnings.h"
#include "project/worddiff.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The whole text of a text editor, as it would be read back.
std::string EditorText(Object *editor) {
    std::string out;
    if (char *t = TextEditorExport(editor)) {
        out = t;
        FreeVec(t);
    }
    return out;
}

void ShowInEditor(Object *editor, Window *win, const char *text) {
    TextEditorClear(editor, win);
    TextEditorInsertTop(editor, win, text);
}

void HighlightSpans(Object *editor, Window *win, const std::vector<WordSpan> &spans) {
    std::vector<TextSpan> marks;
    for (const WordSpan &s : spans) marks.push_back({ULONG(s.start), ULONG(s.length)});
    TextEditorHighlight(editor, win, marks.data(), ULONG(marks.size()));
}

}  // namespace

void twGUI::loadPane(TextNode *entry) {
    Object **g = gadgets;
    if (entry != paneEntry) paneHeld = nullptr;
    paneEntry = entry;
    if (!entry) {
        ShowInEditor(g[GAD_PaneText], window, "");
        ShowInEditor(g[GAD_PaneOldSource], window, "");
        HighlightSpans(g[GAD_PaneText], window, {});
        HighlightSpans(g[GAD_PaneOldSource], window, {});
        ShowInEditor(g[GAD_PaneTrans], window, "");
        SetGadgetReadOnly(g[GAD_PaneTrans], window, true);
        SetGadgetReadOnly(g[GAD_PaneConfirm], window, true);
        SetGadgetReadOnly(g[GAD_PaneRevert], window, true);
        SetTextDisplay(g[GAD_PaneLimits], window, "");
        SetTextDisplay(g[GAD_PaneVerdict], window, "");
        showPaneNote(nullptr);
        TextEditorMarkFrom(g[GAD_PaneTrans], window, -1);
        paneLoaded.clear();
        showSuggestions(nullptr);
        return;
    }
    // The editor's form, as the entry editor shows it: quotes without their
    // backslash.
    const CatEntry record = *gb_Cat.getNodeData(entry, true);
    ShowInEditor(g[GAD_PaneText], window, record.text);
    const bool changed = gb_Cat.sourceChanged(entry);
    const std::string former = changed ? gb_Cat.Unmask(gb_Cat.translatedFrom(entry)) : std::string();
    ShowInEditor(g[GAD_PaneOldSource], window, former.c_str());
    // What changed, word by word: marked in the former text and the current.
    const WordDifference diff = changed ? DiffWords(former, static_cast<const char *>(record.text)) : WordDifference{};
    HighlightSpans(g[GAD_PaneOldSource], window, diff.before);
    HighlightSpans(g[GAD_PaneText], window, diff.after);
    ShowInEditor(g[GAD_PaneTrans], window, record.translation);
    SetGadgetReadOnly(g[GAD_PaneTrans], window, false);
    SetGadgetReadOnly(g[GAD_PaneConfirm], window, false);
    SetGadgetReadOnly(g[GAD_PaneRevert], window, false);
    // What the editor gives back for what it was given: only a change from
    // that is the user's.
    paneLoaded = EditorText(g[GAD_PaneTrans]);

    showPaneVerdict(entry->translation, record.translation);
    showPaneNote(entry);
    showSuggestions(entry);
}

void twGUI::showPaneVerdict(const char *stored, const char *edited) {
    Object **g = gadgets;
    const TextNode *entry = paneEntry;
    const ULONG codeset = gb_Cat.translationCodeset();
    char limits[128];
    std::snprintf(limits, sizeof limits, TX(STR_TX_PaneLimits), long(TranslationLength(stored, codeset)),
                  long(entry->minLen), long(entry->maxLen));
    SetTextDisplay(g[GAD_PaneLimits], window, limits);
    // The characters past the maximum, marked in the text as it is typed.
    TextEditorMarkFrom(g[GAD_PaneTrans], window, PastMaximum(edited, entry->maxLen, codeset));

    std::string verdict;
    const bool changed = gb_Cat.sourceChanged(entry);
    if (gb_Document.hasDescription()) {
        char line[300];
        const char *report = CheckEntryAs(entry, stored, codeset);
        if (report)
            std::snprintf(line, sizeof line, TX(STR_TX_PaneCheckFaulty), report);
        else
            Strlcpy(line, TX(STR_TX_PaneCheckOk), sizeof line);
        verdict = line;
        // The warnings below the verdict; a changed source has its own line.
        TextNode typed = *entry;
        typed.translation = const_cast<char *>(stored);
        WarningContext context;
        context.codeset = codeset;
        context.descriptionCodeset = gb_Cat.descriptionTextCodeset();
        for (const CheckWarning &w : CheckEntryWarnings(&typed, context)) {
            if (std::strcmp(w.rule, "source-changed") == 0) continue;
            verdict += "\n";
            verdict += TX(STR_TX_Cli_Warning);
            verdict += " ";
            verdict += w.message;
        }
    }
    if (changed) verdict += TX(STR_TX_PaneSourceChanged);
    if (paneHeld == entry) verdict += TX(STR_TX_PaneStoredFaulty);
    // A verdict that begins with its own line end would show a gap.
    if (!verdict.empty() && verdict[0] == '\n') verdict.erase(0, 1);
    SetTextDisplay(g[GAD_PaneVerdict], window, verdict.c_str());
}

void twGUI::paneTyped() {
    if (!paneEntry || !gadgets[GAD_PaneTrans]) return;
    // What is typed is checked as it would be stored; nothing is stored yet.
    const std::string edited = EditorText(gadgets[GAD_PaneTrans]);
    if (edited != paneLoaded) paneHeld = nullptr;
    showPaneVerdict(gb_Cat.StoredForm(edited.c_str()).c_str(), edited.c_str());
}

bool twGUI::paneEdited() {
    return paneEntry && gadgets[GAD_PaneTrans] && EditorText(gadgets[GAD_PaneTrans]) != paneLoaded;
}

bool twGUI::commitPane() {
    if (!paneEdited()) return false;
    // The translation in the editor's form, stored as the entry editor's is.
    gb_Document.setTranslation(paneEntry, EditorText(gadgets[GAD_PaneTrans]).c_str());
    paneLoaded = EditorText(gadgets[GAD_PaneTrans]);
    // A translation that outgrew its buffer is in a new one: the row shows
    // that one.
    if (Node *row = getListNodeOf(paneEntry)) SetLBNodeTextRef(row, 3, paneEntry->translation);
    RefreshListBrowser(gadgets[GAD_List], window);
    return true;
}

void twGUI::confirmPane() {
    TextNode *entry = paneEntry;
    if (!entry) return;
    // A faulty translation is stored and stays in view with its fault; the
    // same key again on the same text goes on, as for a good one.
    const bool again = paneHeld == entry && !paneEdited();
    {
        // Stored and confirmed is one step.
        twDocument::StepGroup step(gb_Document, paneEdited() ? StepKind::Translation : StepKind::Confirm, entry);
        commitPane();
        gb_Document.confirmSource(entry);
    }
    if (!again && gb_Document.hasDescription() && gb_Document.entryFaulty(entry)) {
        // The text stays in the field as typed, the cursor where it was;
        // confirmed, the entry has no former text to show.
        refreshView();
        paneHeld = entry;
        ShowInEditor(gadgets[GAD_PaneOldSource], window, "");
        showPaneVerdict(entry->translation, paneLoaded.c_str());
        if (Node *row = getListNodeOf(entry)) SetListBrowserSelectedNode(gadgets[GAD_List], window, row);
        ActivateGadget(gadgets[GAD_PaneTrans], window);
        return;
    }
    paneHeld = nullptr;

    // The next entry in the order the list shows that the filter is about
    // (with every entry shown, the next untranslated one), after this one
    // and then from the top; this one itself only when it still is.
    const ULONG filter = gb_Document.finder.filter();
    Node *row = getListNodeOf(entry);
    Node *next = nextShownRow(row, true, [this, filter](const TextNode *e) {
        return entryShown(e) && entryInFilter(e, filter == FILTER_ALL ? FILTER_UNTRANSLATED : filter);
    });

    refreshView();
    if (next) {
        SetListBrowserSelectedNode(gadgets[GAD_List], window, next);
        loadPane(static_cast<TextNode *>(GetLBNodeUserData(next)));
    } else {
        loadPane(entryShown(entry) ? entry : nullptr);
        if (paneEntry) SetListBrowserSelectedNode(gadgets[GAD_List], window, row);
        SetTextDisplay(gadgets[GAD_PaneVerdict], window, TX(STR_TX_PaneNoMore));
    }
    ActivateGadget(gadgets[GAD_PaneTrans], window);
}

void twGUI::syncPane() {
    if (paneEdited()) return;
    TextNode *entry = selectedNode();
    // With nothing selected the pane has the first entry the list shows, so
    // that typing can start at once.
    if (!entry) {
        // The first row as the list shows it, sorted or not.
        if (Node *first = GetListBrowserShownNode(gadgets[GAD_List], 0))
            entry = static_cast<TextNode *>(GetLBNodeUserData(first));
    }
    loadPane(entry);
}

void twGUI::forgetEntry(TextNode *entry) {
    if (!entry || entry == paneEntry) loadPane(nullptr);
    if (entry)
        dropResult(entry);
    else
        clearResults();
}

void twGUI::showPaneNote(const TextNode *entry) {
    const std::string note = entry ? NoteOfComments(twCat::commentsOf(entry, FILE_CT)) : std::string();
    // The line holds the program's own text (ISO-8859-1) and the note (in
    // the translation's codeset): both go to it as UTF-8, a byte that is no
    // character of the codeset as "?".
    std::string shown;
    if (!note.empty()) {
        std::u32string chars = DecodeText(gb_Cat.translationCodeset(), note);
        for (char32_t &c : chars)
            if (IsRawByteChar(c)) c = U'?';
        // A line of the pane does not break: a long note would widen the
        // pane, so it shows the note's beginning, its first lines cut, and
        // the window (Ctrl+M) all of it.
        constexpr std::size_t LINE_CHARS = 48, LINES = 3;
        std::u32string cut;
        std::size_t lines = 0;
        for (std::size_t at = 0; at < chars.size() && lines < LINES; ++lines) {
            std::size_t end = chars.find(U'\n', at);
            if (end == std::u32string::npos) end = chars.size();
            std::u32string line = chars.substr(at, end - at);
            if (line.size() > LINE_CHARS) line = line.substr(0, LINE_CHARS - 4) + U" ...";
            if (lines) cut += U'\n';
            cut += line;
            at = end + 1;
            if (lines + 1 == LINES && at < chars.size()) cut += U" ...";
        }
        std::string bytes;
        EncodeText(MIB_UTF_8, cut, &bytes);
        std::string label;
        if (!CodesetToUtf8(MIB_ISO_8859_1, TX(STR_TX_PaneNote), &label)) label = "%s";
        shown = Formatted(label.c_str(), bytes.c_str());
    }
    SetGadgetCodeset(gadgets[GAD_PaneNote], window, MIB_UTF_8);
    SetTextDisplay(gadgets[GAD_PaneNote], window, shown.c_str());
}

void twGUI::doEditNote() {
    TextNode *entry = selectedNode();
    if (!entry) entry = paneEntry;
    if (!entry) {
        DisplayRequester(REQ_KIND_INFO, TX(STR_TX_NoteNoEntry), TX(STR_TX_Ok));
        return;
    }
    std::string note = NoteOfComments(twCat::commentsOf(entry, FILE_CT));
    const std::string before = note;
    if (!EditNoteWindow(requesterLabel(entry->label), gb_Cat.translationCodeset(), &note) || note == before)
        return;
    gb_Document.setNote(entry, note.c_str());
    if (entry == paneEntry) showPaneNote(entry);
    showChanged();
}
