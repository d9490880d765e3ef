/*
 * Keeps applied and undone steps in one vector, split at done_. Record cuts off the undone part,
 * then merges or appends; Undo and Redo only move the split and hand out a step, leaving the text
 * to the caller.
 */
#include "ui/qt/edit_history.h"

#include <utility>

namespace tolvane {

void EditHistory::Record(Step step, bool join) {
  DropRedo();
  if (join && done_ > 0) {
    Step& last = steps_[done_ - 1];
    const int last_end = last.position + static_cast<int>(last.inserted.size());
    switch (step.kind) {
      case Kind::kTyping:
        // After "ab" inserted at 5, last_end is 7, so only typing at 7 joins.
        if ((last.kind == Kind::kTyping || last.kind == Kind::kReplace) &&
            step.removed.isEmpty() && step.position == last_end) {
          last.inserted += step.inserted;
          last.kind = Kind::kTyping;
          return;
        }
        break;
      case Kind::kBackspace:
        // Backspacing runs leftwards, so earlier text goes in front.
        if (last.kind == Kind::kBackspace &&
            step.position + step.removed.size() == last.position) {
          last.position = step.position;
          last.removed.prepend(step.removed);
          return;
        }
        break;
      case Kind::kDelete:
        if (last.kind == Kind::kDelete && step.position == last.position) {
          last.removed += step.removed;
          return;
        }
        break;
      case Kind::kReplace:
        break;
    }
  }
  steps_.push_back(std::move(step));
  done_ = steps_.size();
}

const EditHistory::Step* EditHistory::Undo() {
  if (!CanUndo()) return nullptr;
  // Points into steps_, so it must not be kept across a later Record or Clear.
  return &steps_[--done_];
}

const EditHistory::Step* EditHistory::Redo() {
  if (!CanRedo()) return nullptr;
  return &steps_[done_++];
}

void EditHistory::Clear() {
  steps_.clear();
  done_ = 0;
}

}  // namespace tolvane
