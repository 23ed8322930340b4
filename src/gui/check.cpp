// The translation check in the main window: the rules themselves are shared
// with the command-line tool; here every faulty entry goes into the check's
// results, and the first is selected and, when asked, reported.
#include "gui/globals.h"

#include "app/requester.h"
#include "app/textlookup.h"
#include "project/cat.h"
#include "project/check.h"

#include <string>

LONG twGUI::zaehlePlatzhalter(const char *text) { return ::zaehlePlatzhalter(text); }

const char *twGUI::CheckEntry(TextNode *entry) { return ::CheckEntry(entry, gb_Cat.translationCodeset()); }

bool twGUI::doCheckTexts(bool show) {
    // Without a description there are no limits or original texts to check
    // against.
    if (!gb_Document.hasDescription()) {
        if (show) DisplayRequester(REQ_KIND_INFO, TX(STR_TX_FirstLoadCD), TX(STR_TX_Ok));
        return true;
    }
    // Every faulty entry goes into the check's results; the first in list
    // order is selected and reported.
    std::string report;
    if (TextNode *entry = collectResults(&report)) {
        selectEntry(entry);
        // Asked for, the check shows its results beside the list.
        if (show) SetPagesCurrent(gadgets[GAD_Pages], window, PAGE_RESULTS);
        if (show)
            DisplayRequester(REQ_KIND_INFO, "%s %ld %s %s", TX(STR_TX_Ok), TX(STR_TX_TextLabel),
                             long(entry->id), requesterLabel(entry->label), report.c_str());
        return false;
    }
    if (show) DisplayRequester(REQ_KIND_INFO, TX(STR_TX_AllTextsOk), TX(STR_TX_Ok));
    return true;
}
