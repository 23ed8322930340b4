// Spelling in a text editor: a syntax highlighter that underlines what the
// program's checker names, line by line as the document changes, and a
// context menu that offers the checker's suggestions for the word under the
// mouse and "add to my words" above the editor's own items.
#include "app/qt/tk_internal.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSyntaxHighlighter>
#include <QTextBlock>

#include <vector>

namespace {

// The underline is the platform's own mark of a misspelt word; its colour
// is one that reads on a light and on a dark background.
class SpellingHighlighter : public QSyntaxHighlighter {
  public:
    SpellingHighlighter(QTextDocument *document, const SpellingHooks *hooks)
        : QSyntaxHighlighter(document), hooks_(hooks) {}
    void setHooks(const SpellingHooks *hooks) {
        hooks_ = hooks;
        rehighlight();
    }
    const SpellingHooks *hooks() const { return hooks_; }

    // The misspelt words of a line of text, as [start, length) in UTF-16
    // units of the line.
    std::vector<std::pair<int, int>> misspelt(const QString &line) const {
        std::vector<std::pair<ULONG, ULONG>> chars;
        if (!hooks_ || !hooks_->check) return {};
        const QByteArray utf8 = line.toUtf8();
        hooks_->check(
            utf8.constData(),
            [](void *context, ULONG start, ULONG length) {
                static_cast<std::vector<std::pair<ULONG, ULONG>> *>(context)->emplace_back(start, length);
            },
            &chars);
        // Characters to UTF-16 places: a character beyond the BMP takes two.
        const std::u32string wide = line.toStdU32String();
        std::vector<int> at(wide.size() + 1, 0);
        for (std::size_t i = 0; i < wide.size(); ++i) at[i + 1] = at[i] + (wide[i] > 0xFFFF ? 2 : 1);
        std::vector<std::pair<int, int>> out;
        for (auto [start, length] : chars) {
            if (start + length > wide.size()) continue;
            out.emplace_back(at[start], at[start + length] - at[start]);
        }
        return out;
    }

  protected:
    void highlightBlock(const QString &text) override {
        QTextCharFormat wrong;
        wrong.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
        wrong.setUnderlineColor(QColor(0xE0, 0x30, 0x30));
        for (auto [start, length] : misspelt(text)) setFormat(start, length, wrong);
    }

  private:
    const SpellingHooks *hooks_;
};

// The context menu over the editor: the suggestions for the misspelt word
// under the mouse first, then the editor's own items.
class SpellingMenu : public QObject {
  public:
    SpellingMenu(QPlainTextEdit *editor, SpellingHighlighter *highlighter)
        : QObject(editor), editor_(editor), highlighter_(highlighter) {}

  protected:
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() != QEvent::ContextMenu || !editor_) return false;
        auto *event = static_cast<QContextMenuEvent *>(e);
        QMenu *menu = editor_->createStandardContextMenu(event->pos());
        addSpellingItems(menu, editor_->cursorForPosition(event->pos()));
        menu->exec(event->globalPos());
        delete menu;
        return true;
    }

  private:
    void addSpellingItems(QMenu *menu, QTextCursor at) {
        const SpellingHooks *hooks = highlighter_->hooks();
        if (!hooks) return;
        const QTextBlock block = at.block();
        const int place = at.position() - block.position();
        for (const auto &span : highlighter_->misspelt(block.text())) {
            // Named, not bound: a lambda below takes the length, which
            // clang 14 will not capture from a structured binding.
            const int start = span.first, length = span.second;
            if (place < start || place > start + length) continue;
            const QString word = block.text().mid(start, length);
            const int from = block.position() + start;
            QAction *first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
            std::vector<QString> suggestions;
            if (hooks->suggest) {
                const QByteArray utf8 = word.toUtf8();
                hooks->suggest(
                    utf8.constData(),
                    [](void *context, const char *s) {
                        static_cast<std::vector<QString> *>(context)->push_back(QString::fromUtf8(s));
                    },
                    &suggestions, 6);
            }
            for (const QString &s : suggestions) {
                QAction *a = new QAction(s, menu);
                QObject::connect(a, &QAction::triggered, editor_, [this, from, length, s] {
                    QTextCursor c(editor_->document());
                    c.setPosition(from);
                    c.setPosition(from + length, QTextCursor::KeepAnchor);
                    c.insertText(s);
                });
                menu->insertAction(first, a);
            }
            if (hooks->addWord && hooks->addLabel) {
                QAction *add = new QAction(FromBytes(hooks->addLabel).replace(QStringLiteral("%s"), word), menu);
                QObject::connect(add, &QAction::triggered, editor_, [this, word] {
                    const SpellingHooks *h = highlighter_->hooks();
                    if (h && h->addWord) h->addWord(word.toUtf8().constData());
                    highlighter_->rehighlight();
                });
                menu->insertAction(first, add);
            }
            menu->insertSeparator(first);
            return;
        }
    }

    QPointer<QPlainTextEdit> editor_;
    SpellingHighlighter *highlighter_;
};

}  // namespace

void SetTextEditorSpelling(Object *gadget, const SpellingHooks *hooks) {
    Object *o = gadget && gadget->kind == Kind::TextEditor ? gadget : nullptr;
    if (!o || !o->editor) return;
    QPlainTextEdit *editor = o->editor;
    auto *highlighter = editor->document()->findChild<SpellingHighlighter *>();
    if (!highlighter) {
        if (!hooks) return;
        highlighter = new SpellingHighlighter(editor->document(), hooks);
        // The editor's context menu events reach its viewport first.
        editor->viewport()->installEventFilter(new SpellingMenu(editor, highlighter));
        return;
    }
    highlighter->setHooks(hooks);
}
