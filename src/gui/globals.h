// The four objects that live for the whole run; they reach each other through
// these names and no one owns another. The project is the document's; its
// old name stays for the code that works on the store itself.
#pragma once

#include "gui/edit.h"
#include "gui/gui.h"
#include "gui/prefs.h"
#include "document/document.h"
#include "project/cat.h"

extern twGUI gb_GUI;
extern twEdit gb_Edit;
extern twPrefs gb_Prefs;
extern twDocument gb_Document;
extern twCat &gb_Cat;
