// How what a reader took from a file goes into the project, whichever syntax
// the file was read in: the entries of a .cd by ID, the translations of a .ct
// by label, the strings of a binary catalog by ID, and the header values that
// comment and header lines carry. Each prints the reader's debug lines for
// what it does.
//
// The merges are inline: a reader calls one for every entry of a file.
#pragma once

#include "app/debug.h"
#include "formats/fileio.h"
#include "platform/dos.h"
#include "platform/types.h"
#include "project/cat.h"

#include <cstddef>
#include <cstring>
#include <new>

// An entry the store has no memory for ends the reading (EndsWithoutMemory):
// a reader that went on would pass the file for read without it.
inline TextNode *Created(TextNode *node) {
    if (!node) throw std::bad_alloc();
    return node;
}

// A finished .cd entry: the entry that holds its ID takes its label, limits
// and text (its translation stays), and is the description's from then on;
// without one, or with `asNew`, it becomes a new entry at the end of the
// list. Returns the entry that took it.
inline TextNode *MergeDescription(twCat &cat, const CatEntry &entry, bool asNew = false) {
    if (gb_Debug & DEBUG_SCANNER)
        Printf("ENTRY %ld <%s> complete <%s> [min=%ld max=%ld]\n", AsLong(entry.id), entry.label, entry.text.c_str(),
               static_cast<long>(entry.minLen), static_cast<long>(entry.maxLen));
    TextNode *node = asNew ? nullptr : cat.getNodeFromID(entry.id);
    if (node) {
        if (gb_Debug & DEBUG_SCANNER) Printf(".. node aktualisieren\n");
        // Marked for a read that stops later: the reader's note puts the
        // marks back when the whole file was read.
        cat.markChanged(CHANGED_TEXTS);
        node->minLen = entry.minLen;
        node->maxLen = entry.maxLen;
        cat.setNodeLabel(node, entry.label);
        if (!cat.storeText(node, entry.text)) throw std::bad_alloc();
        node->onlyInTranslation = false;
        return node;
    }
    if (gb_Debug & DEBUG_SCANNER) Printf(".. node neu anlegen\n");
    return Created(cat.CreateEntry(entry.id, entry.minLen, entry.maxLen, entry.label, entry.text, ""));
}

// A finished translation: the entry with its label takes it; without one it
// becomes a new entry at the end, with `position` (its place among the
// file's translations) as its ID and no text, marked as one that only the
// translation has. Returns the entry that took it.
inline TextNode *MergeTranslation(twCat &cat, const char *label, const char *translation, ULONG position) {
    if (gb_Debug & DEBUG_SCANNER)
        Printf("ENTRY (%ld) label <%s> <%.30s>\n", AsLong(position), label, translation);
    // What the translation was made from is the comment after it, which
    // the reader hands on when it has read it; till then it names none.
    TranslationChange how;
    how.namesSource = true;
    TextNode *node = cat.getNodeFromLabel(label);
    // A label of a description is found whatever its letter case; one that
    // only a translation brought is its own entry, or of two labels of one
    // file that differ in case the second would overwrite the first.
    if (node && node->onlyInTranslation && std::strcmp(node->label, label) != 0) node = nullptr;
    if (node) {
        if (gb_Debug & DEBUG_SCANNER) Printf(".. node aktualisieren\n");
    } else {
        if (gb_Debug & DEBUG_SCANNER) Printf(".. node neu anlegen\n");
        node = Created(cat.CreateEntry(position, 0, 0, label, "", ""));
        how.withoutDescription = true;
    }
    cat.setTranslation(node, translation, how);
    return node;
}

// A string of a binary catalog in the escaped form: the entry with its ID
// takes it as its translation; without one it becomes a new entry at the
// end with an empty label and text.
inline void MergeCatalogString(twCat &cat, ULONG id, const char *text) {
    if (gb_Debug & DEBUG_SCANNER) Printf("ENTRY %ld <%.30s>\n", AsLong(id), text);
    TextNode *node = cat.getNodeFromID(id);
    if (node) {
        if (gb_Debug & DEBUG_SCANNER) Printf(".. node aktualisieren\n");
    } else {
        if (gb_Debug & DEBUG_SCANNER) Printf(".. node neu anlegen\n");
        node = Created(cat.CreateEntry(id, 0, 0, "", "", ""));
    }
    cat.setTranslation(node, text, TranslationChange{});
}

// A comment line of a .cd whose first "$" starts "$VER:" names the version:
// from that "$" to the line end. True when the line did. TakeVersionAt is
// the same from the line's first "$" on.
bool TakeVersionAt(twCat &cat, const char *dollar);
inline bool TakeVersionComment(twCat &cat, const char *line) {
    const char *dollar = std::strchr(line, '$');
    return dollar && TakeVersionAt(cat, dollar);
}

// A header line of a .ct: one of the keywords "## version", "## language"
// and "## codeset" in any letter case, one character that is skipped
// whatever it is, then the value up to the line end (empty when the line
// ends right after its keyword). `size` is the line's length. True when the
// line was one and its value was taken.
bool TakeCtHeader(twCat &cat, const char *line, std::size_t size);

// True when `s` begins with one of those keywords, in any letter case.
bool StartsWithCtHeader(const char *s);

// Which of those keywords a line begins with: 0 version, 1 language, 2
// codeset, -1 none; and whether the line (`size` bytes, its line feed
// included) sets its field to `value` as TakeCtHeader takes it.
int CtHeaderKeywordOf(const char *line);
bool CtHeaderLineGives(const char *line, std::size_t size, const char *value);
