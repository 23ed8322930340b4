// The one modal message requester and the DOS error text.
//
// Showing the requester is the backend's business: the program installs the
// window toolkit's message box, tests and the command-line tool a
// non-interactive one. Without any, the body goes to standard error and the
// answer is the last, cancelling button.

#include "app/requester.h"

#include "app/textlookup.h"
#include "platform/dos.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t BODY_BUFFER = 1024;
constexpr std::size_t ERROR_BUFFER = 150;
constexpr std::size_t ERROR_HEADER = 12;

RequesterBackend g_backend = nullptr;
BusyPointerHook g_busyHook = nullptr;

LONG ConsoleBackend(ULONG kind, const char *body, const char *buttons) {
    PutStrErr(body);
    PutStrErr("\n");
    return 0;
}

// Console output of a built-in text, which is a format like every other one.
void PrintText(const char *format, ...) {
    va_list args;
    va_start(args, format);
    VPrintf(format, args);
    va_end(args);
}

}  // namespace

void SetRequesterBackend(RequesterBackend backend) { g_backend = backend; }
RequesterBackend GetRequesterBackend() { return g_backend; }
void SetRequesterBusyHook(BusyPointerHook hook) { g_busyHook = hook; }

ULONG VDisplayRequester(ULONG kind, const char *bodyFormat, const char *buttons, va_list args) {
    static char body[BODY_BUFFER];
    ULONG result = 0;
    std::vsnprintf(body, sizeof(body), bodyFormat ? bodyFormat : "", args);

    // The hook only exists while the main window does.
    BusyPointerHook busy = g_busyHook;
    if (busy) busy(true);
    RequesterBackend backend = g_backend ? g_backend : ConsoleBackend;
    LONG answer = backend(kind, body, buttons ? buttons : "");
    if (answer == REQUESTER_UNAVAILABLE)
        PrintText(TX(STR_TX_Err_CantCreateRequester));
    else
        result = static_cast<ULONG>(answer);
    if (busy) busy(false);
    return result;
}

ULONG DisplayRequester(ULONG kind, const char *bodyFormat, const char *buttons, ...) {
    va_list args;
    va_start(args, buttons);
    ULONG result = VDisplayRequester(kind, bodyFormat, buttons, args);
    va_end(args);
    return result;
}

const char *baueErrorStr(LONG code) {
    static char text[ERROR_BUFFER];
    char header[ERROR_HEADER];
    // A longer error word or code is cut to the header's 11 characters.
    if (std::snprintf(header, sizeof(header), "%s %ld", TX(STR_TX_Error), static_cast<long>(code)) < 0)
        header[0] = '\0';
    Fault(code, header, text, sizeof(text));
    return text;
}

// --- button lists -------------------------------------------------------------

int RequesterButtonCount(const char *buttons) {
    if (!buttons) return 0;
    int count = 1;
    for (const char *p = buttons; *p; ++p)
        if (*p == '|') ++count;
    return count;
}

bool RequesterButtonLabel(const char *buttons, int index, char *label, std::size_t size, char *shortcut) {
    if (shortcut) *shortcut = '\0';
    if (label && size > 0) label[0] = '\0';
    if (!buttons || index < 0) return false;
    const char *start = buttons;
    for (int i = 0; i < index; ++i) {
        start = std::strchr(start, '|');
        if (!start) return false;
        ++start;
    }
    const char *end = std::strchr(start, '|');
    if (!end) end = start + std::strlen(start);

    std::size_t n = 0;
    bool marked = false;
    for (const char *p = start; p < end; ++p) {
        // The first underscore marks the next character as the shortcut.
        if (*p == '_' && !marked && p + 1 < end) {
            marked = true;
            if (shortcut) *shortcut = p[1];
            continue;
        }
        if (label && n + 1 < size) label[n++] = *p;
    }
    if (label && size > 0) label[n] = '\0';
    return true;
}

ULONG RequesterButtonNumber(int index, int count) {
    if (index >= count - 1) return 0;
    return static_cast<ULONG>(index + 1);
}
