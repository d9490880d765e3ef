// A one-line text box for a text of any length.
#ifndef TOLVANE_UI_QT_TEXT_BOX_H_
#define TOLVANE_UI_QT_TEXT_BOX_H_

#include <QBasicTimer>
#include <QClipboard>
#include <QLineEdit>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTextLayout>

#include "ui/qt/edit_history.h"

namespace tolvane {

// To everyone else a QLineEdit, which holds the text, the cursor and the
// selection. Up to kLongText characters the QLineEdit does everything.
// Beyond that it would shape and draw the whole line on every change and on
// every blink of the caret, and keep a record per character for undo. There
// the box lets it echo nothing, so that it lays out nothing, and itself draws
// the visible stretch of the line, scrolls, keeps the undo steps and handles
// keys, mouse, input methods, the clipboard and the context menu.
//
// No Q_OBJECT on purpose: to styles, accessibility and tests the class stays
// a QLineEdit.
class TextBox final : public QLineEdit {
 public:
  // Texts longer than this are drawn and edited by the box itself; once it
  // does, it goes on until the text is down to half as long.
  static constexpr int kLongText = 4096;

  explicit TextBox(QWidget* parent = nullptr);

  // Replaces the whole text, as setText() does, without laying out a long
  // one first.
  void SetWholeText(const QString& text);
  // Whether the box draws and edits its text itself.
  bool IsLong() const { return long_; }

  // Replaces the characters [from, to) by `text` as one step to undo, and
  // leaves the cursor after it. Out-of-range positions are clamped.
  void Replace(int from, int to, const QString& text,
               EditHistory::Kind kind = EditHistory::Kind::kReplace);
  // Undo and redo over the line edit's own steps and the box's; they do
  // nothing where there is no step or the box is read-only.
  bool CanUndo() const;
  bool CanRedo() const;
  void Undo();
  void Redo();
  // Puts the text of the clipboard `mode` in place of the selection, as one
  // step; an empty clipboard only deletes the selection.
  void Paste(QClipboard::Mode mode = QClipboard::Clipboard);
  // Copies the selection to the clipboard `mode`; nothing without one.
  void Copy(QClipboard::Mode mode = QClipboard::Clipboard) const;
  // Copies the selection and deletes it; nothing without one.
  void Cut();
  void DeleteSelection();

  // The box of the character at `offset` and the cursor position nearest
  // `point`, in the box's coordinates; for accessibility.
  QRect CharacterRect(int offset) const;
  int OffsetAt(QPoint point);

  // Of a long text, input methods see the stretch around the cursor.
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  // Switches to drawing and editing the text itself, or back.
  void SetLong(bool is_long);
  void OnTextChanged();
  void OnCursorOrSelectionChanged();

  // Replace() without recording a step.
  void ReplaceText(int from, int to, const QString& text);
  // Inserts pasted text in place of the selection, as one step.
  void InsertPasted(const QString& text);
  // Whether the text, with `removed` characters fewer and `inserted` more,
  // is one for the box to draw and edit.
  bool WouldBeLong(int removed, int inserted) const;

  void LongKeyPress(QKeyEvent* event);
  void MoveCursor(int position, bool mark);
  void Backspace();
  void Delete();
  void RestartBlink();
  bool CaretShown() const;
  int CaretWidth() const;

  // Geometry of the long text: where the line sits, what is scrolled off
  // to the left, and the x of a position from the left edge of the line.
  QRect LineRect() const;
  void UpdateScroll() const;
  qreal Advance(int from, int to, qreal limit) const;
  int PositionAt(int from, qreal dx, QTextLine::CursorPosition mode,
                 qreal* landed) const;
  void PlaceScroll(int position, qreal dx) const;
  int PositionAtX(int x) const;
  QRect CaretRect() const;
  int SurroundingStart() const;

  // Character and word steps, as the line edit takes them.
  int NextCharacter(int position) const;
  int PreviousCharacter(int position) const;
  int NextWord(int position) const;
  int PreviousWord(int position) const;
  void SelectWordAt(int position);

  int Anchor() const;

  bool long_ = false;
  int changing_ = 0;        // nesting of the box's own changes of the text
  bool user_edit_ = false;  // the line edit reported an edit by the user
  bool separate_ = true;    // the next step must not join the last one
  int edit_cursor_ = -1;    // where the last edit left the cursor
  QString short_text_;      // the text before the last change, while short
  EditHistory history_;

  // Scrolling: the line is drawn from origin_, shifted left by offset_.
  mutable int origin_ = 0;
  mutable qreal offset_ = 0;

  QBasicTimer blink_;
  bool blink_on_ = true;
  QBasicTimer triple_click_;
  QPoint triple_click_at_;
  QPoint press_at_;

  QString preedit_;
  int preedit_cursor_ = 0;
  bool preedit_hides_caret_ = false;
  QList<QTextLayout::FormatRange> preedit_formats_;
};

}  // namespace tolvane

#endif  // TOLVANE_UI_QT_TEXT_BOX_H_
