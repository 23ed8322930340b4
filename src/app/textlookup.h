// The program's own catalog, and looking up the program's own texts through
// it at each use.
#pragma once

#include "app/texts.h"
#include "platform/types.h"

struct Catalog;

extern Catalog *gb_Catalog;  // the program's own catalog, or null

// Opens the program's own catalog for the session's languages into
// gb_Catalog (null when none fits: the built-in texts serve), and closes it.
void OpenOwnCatalog();
void CloseOwnCatalog();

// The catalog's string for the text `id` when it can be used in place of the
// default, otherwise the German default. A catalog string is used only when
// its printf conversions match the default's in number, kind and order (the
// caller passes the default's arguments), and a menu item only when it has
// the two-part form of shortcut, NUL, label.
const char *GetText(ULONG id);
#define TX(name) GetText(name##_ID)

const TextDef *FindTextDef(ULONG id);  // null for an unknown ID

// True when the catalog string `b` takes the arguments of the default `a`
// by the locale system's rule (platform/format.h: "%s" and "%.20s" match,
// "%ld" and "%s" do not, "%2$ld %1$s" matches "%s %ld", "%%" takes nothing)
// and both use only conversions the C library, which prints them, reads the
// same way.
bool ConversionsMatch(const char *a, const char *b);
