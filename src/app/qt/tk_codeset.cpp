// Catalog texts at the widget boundary: the bytes of a gadget's codeset
// become the characters Qt shows, and what the user types becomes those
// bytes again. The program's own texts stay ISO-8859-1 (FromBytes).
#include "app/qt/tk_internal.h"

#include <QApplication>
#include <QMainWindow>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTextDocument>

#include <string>

namespace {

// Shown until the program sets its own text: the character and the codeset.
std::string g_refusalFormat = "%s: %s";

constexpr int REFUSAL_SHOWN_MS = 8000;

// The characters of a QString, lone surrogates kept as they are (they are
// the stand-ins of bytes without a character; QString::toUcs4 would make
// them U+FFFD).
std::u32string Chars(const QString &s) {
    std::u32string out;
    out.reserve(std::size_t(s.size()));
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
            out.push_back(QChar::surrogateToUcs4(u, s[i + 1].unicode()));
            ++i;
        } else {
            out.push_back(u);
        }
    }
    return out;
}

void Append(QString &out, char32_t c) {
    if (c > 0xFFFF) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(char16_t(c));
    }
}

bool AllLatin1(const QString &s) {
    for (QChar c : s)
        if (c.unicode() > 0xFF) return false;
    return true;
}

}  // namespace

QString FromCodeset(ULONG mib, const char *s) {
    if (!s) return QString();
    if (mib == MIB_ISO_8859_1) return QString::fromLatin1(s);
    const std::u32string chars = DecodeText(mib, s);
    QString out;
    out.reserve(qsizetype(chars.size()));
    for (char32_t c : chars) Append(out, c);
    return out;
}

std::string ToCodeset(ULONG mib, const QString &s) {
    if (mib == MIB_ISO_8859_1 && AllLatin1(s)) return s.toLatin1().toStdString();
    std::string bytes;
    const std::u32string chars = Chars(KeepHeld(mib, s, nullptr));
    EncodeText(mib, chars, &bytes);
    return bytes;
}

QString KeepHeld(ULONG mib, const QString &s, char32_t *firstDropped) {
    if (firstDropped) *firstDropped = 0;
    if (mib == MIB_ISO_8859_1 && AllLatin1(s)) return s;
    QString out;
    out.reserve(s.size());
    for (char32_t c : Chars(s)) {
        if (CodesetHolds(mib, c)) {
            Append(out, c);
        } else if (firstDropped && !*firstDropped) {
            *firstDropped = c;
        }
    }
    return out;
}

void ShowRefusal(Object *gadget, char32_t c) {
    if (!QtAlive()) return;
    QApplication::beep();
    Object *winObj = gadget ? gadget->owner : nullptr;
    if (!winObj || !winObj->main) return;
    QString character;
    if (c >= 0x20 && !(c >= 0x7F && c < 0xA0)) {
        character = QStringLiteral("\u00BB");
        Append(character, c);
        character += QStringLiteral("\u00AB ");
    }
    character += QStringLiteral("(U+%1)").arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
    const char *name = CodesetName(gadget->codeset);
    const QString args[2] = {character, QString::fromLatin1(name ? name : "ISO-8859-1")};
    // The format is one of the program's own texts: "%s" stands for the
    // character, then for the codeset.
    const QString format = FromBytes(g_refusalFormat.c_str());
    QString message;
    int used = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == QLatin1Char('%') && i + 1 < format.size() && format[i + 1] == QLatin1Char('s') &&
            used < 2) {
            message += args[used++];
            ++i;
        } else {
            message += format[i];
        }
    }
    winObj->main->statusBar()->showMessage(message, REFUSAL_SHOWN_MS);
}

void SetCodesetRefusalText(const char *format) { g_refusalFormat = format ? format : ""; }

void SetGadgetCodeset(Object *gadget, Window *, ULONG mib) {
    if (!gadget || !CodesetName(mib)) return;
    const ULONG old = gadget->codeset;
    if (old == mib) return;
    switch (gadget->kind) {
    case Kind::String:
        gadget->codeset = mib;
        if (gadget->line) {
            // The same bytes, shown as the characters of the new codeset.
            const std::string bytes = ToCodeset(old, gadget->line->text());
            QSignalBlocker block(gadget->line);
            gadget->line->setText(FromCodeset(mib, bytes.c_str()));
        }
        break;
    case Kind::TextEditor:
        gadget->codeset = mib;
        if (gadget->editor) {
            QString text = gadget->editor->document()->toRawText();
            text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
                .replace(QChar::LineSeparator, QLatin1Char('\n'));
            const std::string bytes = ToCodeset(old, text);
            QSignalBlocker block(gadget->editor);
            gadget->editor->setPlainText(FromCodeset(mib, bytes.c_str()));
        }
        break;
    case Kind::TextDisplay:
        // Shown anew by the next SetTextDisplay, in the new codeset.
        gadget->codeset = mib;
        break;
    default:
        break;
    }
}

ULONG GetGadgetCodeset(Object *gadget) { return gadget ? gadget->codeset : MIB_ISO_8859_1; }
