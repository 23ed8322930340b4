// The locale system's format conversions and the matching of a translation's
// arguments against its original's.

#include "platform/format.h"

#include <cstdarg>
#include <cstdio>

#include <algorithm>

namespace {

// No text has room for more arguments than this; a larger position is no
// argument of any original.
constexpr unsigned MAX_POSITION = 999;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

FormatKind KindOf(char type) {
    switch (type) {
    case 'd':
    case 'D':
    case 'u':
    case 'U':
    case 'x':
    case 'X':
        return FormatKind::Integer;
    case 's':
        return FormatKind::String;
    case 'b':
        return FormatKind::Bcpl;
    case 'c':
        return FormatKind::Character;
    default:
        return FormatKind::Invalid;
    }
}

std::string_view Code(std::string_view text, const FormatConversion &c) { return text.substr(c.offset, c.length); }

}  // namespace

namespace {

void ConversionsInto(std::string_view text, std::vector<FormatConversion> &out) {
    out.clear();
    const std::size_t n = text.size();
    std::size_t p = text.find('%');
    while (p != std::string_view::npos) {
        FormatConversion c;
        c.offset = p;
        std::size_t q = p + 1;
        if (q < n && text[q] == '%') {
            p = text.find('%', q + 1);
            continue;
        }
        // "N$" is a position only with its "$"; digits without one are the width.
        std::size_t digits = q;
        unsigned position = 0;
        while (digits < n && IsDigit(text[digits])) {
            position = std::min(position * 10 + unsigned(text[digits] - '0'), MAX_POSITION + 1);
            ++digits;
        }
        bool badPosition = false;
        if (digits > q && digits < n && text[digits] == '$') {
            c.position = position;
            badPosition = position == 0 || position > MAX_POSITION;
            q = digits + 1;
        }
        while (q < n && text[q] == '-') ++q;
        while (q < n && IsDigit(text[q])) ++q;
        if (q < n && text[q] == '.') {
            ++q;
            while (q < n && IsDigit(text[q])) ++q;
        }
        if (q < n && text[q] == 'l') {
            c.isLong = true;
            ++q;
        }
        if (q < n) {
            c.type = text[q];
            c.kind = badPosition ? FormatKind::Invalid : KindOf(c.type);
            ++q;
        }
        c.length = q - p;
        out.push_back(c);
        p = q < n ? text.find('%', q) : std::string_view::npos;
    }
}

}  // namespace

std::vector<FormatConversion> FormatConversions(std::string_view text) {
    std::vector<FormatConversion> out;
    ConversionsInto(text, out);
    return out;
}

bool SameArgument(const FormatConversion &a, const FormatConversion &b) {
    if (a.kind != b.kind) return false;
    // A string is passed as its pointer whatever the size letter says.
    if (a.kind == FormatKind::String || a.kind == FormatKind::Bcpl) return true;
    return a.isLong == b.isLong;
}

FormatVerdict MatchFormats(std::string_view description, std::string_view translation) {
    // Most texts have no conversions at all.
    if (description.find('%') == std::string_view::npos && translation.find('%') == std::string_view::npos)
        return {};
    // The check matches every entry of a project: the lists are kept from
    // one call to the next rather than taken from the heap each time. The
    // verdict points into the two texts only.
    thread_local std::vector<FormatConversion> original, translated;
    thread_local std::vector<const FormatConversion *> arguments, plain, positional;
    ConversionsInto(description, original);
    ConversionsInto(translation, translated);
    arguments.clear();
    plain.clear();
    positional.clear();

    // A "%" that starts no known conversion is compared by number only, as
    // everything was before kinds were known: "50% off" may stay "50 % Rabatt".
    auto invalid = [](const FormatConversion &c) { return c.kind == FormatKind::Invalid; };
    if (std::count_if(original.begin(), original.end(), invalid) !=
        std::count_if(translated.begin(), translated.end(), invalid)) {
        FormatVerdict v{FormatFault::Count, 0, {}, {}};
        auto it = std::find_if(translated.begin(), translated.end(), invalid);
        if (it != translated.end()) v.translationCode = Code(translation, *it);
        return v;
    }

    // The original's arguments in the order they are passed: its
    // conversions, or by their positions when it has them.
    const bool originalPositional = std::any_of(original.begin(), original.end(), [&](const FormatConversion &c) {
        return !invalid(c) && c.position != 0;
    });
    for (const FormatConversion &c : original) {
        if (invalid(c)) continue;
        if (!originalPositional) {
            arguments.push_back(&c);
        } else if (c.position != 0) {
            if (arguments.size() < c.position) arguments.resize(c.position, nullptr);
            if (!arguments[c.position - 1]) arguments[c.position - 1] = &c;
        }
    }

    for (const FormatConversion &c : translated)
        if (!invalid(c)) (c.position ? positional : plain).push_back(&c);
    if (!plain.empty() && !positional.empty()) {
        // The first conversion of the form the text did not begin with.
        const FormatConversion *odd =
            plain.front()->offset < positional.front()->offset ? positional.front() : plain.front();
        return {FormatFault::Mixed, 0, Code(translation, *odd), {}};
    }

    auto kindFault = [&](unsigned argument, const FormatConversion &t) {
        const FormatConversion *o = arguments[argument - 1];
        return FormatVerdict{FormatFault::Kind, argument, Code(translation, t), Code(description, *o)};
    };
    if (positional.empty()) {
        const std::size_t common = std::min(plain.size(), arguments.size());
        for (std::size_t i = 0; i < common; ++i) {
            if (!arguments[i]) {
                // The original itself skips this position.
                return {FormatFault::NoArgument, unsigned(i + 1), Code(translation, *plain[i]), {}};
            }
            if (!SameArgument(*arguments[i], *plain[i])) return kindFault(unsigned(i + 1), *plain[i]);
        }
        if (plain.size() != arguments.size()) {
            FormatVerdict v{FormatFault::Count, unsigned(common + 1), {}, {}};
            if (plain.size() > common) v.translationCode = Code(translation, *plain[common]);
            if (arguments.size() > common && arguments[common])
                v.descriptionCode = Code(description, *arguments[common]);
            return v;
        }
        return {};
    }

    std::vector<bool> used(arguments.size(), false);
    for (const FormatConversion *t : positional) {
        if (t->position > arguments.size() || !arguments[t->position - 1])
            return {FormatFault::NoArgument, t->position, Code(translation, *t), {}};
        if (!SameArgument(*arguments[t->position - 1], *t)) return kindFault(t->position, *t);
        used[t->position - 1] = true;
    }
    for (std::size_t i = 0; i < arguments.size(); ++i)
        if (arguments[i] && !used[i])
            return {FormatFault::Unused, unsigned(i + 1), {}, Code(description, *arguments[i])};
    return {};
}

std::string Formatted(const char *format, ...) {
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out(n > 0 ? std::size_t(n) : 0, '\0');
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, again);
    va_end(again);
    return out;
}
