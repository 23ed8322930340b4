/*
 * Formats a point in time as a local calendar date, in a fixed numeric or English-month layout or
 * in the one the user's locale prescribes. The current-time variant only supplies the clock value
 * and shares the rest.
 */
#include "platform/dos.h"

#include <locale.h>
#include <clocale>
#include <cstdio>
#include <ctime>

bool DateToStrAt(char *buffer, ULONG size, LONG format, std::time_t when) {
    if (!buffer || size == 0) return false;
    // Emptied first, so a failure below leaves the caller an empty string.
    buffer[0] = '\0';
    std::tm tm{};
    if (!localtime_r(&when, &tm)) {
        SetIoErr(ERROR_BAD_NUMBER);
        return false;
    }
    static const char *const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // tm_year counts from 1900, so 2024 arrives as 124 and gives 24; tm_mon counts from 0.
    int yy = tm.tm_year % 100, mm = tm.tm_mon + 1, dd = tm.tm_mday;
    char text[128];
    switch (format) {
    case FORMAT_DOS:
        std::snprintf(text, sizeof text, "%02d-%s-%02d", dd, months[tm.tm_mon], yy);
        break;
    case FORMAT_INT:
        std::snprintf(text, sizeof text, "%02d-%02d-%02d", yy, mm, dd);
        break;
    case FORMAT_USA:
        std::snprintf(text, sizeof text, "%02d-%02d-%02d", mm, dd, yy);
        break;
    case FORMAT_CDN:
        std::snprintf(text, sizeof text, "%02d-%02d-%02d", dd, mm, yy);
        break;
    case FORMAT_DEF: {
        // The user's date format comes from LC_TIME of the environment; a
        // thread locale leaves the program's global locale ("C") alone.
        locale_t loc = newlocale(LC_TIME_MASK, "", nullptr);
        if (!loc) loc = newlocale(LC_TIME_MASK, "C", nullptr);
        locale_t old = loc ? uselocale(loc) : nullptr;
        std::size_t n = std::strftime(text, sizeof text, "%x", &tm);
        // The old locale goes back before the free, since a locale still in use must not be freed.
        if (loc) {
            uselocale(old);
            freelocale(loc);
        }
        // strftime returns 0 when the result doesn't fit, leaving text unspecified, so it is
        // written afresh.
        if (n == 0) std::snprintf(text, sizeof text, "%02d.%02d.%02d", dd, mm, yy);
        break;
    }
    default:
        SetIoErr(ERROR_BAD_NUMBER);
        return false;
    }
    // Text longer than the buffer still counts as success.
    Strlcpy(buffer, text, size);
    return true;
}

bool DateToStr(char *buffer, ULONG size, LONG format) {
    return DateToStrAt(buffer, size, format, std::time(nullptr));
}
