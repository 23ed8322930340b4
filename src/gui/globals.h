// The four objects that live for the whole run; they reach each other through
// these names and no one owns another.
#pragma once

#include "gui/edit.h"
#include "gui/gui.h"
#include "gui/prefs.h"
#include "project/cat.h"

extern twGUI gb_GUI;
extern twEdit gb_Edit;
extern twPrefs gb_Prefs;
extern twCat gb_Cat;
