// The program in the user's language: its own catalog, as the build compiled
// it, opened by the program's start, and the texts that then stand in the
// real widgets of the main window, the entry editor, the settings window and
// the requesters.
#include "app/requester.h"
#include "app/toolkit.h"
#include "gui/globals.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "scenario_support.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "app/textlookup.h"
#include "gui/gui.h"
#include "platform/locale.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeView>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>

namespace tw::mainwin {

using namespace tw::test;
namespace {

QString L1(const char *s) { return QString::fromLatin1(s); }

QWidget *TopLevel(const QString &title) {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowTitle() == title) return w;
    return nullptr;
}

// Every text a window shows a person: its title, menus, buttons, group
// frames, labels, chooser entries and column titles.
std::set<QString> TextsOf(QWidget *top) {
    std::set<QString> texts;
    if (!top) return texts;
    texts.insert(top->windowTitle());
    for (QAction *a : top->findChildren<QAction *>())
        if (!a->text().isEmpty()) texts.insert(a->text());
    for (QMenu *m : top->findChildren<QMenu *>()) texts.insert(m->title());
    for (QPushButton *b : top->findChildren<QPushButton *>()) texts.insert(b->text());
    for (QGroupBox *g : top->findChildren<QGroupBox *>()) texts.insert(g->title());
    for (QLabel *l : top->findChildren<QLabel *>()) texts.insert(l->text());
    for (QComboBox *c : top->findChildren<QComboBox *>())
        for (int i = 0; i < c->count(); ++i) texts.insert(c->itemText(i));
    for (QTreeView *t : top->findChildren<QTreeView *>())
        for (int i = 0; i < t->model()->columnCount(); ++i)
            texts.insert(t->model()->headerData(i, Qt::Horizontal).toString());
    return texts;
}

struct Shown {
    const char *english, *german;
};

// The language settings of the session; each is unset unless a case sets it.
const char *const LANGUAGE_VARIABLES[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

class StartUpLanguage : public MainWindowTest {
protected:
    StartUpLanguage() : MainWindowTest(Start::Closed) {}
    void SetUp() override {
        MainWindowTest::SetUp();
        for (const char *v : LANGUAGE_VARIABLES) {
            const char *value = std::getenv(v);
            saved_.emplace_back(v, value ? std::optional<std::string>(value) : std::nullopt);
        }
        const std::string built = DrawerDir() + "/Catalogs/english/Tolkwerk.catalog";
        catalog_ = ReadFile(built);
        ASSERT_FALSE(catalog_.empty()) << built << " is missing; the build compiles it";
        std::filesystem::create_directories(dir_.file("Catalogs/english"));
        ASSERT_TRUE(WriteFile(dir_.file("Catalogs/english/Tolkwerk.catalog"), catalog_));
        ResetStartupState();
    }
    void TearDown() override {
        CloseWindows();
        ResetStartupState();
        for (const auto &[name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        MainWindowTest::TearDown();
    }

    // Starts the program from a shell in a session with these language
    // settings; in place of its window run, the windows are built and their
    // texts checked against the language expected.
    void StartWith(const std::vector<std::pair<const char *, const char *>> &env, bool english) {
        for (const char *v : LANGUAGE_VARIABLES) unsetenv(v);
        for (const auto &[name, value] : env) setenv(name, value, 1);
        current_ = this;
        english_ = english;
        char program[] = "Tolkwerk";
        char *argv[] = {program, nullptr};
        EXPECT_EQ(TolkwerkMain(1, argv, nullptr, CheckWindows), 0);
        EXPECT_EQ(ran_, 1);
        ran_ = 0;
    }
    static BYTE CheckWindows() {
        ++ran_;
        EXPECT_EQ(gb_Catalog != nullptr, english_) << "the program's own catalog";
        current_->ExpectLanguage(english_);
        return 0;
    }
    // The windows are built anew for the next language.
    static void CloseWindows() {
        gb_Edit.DestroyAllWinObjects();
        gb_Prefs.DestroyAllWinObjects();
        gb_GUI.DestroyAllWinObjects();
    }

    // Checks that every window of the program shows its English or its
    // German texts, and that a requester asks in the same language.
    void ExpectLanguage(bool english) {
        ASSERT_TRUE(gb_GUI.CreateAllWinObjects());
        ASSERT_TRUE(gb_Edit.CreateAllWinObjects());
        ASSERT_TRUE(gb_Prefs.CreateAllWinObjects());
        const char *editTitle = english ? "Tolkwerk - Edit entry" : "Tolkwerk - Eintrag bearbeiten";
        const char *prefsTitle = english ? "Tolkwerk - Settings" : "Tolkwerk - Einstellungen";
        const struct {
            QWidget *window;
            std::vector<Shown> texts;
        } windows[] = {
            {Main(),
             {{"Project", "Projekt"},
              {"Actions", "Aktionen"},
              {"Settings", "Einstellungen"},
              {"New ...", "Neu ..."},
              {"About ...", "\xDC" "ber ..."},
              {"Quit", "Beenden"},
              {"Check texts", "Pr\xFC" "fen Texte"},
              {"Translate missing texts", "Fehlende Texte \xFC" "bersetzen"},
              {"Read catalog", "Lesen Catalog"},
              {"Show hints", "Hinweise anzeigen ?"},
              {"Settings ...", "Einstellungen ..."},
              {"Project information", "Projekt Informationen"},
              {"Catalog texts", "Catalog Texte"},
              {"Catalog name:", "Catalog-Name:"},
              {"Base directory", "Basis-Verzeichnis"},
              {"Read CD", "Lesen CD"},
              {"Write catalog", "Schreiben Catalog"},
              {"&Edit", "&Bearbeiten"},
              {"&New entry", "&Neuer Eintrag"},
              {"&Delete entry", "Eintrag &l\xF6schen"},
              {"Translation", "\xDC" "bersetzt"},
              {VersionTitle(), VersionTitle()}}},
            {TopLevel(L1(editTitle)),
             {{"Data", "Daten"},
              {"Min. length", "Minl\xE4nge"},
              {"Use", "\xDC" "bernehmen"},
              {"Cancel", "Abbrechen"},
              {VersionTitle(), VersionTitle()}}},
            {TopLevel(L1(prefsTitle)),
             {{"Defaults", "Default Werte"},
              {"Window data", "Fensterdaten"},
              {"Window position", "Fenster Position"},
              {"generate when missing", "generieren wenn nicht vorhanden"},
              {"centred", "zentriert"},
              {"remember", "speichern"},
              {"Use", "\xDC" "bernehmen"}}},
        };
        for (const auto &w : windows) {
            ASSERT_NE(w.window, nullptr);
            SCOPED_TRACE(w.window->windowTitle().toStdString());
            const std::set<QString> texts = TextsOf(w.window);
            for (const Shown &s : w.texts) {
                const QString want = L1(english ? s.english : s.german);
                EXPECT_TRUE(texts.count(want)) << want.toStdString();
            }
        }
        // The menu shortcuts are the same in every language.
        EXPECT_EQ(MenuAction(0xF801)->shortcut(), QKeySequence("Ctrl+P"));
        EXPECT_TRUE(MenuAction(0xF821)->shortcut().isEmpty());

        requester.clear();
        gb_GUI.doReadCT();
        ASSERT_EQ(requester.count(), 1u);
        EXPECT_EQ(requester.last().body, english ? "Please read a CD or catalog file first!"
                                                 : "Es muss zuerst eine CD- oder Catalog-Datei geladen werden !");
        EXPECT_EQ(requester.last().buttons, english ? "_OK" : "_Ok");

        // The About requester names the version the screen titles show.
        requester.clear();
        gb_GUI.handleMenuPick(MENU_About, 1);
        ASSERT_EQ(requester.count(), 1u);
        EXPECT_EQ(requester.last().body.substr(0, std::strlen(VersionTitle()) + 1), std::string(VersionTitle()) + "\n");
        EXPECT_NE(requester.last().body.find(english ? "An editor for the catalog files"
                                                     : "Editor f\xFCr die Catalog-Dateien"),
                  std::string::npos);
        EXPECT_EQ(requester.last().buttons, english ? "_OK" : "_Ok");
        CloseWindows();
    }

    std::string catalog_;

private:
    static inline StartUpLanguage *current_ = nullptr;
    static inline bool english_ = false;
    static inline int ran_ = 0;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(StartUpLanguage, EnglishOrGermanByTheSessionsLanguage) {
    const struct {
        std::vector<std::pair<const char *, const char *>> env;
        bool english;
    } rows[] = {
        {{{"LANG", "en_GB.UTF-8"}}, true},
        {{{"LANG", "en_US.UTF-8"}}, true},
        {{{"LANGUAGE", "en"}, {"LANG", "de_DE.UTF-8"}}, true},
        {{{"LANGUAGE", "fr:en"}, {"LANG", "fr_FR.UTF-8"}}, true},
        {{{"LC_ALL", "en_GB.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, true},
        {{{"LC_MESSAGES", "en_GB.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, true},
        {{{"LANG", "de_DE.UTF-8"}}, false},
        // German first: the built-in texts, though an English catalog is there
        {{{"LANGUAGE", "de:en"}, {"LANG", "en_GB.UTF-8"}}, false},
        {{{"LANGUAGE", "de_AT:en"}, {"LANG", "de_AT.UTF-8"}}, false},
        {{{"LANG", "fr_FR.UTF-8"}}, false},
        {{{"LC_ALL", "C"}}, false},
        {{}, false},
    };
    for (const auto &row : rows) {
        std::string trace;
        for (const auto &[name, value] : row.env) trace += std::string(name) + "=" + value + " ";
        SCOPED_TRACE(trace);
        StartWith(row.env, row.english);
    }
}

// A catalog written for another version of the program may lack texts or
// carry other arguments; it is ignored as if there were none.
TEST_F(StartUpLanguage, CatalogOfAnotherVersionIsIgnored) {
    const std::string marker = "Tolkwerk.catalog 1.";
    const std::size_t at = catalog_.find(marker);
    ASSERT_NE(at, std::string::npos) << "the built catalog's FVER";
    std::string other = catalog_;
    other[at + marker.size() - 2] = '2';
    ASSERT_TRUE(WriteFile(dir_.file("Catalogs/english/Tolkwerk.catalog"), other));
    StartWith({{"LANG", "en_GB.UTF-8"}}, false);
}

}  // namespace
}  // namespace tw::mainwin
