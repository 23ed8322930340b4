// The window in which the translator's note of one entry is written.
#pragma once

#include "platform/types.h"

#include <string>

// The note window's gadget IDs: the text above the field, the field and
// its two buttons.
enum : UWORD { NOTE_About = 1, NOTE_Text = 2, NOTE_Ok = 3, NOTE_Cancel = 4 };

// Shows `note` (bytes of the codeset `mib`, its lines joined by line feeds)
// for the entry labelled `label` (as a requester shows it) and lets the user
// edit it. True when the user confirmed: `note` then holds what the field
// holds. A window that cannot be had is said so, and the note stays.
bool EditNoteWindow(const char *label, ULONG mib, std::string *note);
