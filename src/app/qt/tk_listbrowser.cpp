// The list browser: a tree view over a table model that reads the rows'
// cells whenever a row is drawn. Nothing is copied on a refresh but the row
// pointers, so a list of a few hundred thousand entries stays quick.
#include "app/qt/tk_internal.h"

#include "platform/exec.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <numeric>
#include <unordered_map>

namespace {

// The kind says which field of a cell holds its value and who owns it. A REF kind keeps the
// caller's pointer and reads through it at each draw; CELL_TEXTCOPY owns a block that DropCopy
// frees; CELL_NUMBER holds the value itself.
enum : ULONG { CELL_EMPTY = 0, CELL_TEXTREF, CELL_TEXTCOPY, CELL_NUMBERREF, CELL_NUMBER };

struct LBCell {
    ULONG kind = CELL_EMPTY;
    // The text setters leave this at LBJ_LEFT, since DropCopy resets the cell first; the number
    // setters take it from the caller.
    ULONG justify = LBJ_LEFT;
    const char *text = nullptr;  // a referred text or the copy
    const ULONG *numberRef = nullptr;
    ULONG number = 0;
};

// A row: the list links first, so the row is a Node; the cells follow in
// the same block.
struct LBNode {
    // Must stay the first member: Row() turns a Node pointer into an LBNode pointer by a plain
    // cast, and callers hold nothing but the Node.
    Node node;
    void *userData = nullptr;
    UWORD columns = 0;
    // Points just behind this struct into the same block, so it is not freed by itself.
    LBCell *cells = nullptr;
};

// Valid only for nodes made by AllocListBrowserNode; a bare Node has no columns or cells behind
// it.
LBNode *Row(Node *n) { return reinterpret_cast<LBNode *>(n); }
const LBNode *Row(const Node *n) { return reinterpret_cast<const LBNode *>(n); }

// Null for a null row or a column past the row's own count, which may differ from the browser's
// number of columns. The setters rely on this to ignore such calls.
LBCell *Cell(Node *row, UWORD column) {
    if (!row || column >= Row(row)->columns) return nullptr;
    return &Row(row)->cells[column];
}

// Frees the text if the cell owns it, then puts each field back to its default, justify included.
// A setter therefore calls this first and fills in its fields afterwards.
void DropCopy(LBCell *c) {
    if (c->kind == CELL_TEXTCOPY) FreeVec(const_cast<char *>(c->text));
    *c = LBCell{};
}

// Null for a null object or one of another kind, so the public functions below can be called with
// either and do nothing or return a default.
Object *Browser(Object *o) { return o && o->kind == Kind::ListBrowser ? o : nullptr; }

}  // namespace

// Stands between the attached list and the view. setRows walks the list into base_, setShown may
// put a chosen part there instead, and arrange turns base_ into rows_, the order on screen. The
// model keeps bare pointers to rows it does not own and follows them on each draw, so a row must
// be taken out of the model before it is freed.
class LBModel : public QAbstractTableModel {
  public:
    LBModel(const ColumnInfo *info, QObject *parent) : QAbstractTableModel(parent) {
        // An entry of width -1 ends the array. The number of titles read here is the model's
        // column count from then on.
        for (const ColumnInfo *c = info; c && c->ci_Width != -1; ++c) {
            titles_.push_back(FromBytes(c->ci_Title));
        }
        // Cell texts count as ISO 8859-1 until setColumnCodeset names another codeset for their
        // column.
        codesets_.assign(titles_.size(), MIB_ISO_8859_1);
    }

    int rowCount(const QModelIndex &parent) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex &parent) const override {
        return parent.isValid() ? 0 : int(titles_.size());
    }

    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || std::size_t(index.row()) >= rows_.size()) return {};
        Node *row = rows_[std::size_t(index.row())];
        // Asked before the marks' column is turned away below, because that column has tool tips
        // though it has no text.
        if (role == Qt::ToolTipRole) return toolTipOf(row, index.column());
        // No text and no alignment here: the delegate's standard painting leaves just the
        // background, and the signs are drawn over it.
        if (index.column() == marksColumn_) return {};
        const LBCell *c = Cell(row, UWORD(index.column()));
        if (!c) return {};
        if (role == Qt::TextAlignmentRole) {
            const Qt::Alignment h = c->justify == LBJ_RIGHT    ? Qt::AlignRight
                                    : c->justify == LBJ_CENTER ? Qt::AlignHCenter
                                                               : Qt::AlignLeft;
            return QVariant::fromValue(h | Qt::AlignVCenter);
        }
        if (role != Qt::DisplayRole) return {};
        // Used for number cells alone; it holds 15 digits and the closing zero. A text cell
        // returns its own pointer and leaves the buffer untouched.
        char buf[16];
        QString s = FromCodeset(codesets_[std::size_t(index.column())],
                                GetLBNodeCellText(row, UWORD(index.column()), buf, sizeof buf));
        // A continued source line keeps its line end; one row shows one line.
        s.replace(QLatin1Char('\n'), QChar(0x21B5));
        return s;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= int(titles_.size())) return {};
        // The legend serves as the tool tip of each column title, not just that of the marks'
        // column.
        if (role == Qt::ToolTipRole) return legend_.isEmpty() ? QVariant() : QVariant(legend_);
        if (role != Qt::DisplayRole) return {};
        return titles_[std::size_t(section)];
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }

    // The column's cells are bytes of this codeset; they are shown anew.
    void setColumnCodeset(UWORD column, ULONG mib) {
        if (column >= codesets_.size() || codesets_[column] == mib) return;
        codesets_[column] = mib;
        // With no rows the last index would be made for row -1 and be invalid, hence the test.
        if (!rows_.empty()) emit dataChanged(index(0, column), index(int(rows_.size()) - 1, column));
    }

    // Null and LB_DETACHED both leave the model without rows. A filter set by setShown ends here,
    // but the sort column stays, so a newly attached list appears sorted as the one before it.
    void setRows(List *labels) {
        labels_ = labels && labels != LB_DETACHED ? labels : nullptr;
        subset_ = false;
        sortedAll_.clear();
        sortedValid_ = false;
        rebuild();
    }

    // Shows these rows (every attached row for null); returns the new place
    // of `track`, -1 when it is not shown.
    int setShown(Node *const *rows, std::size_t count, const Node *track) {
        if (!rows) {
            subset_ = false;
            return rebuild(track);
        }
        // A reset makes the view forget its current row and selection. The callers therefore fetch
        // the selected node beforehand, pass it as `track`, and select the returned place again.
        beginResetModel();
        // Copies the pointers, so the caller's array is needed only during the call. A count of 0
        // with a non-null array shows no rows at all.
        base_.assign(rows, rows + count);
        subset_ = true;
        arrange();
        endResetModel();
        return track ? rowOf(track) : -1;
    }
    bool showsSubset() const { return subset_; }

    // The same rows in another order; returns the new place of `track`.
    int setSort(int column, bool descending, const Node *track) {
        // A column past the last title means no sort, the same as -1: the rows go back to the
        // order in which they were given.
        if (column >= int(titles_.size())) column = -1;
        beginResetModel();
        sortColumn_ = column;
        descending_ = column >= 0 && descending;
        // The stored order belongs to the former column or direction; without dropping it arrange
        // would go on using it.
        sortedAll_.clear();
        sortedValid_ = false;
        arrange();
        endResetModel();
        return track ? rowOf(track) : -1;
    }
    int sortColumn() const { return sortColumn_; }
    bool sortDescending() const { return descending_; }

    void setMarks(int column, LBMarksHook hook, const QString &legend, std::vector<QString> names) {
        marksColumn_ = column;
        marksHook_ = hook;
        legend_ = legend;
        markNames_ = std::move(names);
        // Marks change tool tips and contents in the whole table, so the range runs from the first
        // cell to the last. The order of the rows is left as it is.
        if (!rows_.empty()) emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, int(titles_.size()) - 1));
    }
    int marksColumn() const { return marksColumn_; }
    // The hook is asked anew at each call, so marks need no storing in the rows; without a hook a
    // row has none.
    ULONG marksOf(const Node *row) const { return marksHook_ && row ? marksHook_(row) : 0; }

    // The place of a row, from an index made at the first look-up after the
    // rows changed: selecting stays quick in a long list.
    int rowOf(const Node *row) const {
        if (index_.empty() && !rows_.empty()) {
            index_.reserve(rows_.size());
            for (std::size_t i = 0; i < rows_.size(); ++i) index_.emplace(rows_[i], int(i));
        }
        const auto it = index_.find(row);
        return it == index_.end() ? -1 : it->second;
    }
    Node *nodeAt(int r) const {
        return r >= 0 && std::size_t(r) < rows_.size() ? rows_[std::size_t(r)] : nullptr;
    }

    std::size_t shownCount() const { return rows_.size(); }

  private:
    // Walks the attached list afresh. With labels_ null the model ends up empty.
    int rebuild(const Node *track = nullptr) {
        beginResetModel();
        base_.clear();
        if (labels_)
            for (Node *n = GetHead(labels_); n; n = GetSucc(n)) base_.push_back(n);
        arrange();
        endResetModel();
        return track ? rowOf(track) : -1;
    }

    // The rows shown from the rows given: in their order, or sorted by the
    // sort column. Every attached row is sorted once, when the rows are
    // attached or the sort changes; fewer rows shown (a filter, a search)
    // take their order from that, so that each key in a search field costs
    // no sort. A row whose cell changes meanwhile keeps its place until
    // then, which also keeps the row being worked on where it is.
    void arrange() {
        index_.clear();
        if (sortColumn_ < 0) {
            rows_ = base_;
            return;
        }
        if (!sortedValid_) {
            // What is sorted is the whole attached list even while a subset is shown, so that the
            // next subset can reuse the order. With no list attached, the given rows are all there
            // is to sort.
            std::vector<Node *> all;
            if (!subset_ || !labels_)
                all = base_;
            else
                for (Node *n = GetHead(labels_); n; n = GetSucc(n)) all.push_back(n);
            sortedAll_ = sorted(all);
            sortedValid_ = true;
        }
        if (!subset_) {
            rows_ = sortedAll_;
            return;
        }
        // Walking sortedAll_ and looking each row up here costs one pass instead of a sort. The
        // flag also makes a row that was given twice appear once.
        std::unordered_map<const Node *, bool> wanted;  // true once placed
        wanted.reserve(base_.size());
        for (Node *n : base_) wanted.emplace(n, false);
        rows_.clear();
        rows_.reserve(base_.size());
        for (Node *n : sortedAll_)
            if (auto it = wanted.find(n); it != wanted.end() && !it->second) {
                it->second = true;
                rows_.push_back(n);
            }
        // A row the sorted ones lack comes last, in the order given.
        if (rows_.size() < base_.size())
            for (Node *n : base_)
                if (auto it = wanted.find(n); it != wanted.end() && !it->second) {
                    it->second = true;
                    rows_.push_back(n);
                }
    }

    // The rows in the order of the sort column. Each row's key is made once,
    // so that a sort of a few hundred thousand rows compares prepared keys.
    std::vector<Node *> sorted(const std::vector<Node *> &base) const {
        if (base.size() < 2) return base;
        const std::size_t n = base.size();
        std::vector<std::size_t> order(n);
        std::iota(order.begin(), order.end(), std::size_t(0));
        const UWORD column = UWORD(sortColumn_);
        // The marks' column has no cell texts to compare, so it goes by the weight of its marks
        // whatever its cells hold.
        const bool byNumber = sortColumn_ == marksColumn_ || numberColumn(column, base);
        if (byNumber) {
            std::vector<qint64> keys(n);
            for (std::size_t i = 0; i < n; ++i) keys[i] = numberKey(base[i], column);
            // Descending swaps the two sides of the comparison instead of reversing the result, so
            // equal rows keep their given order both ways: keys 5, 7, 5 give the positions 0, 2, 1
            // ascending and 1, 0, 2 descending.
            if (descending_)
                std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[b] < keys[a]; });
            else
                std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
        } else {
            QCollator collator;
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            // Digits within a text compare by value, so "item 9" comes before "item 10".
            collator.setNumericMode(true);
            std::vector<QCollatorSortKey> keys;
            keys.reserve(n);
            // One buffer serves all the rows: each sort key is finished before the next number is
            // written over it.
            char buf[16];
            for (std::size_t i = 0; i < n; ++i)
                keys.push_back(collator.sortKey(FromCodeset(codesets_[column], GetLBNodeCellText(base[i], column, buf, sizeof buf))));
            if (descending_)
                std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[b].compare(keys[a]) < 0; });
            else
                std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
        }
        std::vector<Node *> out(n);
        for (std::size_t i = 0; i < n; ++i) out[i] = base[order[i]];
        return out;
    }

    // A column of number cells sorts by their values.
    bool numberColumn(UWORD column, const std::vector<Node *> &base) const {
        for (Node *row : base)
            if (const LBCell *c = Cell(row, column); c && c->kind != CELL_EMPTY)
                return c->kind == CELL_NUMBER || c->kind == CELL_NUMBERREF;
        return false;
    }
    qint64 numberKey(Node *row, UWORD column) const {
        if (int(column) == marksColumn_) {
            // The heavier the marks, the earlier: the first bit outweighs
            // all the others together.
            const ULONG marks = marksOf(row);
            qint64 weight = 0;
            // Bit 0 weighs 16, bit 1 weighs 8, down to bit 4 with 1. A row with bit 0 alone gets
            // the key -16, one with the four other bits -15, and one without marks 0, so it comes
            // last in ascending order.
            for (int bit = 0; bit < 5; ++bit)
                if (marks & (1u << bit)) weight |= qint64(1) << (4 - bit);
            return -weight;
        }
        const LBCell *c = Cell(row, column);
        if (!c) return -1;
        // An empty cell, a text cell and a null reference have no number and get -1, which places
        // them before 0. DropCopy keeps numberRef null in cells of other kinds, which this test
        // depends on.
        return c->kind == CELL_NUMBER ? qint64(c->number) : c->numberRef ? qint64(*c->numberRef) : -1;
    }

    // In the marks' column the names of the row's marks come first, then a blank line and the
    // legend; elsewhere the legend stands alone. An empty legend turns the tool tips off, names
    // included.
    QVariant toolTipOf(const Node *row, int column) const {
        if (legend_.isEmpty()) return {};
        if (column != marksColumn_) return legend_;
        const ULONG marks = marksOf(row);
        QString names;
        // A name belongs to the bit of its position: marks 5, bits 0 and 2, give the first and the
        // third name joined by a comma.
        for (std::size_t bit = 0; bit < markNames_.size(); ++bit)
            if (marks & (1u << bit)) names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + markNames_[bit];
        return names.isEmpty() ? legend_ : names + QStringLiteral("\n\n") + legend_;
    }

    std::vector<QString> titles_;
    // One entry for each title, with the same index.
    std::vector<ULONG> codesets_;
    std::vector<Node *> base_;  // the rows given, in their order
    std::vector<Node *> rows_;  // as shown
    std::vector<Node *> sortedAll_;  // every attached row in the sort's order
    // A flag of its own, because an empty sortedAll_ can also be the correct result for an empty
    // list.
    bool sortedValid_ = false;
    int sortColumn_ = -1;
    bool descending_ = false;
    // -1 while no column shows marks; this matches no valid index, so the comparisons need no
    // further test.
    int marksColumn_ = -1;
    LBMarksHook marksHook_ = nullptr;
    QString legend_;
    std::vector<QString> markNames_;
    // Mutable because rowOf is const and fills it on demand.
    mutable std::unordered_map<const Node *, int> index_;
    // Not owned. It is walked again after it was attached, when a subset ends or a sort is made
    // under a filter, so the list must stay alive until setRows replaces it.
    List *labels_ = nullptr;
    bool subset_ = false;
};

namespace {

// A move of the current row with the keyboard is the user's choice of a row
// as much as a click, and reports like one; the program's own selecting
// reports nothing.
class BrowserView : public QTreeView {
  public:
    // Set by NewListBrowser once the object record exists; until then key presses report nothing.
    Object *record = nullptr;
    // Stays invalid, and so without effect, unless the attributes ask for a preferred number of
    // rows or characters.
    QSize preferred;
    int naturalWidth = 0;

    QSize sizeHint() const override {
        if (preferred.isValid()) return preferred;
        QSize hint = QTreeView::sizeHint();
        hint.setWidth(std::max(hint.width(), naturalWidth));
        return hint;
    }

  protected:
    void keyPressEvent(QKeyEvent *e) override {
        // Comparing the current row before and after the standard handling reports just the keys
        // that moved it; a cursor key at the end of the list changes nothing and stays silent.
        const QModelIndex before = currentIndex();
        QTreeView::keyPressEvent(e);
        if (record && currentIndex() != before && currentIndex().isValid())
            QueueGadgetUp(record, LBRE_NORMAL);
    }
};

// A fixed column keeps its pixels; the weighted ones share what is left in
// the proportion of their weights.
void ApplyColumnWidths(Object *o) {
    if (!o->tree || !o->columnInfo) return;
    // With auto fit the header sizes the columns by their contents, and widths set here would work
    // against it.
    if (o->tree->header()->sectionResizeMode(0) == QHeaderView::ResizeToContents) return;
    QHeaderView *h = o->tree->header();
    int fixed = 0, weights = 0, count = 0;
    for (const ColumnInfo *c = o->columnInfo; c->ci_Width != -1; ++c, ++count) {
        if (c->ci_Flags & CIF_FIXED)
            fixed += c->ci_Width;
        else
            weights += c->ci_Width;
    }
    // Fixed columns wider than the view leave nothing to share; the weighted ones then fall back
    // to the minimum width below.
    const int rest = std::max(0, o->tree->viewport()->width() - fixed);
    int given = 0, lastWeighted = -1;
    for (int i = 0; i < count; ++i)
        if (!(o->columnInfo[i].ci_Flags & CIF_FIXED)) lastWeighted = i;
    for (int i = 0; i < count; ++i) {
        const ColumnInfo &c = o->columnInfo[i];
        int w;
        if (c.ci_Flags & CIF_FIXED) {
            w = c.ci_Width;
        } else if (i == lastWeighted) {
            // The last weighted column takes what the rounding left over, so that the columns fill
            // the view exactly. 100 pixels for three columns of weight 1 become 33, 33 and 34.
            w = rest - given;
        } else {
            w = weights > 0 ? rest * c.ci_Width / weights : 0;
            given += w;
        }
        // No column shrinks below 8 pixels, even if the sum then exceeds the view.
        h->resizeSection(i, std::max(w, 8));
    }
}

// Draws the signs of the marks' column and the vertical line between two
// columns.
class RowDelegate : public QStyledItemDelegate {
  public:
    RowDelegate(LBModel *model, bool separators, QObject *parent)
        : QStyledItemDelegate(parent), model_(model), separators_(separators) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        // The standard painting comes first, as it fills the cell's background and would cover
        // signs drawn before it.
        QStyledItemDelegate::paint(painter, option, index);
        if (index.column() == model_->marksColumn())
            PaintMarks(painter, option, model_->marksOf(model_->nodeAt(index.row())));
        // The line stands at a cell's right edge, so the last column gets none.
        if (!separators_ || index.column() + 1 >= index.model()->columnCount()) return;
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }

  private:
    // Each kind has a shape of its own, so that the signs tell apart without
    // their colours too; the colours are middle tones that stand out from a
    // light and a dark background, and each filled shape has a rim in the
    // colour of the text, which is the one colour sure to differ from it.
    static void PaintMarks(QPainter *p, const QStyleOptionViewItem &option, ULONG marks) {
        if (!marks) return;
        // The signs follow the row height within 7 to 14 pixels: a row of 20 pixels gives 14, one
        // of 12 gives 9.
        const int size = std::max(7, std::min(option.rect.height() - 3, 14));
        const QColor text = option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                       : QPalette::Text);
        QColor rim = text;
        rim.setAlpha(170);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        int x = option.rect.left() + 3;
        const int y = option.rect.top() + (option.rect.height() - size) / 2;
        for (int bit = 0; bit < 5; ++bit) {
            if (!(marks & (1u << bit))) continue;
            // Stops at the first sign that does not fit, so the lower bits have first claim on the
            // room. In a cell 40 pixels wide with signs of 14, the signs start at 3 and 19; a
            // third at 35 would pass the edge and is left out.
            if (x + size > option.rect.right()) break;
            // The half pixel puts the outline on pixel centres, which keeps a rim of one pixel
            // sharp under antialiasing.
            const QRectF box(x + 0.5, y + 0.5, size - 1, size - 1);
            p->setPen(QPen(rim, 1));
            switch (1u << bit) {
            case LBMARK_FAULT:
                p->setBrush(QColor(214, 48, 48));
                p->drawEllipse(box);
                p->setPen(QPen(Qt::white, std::max(1.5, size / 6.0)));
                p->drawLine(QPointF(box.left() + size * 0.28, box.center().y()),
                            QPointF(box.right() - size * 0.28, box.center().y()));
                break;
            case LBMARK_EMPTY:
                p->setBrush(Qt::NoBrush);
                // A ring without filling has no rim to set it off, so it is drawn in the full text
                // colour, which also suits a selected row.
                p->setPen(QPen(text, std::max(1.5, size / 6.0)));
                p->drawEllipse(box.adjusted(1, 1, -1, -1));
                break;
            case LBMARK_WARNING: {
                p->setBrush(QColor(240, 170, 20));
                const QPointF tri[3] = {{box.center().x(), box.top()}, {box.right(), box.bottom()},
                                        {box.left(), box.bottom()}};
                p->drawPolygon(tri, 3);
                break;
            }
            case LBMARK_CHANGED: {
                p->setBrush(QColor(60, 130, 230));
                const QPointF dia[4] = {{box.center().x(), box.top()}, {box.right(), box.center().y()},
                                        {box.center().x(), box.bottom()}, {box.left(), box.center().y()}};
                p->drawPolygon(dia, 4);
                break;
            }
            case LBMARK_ASSIST:
                p->setBrush(QColor(40, 170, 90));
                p->drawRect(box.adjusted(1, 1, -1, -1));
                break;
            }
            x += size + 2;
        }
        p->restore();
    }

    LBModel *model_;
    bool separators_;
};

// Recomputes the column widths when the viewport changes its size or is shown, as they are shares
// of its width and nothing else adjusts them.
class BrowserFilter : public QObject {
  public:
    BrowserFilter(Object *o, QObject *parent) : QObject(parent), obj_(o) {}
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show) ApplyColumnWidths(obj_);
        // False lets the event go on to the view, which needs it for its own layout.
        return false;
    }

  private:
    Object *obj_;
};

// A tree view that asks for the room its owner wished for, where the window
// takes its natural size.
void ScrollTopNoSelection(Object *o) {
    if (!o->tree || !o->tree->selectionModel()) return;
    o->tree->selectionModel()->clear();
    o->tree->scrollToTop();
}

// A negative place clears the selection and leaves the scroll position alone.
void SelectRowAt(Object *o, int r) {
    if (!o->tree || !o->model || !o->tree->selectionModel()) return;
    if (r < 0) {
        o->tree->selectionModel()->clear();
        return;
    }
    const QModelIndex index = o->model->index(r, 0);
    // Sets the current row along with the selection, so that the cursor keys go on from the row
    // the program chose.
    o->tree->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    o->tree->scrollTo(index);
}

void SelectRow(Object *o, Node *row) {
    if (!o->tree || !o->model) return;
    // A row that is not shown has the place -1, so asking for it clears the selection just as null
    // does.
    SelectRowAt(o, row ? o->model->rowOf(row) : -1);
}

// Sorts the rows shown; the selected row stays selected and in view.
void SortBy(Object *o, int column, bool descending) {
    if (!o->tree || !o->model) return;
    // Keeps the node and not its index, because the reset inside setSort makes indexes useless. Of
    // several selected rows the first one reported is carried over.
    Node *selected = nullptr;
    if (o->tree->selectionModel()) {
        const QModelIndexList rows = o->tree->selectionModel()->selectedRows();
        if (!rows.isEmpty()) selected = o->model->nodeAt(rows.first().row());
    }
    const int row = o->model->setSort(column, descending, selected);
    QHeaderView *h = o->tree->header();
    // Reads the column back from the model, since setSort turns a column out of range into -1; the
    // arrow then disappears.
    h->setSortIndicatorShown(o->model->sortColumn() >= 0);
    if (o->model->sortColumn() >= 0)
        h->setSortIndicator(o->model->sortColumn(), descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (row >= 0)
        SelectRowAt(o, row);
    else
        o->tree->scrollToTop();
}

}  // namespace

// Only forgets the model. It is a child of the tree and goes with it; the null pointer makes later
// calls on the record, and a late click on a title, return early.
void DisposeListBrowser(Object *object) { object->model = nullptr; }

// Builds the view, derives its sizes from the attributes, and then ties it to an object record.
// The model, the delegate and the filter are children of the tree and are deleted with it. Null
// when Qt is not running.
Object *NewListBrowser(UWORD id, const ListBrowserAttrs &attrs) {
    if (!QtAlive()) return nullptr;
    auto *tree = new BrowserView;
    auto *model = new LBModel(attrs.columnInfo, tree);
    tree->setModel(model);
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    // Lets the view measure one row and use that height for the rest; otherwise a long list would
    // have to be measured row by row.
    tree->setUniformRowHeights(true);
    tree->setAllColumnsShowFocus(true);
    // Qt's own sorting would call the model's sort(), which LBModel does not provide; clicks on a
    // title go through SortBy instead.
    tree->setSortingEnabled(false);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A read-only browser, or one that does not show its selection, lets the user select nothing,
    // whatever multiSelect says.
    tree->setSelectionMode(attrs.readOnly || !attrs.showSelected ? QAbstractItemView::NoSelection
                           : attrs.multiSelect                   ? QAbstractItemView::ExtendedSelection
                                                                 : QAbstractItemView::SingleSelection);
    tree->setHeaderHidden(!attrs.columnTitles);
    // ApplyColumnWidths already hands out the whole width; a stretched last section would override
    // its share.
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(attrs.autoFit ? QHeaderView::ResizeToContents : QHeaderView::Fixed);
    tree->header()->setSectionsMovable(false);
    tree->setHorizontalScrollBarPolicy(attrs.horizontalProp ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    tree->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    tree->setItemDelegate(new RowDelegate(model, attrs.separators, tree));
    // A click on a column's title sorts by it, again the other way round,
    // a third time back to the list's order.
    tree->header()->setSectionsClickable(true);
    tree->header()->setSortIndicatorShown(false);

    // Room for the rows that must always show: the header, the frame and
    // that many rows at the height the view gives them.
    if (attrs.minVisible > 0) {
        // An estimate from the font: at a font height of 16 and no spacing a row counts 22 pixels,
        // so five rows need 110 besides header and frame.
        const int rowHeight = tree->fontMetrics().height() + 6 + attrs.spacing;
        const int header = attrs.columnTitles ? tree->header()->sizeHint().height() : 0;
        tree->setMinimumHeight(header + attrs.minVisible * rowHeight + 2 * tree->frameWidth());
    }

    // Wide enough that every weighted column shows a few words, at least at
    // its natural size.
    int fixed = 0, weights = 0;
    for (const ColumnInfo *c = attrs.columnInfo; c && c->ci_Width != -1; ++c)
        (c->ci_Flags & CIF_FIXED ? fixed : weights) += c->ci_Width;
    // Each unit of weight counts as four pixels: fixed columns of 50 and weights of 100 in total
    // give 450, plus the frame.
    tree->naturalWidth = fixed + weights * 4 + 2 * tree->frameWidth();
    tree->setMinimumWidth(attrs.minWidth > 0 ? int(attrs.minWidth) : tree->naturalWidth);

    if (attrs.preferredVisible > 0 || attrs.preferredColumnChars > 0) {
        const int rowHeight = tree->fontMetrics().height() + 6 + attrs.spacing;
        const int header = attrs.columnTitles ? tree->header()->sizeHint().height() : 0;
        // The frame on both sides plus one scroll bar, added to the height as well as to the
        // width, so that a bar takes no room from the rows or columns asked for.
        const int chrome = 2 * tree->frameWidth() + tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // Calls the base class directly, as the view's own sizeHint would already raise the width
        // to naturalWidth.
        QSize want = tree->QTreeView::sizeHint();
        if (attrs.preferredVisible > 0) want.setHeight(header + attrs.preferredVisible * rowHeight + chrome);
        const ColumnInfo *c = attrs.columnInfo;
        int columns = 0;
        while (c && c[columns].ci_Width != -1) ++columns;
        // A preferred column past the last one is ignored, and the width stays at the standard
        // hint.
        if (attrs.preferredColumnChars > 0 && attrs.preferredColumn < columns) {
            const int chars = attrs.preferredColumnChars * tree->fontMetrics().averageCharWidth();
            const ColumnInfo &col = c[attrs.preferredColumn];
            const int cellPadding = 2 * tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
            // The reverse of the sharing in ApplyColumnWidths: 200 pixels wanted in a column of
            // weight 50, out of weights of 100 and beside 40 fixed pixels, need 200 * 100 / 50 +
            // 40 = 440.
            int width = chars + cellPadding;
            // The weighted columns share what the fixed ones leave.
            if (!(col.ci_Flags & CIF_FIXED) && col.ci_Width > 0)
                width = width * weights / col.ci_Width + fixed;
            want.setWidth(std::max(want.width(), width + chrome));
        }
        tree->preferred = want;
    }

    Object *o = NewObjectRecord(Kind::ListBrowser, id, tree);
    tree->record = o;
    o->tree = tree;
    o->model = model;
    // Kept as a pointer and read again at each resize, so the caller's array must live as long as
    // the browser.
    o->columnInfo = attrs.columnInfo;
    o->filter = new BrowserFilter(o, tree);
    // Watches the viewport and not the tree, because the viewport also changes its width when the
    // vertical scroll bar comes or goes.
    tree->viewport()->installEventFilter(o->filter);
    model->setRows(attrs.labels);
    // With the tree as the context object the connections end with the tree, so the captured
    // record is not used through them afterwards.
    QObject::connect(tree, &QTreeView::clicked, tree, [o] { QueueGadgetUp(o, LBRE_NORMAL); });
    QObject::connect(tree->header(), &QHeaderView::sectionClicked, tree, [o](int section) {
        if (!o->model) return;
        const int column = o->model->sortColumn();
        // A new column starts ascending; the same one goes to descending and then to -1, the
        // list's own order.
        if (column != section)
            SortBy(o, section, false);
        else if (!o->model->sortDescending())
            SortBy(o, section, true);
        else
            SortBy(o, -1, false);
    });
    // The first click of a double click has already come through clicked by now, so
    // LBRE_DOUBLECLICK follows an LBRE_NORMAL.
    QObject::connect(tree, &QTreeView::doubleClicked, tree, [o] { QueueGadgetUp(o, LBRE_DOUBLECLICK); });
    return o;
}

// Call it with LB_DETACHED or null before rows are freed or the list is changed, and with the list
// again afterwards: the model notices neither by itself.
void SetListBrowserLabels(Object *gadget, Window *, List *labels) {
    Object *o = Browser(gadget);
    if (!o || !o->model) return;
    o->model->setRows(labels);
    ScrollTopNoSelection(o);
}

void AttachListBrowser(Object *gadget, Window *, List *labels, Node *select, bool horizontalProp) {
    Object *o = Browser(gadget);
    if (!o || !o->model) return;
    o->model->setRows(labels);
    if (o->tree)
        o->tree->setHorizontalScrollBarPolicy(horizontalProp ? Qt::ScrollBarAsNeeded
                                                             : Qt::ScrollBarAlwaysOff);
    // Comes after setRows, since the place of a row can be looked up only among the rows now
    // shown.
    if (select)
        SelectRow(o, select);
    else
        ScrollTopNoSelection(o);
}

void SetListBrowserSelectedNode(Object *gadget, Window *, Node *row) {
    Object *o = Browser(gadget);
    if (o) SelectRow(o, row);
}

// With several rows selected this is the first one the selection model reports. Null when none is
// selected or the object is no list browser.
Node *GetListBrowserSelectedNode(Object *gadget) {
    Object *o = Browser(gadget);
    if (!o || !o->tree || !o->model || !o->tree->selectionModel()) return nullptr;
    const QModelIndexList rows = o->tree->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : o->model->nodeAt(rows.first().row());
}

ULONG GetListBrowserRelEvent(Object *gadget) {
    Object *o = Browser(gadget);
    return o ? o->relEvent : LBRE_NORMAL;
}

void SetLBColumnCodeset(Object *gadget, Window *, UWORD column, ULONG mib) {
    Object *o = Browser(gadget);
    // A codeset that CodesetName does not know is ignored and the column keeps its present one.
    if (o && o->model && CodesetName(mib)) o->model->setColumnCodeset(column, mib);
}

LONG GetListBrowserTop(Object *gadget) {
    Object *o = Browser(gadget);
    if (!o || !o->tree || !o->model) return 0;
    // The point is in the viewport's coordinates, so it hits the topmost visible row however far
    // the list is scrolled. An empty list gives 0.
    const QModelIndex top = o->tree->indexAt(QPoint(0, 0));
    return top.isValid() ? LONG(top.row()) : 0;
}

void SetListBrowserTop(Object *gadget, Window *, LONG top) {
    Object *o = Browser(gadget);
    if (!o || !o->tree || !o->model) return;
    const int rows = o->model->rowCount(QModelIndex());
    if (rows <= 0) return;
    // Brings the place into range: of 10 rows, 25 becomes row 9 and -3 becomes row 0. An empty
    // list has returned before this.
    const int row = top < 0 ? 0 : top >= rows ? rows - 1 : int(top);
    o->tree->scrollTo(o->model->index(row, 0), QAbstractItemView::PositionAtTop);
}

// Drawing reads the cells anew, so this is enough after a cell or a referred number changed. Rows
// added or removed, or a new order, need the labels or the sort to be set again.
void RefreshListBrowser(Object *gadget, Window *) {
    Object *o = Browser(gadget);
    if (o && o->tree) o->tree->viewport()->update();
}

// Shows a part of the attached rows, or all of them for null. The selection follows its row if
// that is still shown; otherwise it is cleared and the view goes to the top.
void SetListBrowserShown(Object *gadget, Window *, Node *const *rows, ULONG count) {
    Object *o = Browser(gadget);
    if (!o || !o->model) return;
    // Every row before and after: nothing changes.
    if (!rows && !o->model->showsSubset()) return;
    // Has to be asked before setShown, whose reset clears the selection.
    Node *selected = GetListBrowserSelectedNode(gadget);
    const int row = o->model->setShown(rows, count, selected);
    if (row >= 0)
        SelectRowAt(o, row);
    else
        ScrollTopNoSelection(o);
}

ULONG GetListBrowserShownCount(Object *gadget) {
    Object *o = Browser(gadget);
    return o && o->model ? ULONG(o->model->shownCount()) : 0;
}

// Places count in the order on screen, after filter and sort. The range is checked before the
// narrowing to int.
Node *GetListBrowserShownNode(Object *gadget, ULONG place) {
    Object *o = Browser(gadget);
    return o && o->model && place < o->model->shownCount() ? o->model->nodeAt(int(place)) : nullptr;
}

// The reverse of GetListBrowserShownNode; -1 for null or for a row that is filtered out.
LONG GetListBrowserShownPlace(Object *gadget, const Node *row) {
    Object *o = Browser(gadget);
    return o && o->model && row ? LONG(o->model->rowOf(row)) : -1;
}

void SetListBrowserSort(Object *gadget, Window *, LONG column, bool descending) {
    Object *o = Browser(gadget);
    if (o) SortBy(o, int(column), descending);
}

LONG GetListBrowserSortColumn(Object *gadget) {
    Object *o = Browser(gadget);
    return o && o->model ? LONG(o->model->sortColumn()) : -1;
}

bool GetListBrowserSortDescending(Object *gadget) {
    Object *o = Browser(gadget);
    return o && o->model && o->model->sortDescending();
}

// A null hook takes the marks away again. The names end with a null pointer, the first of them
// naming bit 0; a null array gives none.
void SetListBrowserMarks(Object *gadget, Window *, UWORD column, LBMarksHook marks, const char *legend,
                         const char *const *names) {
    Object *o = Browser(gadget);
    if (!o || !o->model || !o->tree) return;
    std::vector<QString> named;
    for (const char *const *n = names; n && *n; ++n) named.push_back(FromBytes(*n));
    o->model->setMarks(marks ? int(column) : -1, marks, FromBytes(legend), std::move(named));
    o->tree->setToolTip(FromBytes(legend));
    // The signs come first, whatever the column's place among the others.
    QHeaderView *h = o->tree->header();
    // moveSection wants places on screen, hence visualIndex. Only the display changes: the column
    // keeps its number in the model, the column info and the sort. A second call finds it at place
    // 0 and moves nothing.
    if (marks && int(column) < h->count()) h->moveSection(h->visualIndex(int(column)), 0);
    o->tree->viewport()->update();
}

// --- column info ---------------------------------------------------------------------------------
ColumnInfo *AllocLBColumnInfo(UWORD columns) {
    auto *info = static_cast<ColumnInfo *>(AllocVecClear(sizeof(ColumnInfo) * (std::size_t(columns) + 1)));
    if (!info) return nullptr;
    for (UWORD i = 0; i < columns; ++i) info[i] = ColumnInfo{1, nullptr, CIF_WEIGHTED};
    info[columns] = ColumnInfo{-1, nullptr, 0};
    return info;
}

// Frees the array alone; the titles it points to remain the caller's.
void FreeLBColumnInfo(ColumnInfo *info) { FreeVec(info); }

// --- rows ------------------------------------------------------------------------------------------
Node *AllocListBrowserNode(UWORD columns, void *userData) {
    static_assert(sizeof(LBNode) % alignof(LBCell) == 0, "the cells follow the row in one block");
    // Row and cells share one allocation, so one FreeVec releases both and a row cannot end up
    // without its cells.
    void *block = AllocVecClear(sizeof(LBNode) + sizeof(LBCell) * columns);
    if (!block) return nullptr;
    // The constructors run in the raw block to give the fields their defaults, such as LBJ_LEFT,
    // rather than relying on cleared memory.
    auto *row = new (block) LBNode;
    row->userData = userData;
    row->columns = columns;
    row->cells = new (static_cast<char *>(block) + sizeof(LBNode)) LBCell[columns];
    // The caller gets the Node inside the row and must give it back through FreeListBrowserNode,
    // which also frees the copied texts.
    return &row->node;
}

// Does not unlink the node: take it out of its list and out of the browser first. Null is ignored.
void FreeListBrowserNode(Node *node) {
    if (!node) return;
    LBNode *row = Row(node);
    // The copied texts are blocks of their own and must go while the cells can still be read.
    for (UWORD i = 0; i < row->columns; ++i) DropCopy(&row->cells[i]);
    row->~LBNode();
    FreeVec(row);
}

// Keeps the pointer, so the text must outlive its use in the cell. A text changed in place shows
// at the next draw; null shows as empty.
void SetLBNodeTextRef(Node *row, UWORD column, const char *text) {
    if (LBCell *c = Cell(row, column)) {
        DropCopy(c);
        c->kind = CELL_TEXTREF;
        c->text = text;
    }
}

// False for a column out of range or when memory runs out; the cell then keeps its former content.
// A null text is stored as an empty one.
bool SetLBNodeTextCopy(Node *row, UWORD column, const char *text) {
    LBCell *c = Cell(row, column);
    if (!c) return false;
    const std::size_t len = text ? std::strlen(text) : 0;
    auto *copy = static_cast<char *>(AllocVec(len + 1));
    if (!copy) return false;
    if (len) std::memcpy(copy, text, len);
    copy[len] = '\0';
    // The old text goes only after the new copy is complete, so `text` may point to the cell's own
    // present text.
    DropCopy(c);
    c->kind = CELL_TEXTCOPY;
    c->text = copy;
    return true;
}

// The number is read through the pointer at each draw and each sort, so it must outlive its use
// here. A null pointer shows as 0.
void SetLBNodeNumberRef(Node *row, UWORD column, const ULONG *number, ULONG justify) {
    if (LBCell *c = Cell(row, column)) {
        DropCopy(c);
        c->kind = CELL_NUMBERREF;
        c->numberRef = number;
        c->justify = justify;
    }
}

void SetLBNodeNumber(Node *row, UWORD column, ULONG number, ULONG justify) {
    if (LBCell *c = Cell(row, column)) {
        DropCopy(c);
        c->kind = CELL_NUMBER;
        c->number = number;
        c->justify = justify;
    }
}

void *GetLBNodeUserData(const Node *row) { return row ? Row(row)->userData : nullptr; }

// The result is the cell's own text, a constant empty string, or `buf`, and not null. A number
// thus lasts only until `buf` is used again, and a text until the cell is set anew or the row
// freed.
const char *GetLBNodeCellText(const Node *row, UWORD column, char *buf, ULONG size) {
    if (!row || column >= Row(row)->columns) return "";
    const LBCell &c = Row(row)->cells[column];
    switch (c.kind) {
    case CELL_TEXTREF:
    case CELL_TEXTCOPY:
        return c.text ? c.text : "";
    case CELL_NUMBERREF:
    case CELL_NUMBER:
        // A number needs room to be written, so without a buffer it comes back empty; text cells
        // work without one.
        if (!buf || !size) return "";
        // snprintf cuts a number that is too long for `size` and still closes the string.
        std::snprintf(buf, size, "%lu",
                      static_cast<unsigned long>(c.kind == CELL_NUMBER ? c.number
                                                 : c.numberRef         ? *c.numberRef
                                                                       : 0));
        return buf;
    default:
        return "";
    }
}
