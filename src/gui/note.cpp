// The note window: a small modal window, made for each note and gone with
// it, with the note in a multi-line field and Ok and Cancel.
#include "gui/note.h"

#include "app/requester.h"
#include "app/textlookup.h"
#include "app/toolkit.h"
#include "gui/gui.h"
#include "platform/exec.h"
#include "platform/format.h"

bool EditNoteWindow(const char *label, ULONG mib, std::string *note) {
    HintInfo hints[1] = {HintInfo{-1, -1, nullptr, 0}};
    Object *about = NewTextDisplay(NOTE_About, Formatted(TX(STR_TX_NoteAbout), label).c_str(), 2);
    Object *field = NewTextEditor(NOTE_Text, false);
    SetTextEditorRows(field, 6);
    Object *ok = NewButton(NOTE_Ok, TX(STR_TX_Ok));
    Object *cancel = NewButton(NOTE_Cancel, TX(STR_TX_Gad_Cancel));

    LayoutAttrs rowAttrs;
    rowAttrs.orientation = LAYOUT_HORIZONTAL;
    rowAttrs.topSpacing = 10;
    rowAttrs.bottomSpacing = 4;
    Object *buttons = NewLayout(rowAttrs, {{ok}, {NewSpace(12, 5)}, {cancel}});
    LayoutAttrs mainAttrs;
    mainAttrs.orientation = LAYOUT_VERTICAL;
    mainAttrs.innerSpacing = true;
    mainAttrs.outerSpacing = true;
    mainAttrs.spacing = 4;
    Object *layout = NewLayout(mainAttrs, {{about, nullptr, true},
                                            {field, TX(STR_TX_Gad_Note)},
                                            {buttons, nullptr, true}});
    // A layout or window object that cannot be made takes its children
    // with it.
    Object *root = layout ? NewLayout(LayoutAttrs{}, {{layout}}) : nullptr;
    Object *winObj = root ? NewWindowObject(ModalWindowAttrs(TX(STR_TX_NoteWindowTitle), root, hints)) : nullptr;
    // The field holds the note before the window shows it.
    if (winObj) {
        SetGadgetCodeset(field, nullptr, mib);
        TextEditorInsertTop(field, nullptr, note->c_str());
    }
    ULONG sigMask = 0;
    Window *win = winObj ? OpenModalWindow(winObj, &sigMask, 560, 300) : nullptr;
    if (!win) {
        DisposeObject(winObj);
        DisplayRequester(REQ_KIND_FAILURE, TX(STR_TX_Err_EditCantCreated), TX(STR_TX_Ok));
        return false;
    }
    ActivateGadget(field, win);

    const BYTE state = RunModalWindow(sigMask, [winObj](BYTE s) { return HandleModalInput(winObj, s, NOTE_Ok, NOTE_Cancel); });
    bool taken = false;
    if (state == 0) {
        // Without memory for the copy the note stays as it was.
        if (char *text = TextEditorExport(field)) {
            *note = text;
            FreeVec(text);
            taken = true;
        }
    }
    CloseModalWindow(winObj, &win, &sigMask);
    DisposeObject(winObj);
    return taken;
}
