// Translator notes: the comment lines that stand above an entry in its .ct
// (twCat::commentsOf(node, FILE_CT)), as a translator reads and types them.
// The note is no storage of its own: it is read from the entry's block and
// written into it, and the lines of the block that are no note (blank lines,
// commands) stay where they are.
#pragma once

#include <cstddef>
#include <string>

// A line of a comment block that is part of a note: ";" and at least one
// character more before its line end. A ";" alone and a blank line are
// none: they part a file's header from the note of the entry below it.
bool IsNoteLine(const char *line);

// Where, in the comment lines a file has before its first entry, the lines
// of that entry's own begin: after the last blank line or ";" alone, when
// only note lines follow it up to the entry. The size of `lines` when there
// are none: a header without such a line is all header.
std::size_t OwnLinesStart(const std::string &lines);

// Whether a writer must put a ";" alone between the header lines it writes
// and the first entry's block, so that a reader of the file gives that entry
// the note of `block` again (OwnLinesStart), and no line of the header.
bool NeedsNoteSeparator(const std::string &header, const char *block);

// The note of a block: each of its lines that begins with ";", without the
// ";" and one blank after it, joined by line feeds (none after the last);
// "" when the block has none. A ";" alone gives an empty line of the note.
std::string NoteOfComments(const char *block);

// The block with `note` in place of its note lines. The lines of the block
// before its first note line stay before the note, its other lines that are
// no note after it. A carriage return ends a line of the note as a line feed
// does, and empty lines at its end go (but for those the block had there:
// the note as read gives the block as it was). A line of the note that is what the
// block's note line at its place says keeps that line as it was; any other
// line is written ";" and a blank before it (an empty one "; "), so that it
// reads back as a comment whatever it holds: a line of a note never becomes
// a label, a text or a command.
std::string CommentsWithNote(const char *block, const std::string &note);
