// The one modal message requester and the DOS error text, used by every
// subsystem. The requester itself is a backend: the program installs the
// window toolkit's message box, tests and the command-line tool install a
// non-interactive one; without any, the body goes to standard error and the
// answer is 0 (the last, cancelling button).
#pragma once

#include "platform/types.h"

#include <cstdarg>

enum : ULONG { REQ_KIND_INFO = 0, REQ_KIND_QUESTION = 1, REQ_KIND_FAILURE = 2 };

// Formats bodyFormat with the arguments (printf rules; numbers for "%ld" are
// passed as long) into a 1024-byte body, cut at 1023 characters, and shows
// it with the "|"-separated buttons. Returns 1, 2, ... for the buttons from
// the left and 0 for the last one; 0 when the requester cannot be shown.
ULONG DisplayRequester(ULONG kind, const char *bodyFormat, const char *buttons, ...);
ULONG VDisplayRequester(ULONG kind, const char *bodyFormat, const char *buttons, va_list args);

// "Fehler 205: object not found": the error word, the code and the
// platform's text, in a static 150-byte buffer valid until the next call.
const char *baueErrorStr(LONG code);

// The backend shows one requester and returns the chosen button's number
// (1, 2, ..., 0 for the last), or REQUESTER_UNAVAILABLE when it could not be
// shown. Body and buttons are ISO-8859-1 text.
constexpr LONG REQUESTER_UNAVAILABLE = -1;
using RequesterBackend = LONG (*)(ULONG kind, const char *body, const char *buttons);
void SetRequesterBackend(RequesterBackend backend);  // null: the console default
RequesterBackend GetRequesterBackend();

// Switches the main window's busy pointer around each requester; installed
// by the main window while it exists.
using BusyPointerHook = void (*)(bool on);
void SetRequesterBusyHook(BusyPointerHook hook);

// Helpers for button lists: the number of buttons, and the label of button
// `index` (0-based from the left) with its underscore removed; `shortcut`
// receives the character after the underscore (0 when none).
int RequesterButtonCount(const char *buttons);
bool RequesterButtonLabel(const char *buttons, int index, char *label, std::size_t size, char *shortcut);
// The number DisplayRequester returns for the button at 0-based index.
ULONG RequesterButtonNumber(int index, int count);
