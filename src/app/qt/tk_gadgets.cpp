// Layouts and gadgets on Qt widgets. A gadget's release reaches its window's
// event queue; values the program sets never report a release.
#include "app/qt/tk_internal.h"

#include "platform/dos.h"
#include "platform/exec.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QKeySequence>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QToolButton>
#include <QValidator>

#include <algorithm>
#include <cstring>

namespace {

// Pairs every gadget's Qt widget with an Object record, through which the program sets and reads
// it. A constructor makes the widget, then the record, then connects signals whose lambdas capture
// the record; what the user does goes through QueueGadgetUp to the owning window's queue. Setters
// whose change could pass for the user's block the widget's signals or raise a filling flag.
// Editable texts cross between bytes and characters in the gadget's codeset, while labels and file
// names go through FromBytes and ToBytes. Calls meant for one kind check the record's kind first,
// so null or another kind is ignored.
Object *Gadget(Object *o, Kind kind) { return o && o->kind == kind ? o : nullptr; }

// File names are bytes: a character that has no byte cannot be typed.
class Latin1Validator : public QValidator {
  public:
    using QValidator::QValidator;
    // Invalid, not Intermediate, makes the line edit refuse the change at once and keep its former
    // text.
    State validate(QString &input, int &) const override {
        return HasNonLatin1(input) ? Invalid : Acceptable;
    }
};

// A string field takes only characters its codeset can hold; a refused
// character is named in the window's status line.
class CodesetValidator : public QValidator {
  public:
    CodesetValidator(Object *o, QObject *parent) : QValidator(parent), obj_(o) {}
    // KeepHeld serves here only to find the first character the codeset lacks; its filtered text
    // is dropped. One such character makes the whole input Invalid, so a paste into a string field
    // is refused as a whole, unlike a paste into the text editor, which keeps the characters that
    // fit.
    State validate(QString &input, int &) const override {
        char32_t refused = 0;
        KeepHeld(obj_->codeset, input, &refused);
        if (!refused) return Acceptable;
        ShowRefusal(obj_, refused);
        return Invalid;
    }

  private:
    // Not owned. The codeset is read from the record at each check, so one set later by
    // SetGadgetCodeset applies without a new validator.
    Object *obj_;
};

// A text editor that takes only characters its codeset can hold, from the
// keyboard, from an input method and from the clipboard alike.
class CodesetTextEdit : public QPlainTextEdit {
  public:
    using QPlainTextEdit::QPlainTextEdit;
    // Null until NewTextEditor has made the record, which needs the widget first; until then
    // codeset() answers ISO-8859-1 and the editor keys are off.
    Object *obj = nullptr;
    // Zero leaves Qt's own size hints; SetTextEditorRows sets it for an editor of a few lines.
    int rows = 0;

    QSize sizeHint() const override {
        QSize hint = QPlainTextEdit::sizeHint();
        // An editor of a few lines is asked to be about as wide as a few
        // words more.
        if (rows > 0) {
            // The frame and the document margin count twice, for top and bottom. With 3 rows, a
            // line spacing of 16, a frame of 1 and a margin of 4 this gives 48 + 2 + 8 = 58
            // pixels.
            hint.setHeight(rows * fontMetrics().lineSpacing() + 2 * frameWidth() +
                           int(document()->documentMargin() * 2));
            hint.setWidth(std::min(hint.width(), 24 * fontMetrics().averageCharWidth()));
        }
        return hint;
    }
    QSize minimumSizeHint() const override {
        QSize hint = QPlainTextEdit::minimumSizeHint();
        // Qt's minimum for a scrolling editor can be higher than a few rows; uncapped, it would
        // override the smaller height that sizeHint asks for.
        if (rows > 0) hint.setHeight(std::min(hint.height(), sizeHint().height()));
        return hint;
    }

  protected:
    bool event(QEvent *e) override {
        // The field's own undo and redo cover what was typed into it; with
        // nothing of that to take back or do again, the keys are the
        // window's, whose menu may undo more.
        if (e->type() == QEvent::ShortcutOverride) {
            const auto *k = static_cast<QKeyEvent *>(e);
            if ((k->matches(QKeySequence::Undo) && !document()->isUndoAvailable()) ||
                (k->matches(QKeySequence::Redo) && !document()->isRedoAvailable())) {
                // Qt sends ShortcutOverride to the focused widget before it looks for shortcuts,
                // and accepting it claims the key. The base class would claim undo and redo even
                // with nothing to undo, so it is bypassed here and the event is left ignored for
                // the window's shortcut.
                e->ignore();
                return true;
            }
        }
        return QPlainTextEdit::event(e);
    }
    void keyPressEvent(QKeyEvent *e) override {
        // The two report keys are tested before anything else, so that they neither change the
        // text nor reach the codeset check.
        if (obj && obj->editorKeys) {
            const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
            // Only Control is asked for, so further modifiers do not matter and Enter on the
            // keypad, which carries a modifier of its own, confirms too.
            if (enter && (e->modifiers() & Qt::ControlModifier)) {
                e->accept();
                QueueGadgetUp(obj, TEKEY_CONFIRM);
                return;
            }
            // Escape counts only without modifiers; the keypad flag is masked out because it says
            // where the key sits, not that another key is held.
            if (e->key() == Qt::Key_Escape && !(e->modifiers() & ~Qt::KeypadModifier)) {
                e->accept();
                QueueGadgetUp(obj, TEKEY_REVERT);
                return;
            }
        }
        char32_t refused = 0;
        // A key that produces no text, such as an arrow, gives an empty string here and passes on
        // to the base class.
        KeepHeld(codeset(), e->text(), &refused);
        if (refused) {
            ShowRefusal(obj, refused);
            e->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
    void inputMethodEvent(QInputMethodEvent *e) override {
        char32_t refused = 0;
        // One commit may carry several characters: those the codeset holds still go in, only the
        // others are left out, and the first of them is named.
        const QString kept = KeepHeld(codeset(), e->commitString(), &refused);
        if (!refused) {
            QPlainTextEdit::inputMethodEvent(e);
            return;
        }
        ShowRefusal(obj, refused);
        // The commit string has to change, so a new event is built. It carries over the preedit
        // text, which is not yet part of the document, and the replacement range, without which
        // the input method would replace the wrong characters.
        QInputMethodEvent filtered(e->preeditString(), e->attributes());
        filtered.setCommitString(kept, e->replacementStart(), e->replacementLength());
        QPlainTextEdit::inputMethodEvent(&filtered);
    }
    void insertFromMimeData(const QMimeData *source) override {
        // Only the text of the clipboard or of a drop counts; contents without any text are
        // ignored.
        if (!source || !source->hasText()) return;
        char32_t refused = 0;
        insertPlainText(KeepHeld(codeset(), source->text(), &refused));
        if (refused) ShowRefusal(obj, refused);
    }

  private:
    ULONG codeset() const { return obj ? obj->codeset : MIB_ISO_8859_1; }
};

void ShowFileText(Object *o) {
    if (!o->line) return;
    std::string shown;
    // With drawersOnly a file name left in the record is never shown; without one, the drawer
    // stands alone, with no slash added.
    if (o->fileAttrs.drawersOnly || o->file.empty()) {
        shown = o->drawer;
    } else {
        char buf[2048];
        Strlcpy(buf, o->drawer.c_str(), sizeof buf);
        // AddPart joins within the fixed buffer. When it reports failure the parts are joined by
        // hand instead, which has no length limit.
        shown = AddPart(buf, o->file.c_str(), sizeof buf) ? std::string(buf) : o->drawer + "/" + o->file;
    }
    QSignalBlocker block(o->line);
    o->line->setText(FromBytes(shown.c_str()));
}

// Splits at the last slash: "a/b" gives "a" and "b", "b" gives an empty drawer and "b", "a/" gives
// "a" and an empty file. "/b" keeps "/" as its drawer, since an empty one would lose the root. The
// path must not point into *drawer, which is written before the file part is read.
void SplitPath(const char *path, std::string *drawer, std::string *file) {
    const char *slash = std::strrchr(path, '/');
    if (!slash) {
        drawer->clear();
        *file = path;
    } else if (slash == path) {
        *drawer = "/";
        *file = slash + 1;
    } else {
        drawer->assign(path, std::size_t(slash - path));
        *file = slash + 1;
    }
}

}  // namespace

// --- layouts ----------------------------------------------------------------------------------
Object *NewLayout(const LayoutAttrs &attrs, std::initializer_list<LayoutChild> children) {
    // The layout owns its children from the call on, even when it fails. A null child means that
    // its own constructor failed; the others are then disposed of and null is returned, so nested
    // constructor calls need only one test, of the outermost result.
    const bool complete =
        std::all_of(children.begin(), children.end(), [](const LayoutChild &c) { return c.child; });
    if (!QtAlive() || !complete || ToolkitFails(TKFAIL_LAYOUT)) {
        for (const LayoutChild &c : children) DisposeObject(c.child);
        return nullptr;
    }
    QWidget *container;
    if (attrs.frame) {
        auto *box = new QGroupBox(Mnemonic(attrs.frameLabel));
        container = box;
    } else {
        container = new QWidget;
    }
    Object *o = NewObjectRecord(Kind::Layout, 0, container);

    const int usual = 6;
    int left = attrs.outerSpacing ? usual : 0, right = left, top = left, bottom = left;
    // A frame keeps its contents off its border.
    if (attrs.frame && !attrs.outerSpacing) left = right = top = bottom = 4;
    // Negative means not given, so 0 is a real value. A frame without outer spacing and with a
    // topSpacing of 0 ends with 4 pixels left, right and at the bottom, and none at the top.
    if (attrs.topSpacing >= 0) top = attrs.topSpacing;
    if (attrs.bottomSpacing >= 0) bottom = attrs.bottomSpacing;
    const int spacing = attrs.spacing >= 0 ? attrs.spacing : (attrs.innerSpacing ? usual : 0);

    // Takes the child's record out of the root list and into this tree, as its widget is about to
    // get a parent. The root list is for objects whose widget has none, and ToolkitClose deletes
    // those widgets one by one.
    auto place = [&](const LayoutChild &c) {
        Object *child = c.child;
        UnregisterRoot(child);
        child->parent = o;
        o->children.push_back(child);
        if (c.minimumHeight) {
            QSizePolicy p = child->widget->sizePolicy();
            // Maximum lets the child shrink but not grow past its size hint. It also lacks the
            // grow flag, so place has to run before the row stretch is worked out.
            p.setVerticalPolicy(QSizePolicy::Maximum);
            child->widget->setSizePolicy(p);
        }
    };
    auto makeLabel = [&](const LayoutChild &c) {
        auto *label = new QLabel(Mnemonic(c.label), container);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Integer and file fields are boxes around a line edit. The label's mnemonic has to focus
        // the edit inside, as the box itself takes no input.
        QWidget *buddy =
            c.child->line ? static_cast<QWidget *>(c.child->line.data()) : c.child->widget.data();
        label->setBuddy(buddy);
        return label;
    };

    if (attrs.orientation == LAYOUT_VERTICAL) {
        auto *grid = new QGridLayout(container);
        grid->setContentsMargins(left, top, right, bottom);
        // A spacing of 0 closes up the rows but still leaves the usual gap between a label and its
        // field.
        grid->setHorizontalSpacing(spacing > 0 ? spacing : usual);
        grid->setVerticalSpacing(spacing);
        // Extra width goes to the field column, so labels keep their natural width and the fields
        // line up.
        grid->setColumnStretch(1, 1);
        int row = 0;
        for (const LayoutChild &c : children) {
            place(c);
            if (c.label) {
                grid->addWidget(makeLabel(c), row, 0);
                grid->addWidget(c.child->widget, row, 1);
            } else {
                grid->addWidget(c.child->widget, row, 0, 1, 2);
            }
            // Extra height goes to the children that can use it; a row of a
            // single-line field would only gain a gap.
            const bool grows = c.child->widget->sizePolicy().verticalPolicy() & QSizePolicy::GrowFlag;
            // A child that can grow gets its weight, or 1 when it has none: weight 3 gives stretch
            // 3, weight 0 gives 1. A child with minimumHeight gets 0 whatever its weight.
            grid->setRowStretch(row, c.minimumHeight || !grows ? 0 : (c.weight > 0 ? int(c.weight) : 1));
            ++row;
        }
    } else {
        auto *box = new QHBoxLayout(container);
        box->setContentsMargins(left, top, right, bottom);
        box->setSpacing(spacing);
        for (const LayoutChild &c : children) {
            place(c);
            if (c.label) box->addWidget(makeLabel(c), 0);
            // In a row the weight shares out width, not height, and the policy is not looked at:
            // children of weights 3 and 1 divide the space about three to one, as far as their
            // size limits allow. Labels get no stretch.
            box->addWidget(c.child->widget, c.weight > 0 ? int(c.weight) : 1);
        }
    }
    return o;
}

Object *NewSpace(LONG minWidth, LONG minHeight) {
    if (!QtAlive()) return nullptr;
    auto *w = new QWidget;
    w->setMinimumSize(minWidth, minHeight);
    return NewObjectRecord(Kind::Space, 0, w);
}

// --- pages ---------------------------------------------------------------------------------------
Object *NewPages(UWORD id, std::initializer_list<PageChild> pages) {
    // The same contract as NewLayout: on failure the pages handed in are disposed of and the
    // caller gets null.
    const bool complete = std::all_of(pages.begin(), pages.end(), [](const PageChild &p) { return p.page; });
    if (!QtAlive() || !complete || ToolkitFails(TKFAIL_LAYOUT)) {
        for (const PageChild &p : pages) DisposeObject(p.page);
        return nullptr;
    }
    auto *tabs = new QTabWidget;
    Object *o = NewObjectRecord(Kind::Pages, id, tabs);
    o->tabs = tabs;
    for (const PageChild &p : pages) {
        UnregisterRoot(p.page);
        p.page->parent = o;
        o->children.push_back(p.page);
        tabs->addTab(p.page->widget, Mnemonic(p.label));
    }
    // Connected only after the pages are in, because adding the first tab changes the current
    // index and would be reported as if the user had switched pages.
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [o] { QueueGadgetUp(o); });
    return o;
}

void SetPagesCurrent(Object *gadget, Window *, LONG page) {
    Object *o = Gadget(gadget, Kind::Pages);
    if (!o || !o->tabs || page < 0 || page >= o->tabs->count()) return;
    // currentChanged is emitted for the program's changes too, so without the blocker this call
    // would queue a report.
    QSignalBlocker block(o->tabs);
    o->tabs->setCurrentIndex(int(page));
}

LONG GetPagesCurrent(Object *gadget) {
    Object *o = Gadget(gadget, Kind::Pages);
    // Another kind of gadget, or one whose widget is gone, reads as page 0; a tab widget without
    // pages gives Qt's -1.
    return o && o->tabs ? o->tabs->currentIndex() : 0;
}

void SetPageLabel(Object *gadget, Window *, LONG page, const char *label) {
    Object *o = Gadget(gadget, Kind::Pages);
    if (o && o->tabs && page >= 0 && page < o->tabs->count()) o->tabs->setTabText(int(page), Mnemonic(label));
}

// --- buttons ------------------------------------------------------------------------------------
namespace {

// Return presses the focused button: in a window that is no dialog a
// button otherwise takes only the space bar.
class ReturnPresses : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        // With Shift, Control or Alt held the key is left to whoever else handles it; the keypad
        // flag does not count as a modifier.
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) ||
            (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (auto *b = qobject_cast<QAbstractButton *>(watched)) b->click();
        // The key is consumed here, so the button cannot act on it a second time.
        return true;
    }
};

}  // namespace

Object *NewButton(UWORD id, const char *label) {
    if (!QtAlive()) return nullptr;
    auto *b = new QPushButton(Mnemonic(label));
    // As an auto-default button in a dialog it could be pressed by Return typed in another field;
    // the filter below answers Return only while the button itself has the focus.
    b->setAutoDefault(false);
    b->installEventFilter(new ReturnPresses(b));
    Object *o = NewObjectRecord(Kind::Button, id, b);
    // The record stays valid for this lambda because DisposeObject deletes the widgets, and their
    // connections with them, before it deletes any record. The other gadgets' connections rely on
    // the same order.
    QObject::connect(b, &QPushButton::clicked, b, [o] { QueueGadgetUp(o); });
    return o;
}

// --- string fields ------------------------------------------------------------------------------
Object *NewString(UWORD id, const char *text, LONG maxChars) {
    if (!QtAlive()) return nullptr;
    auto *e = new QLineEdit;
    // Zero or less leaves Qt's own length limit in place.
    if (maxChars > 0) e->setMaxLength(maxChars);
    e->setText(FromBytes(text));
    Object *o = NewObjectRecord(Kind::String, id, e);
    o->line = e;
    e->setValidator(new CodesetValidator(o, e));
    // Comes on Return or when the field loses the focus. Qt holds it back while the validator is
    // not satisfied, but CodesetValidator never leaves a text half accepted.
    QObject::connect(e, &QLineEdit::editingFinished, e, [o] { QueueGadgetUp(o); });
    // textEdited is emitted for the user's changes only, not for setText, so the program's own
    // texts need no test here.
    QObject::connect(e, &QLineEdit::textEdited, e, [o] {
        if (o->reportEdits) QueueGadgetUp(o);
    });
    return o;
}

void SetStringReportEdits(Object *gadget, bool on) {
    if (Object *o = Gadget(gadget, Kind::String)) o->reportEdits = on;
}

void SetGadgetHotkey(Object *gadget, char key) {
    if (!gadget || !gadget->widget || !QtAlive()) return;
    int k = uchar(key);
    // Qt names letter keys by their capitals: 'a' is 0x61, less 0x20 gives 0x41, which is
    // Qt::Key_A.
    if (k >= 'a' && k <= 'z') k -= 0x20;
    // The shortcut belongs to the gadget's widget, so it works in whatever
    // window the gadget ends up in, and only while that window is active.
    auto *shortcut = new QShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key(k))),
                                   gadget->widget, nullptr, nullptr, Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, shortcut, [gadget] {
        // For a composite gadget the focus goes to the edit inside it. The pointers are looked up
        // when the key is pressed, not when the hotkey is set.
        QWidget *w = gadget->line     ? static_cast<QWidget *>(gadget->line.data())
                     : gadget->editor ? static_cast<QWidget *>(gadget->editor.data())
                                      : gadget->widget.data();
        if (!w) return;
        w->setFocus(Qt::ShortcutFocusReason);
        if (gadget->line) gadget->line->selectAll();
    });
}

// --- text displays and fuel gauges -------------------------------------------------------
Object *NewTextDisplay(UWORD id, const char *text, LONG lines) {
    if (!QtAlive()) return nullptr;
    auto *l = new QLabel(FromBytes(text));
    // Otherwise QLabel guesses the format, and a text that looks like markup would be shown
    // formatted instead of as written.
    l->setTextFormat(Qt::PlainText);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (lines > 1) {
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Keeps room for the given number of lines even while the text is shorter, so the layout
        // does not jump: 3 lines at a spacing of 16 reserve 48 pixels.
        l->setMinimumHeight(int(lines) * l->fontMetrics().lineSpacing());
        // The width the window gives it, not the width of its longest line.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    } else {
        l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    return NewObjectRecord(Kind::TextDisplay, id, l);
}

void SetTextDisplay(Object *gadget, Window *, const char *text) {
    Object *o = Gadget(gadget, Kind::TextDisplay);
    if (auto *l = o ? qobject_cast<QLabel *>(o->widget.data()) : nullptr)
        l->setText(o->codeset == MIB_ISO_8859_1 ? FromBytes(text) : FromCodeset(o->codeset, text));
}

Object *NewFuelGauge(UWORD id) {
    if (!QtAlive()) return nullptr;
    auto *bar = new QProgressBar;
    bar->setRange(0, 1);
    bar->setValue(0);
    bar->setTextVisible(true);
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return NewObjectRecord(Kind::FuelGauge, id, bar);
}

void SetFuelGauge(Object *gadget, Window *, ULONG level, ULONG max) {
    Object *o = Gadget(gadget, Kind::FuelGauge);
    auto *bar = o ? qobject_cast<QProgressBar *>(o->widget.data()) : nullptr;
    if (!bar) return;
    // The bar counts in int; a project's entry count fits, scaled if not.
    while (max > 0x7FFFFFFFu) {
        // Halving both keeps the proportion: a level of 0x40000000 of 0x80000000 becomes
        // 0x20000000 of 0x40000000, still one half.
        max >>= 1;
        level >>= 1;
    }
    // Qt shows a moving busy bar for the range 0 to 0; a max of 0 therefore becomes an empty bar
    // from 0 to 1.
    bar->setRange(0, max ? int(max) : 1);
    // Qt ignores a value outside the range, so a level past max is cut to max and shows a full
    // bar.
    bar->setValue(max ? int(std::min(level, max)) : 0);
}

void SetStringText(Object *gadget, Window *, const char *text) {
    Object *o = Gadget(gadget, Kind::String);
    if (!o || !o->line) return;
    QSignalBlocker block(o->line);
    o->line->setText(FromCodeset(o->codeset, text));
}

// The result points into the record's textBuffer and holds until the next call for the same gadget
// or its disposal; a caller that needs it longer must copy it. Once the widget is gone, the text
// of the last call is returned.
const char *GetStringText(Object *gadget) {
    Object *o = Gadget(gadget, Kind::String);
    if (!o) return "";
    if (o->line) o->textBuffer = ToCodeset(o->codeset, o->line->text());
    return o->textBuffer.c_str();
}

// --- integer fields -----------------------------------------------------------------------------
// A value wider than the field is still shown whole: the field only limits
// what the user types.
static void ShowInteger(Object *o) {
    if (!o->line) return;
    QSignalBlocker block(o->line);
    const QString text = QString::number(o->intValue);
    // setText cuts at the maximum length. With intMaxChars 3 and the value 12345 the limit is
    // raised to 5, or the field would show 123; the textEdited handler in NewInteger lowers it
    // again.
    if (o->intMaxChars > 0) o->line->setMaxLength(std::max<int>(o->intMaxChars, int(text.size())));
    o->line->setText(text);
}

// The value the user typed, kept within the range; shown as kept.
static void TakeEditedInteger(Object *o) {
    // Without an edit the value stays untouched, so one set by the program outside the range is
    // not clamped merely by being read.
    if (!o->intEdited || !o->line) return;
    bool ok = false;
    const long long typed = o->line->text().toLongLong(&ok);
    // An empty field, a lone minus sign or a number too long for long long does not convert and
    // counts as the minimum.
    long long v = ok ? typed : o->intMin;
    // The clamp is done in long long, before the cast to LONG: in a range of 0 to 100 a typed 250
    // becomes 100, and a number beyond LONG cannot wrap round into the range.
    v = std::clamp<long long>(v, o->intMin, o->intMax);
    o->intValue = LONG(v);
    o->intEdited = false;
    ShowInteger(o);
}

Object *NewInteger(UWORD id, const IntegerAttrs &attrs) {
    if (!QtAlive()) return nullptr;
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *e = new QLineEdit(box);
    e->setObjectName(QStringLiteral("gadget-%1-text").arg(id));
    // The pattern also accepts an empty text and a lone minus sign. That matters because Qt emits
    // editingFinished only for acceptable input; the odd cases are settled in TakeEditedInteger.
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(attrs.minimum < 0 ? QStringLiteral("-?[0-9]*") : QStringLiteral("[0-9]*")), e));
    if (attrs.maxChars > 0) e->setMaxLength(attrs.maxChars);
    row->addWidget(e, 1);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Object *o = NewObjectRecord(Kind::Integer, id, box);
    o->line = e;
    o->intMin = attrs.minimum;
    // std::clamp needs a lower bound that is not above the upper one; a maximum below the minimum
    // leaves the minimum as the only value that can be typed.
    o->intMax = std::max(attrs.minimum, attrs.maximum);
    o->intValue = attrs.value;
    o->intMaxChars = attrs.maxChars;
    ShowInteger(o);
    QObject::connect(e, &QLineEdit::textEdited, e, [o](const QString &text) {
        o->intEdited = true;
        // Once the typed text fits again, the limit that ShowInteger may have widened goes back to
        // the field's own.
        if (o->intMaxChars > 0 && text.size() <= o->intMaxChars) o->line->setMaxLength(o->intMaxChars);
    });
    QObject::connect(e, &QLineEdit::editingFinished, e, [o] {
        // Taken before the report is queued, so the value is clamped and shown by the time the
        // window handles the event.
        TakeEditedInteger(o);
        QueueGadgetUp(o);
    });
    if (attrs.arrows) {
        auto step = [o](int by) {
            if (o->readOnly) return;
            // Typed text is taken first, so typing 7 and pressing the up arrow gives 8, not one
            // more than the old value.
            TakeEditedInteger(o);
            // Added in long long, so a step up from the largest LONG is clamped instead of
            // overflowing.
            o->intValue =
                LONG(std::clamp<long long>(static_cast<long long>(o->intValue) + by, o->intMin, o->intMax));
            ShowInteger(o);
            QueueGadgetUp(o);
        };
        for (int by : {-1, 1}) {
            auto *b = new QToolButton(box);
            b->setArrowType(by < 0 ? Qt::DownArrow : Qt::UpArrow);
            b->setObjectName(QStringLiteral("gadget-%1-%2").arg(id).arg(by < 0 ? "down" : "up"));
            // The arrows never take the focus, so pressing one does not finish the edit in the
            // field and queue an extra report.
            b->setFocusPolicy(Qt::NoFocus);
            row->addWidget(b);
            QObject::connect(b, &QToolButton::clicked, b, [step, by] { step(by); });
        }
    }
    return o;
}

// The value is shown as given, even outside the range. Clearing intEdited drops text typed but not
// yet taken, which would otherwise replace the new value at the next read.
void SetIntegerValue(Object *gadget, Window *, LONG value) {
    Object *o = Gadget(gadget, Kind::Integer);
    if (!o) return;
    o->intValue = value;
    o->intEdited = false;
    ShowInteger(o);
}

// Reading is not passive: typed text not yet taken is clamped and written back to the field, so a
// call in the middle of typing can change what the user sees.
LONG GetIntegerValue(Object *gadget) {
    Object *o = Gadget(gadget, Kind::Integer);
    if (!o) return 0;
    TakeEditedInteger(o);
    return o->intValue;
}

// --- choosers ------------------------------------------------------------------------------------
Object *NewChooser(UWORD id, const ChooserAttrs &attrs) {
    if (!QtAlive()) return nullptr;
    auto *c = new QComboBox;
    c->setEditable(false);
    if (attrs.labels) {
        for (LONG i = 0; attrs.labels[i] && i < attrs.maxLabels; ++i) c->addItem(FromBytes(attrs.labels[i]));
    }
    if (attrs.width > 0) c->view()->setMinimumWidth(attrs.width);
    Object *o = NewObjectRecord(Kind::Chooser, id, c);
    o->combo = c;
    o->chooserIndex = attrs.selected;
    o->chooserMax = attrs.maxLabels;
    c->setCurrentIndex(attrs.selected >= 0 && attrs.selected < c->count() ? attrs.selected : -1);
    // activated comes from the user's choice only, and also when the entry already selected is
    // chosen again.
    QObject::connect(c, &QComboBox::activated, c, [o](int index) {
        o->chooserIndex = index;
        QueueGadgetUp(o);
    });
    return o;
}

void SetChooserSelected(Object *gadget, Window *, LONG index) {
    Object *o = Gadget(gadget, Kind::Chooser);
    if (!o) return;
    o->chooserIndex = index;
    if (!o->combo) return;
    QSignalBlocker block(o->combo);
    o->combo->setCurrentIndex(index >= 0 && index < o->combo->count() ? index : -1);
}

void SetChooserLabels(Object *gadget, Window *, const char *const *labels) {
    Object *o = Gadget(gadget, Kind::Chooser);
    if (!o || !o->combo) return;
    QSignalBlocker block(o->combo);
    o->combo->clear();
    for (LONG i = 0; labels && labels[i] && i < o->chooserMax; ++i) o->combo->addItem(FromBytes(labels[i]));
    // The record keeps the wanted index even when no label has it. Index 4 shows nothing with 3
    // labels and is shown again once a list of 5 is set.
    const LONG index = o->chooserIndex;
    o->combo->setCurrentIndex(index >= 0 && index < o->combo->count() ? index : -1);
}

LONG GetChooserSelected(Object *gadget) {
    Object *o = Gadget(gadget, Kind::Chooser);
    return o ? o->chooserIndex : 0;
}

// --- file and drawer fields ---------------------------------------------------------------------
Object *NewGetFile(UWORD id, const GetFileAttrs &attrs) {
    if (!QtAlive()) return nullptr;
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto *e = new QLineEdit(box);
    e->setObjectName(QStringLiteral("gadget-%1-text").arg(id));
    e->setValidator(new Latin1Validator(e));
    e->setReadOnly(attrs.readOnlyText);
    auto *button = new QToolButton(box);
    button->setObjectName(QStringLiteral("gadget-%1-button").arg(id));
    button->setIcon(
        box->style()->standardIcon(attrs.drawersOnly ? QStyle::SP_DirOpenIcon : QStyle::SP_FileIcon));
    button->installEventFilter(new ReturnPresses(button));
    row->addWidget(e, 1);
    row->addWidget(button);

    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Object *o = NewObjectRecord(Kind::GetFile, id, box);
    o->line = e;
    o->fileAttrs = attrs;
    // Title and pattern get strings of their own, and RequestFile uses those. The pointers copied
    // along in fileAttrs last only as long as the caller's texts.
    o->fileTitle = attrs.title ? attrs.title : "";
    o->filePattern = attrs.pattern ? attrs.pattern : "#?";
    // The click only queues a report; the requester itself is opened by RequestFile.
    QObject::connect(button, &QToolButton::clicked, button, [o] { QueueGadgetUp(o); });
    // A typed name replaces the parts it names; only the button reports.
    QObject::connect(e, &QLineEdit::editingFinished, e, [o] {
        const std::string typed = ToBytes(o->line->text()).toStdString();
        if (o->fileAttrs.drawersOnly)
            o->drawer = typed;
        else
            SplitPath(typed.c_str(), &o->drawer, &o->file);
    });
    return o;
}

void SetFileDrawer(Object *gadget, Window *, const char *drawer) {
    Object *o = Gadget(gadget, Kind::GetFile);
    if (!o) return;
    o->drawer = drawer ? drawer : "";
    ShowFileText(o);
}

void SetFileFile(Object *gadget, Window *, const char *file) {
    Object *o = Gadget(gadget, Kind::GetFile);
    if (!o) return;
    o->file = file ? file : "";
    ShowFileText(o);
}

void SetFileFullFile(Object *gadget, Window *, const char *path) {
    Object *o = Gadget(gadget, Kind::GetFile);
    if (!o) return;
    SplitPath(path ? path : "", &o->drawer, &o->file);
    ShowFileText(o);
}

// Points into the record's own string: it holds until the drawer is next set, typed or chosen, or
// the gadget is disposed of.
const char *GetFileDrawer(Object *gadget) {
    Object *o = Gadget(gadget, Kind::GetFile);
    return o ? o->drawer.c_str() : "";
}

const char *GetFileFile(Object *gadget) {
    Object *o = Gadget(gadget, Kind::GetFile);
    return o ? o->file.c_str() : "";
}

bool RunFileRequester(const FileRequest *request, QWidget *parent, char *drawer, ULONG drawerSize, char *file,
                      ULONG fileSize);

bool RequestFile(Object *gadget, Window *) {
    Object *o = Gadget(gadget, Kind::GetFile);
    if (!o || !QtAlive()) return false;
    // The request borrows the record's strings, so they must not change while the requester runs.
    // The answer goes into separate buffers and is copied back only after success, which leaves
    // the fields as they were when it returns false.
    const FileRequest req{o->fileTitle.c_str(),   o->drawer.c_str(),        o->file.c_str(),
                          o->filePattern.c_str(), o->fileAttrs.drawersOnly, o->fileAttrs.rejectIcons,
                          o->fileAttrs.saveMode};
    char drawer[1024] = "", file[512] = "";
    // The requester gets a parent only while the gadget's window is open.
    QWidget *parent = o->owner && o->owner->open ? o->owner->main.data() : nullptr;
    if (!RunFileRequester(&req, parent, drawer, sizeof drawer, file, sizeof file)) return false;
    o->drawer = drawer;
    // A drawer requester has no file to give, so a name left from before is cleared with the new
    // choice.
    o->file = o->fileAttrs.drawersOnly ? "" : file;
    ShowFileText(o);
    return true;
}

// --- text editors -------------------------------------------------------------------------------
Object *NewTextEditor(UWORD id, bool fixedFont) {
    if (!QtAlive()) return nullptr;
    auto *e = new CodesetTextEdit;
    // Tab moves on to the next gadget, as in the other fields, so it cannot be typed into the
    // text.
    e->setTabChangesFocus(true);
    if (fixedFont) e->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Object *o = NewObjectRecord(Kind::TextEditor, id, e);
    o->editor = e;
    e->obj = o;
    o->relEvent = TEKEY_NONE;
    // Unlike a line edit's textEdited, textChanged also comes for the program's changes;
    // editorFilling, raised by TextEditorClear and TextEditorInsertTop, keeps those from being
    // reported as edits.
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [o] {
        if (o->editorEdits && !o->editorFilling) QueueGadgetUp(o, TEKEY_EDITED);
    });
    return o;
}

void SetTextEditorEdits(Object *gadget, bool on) {
    if (Object *o = Gadget(gadget, Kind::TextEditor)) o->editorEdits = on;
}

namespace {

// The property that tells a highlight of TextEditorHighlight from the mark
// of TextEditorMarkFrom among an editor's extra selections.
constexpr int HIGHLIGHT_PROPERTY = QTextFormat::UserProperty + 1;

bool IsHighlight(const QTextEdit::ExtraSelection &s) { return s.format.hasProperty(HIGHLIGHT_PROPERTY); }

}  // namespace

void TextEditorHighlight(Object *gadget, Window *, const TextSpan *spans, ULONG count) {
    Object *o = Gadget(gadget, Kind::TextEditor);
    if (!o || !o->editor) return;
    QList<QTextEdit::ExtraSelection> marks;
    // setExtraSelections replaces the whole list, so the mark of TextEditorMarkFrom is carried
    // over; only the earlier highlights are dropped.
    for (const QTextEdit::ExtraSelection &s : o->editor->extraSelections())
        if (!IsHighlight(s)) marks.append(s);
    if (count && spans) {
        // Byte offsets of the exported text as places among the editor's
        // characters: the characters of the bytes before it, counted on
        // from the last place (spans come in order and part no character).
        const std::string bytes = ToCodeset(o->codeset, o->editor->document()->toRawText());
        std::size_t byteAt = 0;
        int charAt = 0;
        auto place = [&](std::size_t byte) {
            byte = std::min(bytes.size(), byte);
            // A span that starts before the last place begins the count again from the front;
            // spans in order are counted through only once.
            if (byte < byteAt) byteAt = 0, charAt = 0;
            charAt += int(FromCodeset(o->codeset, bytes.substr(byteAt, byte - byteAt).c_str()).length());
            byteAt = byte;
            return charAt;
        };
        for (ULONG i = 0; i < count; ++i) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(o->editor->document());
            mark.cursor.setPosition(place(spans[i].start));
            // Widened before the addition, so a start and length near the top of ULONG do not wrap
            // where size_t is wider. KeepAnchor leaves the selection's other end at the start set
            // before.
            mark.cursor.setPosition(place(std::size_t(spans[i].start) + spans[i].length), QTextCursor::KeepAnchor);
            // Both colours given: the highlight reads the same in a light
            // and a dark theme.
            mark.format.setBackground(QColor(255, 214, 102));
            mark.format.setForeground(QColor(0, 0, 0));
            mark.format.setProperty(HIGHLIGHT_PROPERTY, true);
            // A span without length, or one that lies wholly past the end of the text, selects
            // nothing and is left out.
            if (mark.cursor.hasSelection()) marks.append(mark);
        }
    }
    o->editor->setExtraSelections(marks);
}

void TextEditorMarkFrom(Object *gadget, Window *, LONG from) {
    Object *o = Gadget(gadget, Kind::TextEditor);
    if (!o || !o->editor) return;
    QList<QTextEdit::ExtraSelection> old, highlights;
    for (const QTextEdit::ExtraSelection &s : o->editor->extraSelections()) (IsHighlight(s) ? highlights : old).append(s);
    QList<QTextEdit::ExtraSelection> marks = highlights;
    // Nothing to remove, so the editor is left alone and not laid out again.
    if (from < 0 && old.isEmpty()) return;
    if (from >= 0) {
        // The byte offset of the exported text as a place in the editor's
        // characters: the characters of the bytes before it.
        const std::string bytes = ToCodeset(o->codeset, o->editor->document()->toRawText());
        const int place = int(FromCodeset(o->codeset, bytes.substr(0, std::min(bytes.size(), std::size_t(from))).c_str())
                                  .length());
        // A mark grows with what is typed at its end: set anew only where it
        // would change, since each new mark lays out the whole text again.
        const int end = o->editor->document()->characterCount() - 1;
        if (old.size() == 1 && old[0].cursor.selectionStart() == place && old[0].cursor.selectionEnd() == end) return;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(o->editor->document());
        mark.cursor.setPosition(place);
        mark.cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        mark.format.setBackground(QColor(255, 190, 190));
        mark.format.setForeground(QColor(120, 0, 0));
        if (mark.cursor.hasSelection()) marks.append(mark);
    }
    o->editor->setExtraSelections(marks);
}

void SetTextEditorRows(Object *gadget, LONG rows) {
    Object *o = Gadget(gadget, Kind::TextEditor);
    // qobject_cast needs the Q_OBJECT macro, which CodesetTextEdit does not declare, so the plain
    // C++ cast is used.
    if (auto *e = o ? dynamic_cast<CodesetTextEdit *>(o->editor.data()) : nullptr) {
        e->rows = int(rows);
        // The layout keeps the old size hints until it is told that they changed.
        e->updateGeometry();
    }
}

void SetTextEditorKeys(Object *gadget, bool on) {
    if (Object *o = Gadget(gadget, Kind::TextEditor)) o->editorKeys = on;
}

ULONG GetTextEditorKey(Object *gadget) {
    Object *o = Gadget(gadget, Kind::TextEditor);
    return o ? o->relEvent : TEKEY_NONE;
}

void TextEditorClear(Object *gadget, Window *) {
    Object *o = Gadget(gadget, Kind::TextEditor);
    if (!o || !o->editor) return;
    // Raised around the call because clear emits textChanged; Qt also empties the field's undo
    // history with it.
    o->editorFilling = true;
    o->editor->clear();
    o->editorFilling = false;
}

void TextEditorInsertTop(Object *gadget, Window *, const char *text) {
    Object *o = Gadget(gadget, Kind::TextEditor);
    if (!o || !o->editor) return;
    o->editorFilling = true;
    // What the program puts in is nothing the user could undo in the field.
    QTextDocument *document = o->editor->document();
    const bool undo = document->isUndoRedoEnabled();
    // Switching undo off also discards what the history already held, so after an insert the user
    // cannot take back earlier typing either.
    document->setUndoRedoEnabled(false);
    QTextCursor c(document);
    // The text goes in front of what is already there: inserting "b" and then "a" leaves "ab".
    c.movePosition(QTextCursor::Start);
    c.insertText(FromCodeset(o->codeset, text));
    document->setUndoRedoEnabled(undo);
    o->editor->moveCursor(QTextCursor::Start);
    o->editorFilling = false;
}

char *TextEditorExport(Object *gadget) {
    Object *o = Gadget(gadget, Kind::TextEditor);
    // The raw text keeps no-break spaces, which the plain-text form turns
    // into blanks; only the block separators become line feeds.
    QString text = o && o->editor ? o->editor->document()->toRawText() : QString();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
        .replace(QChar::LineSeparator, QLatin1Char('\n'));
    const std::string bytes = ToCodeset(o ? o->codeset : MIB_ISO_8859_1, text);
    // The caller owns this copy and frees it with FreeVec. Null means that the memory ran out; a
    // gadget without an editor gives an empty string instead.
    auto *copy = static_cast<char *>(AllocVec(std::size_t(bytes.size()) + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, bytes.data(), bytes.size());
    copy[bytes.size()] = '\0';
    return copy;
}

// --- any input gadget ---------------------------------------------------------------------------
void SetGadgetReadOnly(Object *gadget, Window *, bool readOnly) {
    if (!gadget) return;
    // Stored before the Qt check, so GetGadgetReadOnly still answers correctly when the widgets
    // are gone. The arrows' step in NewInteger reads it too.
    gadget->readOnly = readOnly;
    if (!QtAlive()) return;
    switch (gadget->kind) {
    case Kind::String:
        if (gadget->line) gadget->line->setReadOnly(readOnly);
        break;
    case Kind::Integer:
        if (gadget->line) gadget->line->setReadOnly(readOnly);
        if (gadget->widget)
            for (QToolButton *b : gadget->widget->findChildren<QToolButton *>()) b->setEnabled(!readOnly);
        break;
    case Kind::GetFile:
        // A field made with readOnlyText stays closed to typing even when read-only is switched
        // off; only its button comes back.
        if (gadget->line) gadget->line->setReadOnly(readOnly || gadget->fileAttrs.readOnlyText);
        if (gadget->widget)
            for (QToolButton *b : gadget->widget->findChildren<QToolButton *>()) b->setEnabled(!readOnly);
        break;
    case Kind::TextEditor:
        if (gadget->editor) gadget->editor->setReadOnly(readOnly);
        break;
    case Kind::Chooser:
    case Kind::Button:
        // These widgets have no read-only state in Qt, so they are disabled, which also greys them
        // out.
        if (gadget->widget) gadget->widget->setEnabled(!readOnly);
        break;
    default:
        break;
    }
}

bool GetGadgetReadOnly(Object *gadget) { return gadget && gadget->readOnly; }

void ActivateGadget(Object *gadget, Window *) {
    if (!gadget || !QtAlive()) return;
    QWidget *w = gadget->line     ? static_cast<QWidget *>(gadget->line.data())
                 : gadget->editor ? static_cast<QWidget *>(gadget->editor.data())
                                  : gadget->widget.data();
    if (!w) return;
    // The window is activated first, as a widget gets keyboard input only in the active window.
    // Moving the focus also ends the edit in the field that had it, which can queue a report for
    // that field.
    if (QWidget *top = w->window()) top->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
}
