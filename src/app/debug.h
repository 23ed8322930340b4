// The debug output: which kinds of it the run prints on the console. Set once
// at start-up from the DEBUG argument or tooltype, read by the readers, the
// writer and the main window before each line they would print.
#pragma once

#include "platform/types.h"

extern ULONG gb_Debug;  // debug bits, see below

enum : ULONG {
    DEBUG_SCANNER = 1,   // file readers: lines, entries, nodes, chunks
    DEBUG_SCANDATA = 2,  // file readers: header values found
    DEBUG_SAVER = 4,     // binary catalog writer
    DEBUG_DATA = 8,      // list refresh of the main window
    DEBUG_GUI = 16,      // building the main window
};
