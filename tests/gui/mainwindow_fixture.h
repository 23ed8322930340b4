// A fresh start for the tests of the main window: a directory of its own that
// is the current and the program's directory (the settings file and the
// icon live there), fresh settings, an empty project, a scripted requester,
// and helpers that find the window's widgets and act from inside its run.
#pragma once

#include "app/requester.h"
#include "app/toolkit.h"
#include "gui/globals.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "support/support.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unistd.h>

namespace tw::mainwin {

using namespace tw::test;

class FreshMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(::getcwd(oldDir_, sizeof oldDir_), nullptr);
        ASSERT_EQ(::chdir(dir.path().c_str()), 0);
        SetProgramDir(dir.path().c_str());
        twPrefs fresh;
        *gb_Prefs.GetData() = *fresh.GetData();
        gb_Cat.clearAll();
        gb_Cat.setName("");
        gb_Cat.setPath("");
        gb_GUI.loadedFiles = 0;
        SetSignal(0, SIGBREAKF_CTRL_C);
    }
    void TearDown() override {
        gb_GUI.DestroyAllWinObjects();
        gb_Cat.clearAll();
        SetToolkitFailHook(nullptr);
        SetProgramDir(nullptr);
        ASSERT_EQ(::chdir(oldDir_), 0);
    }

    // The main window's top level, open or not.
    static QMainWindow *Main() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<QMainWindow *>(w); m && m->windowTitle() == "Tolkwerk") return m;
        return nullptr;
    }
    template <typename T = QWidget>
    static T *Gadget(UWORD id, const char *part = nullptr) {
        QMainWindow *m = Main();
        if (!m) return nullptr;
        QString name = QString("gadget-%1").arg(id);
        if (part) name += QString("-") + part;
        return m->findChild<T *>(name);
    }
    static QAction *MenuAction(UWORD number) {
        QMainWindow *m = Main();
        return m ? m->findChild<QAction *>(QString("menu-") + QString::number(number, 16).toUpper()) : nullptr;
    }

    // Runs the main window; `during` is called from inside its wait once the
    // window is open. A run that does not end in time is ended by the break
    // signal and fails the test.
    BYTE Run(std::function<void()> during, int timeoutMs = 10000) {
        QTimer::singleShot(0, [during] { during(); });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            ADD_FAILURE() << "the main window's run did not end";
            Signal(SIGBREAKF_CTRL_C);
        });
        guard.start(timeoutMs);
        return gb_GUI.rungui();
    }

    // Calls `act` from the event loop once `condition` holds (checked every
    // few milliseconds).
    void When(std::function<bool()> condition, std::function<void()> act) {
        auto *poll = new QTimer(&timers_);
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [poll, condition, act] {
            if (!condition()) return;
            poll->stop();
            act();
        });
        poll->start();
    }

    TempDir dir;
    ScriptedRequester requester;

private:
    char oldDir_[4096] = "";
    QObject timers_;  // owns the polls of When
};

inline ULONG BE32At(const std::string &bytes, std::size_t offset) {
    if (bytes.size() < offset + 4) return 0xDEADBEEF;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data() + offset);
    return (ULONG(p[0]) << 24) | (ULONG(p[1]) << 16) | (ULONG(p[2]) << 8) | ULONG(p[3]);
}

}  // namespace tw::mainwin
