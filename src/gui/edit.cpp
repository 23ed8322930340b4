// The entry editor: one modal window, built on first use and kept for the
// run, that shows a CatEntry record and hands it back edited or untouched.
#include "gui/edit.h"

#include "app/requester.h"
#include "app/textlookup.h"
#include "gui/globals.h"
#include "platform/exec.h"
#include "project/cat.h"

// Shows one record in a modal window and writes the fields back only when the user confirms.
// ChangeData drives it all: it builds the window objects if there are none, opens the window,
// fills the gadgets through SetupGUI, runs the input loop, reads the gadgets back on a confirmed
// end and closes the window. The objects outlive each call, so whatever depends on the record or
// on readOnly is set anew every time. The record is reached through the shared entry pointer,
// which must stay valid until ChangeData returns.
twEdit::twEdit() {}

twEdit::~twEdit() { DestroyAllWinObjects(); }

bool twEdit::ChangeData(CatEntry *rec, bool readOnly) {
    entry = rec;

    // A failed build leaves winObj null, so the next call tries again.
    if (!winObj) CreateAllWinObjects();
    if (!winObj) {
        DisplayRequester(REQ_KIND_FAILURE, TX(STR_TX_Err_EditCantCreated), TX(STR_TX_Ok));
        return false;
    }

    ShowWin();
    if (!win) {
        // Without an open window there is nothing to wait for but the break
        // signal, which would confirm a record the user never saw.
        DisplayRequester(REQ_KIND_FAILURE, TX(STR_TX_Err_EditCantCreated), TX(STR_TX_Ok));
        return false;
    }
    // The texts are bytes of the description's codeset, the translation
    // of the project's.
    SetGadgetCodeset(gadLabel, win, gb_Cat.descriptionTextCodeset());
    SetGadgetCodeset(gadText, win, gb_Cat.descriptionTextCodeset());
    SetGadgetCodeset(gadTrans, win, gb_Cat.translationCodeset());
    // Needs the open window and the codesets set above, since the texts go in as raw bytes.
    SetupGUI();

    // Set in both directions on every call, because the gadgets still carry the state of the
    // previous record.
    SetGadgetReadOnly(gadId, win, readOnly);
    SetGadgetReadOnly(gadLabel, win, readOnly);
    SetGadgetReadOnly(gadMin, win, readOnly);
    SetGadgetReadOnly(gadMax, win, readOnly);
    SetGadgetReadOnly(gadText, win, readOnly);
    ActivateGadget(gadTrans, win);

    const BYTE state = RunModalWindow(sigMask, [this](BYTE s) { return HandleWinMsg(s); });

    // State 0 means confirmed; any other end state skips the readout, which leaves the record as
    // it was.
    if (state == 0) ReadoutGUI();
    CloseWin();
    return state == 0;
}

bool twEdit::CreateAllWinObjects() {
    // The array has room for one element, the end marker, so the window has no hints of its own.
    hints[0] = HintInfo{-1, -1, nullptr, 0};

    IntegerAttrs idAttrs;
    idAttrs.minimum = 0;
    idAttrs.maximum = 99999;
    idAttrs.maxChars = 5;
    idAttrs.arrows = true;
    gadId = NewInteger(EDIT_Id, idAttrs);
    gadLabel = NewString(EDIT_Label, "", LABEL_MAX_CHARS);
    IntegerAttrs minAttrs;
    minAttrs.minimum = 0;
    minAttrs.maximum = 100;
    // Four digits are more than 100 needs, but maxAttrs copies this value and its limit of 1000
    // does need them.
    minAttrs.maxChars = 4;
    minAttrs.arrows = true;
    gadMin = NewInteger(EDIT_Min, minAttrs);
    IntegerAttrs maxAttrs = minAttrs;
    maxAttrs.maximum = 1000;
    gadMax = NewInteger(EDIT_Max, maxAttrs);
    gadText = NewTextEditor(EDIT_Text, false);
    gadTrans = NewTextEditor(EDIT_Trans, false);
    gadUse = NewButton(EDIT_Use, TX(STR_TX_Gad_Use));
    gadCancel = NewButton(EDIT_Cancel, TX(STR_TX_Gad_Cancel));
    space = NewSpace(12, 5);

    LayoutAttrs dataAttrs;
    dataAttrs.orientation = LAYOUT_VERTICAL;
    dataAttrs.frame = true;
    dataAttrs.frameLabel = TX(STR_TX_Gad_GroupData);
    dataAttrs.spacing = 4;
    Object *dataGroup = NewLayout(dataAttrs, {
                                                 {gadId, TX(STR_TX_Gad_ListId)},
                                                 {gadLabel, TX(STR_TX_Gad_ListLabel)},
                                                 {gadMin, TX(STR_TX_Gad_ListMin)},
                                                 {gadMax, TX(STR_TX_Gad_ListMax)},
                                                 {gadText, TX(STR_TX_Gad_ListText)},
                                                 {gadTrans, TX(STR_TX_Gad_ListTrans)},
                                             });

    LayoutAttrs rowAttrs;
    rowAttrs.orientation = LAYOUT_HORIZONTAL;
    rowAttrs.topSpacing = 10;
    rowAttrs.bottomSpacing = 4;
    Object *buttonRow = NewLayout(rowAttrs, {{gadUse}, {space}, {gadCancel}});

    LayoutAttrs mainAttrs;
    mainAttrs.orientation = LAYOUT_VERTICAL;
    mainAttrs.innerSpacing = true;
    mainAttrs.outerSpacing = true;
    mainLayout = NewLayout(mainAttrs, {{dataGroup}, {buttonRow, nullptr, true}});
    rootLayout = NewLayout(LayoutAttrs{}, {{mainLayout}});

    if (rootLayout) {
        winObj = NewWindowObject(ModalWindowAttrs(TX(STR_TX_EditWindowTitle), rootLayout, hints));
    }
    if (!winObj) {
        // A layout that could not be made, and a window object that could
        // not be made, have disposed of everything given to them.
        rootLayout = mainLayout = nullptr;
        gadId = gadLabel = gadMin = gadMax = gadText = gadTrans = nullptr;
        gadUse = gadCancel = space = nullptr;
    }
    return winObj != nullptr;
}

// Disposing of the window object takes the attached layout and gadgets with it, so their pointers
// are only cleared here, never disposed of singly. With no window object it does nothing, so
// repeated calls do no harm.
void twEdit::DestroyAllWinObjects() {
    if (!winObj) return;
    DisposeObject(winObj);
    winObj = nullptr;
    win = nullptr;
    sigMask = 0;
    rootLayout = mainLayout = nullptr;
    gadId = gadLabel = gadMin = gadMax = gadText = gadTrans = nullptr;
    gadUse = gadCancel = space = nullptr;
}

void twEdit::ShowWin() { win = OpenModalWindow(winObj, &sigMask); }

void twEdit::CloseWin() { CloseModalWindow(winObj, &win, &sigMask); }

void twEdit::SetupGUI() {
    SetIntegerValue(gadId, win, LONG(entry->id));
    SetStringText(gadLabel, win, entry->label);
    SetIntegerValue(gadMin, win, LONG(entry->minLen));
    SetIntegerValue(gadMax, win, LONG(entry->maxLen));
    // Inserting adds to what is there, so the text of the record shown before has to go first.
    TextEditorClear(gadText, win);
    TextEditorInsertTop(gadText, win, entry->text);
    TextEditorClear(gadTrans, win);
    TextEditorInsertTop(gadTrans, win, entry->translation);
}

// Writes straight into the caller's record, so it may run only after a confirmed end and while the
// gadgets exist.
void twEdit::ReadoutGUI() {
    entry->id = ULONG(GetIntegerValue(gadId));
    Strlcpy(entry->label, GetStringText(gadLabel), sizeof entry->label);
    // The mask keeps the low 16 bits, which the gadget's range of 0 to 100 never exceeds; 65537
    // would become 1.
    entry->minLen = UWORD(GetIntegerValue(gadMin) & 0xFFFF);
    entry->maxLen = UWORD(GetIntegerValue(gadMax) & 0xFFFF);
    // Without memory for the copy the text stays as it was rather than
    // becoming empty.
    if (char *t = TextEditorExport(gadText)) {
        // The buffer is freed on the next line, so the record must take its own copy of the
        // characters here.
        entry->text = t;
        FreeVec(t);
    }
    if (char *t = TextEditorExport(gadTrans)) {
        entry->translation = t;
        FreeVec(t);
    }
}

// Called by the modal loop with the current state; what it returns becomes the state that
// ChangeData compares with 0.
BYTE twEdit::HandleWinMsg(BYTE state) { return HandleModalInput(winObj, state, EDIT_Use, EDIT_Cancel); }
