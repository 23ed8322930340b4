/*
 * Checks how a requester's button text is taken apart and how a request travels: the body is
 * formatted, the busy hook is called around the request, and the backend's answer comes back. The
 * backend and the hook are state of the whole process, so each test that changes one puts it back.
 * Without a working backend the text goes to the console and the answer is 0.
 */
#include "app/requester.h"

#include "app/startup.h"
#include "app/textlookup.h"
#include "platform/dos.h"
#include "platform/locale.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Requester, ButtonsAreNumberedFromTheLeftWithTheLastZero) {
    struct Case {
        const char *buttons;
        std::vector<std::string> labels;
        std::string shortcuts;
        std::vector<ULONG> numbers;
    };
    // An underscore makes the character after it the shortcut and is dropped. Just the first one
    // counts, so "a_b_c" becomes "ab_c" with 'b', and one with nothing behind it stays in the
    // label. The first literal is split because \xDC would otherwise take the "be" after it as
    // further hex digits.
    const Case cases[] = {
        {"\xDC"
         "ber_schreiben|_Neu|_Abbrechen",
         {"\xDC"
          "berschreiben",
          "Neu", "Abbrechen"},
         "sNA",
         {1, 2, 0}},
        {"_Ok", {"Ok"}, "O", {0}},
        {"Yes|No", {"Yes", "No"}, std::string(2, '\0'), {1, 0}},
        {"a_b_c|x_", {"ab_c", "x_"}, std::string("b\0", 2), {1, 0}},
    };
    for (const Case &c : cases) {
        int count = RequesterButtonCount(c.buttons);
        ASSERT_EQ(count, int(c.labels.size())) << c.buttons;
        for (int i = 0; i < count; ++i) {
            char label[32];
            // Preset to a letter that no case expects, so that a button without a shortcut must
            // really store the zero.
            char shortcut = 'z';
            ASSERT_TRUE(RequesterButtonLabel(c.buttons, i, label, sizeof(label), &shortcut));
            EXPECT_EQ(label, c.labels[i]) << c.buttons;
            EXPECT_EQ(shortcut, c.shortcuts[i]) << c.buttons;
            // Of three buttons the numbers are 1, 2 and 0; a single button is also the last one
            // and gives 0.
            EXPECT_EQ(RequesterButtonNumber(i, count), c.numbers[i]) << c.buttons;
        }
        char label[32];
        EXPECT_FALSE(RequesterButtonLabel(c.buttons, count, label, sizeof(label), nullptr));
    }
    EXPECT_EQ(RequesterButtonCount(nullptr), 0);
}

// The hook is a lambda without captures, so it can reach nothing but a global to record its calls.
std::vector<std::string> g_events;

TEST(Requester, FormatsTheBodyAndAnswersFromTheBackend) {
    g_events.clear();
    SetRequesterBusyHook([](bool on) { g_events.push_back(on ? "busy" : "idle"); });
    {
        tw::test::ScriptedRequester requester({2});
        ULONG answer = DisplayRequester(REQ_KIND_QUESTION, "%s-Datei <%s> %ld", "_A|_B|_C", "CD", "x.cd", 42L);
        EXPECT_EQ(answer, 2u);
        ASSERT_EQ(requester.count(), 1u);
        EXPECT_EQ(requester.last().kind, REQ_KIND_QUESTION);
        EXPECT_EQ(requester.last().body, "CD-Datei <x.cd> 42");
        EXPECT_EQ(requester.last().buttons, "_A|_B|_C");

        // The body is cut at 1023 characters.
        std::string big(3000, 'b');
        DisplayRequester(REQ_KIND_INFO, "%s", "_Ok", big.c_str());
        EXPECT_EQ(requester.last().body, std::string(1023, 'b'));
    }
    SetRequesterBusyHook(nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"busy", "idle", "busy", "idle"}));
}

TEST(Requester, WithoutBackendTheBodyGoesToStandardError) {
    SetConsoleUtf8(false);
    RequesterBackend saved = GetRequesterBackend();
    SetRequesterBackend(nullptr);
    tw::test::CaptureFd err(2);
    ULONG answer = DisplayRequester(REQ_KIND_INFO, "Datei <%s> ist kein Catalog !", "_Ok", "a.catalog");
    std::string text = err.finish();
    // The backend is put back before the checks, so that a failure here does not leave later tests
    // without one.
    SetRequesterBackend(saved);
    EXPECT_EQ(answer, 0u);
    EXPECT_EQ(text, "Datei <a.catalog> ist kein Catalog !\n");
}

TEST(Requester, UnavailableRequesterPrintsItsLineAndAnswersZero) {
    SetConsoleUtf8(false);
    RequesterBackend saved = GetRequesterBackend();
    // This value is no button number: DisplayRequester turns it into 0 and prints a line of its
    // own to standard output in place of the body.
    SetRequesterBackend([](ULONG, const char *, const char *) { return REQUESTER_UNAVAILABLE; });
    tw::test::CaptureFd out(1);
    ULONG answer = DisplayRequester(REQ_KIND_FAILURE, "body", "_Yes|_No");
    std::string text = out.finish();
    SetRequesterBackend(saved);
    EXPECT_EQ(answer, 0u);
    EXPECT_EQ(text, "Fehler: Requester kann nicht erzeugt werden !\n");
}

TEST(Requester, ErrorTextHasWordCodeAndPlatformText) {
    ResetStartupState();
    char platformText[150];
    Fault(ERROR_OBJECT_NOT_FOUND, nullptr, platformText, sizeof(platformText));
    EXPECT_EQ(std::string(baueErrorStr(ERROR_OBJECT_NOT_FOUND)), std::string("Fehler 205: ") + platformText);

    // A long error word is cut so that word and code stay within 11 characters.
    std::string bytes = tw::test::CatalogBytes({{1051, "Fehlermeldung"}});
    gb_Catalog = OpenCatalogBytes(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), 1);
    ASSERT_NE(gb_Catalog, nullptr);
    // Copied into a string before the reset below, which takes the catalog away, and before the
    // next call of baueErrorStr.
    std::string text = baueErrorStr(ERROR_OBJECT_NOT_FOUND);
    ResetStartupState();
    EXPECT_EQ(text, std::string("Fehlermeldu: ") + platformText);
    // Nothing runs past the 150-byte buffer.
    EXPECT_LE(std::string(baueErrorStr(-123456789)).size(), 149u);
}

}  // namespace
