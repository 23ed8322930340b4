// The modal window in which one catalog entry is edited.
#pragma once

#include "platform/types.h"

struct Object;  // a window-toolkit object (src/app/toolkit.h)
struct Window;  // an open system window
struct CatEntry;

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
    CatEntry *entry = nullptr;
};
