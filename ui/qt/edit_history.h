// What a long text box can undo and redo: each step replaces one range of the
// text, so that a paste of ten million characters is one step and not ten
// million.
#ifndef TOLVANE_UI_QT_EDIT_HISTORY_H_
#define TOLVANE_UI_QT_EDIT_HISTORY_H_

#include <QString>
#include <cstddef>
#include <vector>

namespace tolvane {

class EditHistory {
 public:
  // How a step came about; runs of the same kind of key join.
  enum class Kind { kReplace, kTyping, kBackspace, kDelete };

  struct Step {
    int position = 0;
    QString removed;
    QString inserted;
    // Cursor and anchor before the step, restored when it is undone.
    int cursor_before = 0;
    int anchor_before = 0;
    Kind kind = Kind::kReplace;
  };

  // Records `step` and forgets what was undone. With `join` a step typed,
  // backspaced or deleted merges into the last one where it continues the
  // same kind of run, so that one undo takes back the run, as in a line
  // edit. Typing also continues a replacement, as typing over a selection.
  void Record(Step step, bool join);

  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < steps_.size(); }
  // The step to take back, or null when there is none.
  const Step* Undo();
  // The step to do again, or null when there is none.
  const Step* Redo();
  // Forgets every step, as setting the whole text does.
  void Clear();
  // Forgets the steps that were undone.
  void DropRedo() { steps_.resize(done_); }

 private:
  std::vector<Step> steps_;
  std::size_t done_ = 0;  // steps_[0, done_) are in the text
};

}  // namespace tolvane

#endif  // TOLVANE_UI_QT_EDIT_HISTORY_H_
