// One application object for the whole test binary, on the offscreen
// platform unless a display was asked for: tests never pop up windows.
#include "app/toolkit.h"
#include "platform/exec.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int rc;
    {
        QApplication app(argc, argv);
        ToolkitOpen(&argc, argv);
        SetWaitPump(ToolkitWaitPump);
        ::testing::InitGoogleTest(&argc, argv);
        rc = RUN_ALL_TESTS();
        SetWaitPump(nullptr);
        // The globals' windows are disposed of after main returns; their
        // widgets go while the application still exists.
        ToolkitClose();
    }
    return rc;
}
