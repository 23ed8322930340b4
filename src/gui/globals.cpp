// The four objects of the run, in one file so that they are built in this
// order and destroyed in the reverse one: the document with the project goes
// first, then the settings and the editor (which dispose of their windows),
// the main window has nothing to destroy.
#include "gui/globals.h"

twGUI gb_GUI;
twEdit gb_Edit;
twPrefs gb_Prefs;
twDocument gb_Document;
twCat &gb_Cat = gb_Document.project;
