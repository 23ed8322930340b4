// The modal window in which one catalog entry is edited.
#pragma once

#include "app/toolkit.h"
#include "platform/types.h"

struct CatEntry;

// The editor's own gadget IDs: the six input gadgets in the order they are
// shown, then the two buttons, the only ones acted upon.
enum : UWORD {
    EDIT_Id = 1,
    EDIT_Label = 2,
    EDIT_Min = 3,
    EDIT_Max = 4,
    EDIT_Text = 5,
    EDIT_Trans = 6,
    EDIT_Use = 7,
    EDIT_Cancel = 8,
};

class twEdit {
  public:
    twEdit();
    ~twEdit();

    // Shows the record, lets the user edit it and returns true when the user
    // confirmed (the record then holds the edited values). With readOnly only
    // the translation can be changed.
    bool ChangeData(CatEntry *entry, bool readOnly);

    bool CreateAllWinObjects();
    void DestroyAllWinObjects();
    void ShowWin();
    void CloseWin();
    void SetupGUI();
    void ReadoutGUI();
    BYTE HandleWinMsg(BYTE state);

    Object *winObj = nullptr;
    Window *win = nullptr;
    Object *rootLayout = nullptr, *mainLayout = nullptr;
    Object *gadId = nullptr, *gadLabel = nullptr, *gadMin = nullptr, *gadMax = nullptr;
    Object *gadText = nullptr, *gadTrans = nullptr;
    Object *gadUse = nullptr, *gadCancel = nullptr, *space = nullptr;
    ULONG sigMask = 0;
    HintInfo hints[1] = {};
    CatEntry *entry = nullptr;
};
