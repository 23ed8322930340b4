#include "app/debug.h"

// Zero sets none of the debug bits, so nothing is printed.
ULONG gb_Debug = 0;
