// Helpers of the format tests: a project placed in a temporary directory,
// a readable dump of a project, and catalog bytes built chunk by chunk.
#pragma once

#include "platform/exec.h"
#include "project/cat.h"
#include "support/support.h"

#include <string>
#include <vector>

namespace tw::test {

// A project whose files are <temp dir>/t.cd, t.ct and t.catalog.
struct PlacedProject {
    TempDir dir;
    twCat cat;
    PlacedProject() {
        cat.setPath(dir.path().c_str());
        cat.setName("t");
    }
    std::string file(const char *extension) const { return dir.file(std::string("t") + extension); }
};

// One line per entry, "id|label|min|max|text|translation", after a header
// line "version|language|codeset". Control bytes are shown as \xNN.
inline std::string Visible(const char *s) {
    std::string out;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(s); *p; ++p) {
        if (*p < 0x20) {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += hex[*p >> 4];
            out += hex[*p & 15];
        } else {
            out += char(*p);
        }
    }
    return out;
}

inline std::string Dump(twCat &cat) {
    const char *v, *l, *c;
    List *list;
    cat.getDaten(&v, &l, &c, &list);
    std::string out = Visible(v) + "|" + Visible(l) + "|" + Visible(c) + "\n";
    for (Node *n = GetHead(list); n; n = GetSucc(n)) {
        const TextNode *e = AsTextNode(n);
        out += std::to_string(e->id) + "|" + Visible(e->label) + "|" + std::to_string(e->minLen) + "|" +
               std::to_string(e->maxLen) + "|" + Visible(e->text) + "|" + Visible(e->translation) + "\n";
    }
    return out;
}

inline std::string BE32(ULONG v) {
    std::string s(4, '\0');
    s[0] = char(v >> 24);
    s[1] = char(v >> 16);
    s[2] = char(v >> 8);
    s[3] = char(v);
    return s;
}

// A chunk with its header; the data is padded to an even length.
inline std::string Chunk(const std::string &id, const std::string &data) {
    std::string s = id + BE32(ULONG(data.size())) + data;
    if (data.size() % 2) s += '\0';
    return s;
}

// A string record as our writer lays it out: L never a multiple of 4.
inline std::string Record(ULONG id, const std::string &bytes) {
    ULONG L = bytes.size() % 4 ? ULONG(bytes.size()) : ULONG(bytes.size()) + 1;
    std::string s = BE32(id) + BE32(L) + bytes;
    s.append(L - bytes.size() + (4 - L % 4), '\0');
    return s;
}

// FORM CTLG around the chunks, with a FORM size that fits them.
inline std::string Form(const std::string &chunks) { return "FORM" + BE32(ULONG(chunks.size() + 4)) + "CTLG" + chunks; }

inline std::string CsetData(LONG number) { return BE32(ULONG(number)) + std::string(28, '\0'); }

}  // namespace tw::test
