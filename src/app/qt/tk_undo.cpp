// The undo history on Qt's undo stack: each step of the caller is one
// command that hands its undo and redo back to the caller's hooks.
#include "app/toolkit.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <string>

namespace {

// Keeps an undo history whose steps are opaque pointers of the caller. PushUndoStep wraps a step
// in a StepCommand, and Qt's stack then decides which command to undo, redo or delete; the command
// passes that on to the caller's apply and free hooks. The hooks are held by pointer and used up
// to the last deletion, so they must outlive the history.
class StepCommand : public QUndoCommand {
  public:
    StepCommand(const UndoHooks *hooks, void *step, const char *label)
        : hooks_(hooks), step_(step), label_(label ? label : "") {
        setText(QString::fromLatin1(label_.c_str()));
    }
    // The command owns its step: it is freed when the stack is cleared or destroyed, or when a new
    // push discards undone steps.
    ~StepCommand() override { hooks_->free(step_); }
    // The first redo is the push: the step was done by the time it came.
    void redo() override {
        // QUndoStack::push calls redo() at once; without the flag a fresh step would be applied
        // twice.
        if (pushed_) hooks_->apply(step_, true);
        pushed_ = true;
    }
    void undo() override { hooks_->apply(step_, false); }
    const std::string &label() const { return label_; }

  private:
    const UndoHooks *hooks_;
    void *step_;
    std::string label_;
    bool pushed_ = false;
};

// The text belongs to the command, so the pointer holds until that command is deleted.
const char *LabelAt(const QUndoStack &stack, int index) {
    if (index < 0 || index >= stack.count()) return nullptr;
    return static_cast<const StepCommand *>(stack.command(index))->label().c_str();
}

}  // namespace

struct UndoHistory {
    explicit UndoHistory(const UndoHooks *h) : hooks(h) {}
    const UndoHooks *hooks;
    QUndoStack stack;
};

UndoHistory *NewUndoHistory(const UndoHooks *hooks) { return hooks ? new UndoHistory(hooks) : nullptr; }

void DisposeUndoHistory(UndoHistory *history) { delete history; }

void PushUndoStep(UndoHistory *history, void *step, const char *label) {
    if (!history) return;
    history->stack.push(new StepCommand(history->hooks, step, label));
}

bool UndoHistoryUndo(UndoHistory *history) {
    if (!history || !history->stack.canUndo()) return false;
    history->stack.undo();
    return true;
}

bool UndoHistoryRedo(UndoHistory *history) {
    if (!history || !history->stack.canRedo()) return false;
    history->stack.redo();
    return true;
}

// index() is the place of the next redo. With three steps and one undone it is 2, so undo names
// command 1 and redo command 2.
const char *UndoHistoryUndoLabel(UndoHistory *history) {
    return history ? LabelAt(history->stack, history->stack.index() - 1) : nullptr;
}

const char *UndoHistoryRedoLabel(UndoHistory *history) {
    return history ? LabelAt(history->stack, history->stack.index()) : nullptr;
}

// Clearing also returns the stack to its clean state.
void ClearUndoHistory(UndoHistory *history) {
    if (history) history->stack.clear();
}

void SetUndoHistoryClean(UndoHistory *history) {
    if (history) history->stack.setClean();
}

// From here on no position counts as clean until the next SetUndoHistoryClean or ClearUndoHistory.
void ForgetUndoHistoryClean(UndoHistory *history) {
    if (history) history->stack.resetClean();
}

bool UndoHistoryIsClean(UndoHistory *history) { return history && history->stack.isClean(); }
