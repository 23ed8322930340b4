// Two texts from anywhere as an original and its translation, for the
// conversions of a format string and the matching of a translation's
// arguments against its original's (FormatConversions, MatchFormats): the
// input up to its first NUL byte is the original and the rest the
// translation; an input without one is cut in half.
//
// What must hold. Every conversion lies inside its text, begins with its
// "%", and ends before the next one begins; a known one ends in its type
// letter. A verdict's codes are pieces of the two texts, each a conversion
// ("%" first), and a fault that names an argument of the original names one
// from 1. Texts without a "%" pass. A text passes as its own translation
// unless it is faulty itself: it mixes conversions with and without a
// position, or reads one position as two kinds.

#include "targets/common.h"
#include "targets/fuzz_targets.h"

#include "platform/format.h"

#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tw::fuzz {

namespace {

const char *const T = "matchFormats";

std::vector<FormatConversion> CheckedConversions(std::string_view text) {
    const std::vector<FormatConversion> all = FormatConversions(text);
    std::size_t after = 0;  // where the previous conversion ended
    for (const FormatConversion &c : all) {
        if (c.offset < after || c.length == 0 || c.offset + c.length > text.size() || text[c.offset] != '%')
            Fail(T, "a conversion at %zu of length %zu is no piece of %s", c.offset, c.length,
                 Shown(std::string(text)).c_str());
        if (c.kind != FormatKind::Invalid && (text[c.offset + c.length - 1] != c.type || c.position > 999))
            Fail(T, "the conversion at %zu of %s is taken for type %c, position %u", c.offset,
                 Shown(std::string(text)).c_str(), c.type, c.position);
        after = c.offset + c.length;
    }
    return all;
}

bool PieceOf(std::string_view piece, std::string_view text) {
    return piece.empty() || (piece.data() >= text.data() && piece.data() + piece.size() <= text.data() + text.size() &&
                             piece.front() == '%');
}

void CheckVerdict(std::string_view description, std::string_view translation) {
    const FormatVerdict v = MatchFormats(description, translation);
    if (!PieceOf(v.translationCode, translation) || !PieceOf(v.descriptionCode, description))
        Fail(T, "a verdict names codes that are no conversions of its texts");
    if (v && (v.argument != 0 || !v.translationCode.empty() || !v.descriptionCode.empty()))
        Fail(T, "a pass names a fault");
    if ((v.fault == FormatFault::Kind || v.fault == FormatFault::Unused) && v.argument == 0)
        Fail(T, "a fault of an argument names none");
    if (!v && description.find('%') == std::string_view::npos && translation.find('%') == std::string_view::npos)
        Fail(T, "texts without a conversion are taken for faulty");
    const FormatVerdict again = MatchFormats(description, translation);
    if (again.fault != v.fault || again.argument != v.argument) Fail(T, "the same texts gave another verdict");
}

// Whether the text is faulty as an original: conversions with and without a
// position, or one position read as two kinds.
bool FaultyItself(const std::vector<FormatConversion> &conversions) {
    bool plain = false, positional = false;
    std::map<unsigned, const FormatConversion *> first;
    for (const FormatConversion &c : conversions) {
        if (c.kind == FormatKind::Invalid) continue;
        (c.position ? positional : plain) = true;
        if (!c.position) continue;
        auto [at, added] = first.emplace(c.position, &c);
        if (!added && !SameArgument(*at->second, c)) return true;
    }
    return plain && positional;
}

}  // namespace

int FormatMatch(const std::uint8_t *data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char *>(data), size);
    std::size_t cut = in.find('\0');
    const std::size_t rest = cut == std::string_view::npos ? size / 2 : cut + 1;
    if (cut == std::string_view::npos) cut = size / 2;
    const std::string_view description = in.substr(0, cut), translation = in.substr(rest);

    const std::vector<FormatConversion> original = CheckedConversions(description);
    CheckedConversions(translation);
    CheckVerdict(description, translation);
    CheckVerdict(translation, description);
    for (std::string_view text : {description, translation}) {
        const FormatVerdict self = MatchFormats(text, text);
        if (!self && !FaultyItself(text == description ? original : FormatConversions(text)))
            Fail(T, "%s does not pass as its own translation", Shown(std::string(text)).c_str());
    }
    return 0;
}

}  // namespace tw::fuzz
