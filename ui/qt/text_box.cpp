/*
 * A single-line text box that leaves texts of up to kLongText characters to QLineEdit and takes
 * over the layout, painting, scrolling, keys, mouse and input methods of longer ones. While long_
 * is set, the line edit echoes nothing and serves as the store of text, cursor and selection, and
 * just the stretch in view is shaped. The box's own edits go through Replace(), which changes the
 * text in ReplaceText() and records a step in history_. While changing_ is above zero the signal
 * handlers stand aside, so that these edits are not taken for outside changes. The view is kept as
 * origin_, the character at the left edge, and offset_, the part of it scrolled away;
 * UpdateScroll() must run before either is read.
 */
#include "ui/qt/text_box.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <QTextOption>
#include <QTimerEvent>
#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <utility>

#include "ui/qt/text_box_accessible.h"

namespace tolvane {
namespace {

// Where the line edit puts its line inside its contents.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;
// Edits up to this size go through the line edit's own editing, so that a
// screen reader hears only what changed.
constexpr int kSmallEdit = 256;
// A long line is shaped this many characters at a time.
constexpr int kChunk = 256;
// What an input method sees either side of the cursor.
constexpr int kSurrounding = 512;

// QLineEdit counts positions in int, QString sizes in qsizetype, so the narrowing is written once
// here.
int Size(const QString& text) { return static_cast<int>(text.size()); }

// The text as the line edit shows it: control characters as spaces.
QString Shown(QStringView text) {
  // One character is replaced by one, so a position in the shown text is the same position in the
  // real text; Stretch relies on this when it subtracts start_. Tabs stay as they are.
  QString shown = text.toString();
  for (QChar& c : shown) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != 0x09) || c == QChar::LineSeparator ||
        c == QChar::ParagraphSeparator) {
      c = QChar(u' ');
    }
  }
  return shown;
}

// A blank to the line edit's word steps; control characters show as blanks.
bool IsBlank(QChar c) {
  return c.unicode() < 0x20 || c == QChar::LineSeparator ||
         c == QChar::ParagraphSeparator || c.isSpace();
}

// The characters at which a line edit's word steps stop besides blanks.
constexpr std::array<bool, 128> kWordSeparators = [] {
  // Filled at compile time, so a word step costs one array look-up for a character.
  std::array<bool, 128> table{};
  for (char c : std::string_view(".,?!@#$:;-<>[](){}=/+%&^*'\"`~|")) {
    table[static_cast<unsigned char>(c)] = true;
  }
  return table;
}();

bool IsWordSeparator(QChar c) {
  // The size test comes first because the table ends at 127. Characters beyond it, such as the
  // full-width comma U+FF0C, are therefore never separators and count as part of a word.
  return c.unicode() < kWordSeparators.size() && kWordSeparators[c.unicode()];
}

// The nearest cluster boundary at or after (or before) `position`, so that
// a stretch never splits what is drawn as one character.
int ClusterBoundary(const QString& text, int position, bool forward) {
  const int n = Size(text);
  if (position <= 0) return 0;
  if (position >= n) return n;
  // Looking at no more than 32 characters either side keeps the cost the same however long the
  // text is. For position 256 of 1000 the window is 224 to 288, and the finder starts at 32 in it.
  const int from = std::max(0, position - 32);
  const int to = std::min(n, position + 32);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme,
                             QStringView(text).mid(from, to - from));
  finder.setPosition(position - from);
  if (finder.isAtBoundary()) return position;
  const qsizetype next =
      forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
  // The finder answers -1 where it has no further boundary; the position itself then has to do.
  if (next < 0) return position;
  return from + static_cast<int>(next);
}

// Whether the platform binds keys as on Windows, where a step to the side
// moves off a selection by one character instead of to its edge. Its
// bindings tell: only that scheme redoes with Alt+Shift+Backspace.
bool WindowsKeys() {
  // Asked once, on the first call, and kept for the rest of the run.
  static const bool windows =
      QKeySequence::keyBindings(QKeySequence::Redo)
          .contains(QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Backspace));
  return windows;
}

// Text typed with a key, as the line edit accepts it.
bool IsTypedText(const QKeyEvent* event) {
  const QString text = event->text();
  if (text.isEmpty()) return false;
  const QChar c = text.at(0);
  // Joiners and other format characters are typed even with Ctrl held.
  if (c.category() == QChar::Other_Format) return true;
  // With Ctrl or Ctrl+Shift a key is a shortcut; Ctrl+Alt may be AltGr.
  const Qt::KeyboardModifiers modifiers =
      event->modifiers() & ~Qt::KeypadModifier;
  // The keypad flag was taken out above, so that a keypad key is judged like its twin on the main
  // keys.
  if (modifiers == Qt::ControlModifier ||
      modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
    return false;
  }
  if (c.isPrint() || c.category() == QChar::Other_PrivateUse) return true;
  // A character beyond U+FFFF arrives as two surrogates, and the first of them alone does not
  // count as printable.
  return c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate();
}

// One stretch of the line, shaped as the line edit shapes its text.
class Stretch {
 public:
  // Both ends should lie on cluster boundaries. The preedit position is one of the whole text,
  // like start and end, while the formats count from the start of the stretch.
  Stretch(const QString& text, int start, int end, const QWidget& box,
          const QString& preedit = QString(), int preedit_at = 0,
          const QList<QTextLayout::FormatRange>& formats = {})
      : start_(start),
        layout_(Shown(QStringView(text).mid(start, end - start)), box.font()) {
    QTextOption option = layout_.textOption();
    option.setTextDirection(box.layoutDirection());
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout_.setTextOption(option);
    layout_.setCacheEnabled(true);
    if (!preedit.isEmpty()) {
      // The preedit is no part of the text: the layout inserts it at this place when shaping, so
      // text() and the positions in it stay as they were.
      layout_.setPreeditArea(preedit_at - start, preedit);
      layout_.setFormats(formats);
    }
    // The line is given no width, so endLayout() puts the whole stretch on it without a break.
    layout_.beginLayout();
    line_ = layout_.createLine();
    layout_.endLayout();
  }

  // The x of a position of the text, from the start of the stretch.
  qreal X(int position) const { return line_.cursorToX(position - start_); }
  qreal Width() const {
    return line_.cursorToX(static_cast<int>(layout_.text().size()));
  }
  int PositionAt(qreal x, QTextLine::CursorPosition mode) const {
    return start_ + line_.xToCursor(x, mode);
  }
  int Ascent() const { return qRound(line_.ascent()); }
  QTextLayout& layout() { return layout_; }

 private:
  int start_;
  QTextLayout layout_;
  QTextLine line_;
};

}  // namespace

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
  InstallTextBoxAccessibility();
  // The line edit's default of 32767 would cut a longer text.
  setMaxLength(std::numeric_limits<int>::max());
  // The line edit sends textEdited just before textChanged, and not at all for a setText() from
  // outside. The flag thus tells OnTextChanged() which of the two it is looking at.
  connect(this, &QLineEdit::textEdited, this, [this] {
    if (changing_ == 0) user_edit_ = true;
  });
  connect(this, &QLineEdit::textChanged, this, [this] { OnTextChanged(); });
  connect(this, &QLineEdit::cursorPositionChanged, this,
          [this] { OnCursorOrSelectionChanged(); });
  connect(this, &QLineEdit::selectionChanged, this,
          [this] { OnCursorOrSelectionChanged(); });
}

// Starts afresh with a new text: the steps recorded before it refer to positions in the old one,
// so they are cleared. The limit here is kLongText itself, without the lower bound that
// WouldBeLong() keeps for a box already long.
void TextBox::SetWholeText(const QString& text) {
  ++changing_;
  if (text.size() > kLongText) SetLong(true);
  setText(text);
  // Echo comes back after the text has been replaced; the other way round, the line edit would lay
  // out the old long text once more.
  if (text.size() <= kLongText) SetLong(false);
  --changing_;
  history_.Clear();
  separate_ = true;
  // OnTextChanged() compares a short text with this copy to find out what an edit changed. For a
  // long text it stays empty, since a second reference would make the next change copy all of the
  // characters.
  short_text_ = long_ ? QString() : this->text();
  origin_ = 0;
  offset_ = 0;
  update();
}

void TextBox::SetLong(bool is_long) {
  if (is_long == long_) return;
  long_ = is_long;
  // Echoing nothing, the line edit lays out nothing; the text, the cursor
  // and the selection it keeps as ever. What it would tell input methods
  // about a hidden text does not hold here.
  const Qt::InputMethodHints hints = inputMethodHints();
  // Changing the echo mode must not reach the box's handlers as an edit or a move of the cursor.
  ++changing_;
  setEchoMode(is_long ? QLineEdit::NoEcho : QLineEdit::Normal);
  --changing_;
  setInputMethodHints(hints);
  // A composition kept here belongs to the box's own painting and means nothing after the change
  // of mode.
  preedit_.clear();
  preedit_formats_.clear();
  origin_ = 0;
  offset_ = 0;
  // A short text's caret is blinked by the line edit, so the box's timer runs for a long text
  // alone.
  if (is_long && hasFocus()) {
    RestartBlink();
  } else {
    blink_.stop();
  }
  update();
}

bool TextBox::WouldBeLong(int removed, int inserted) const {
  // Summed in 64 bits, as two sizes near the int limit would overflow. If kLongText were 1000, a
  // short box would turn long at 1001 characters, and a long one would turn short again at 500.
  const qint64 size = static_cast<qint64>(text().size()) - removed + inserted;
  // Once long, the box keeps the text down to half the limit, so that a run
  // of keys near the limit stays one run to undo.
  return size > kLongText || (long_ && size > kLongText / 2);
}

void TextBox::OnTextChanged() {
  // The box's own edits come through here too, but they keep the history and short_text_ up to
  // date themselves.
  if (changing_ > 0) return;
  // Changed by the line edit's own editing or from outside.
  const bool edited = std::exchange(user_edit_, false);
  const QString now = text();
  // The line edit reports the moved cursor after the text, so remembering the position now lets
  // OnCursorOrSelectionChanged() see that the move belongs to this edit.
  edit_cursor_ = cursorPosition();
  if (!long_ && now.size() <= kLongText) {
    if (edited) {
      // The line edit has recorded this edit itself. The box's undo steps stay valid beneath it,
      // but its redo steps were meant for the text before the edit.
      history_.DropRedo();
    } else {
      // After a change from outside, the positions in the recorded steps no longer fit the text.
      history_.Clear();
    }
    short_text_ = now;
    return;
  }
  if (!long_ && edited) {
    // Typed or composed past the limit: keep that edit as a step.
    const int old_size = Size(short_text_);
    const int new_size = Size(now);
    // The edit is found by comparing old and new text from both ends. From "abcd" to "abXcd" head
    // and tail are both 2, which leaves nothing removed and "X" inserted at 2.
    int head = 0;
    while (head < old_size && head < new_size &&
           short_text_.at(head) == now.at(head)) {
      ++head;
    }
    // The tail stops where the head ended, so no character counts twice. From "aa" to "aaa" the
    // head is 2 and the tail 0, giving one "a" inserted at 2.
    int tail = 0;
    while (tail < old_size - head && tail < new_size - head &&
           short_text_.at(old_size - 1 - tail) == now.at(new_size - 1 - tail)) {
      ++tail;
    }
    // Where the cursor stood before the edit is no longer known here, so the start of the change
    // stands in for both cursor and anchor.
    EditHistory::Step step{head, short_text_.mid(head, old_size - head - tail),
                           now.mid(head, new_size - head - tail), head, head};
    // Typing on joins the character that crossed the limit.
    if (step.removed.isEmpty()) step.kind = EditHistory::Kind::kTyping;
    // Passing false makes this a step of its own; clearing separate_ afterwards lets the next key
    // join it.
    history_.Record(std::move(step), false);
    separate_ = false;
  } else {
    history_.Clear();
    separate_ = true;
  }
  // The text already holds the change, so nothing is left to add or take away.
  SetLong(WouldBeLong(0, 0));
  short_text_ = long_ ? QString() : now;
  update();
}

void TextBox::OnCursorOrSelectionChanged() {
  if (changing_ > 0) return;
  if (long_) update();
  // The move that comes with an edit keeps the run; any other ends it.
  if (hasSelectedText() || cursorPosition() != edit_cursor_) separate_ = true;
}

void TextBox::Replace(int from, int to, const QString& text,
                      EditHistory::Kind kind) {
  // Every edit the box makes for the user comes through here. The range is clamped to the text, an
  // edit that changes nothing leaves no step, and a read-only box is left alone.
  if (isReadOnly()) return;
  EditHistory::Step step;
  {
    // Let go of the text before it changes, or the change copies it whole.
    const QString all = this->text();
    from = std::clamp(from, 0, Size(all));
    to = std::clamp(to, from, Size(all));
    if (from == to && text.isEmpty()) return;
    step.removed = all.mid(from, to - from);
  }
  step.position = from;
  step.inserted = text;
  // Cursor and anchor have to be read before ReplaceText() moves them, or undo could not bring the
  // selection back.
  step.cursor_before = cursorPosition();
  step.anchor_before = Anchor();
  step.kind = kind;
  ReplaceText(from, to, text);
  // A step may join the one before it unless something ended the run in between. Callers that want
  // a step of their own set separate_ both before and after the call.
  history_.Record(std::move(step), !separate_);
  separate_ = false;
  edit_cursor_ = cursorPosition();
}

void TextBox::ReplaceText(int from, int to, const QString& text) {
  // Changes the text without recording anything, which is why Undo() and Redo() can use it as
  // well. The cursor ends up after the inserted text.
  const int size = Size(this->text());
  from = std::clamp(from, 0, size);
  to = std::clamp(to, from, size);
  const bool ends_long = WouldBeLong(to - from, Size(text));
  ++changing_;
  // Long before it grows, so that the line edit never lays out a long text.
  if (ends_long) SetLong(true);
  // SetLong() may just have set long_, so a key that crosses the limit is also handled in place. A
  // text that ends short takes the other branch, as do larger edits.
  if (long_ && ends_long && to - from <= kSmallEdit &&
      text.size() <= kSmallEdit) {
    // In place, and the line edit tells listeners just what changed.
    if (to > from) {
      setSelection(from, to - from);
    } else {
      setCursorPosition(from);
    }
    // With a selection, del() removes just that; without one it would take the character after the
    // cursor. Replace() therefore returns early when there is nothing to remove and nothing to
    // insert.
    if (text.isEmpty()) {
      del();
    } else {
      insert(text);
    }
  } else {
    QString result;
    // With the whole text replaced, there is nothing of the old one to copy.
    if (from == 0 && to == size) {
      result = text;
    } else {
      const QString all = this->text();
      // Reserved in full, so that the three parts are joined with one allocation.
      result.reserve(size - (to - from) + text.size());
      result.append(QStringView(all).left(from))
          .append(text)
          .append(QStringView(all).mid(to));
    }
    // Also forgets the line edit's own steps, which the box's now replace.
    setText(result);
    setCursorPosition(from + Size(text));
  }
  // Done last, when the long text is gone and the line edit has a short one to lay out.
  if (!ends_long) SetLong(false);
  --changing_;
  short_text_ = long_ ? QString() : this->text();
  // The caret should be visible right after an edit, not in the dark half of its blinking.
  RestartBlink();
  update();
}

// In-place edits of a long text leave steps in the line edit as well. These repeat the box's own,
// so the line edit is asked only while the text is short.
bool TextBox::CanUndo() const {
  return !isReadOnly() && ((!long_ && isUndoAvailable()) || history_.CanUndo());
}

bool TextBox::CanRedo() const {
  return !isReadOnly() && ((!long_ && isRedoAvailable()) || history_.CanRedo());
}

void TextBox::Undo() {
  if (isReadOnly()) return;
  // The line edit's steps are all later than the box's.
  if (!long_ && isUndoAvailable()) {
    undo();
    return;
  }
  const EditHistory::Step* step = history_.Undo();
  if (step == nullptr) return;
  // Copied before the text changes: ReplaceText() tells listeners, and one that called
  // SetWholeText() would clear the history while the step is still needed.
  const EditHistory::Step undone = *step;
  // A step at 2 that replaced "ab" with "xyz" is taken back by putting "ab" over the range 2 to 5;
  // Redo() puts "xyz" over 2 to 4.
  ReplaceText(undone.position, undone.position + Size(undone.inserted),
              undone.removed);
  ++changing_;
  if (undone.anchor_before != undone.cursor_before) {
    // A negative length leaves the cursor before the anchor: with the anchor at 5 and the cursor
    // at 2 it is -3, and a selection made leftwards comes back as it was.
    setSelection(undone.anchor_before,
                 undone.cursor_before - undone.anchor_before);
  } else {
    setCursorPosition(undone.cursor_before);
  }
  --changing_;
  separate_ = true;
}

void TextBox::Redo() {
  if (isReadOnly()) return;
  // The two sets of redo steps do not compete. An edit in the line edit drops the box's, and a box
  // step undone into a short text goes through setText(), which forgets the line edit's.
  if (!long_ && isRedoAvailable()) {
    redo();
    return;
  }
  const EditHistory::Step* step = history_.Redo();
  if (step == nullptr) return;
  const EditHistory::Step redone = *step;
  ReplaceText(redone.position, redone.position + Size(redone.removed),
              redone.inserted);
  separate_ = true;
}

void TextBox::Paste(QClipboard::Mode mode) {
  if (isReadOnly()) return;
  const QString pasted = QGuiApplication::clipboard()->text(mode);
  // The line edit's paste() reads the ordinary clipboard and nothing else, so the primary
  // selection has to go through InsertPasted() whatever its size.
  if (!long_ && !WouldBeLong(selectionLength(), Size(pasted)) &&
      mode == QClipboard::Clipboard) {
    paste();
    return;
  }
  InsertPasted(pasted);
}

void TextBox::InsertPasted(const QString& text) {
  // An empty text still counts when something is selected: it then removes the selection.
  if (isReadOnly() || (text.isEmpty() && !hasSelectedText())) return;
  const int from = hasSelectedText() ? selectionStart() : cursorPosition();
  const int to = hasSelectedText() ? selectionEnd() : from;
  // Set before and after, so that a paste neither joins the typing before it nor is joined by the
  // typing after it.
  separate_ = true;
  Replace(from, to, text);
  separate_ = true;
}

// QLineEdit::copy() does nothing unless the echo mode is Normal, which it is not for a long text;
// selectedText() still gives the characters. Without a selection the clipboard keeps what it
// holds.
void TextBox::Copy(QClipboard::Mode mode) const {
  if (hasSelectedText())
    QGuiApplication::clipboard()->setText(selectedText(), mode);
}

void TextBox::Cut() {
  // Copied first, since the selection is gone after the deletion.
  Copy();
  DeleteSelection();
}

void TextBox::DeleteSelection() {
  if (!hasSelectedText()) return;
  Replace(selectionStart(), selectionEnd(), QString());
  separate_ = true;
}

// Takes back one code point, not a whole cluster. After "e" followed by the combining accent
// U+0301 it removes the accent and leaves the "e", whereas Delete() in front of the two removes
// both.
void TextBox::Backspace() {
  if (hasSelectedText()) {
    Replace(selectionStart(), selectionEnd(), QString());
    return;
  }
  const int cursor = cursorPosition();
  if (cursor == 0) return;
  int from = cursor - 1;
  // Never half of a surrogate pair.
  if (from > 0 && text().at(from).isLowSurrogate() &&
      text().at(from - 1).isHighSurrogate()) {
    --from;
  }
  Replace(from, cursor, QString(), EditHistory::Kind::kBackspace);
}

void TextBox::Delete() {
  if (hasSelectedText()) {
    Replace(selectionStart(), selectionEnd(), QString());
    return;
  }
  const int cursor = cursorPosition();
  // At the end of the text both positions are the same, and Replace() does nothing.
  Replace(cursor, NextCharacter(cursor), QString(), EditHistory::Kind::kDelete);
}

// QLineEdit tells where the cursor is but not where the selection began, so the anchor is taken as
// the end without the cursor: for 3 to 8 with the cursor at 3 it is 8.
int TextBox::Anchor() const {
  if (!hasSelectedText()) return cursorPosition();
  return cursorPosition() == selectionStart() ? selectionEnd()
                                              : selectionStart();
}

void TextBox::MoveCursor(int position, bool mark) {
  // The preedit is drawn at the cursor, so it is committed before the cursor leaves its place.
  if (!preedit_.isEmpty()) QGuiApplication::inputMethod()->commit();
  if (mark) {
    const int anchor = Anchor();
    // A position before the anchor gives a negative length, with which setSelection() puts the
    // cursor at the left end.
    setSelection(anchor, position - anchor);
  } else {
    setCursorPosition(position);
  }
}

int TextBox::NextCharacter(int position) const {
  const QString all = text();
  const int n = Size(all);
  if (position >= n) return n;
  // The search starts at a boundary and sees at most 64 characters, so the cost does not grow with
  // the text. If no boundary turns up, the step is one character, so it always moves on.
  const int end = std::min(n, position + 64);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme,
                             QStringView(all).mid(position, end - position));
  const qsizetype next = finder.toNextBoundary();
  return next > 0 ? position + static_cast<int>(next) : position + 1;
}

int TextBox::PreviousCharacter(int position) const {
  if (position <= 0) return 0;
  const QString all = text();
  // The mirror of NextCharacter(): the window ends at the position, and the finder walks back from
  // its end.
  const int start = std::max(0, position - 64);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme,
                             QStringView(all).mid(start, position - start));
  finder.toEnd();
  const qsizetype previous = finder.toPreviousBoundary();
  return previous >= 0 ? start + static_cast<int>(previous) : position - 1;
}

// A line edit's word step stops at blanks and at separators only, so it is
// taken here on the text itself, however long a word runs.
int TextBox::NextWord(int position) const {
  // Skips one run, of separators or of word characters, and then the blanks after it. In "foo,
  // bar" the steps from 0 go to 3, before the comma, and then to 5, before "bar".
  const QString all = text();
  const QChar* c = all.constData();
  const int n = Size(all);
  int at = std::clamp(position, 0, n);
  if (at < n && IsWordSeparator(c[at])) {
    while (at < n && IsWordSeparator(c[at])) ++at;
  } else {
    while (at < n && !IsBlank(c[at]) && !IsWordSeparator(c[at])) ++at;
  }
  while (at < n && IsBlank(c[at])) ++at;
  return at;
}

int TextBox::PreviousWord(int position) const {
  const QString all = text();
  const QChar* c = all.constData();
  // Here the blanks come first and the run after them. In "foo, bar" the steps from 8 go to 5,
  // then over the blank and the comma to 3, then to 0.
  int at = std::clamp(position, 0, Size(all));
  while (at > 0 && IsBlank(c[at - 1])) --at;
  if (at > 0 && IsWordSeparator(c[at - 1])) {
    while (at > 0 && IsWordSeparator(c[at - 1])) --at;
  } else {
    while (at > 0 && !IsBlank(c[at - 1]) && !IsWordSeparator(c[at - 1])) --at;
  }
  return at;
}

void TextBox::SelectWordAt(int position) {
  const QString all = text();
  // Starting one character further on finds the word that begins at the position itself. In "foo
  // bar" a click at 4 looks back from 5 and finds "bar"; from 4 it would find "foo".
  const int next = std::min(position + 1, Size(all));
  const int start = PreviousWord(next);
  int end = NextWord(start);
  while (end > position && end > start && all.at(end - 1).isSpace()) --end;
  // The first move sets the anchor, the second stretches the selection from it. The blanks that
  // NextWord() stepped over have been trimmed off by then.
  MoveCursor(start, false);
  MoveCursor(end, true);
}

QRect TextBox::LineRect() const {
  // Works out where the line edit itself would put the line, so that the text stays in its place
  // when the box changes mode.
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  const QRect contents =
      style()
          ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
          .marginsRemoved(textMargins());
  const int height = fontMetrics().height();
  int top = 0;
  const Qt::Alignment alignment =
      QStyle::visualAlignment(layoutDirection(), this->alignment());
  switch (alignment & Qt::AlignVertical_Mask) {
    case Qt::AlignBottom:
      // QRect::bottom() is the last row inside the rectangle, hence the 1 added.
      top = contents.bottom() + 1 - height - kVerticalMargin;
      break;
    case Qt::AlignTop:
      top = contents.y() + kVerticalMargin;
      break;
    default:
      // The 1 rounds an odd remainder up: 17 rows of text in 20 rows of contents start at row 2.
      top = contents.y() + (contents.height() - height + 1) / 2;
      break;
  }
  return QRect(contents.x() + kHorizontalMargin, top,
               contents.width() - 2 * kHorizontalMargin, height);
}

// The width of the characters [from, to), or something above `limit` as
// soon as it is sure to exceed it.
qreal TextBox::Advance(int from, int to, qreal limit) const {
  // The width is summed over stretches of about kChunk characters: 0 to 600 is measured as 0 to
  // 256, 256 to 512 and 512 to 600 where no cluster straddles a cut. Beyond the limit the result
  // says no more than "too far", so callers choose a limit just past what they need to tell apart.
  const QString all = text();
  qreal width = 0;
  while (from < to && width <= limit) {
    const int end =
        to - from <= kChunk ? to : ClusterBoundary(all, from + kChunk, true);
    width += Stretch(all, from, end, *this).Width();
    from = end;
  }
  return width;
}

// The position at `dx` from `from` (to the left where negative), and in
// `landed` its own distance from `from`.
int TextBox::PositionAt(int from, qreal dx, QTextLine::CursorPosition mode,
                        qreal* landed) const {
  const QString all = text();
  const int n = Size(all);
  qreal passed = 0;
  if (dx >= 0) {
    int start = from;
    while (start < n) {
      const int end = ClusterBoundary(all, std::min(n, start + kChunk), true);
      const Stretch stretch(all, start, end, *this);
      const qreal width = stretch.Width();
      if (passed + width > dx || end == n) {
        // With stretches 200 wide and a dx of 300, the first is passed whole and the second is
        // asked for its character at 100.
        const int position = stretch.PositionAt(dx - passed, mode);
        *landed = passed + stretch.X(position);
        return position;
      }
      passed += width;
      start = end;
    }
    *landed = passed;
    return n;
  }
  int end = from;
  while (end > 0) {
    const int start = ClusterBoundary(all, std::max(0, end - kChunk), false);
    const Stretch stretch(all, start, end, *this);
    const qreal width = stretch.Width();
    if (passed - width <= dx || start == 0) {
      // To the left, a dx of -300 over stretches 200 wide falls into the second one, which begins
      // at -400, at 100 within it. Where the text starts before dx is reached, the 0 stands for
      // its first character.
      const qreal x = std::max<qreal>(0, dx - (passed - width));
      const int position = stretch.PositionAt(x, mode);
      *landed = passed - width + stretch.X(position);
      return position;
    }
    passed -= width;
    end = start;
  }
  *landed = passed;
  return 0;
}

// Scrolls so that the left edge of the line is `dx` from `position`.
void TextBox::PlaceScroll(int position, qreal dx) const {
  qreal landed = 0;
  // CursorOnCharacter picks the character under the edge rather than the nearest gap, so origin_
  // is never to the right of what is partly visible.
  origin_ = PositionAt(position, dx, QTextLine::CursorOnCharacter, &landed);
  // If the edge is at -99 and the character begins at -103, its first 4 pixels are scrolled away.
  // The lower bound of 0 holds when the text begins to the right of the edge.
  offset_ = std::max<qreal>(0, dx - landed);
}

// The line edit's own rules, on the part of the line near the cursor: the
// view moves only as far as it takes to show the cursor, and never leaves
// room after the end of the text.
void TextBox::UpdateScroll() const {
  const int width = LineRect().width();
  const QString all = text();
  const int n = Size(all);
  const int cursor = cursorPosition();
  // The text may have shrunk or changed since the last call, so origin_ is first brought back
  // inside it and onto a boundary.
  origin_ = ClusterBoundary(all, std::min(origin_, n), false);
  // A text that fits with one pixel left for the caret at its end is not scrolled. For a long one
  // Advance() gives up soon after the width, so this costs little.
  if (Advance(0, n, width) + 1 <= width) {
    origin_ = 0;
    offset_ = 0;
    return;
  }
  if (cursor < origin_) {
    PlaceScroll(cursor, 0);
    return;
  }
  // One pixel past the right edge is enough to tell that the caret or the end of the text is out
  // of view.
  const qreal limit = offset_ + width + 1;
  const qreal caret = Advance(origin_, cursor, limit) - offset_;
  if (caret >= width) {
    PlaceScroll(cursor, -(width - 1));
  } else if (caret < 0) {
    PlaceScroll(cursor, 0);
  } else if (Advance(origin_, n, limit) - offset_ + 1 < width) {
    // The end of the text has drawn in from the right edge, as after a deletion. Moving it back
    // there cannot hide the caret, which lies at or before the end.
    PlaceScroll(n, -(width - 2));
  }
}

int TextBox::PositionAtX(int x) const {
  // A point left of the line gives a distance below zero and so a position before origin_; this is
  // how dragging past the edge scrolls the view.
  UpdateScroll();
  qreal landed = 0;
  return PositionAt(origin_, x - LineRect().x() + offset_,
                    QTextLine::CursorBetweenCharacters, &landed);
}

int TextBox::CaretWidth() const {
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  return style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this);
}

QRect TextBox::CaretRect() const {
  UpdateScroll();
  const QRect line = LineRect();
  const int cursor = cursorPosition();
  if (cursor < origin_) return QRect();
  // The limit reaches a little past the right edge, so a caret in view is measured exactly.
  const qreal x = Advance(origin_, cursor, offset_ + line.width() + 16) -
                  offset_ + line.x();
  // Starts 5 pixels left of the caret, like the line edit's cursorRect(), from which
  // CharacterRect() takes the same 5 off again. A caret 1 wide gives a rectangle 10 wide.
  return QRect(qRound(x) - 5, line.y() - 1, CaretWidth() + 9,
               line.height() + 2);
}

bool TextBox::CaretShown() const {
  if (!hasFocus() || isReadOnly()) return false;
  if (!hasSelectedText()) return true;
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  return style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &panel,
                            this);
}

void TextBox::RestartBlink() {
  blink_on_ = true;
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  // The flash time covers a whole cycle, so the timer runs at half of it: 500 ms for 1000. Below 2
  // the half would be 0, and the caret stays lit instead.
  if (long_ && hasFocus() && flash >= 2) {
    blink_.start(flash / 2, this);
  } else {
    blink_.stop();
  }
}

void TextBox::timerEvent(QTimerEvent* event) {
  if (event->timerId() == blink_.timerId()) {
    blink_on_ = !blink_on_;
    // Repaints the caret's surroundings alone, not the whole box twice in each cycle.
    if (CaretShown()) update(CaretRect());
  } else if (event->timerId() == triple_click_.timerId()) {
    triple_click_.stop();
  } else {
    // The line edit runs timers of its own, which have to reach it.
    QLineEdit::timerEvent(event);
  }
}

void TextBox::paintEvent(QPaintEvent* event) {
  if (!long_) {
    QLineEdit::paintEvent(event);
    return;
  }
  // As the line edit paints, but only the stretch of the line in view.
  QPainter painter(this);
  const QPalette palette = this->palette();
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  const QRect contents =
      style()
          ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
          .marginsRemoved(textMargins());
  painter.setClipRect(contents);

  // Text or cursor may have changed since the last painting; the scroll is settled here before
  // anything is measured from it.
  UpdateScroll();
  const QRect line = LineRect();
  const QString all = text();
  const int n = Size(all);
  const int cursor = cursorPosition();
  qreal landed = 0;
  const int last = PositionAt(origin_, offset_ + line.width() + 1,
                              QTextLine::CursorOnCharacter, &landed);
  // One character more than the one under the right edge, so that a glyph cut by the edge is still
  // drawn.
  const int end = ClusterBoundary(all, std::min(n, last + 1), true);
  const bool composing =
      !preedit_.isEmpty() && cursor >= origin_ && cursor <= end;
  QList<QTextLayout::FormatRange> formats;
  if (composing) {
    for (QTextLayout::FormatRange format : preedit_formats_) {
      // The input method counts formats from the start of the preedit, the layout from the start
      // of the stretch. With origin_ at 100 and the cursor at 130, a format at 0 moves to 30.
      format.start += cursor - origin_;
      formats.append(format);
    }
  }
  Stretch stretch(all, origin_, end, *this, composing ? preedit_ : QString(),
                  cursor, formats);
  // Glyphs from a fallback font can make the stretch taller than the box's font. Drawing it higher
  // by the difference in ascent keeps the baseline where it was.
  const QPointF top_left(
      line.x() - offset_,
      line.y() - (stretch.Ascent() - fontMetrics().ascent()));

  QList<QTextLayout::FormatRange> selections;
  // The selection may reach far beyond the view, so it is cut to the stretch and then counted from
  // its start.
  const int from = std::max(selectionStart(), origin_);
  const int to = std::min(selectionEnd(), end);
  if (hasSelectedText() && from < to) {
    QTextLayout::FormatRange selection;
    selection.start = from - origin_;
    selection.length = to - from;
    selection.format.setBackground(palette.brush(QPalette::Highlight));
    selection.format.setForeground(palette.brush(QPalette::HighlightedText));
    selections.append(selection);
  }
  painter.setPen(palette.text().color());
  stretch.layout().draw(&painter, top_left, selections, contents);
  if (CaretShown() && blink_on_ && cursor >= origin_ && cursor <= end &&
      !(composing && preedit_hides_caret_)) {
    // The layout's positions include the preedit, so the caret inside a composition lies
    // preedit_cursor_ further on.
    stretch.layout().drawCursor(
        &painter, top_left,
        cursor - origin_ + (composing ? preedit_cursor_ : 0), CaretWidth());
  }
}

void TextBox::keyPressEvent(QKeyEvent* event) {
  if (long_) {
    LongKeyPress(event);
    return;
  }
  // Only what would make the text long, or reach the box's own steps, is
  // taken from the line edit.
  if (!isReadOnly()) {
    if (event->matches(QKeySequence::Paste)) {
      QClipboard* clipboard = QGuiApplication::clipboard();
      const bool selection =
          clipboard->supportsSelection() && event->key() == Qt::Key_Insert &&
          event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
      const QString pasted = clipboard->text(selection ? QClipboard::Selection
                                                       : QClipboard::Clipboard);
      // The selected text is counted as removed, since the paste replaces it.
      if (WouldBeLong(selectionLength(), Size(pasted))) {
        InsertPasted(pasted);
        event->accept();
        return;
      }
    } else if (event->matches(QKeySequence::Undo) && !isUndoAvailable() &&
               history_.CanUndo()) {
      Undo();
      event->accept();
      return;
    } else if (event->matches(QKeySequence::Redo) && !isRedoAvailable() &&
               history_.CanRedo()) {
      Redo();
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

// The line edit's key bindings, on the long text.
void TextBox::LongKeyPress(QKeyEvent* event) {
  if (event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return) {
    // Text still being composed goes into the box first, so that whoever hears returnPressed()
    // reads it too.
    QGuiApplication::inputMethod()->commit();
    emit returnPressed();
    emit editingFinished();
    // Left unaccepted, the key goes on to the parent, where a dialog can press its default button.
    event->ignore();
    return;
  }
  const bool editable = !isReadOnly();
  const int cursor = cursorPosition();
  const int n = Size(text());
  // Stays true for a recognised key even where a read-only box does nothing with it, so such a key
  // is accepted and goes no further.
  bool known = true;
  if (event == QKeySequence::Undo) {
    Undo();
  } else if (event == QKeySequence::Redo) {
    Redo();
  } else if (event == QKeySequence::SelectAll) {
    selectAll();
  } else if (event == QKeySequence::Copy) {
    Copy();
  } else if (event == QKeySequence::Paste) {
    const bool selection =
        QGuiApplication::clipboard()->supportsSelection() &&
        event->key() == Qt::Key_Insert &&
        event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
    Paste(selection ? QClipboard::Selection : QClipboard::Clipboard);
  } else if (event == QKeySequence::Cut) {
    if (editable) Cut();
  } else if (event == QKeySequence::DeleteEndOfLine) {
    if (editable) {
      // What is deleted goes to the clipboard on the way. At the end of the text nothing gets
      // selected, and both calls below do nothing.
      setSelection(cursor, n - cursor);
      Copy();
      Delete();
    }
  } else if (event == QKeySequence::MoveToStartOfLine ||
             event == QKeySequence::MoveToStartOfBlock) {
    MoveCursor(0, false);
  } else if (event == QKeySequence::MoveToEndOfLine ||
             event == QKeySequence::MoveToEndOfBlock) {
    MoveCursor(n, false);
  } else if (event == QKeySequence::SelectStartOfLine ||
             event == QKeySequence::SelectStartOfBlock) {
    MoveCursor(0, true);
  } else if (event == QKeySequence::SelectEndOfLine ||
             event == QKeySequence::SelectEndOfBlock) {
    MoveCursor(n, true);
  } else if (event == QKeySequence::MoveToNextChar) {
    MoveCursor(hasSelectedText() && !WindowsKeys() ? selectionEnd()
                                                   : NextCharacter(cursor),
               false);
  } else if (event == QKeySequence::SelectNextChar) {
    MoveCursor(NextCharacter(cursor), true);
  } else if (event == QKeySequence::MoveToPreviousChar) {
    MoveCursor(hasSelectedText() && !WindowsKeys() ? selectionStart()
                                                   : PreviousCharacter(cursor),
               false);
  } else if (event == QKeySequence::SelectPreviousChar) {
    MoveCursor(PreviousCharacter(cursor), true);
  } else if (event == QKeySequence::MoveToNextWord) {
    MoveCursor(NextWord(cursor), false);
  } else if (event == QKeySequence::MoveToPreviousWord) {
    MoveCursor(PreviousWord(cursor), false);
  } else if (event == QKeySequence::SelectNextWord) {
    MoveCursor(NextWord(cursor), true);
  } else if (event == QKeySequence::SelectPreviousWord) {
    MoveCursor(PreviousWord(cursor), true);
  } else if (event == QKeySequence::Delete) {
    if (editable) Delete();
  } else if (event == QKeySequence::DeleteEndOfWord) {
    if (editable) {
      MoveCursor(NextWord(cursor), true);
      Delete();
    }
  } else if (event == QKeySequence::DeleteStartOfWord) {
    if (editable) {
      MoveCursor(PreviousWord(cursor), true);
      Delete();
    }
  } else if (event == QKeySequence::DeleteCompleteLine) {
    if (editable) {
      selectAll();
      Copy();
      Delete();
    }
  } else if (event->key() == Qt::Key_Backspace) {
    // Comes after the bindings, because some of them use Backspace with other modifiers and have
    // to win.
    if (editable) {
      if (event->modifiers() & Qt::ControlModifier) {
        MoveCursor(PreviousWord(cursor), true);
        Delete();
      } else {
        Backspace();
      }
    }
  } else {
    known = false;
  }

  if (!known) {
    if (editable && IsTypedText(event)) {
      // Typing over a selection replaces it. Making that selection set separate_, so the new
      // characters start a step of their own.
      const int from = hasSelectedText() ? selectionStart() : cursor;
      const int to = hasSelectedText() ? selectionEnd() : cursor;
      Replace(from, to, event->text(), EditHistory::Kind::kTyping);
      event->accept();
    } else {
      // Whatever is neither a binding nor text is passed on, so that the window's own shortcuts
      // keep working.
      event->ignore();
    }
    return;
  }
  // Where the platform has a primary selection, it follows what the keys select; with nothing
  // selected Copy() leaves it alone.
  if (QGuiApplication::clipboard()->supportsSelection()) {
    Copy(QClipboard::Selection);
  }
  RestartBlink();
  event->accept();
}

void TextBox::mousePressEvent(QMouseEvent* event) {
  if (!long_) {
    QLineEdit::mousePressEvent(event);
    return;
  }
  press_at_ = event->position().toPoint();
  // The selection is kept under a right click, so that the context menu can act on it.
  if (event->button() == Qt::RightButton) return;
  // The timer was started by a double click; a third press close by while it runs selects
  // everything.
  if (triple_click_.isActive() &&
      (press_at_ - triple_click_at_).manhattanLength() <
          QApplication::startDragDistance()) {
    selectAll();
    return;
  }
  // A middle press moves the cursor as well, and the paste on its release goes in there.
  MoveCursor(PositionAtX(press_at_.x()),
             event->modifiers() & Qt::ShiftModifier);
}

void TextBox::mouseMoveEvent(QMouseEvent* event) {
  if (!long_) {
    QLineEdit::mouseMoveEvent(event);
    return;
  }
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint at = event->position().toPoint();
  // Far enough below or above the line, the selection runs to its end or
  // start at once.
  const int threshold =
      QGuiApplication::styleHints()->mouseQuickSelectionThreshold();
  // With a threshold of 50 and a press at y 10, the jump to the end begins at y 61. A threshold of
  // 0 turns it off.
  if (threshold > 0 && at.y() > press_at_.y() + threshold) {
    MoveCursor(Size(text()), true);
  } else if (threshold > 0 && at.y() + threshold < press_at_.y()) {
    MoveCursor(0, true);
  } else {
    MoveCursor(PositionAtX(at.x()), true);
  }
}

void TextBox::mouseReleaseEvent(QMouseEvent* event) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const bool middle_paste = event->button() == Qt::MiddleButton &&
                            clipboard->supportsSelection() && !isReadOnly();
  if (!long_) {
    if (middle_paste) {
      const QString pasted = clipboard->text(QClipboard::Selection);
      // The middle button adds text and leaves the selected text in place, so nothing counts as
      // removed. The selection is dropped first, or InsertPasted() would replace it.
      if (WouldBeLong(0, Size(pasted))) {
        deselect();
        InsertPasted(pasted);
        return;
      }
    }
    QLineEdit::mouseReleaseEvent(event);
    return;
  }
  if (event->button() == Qt::LeftButton && clipboard->supportsSelection()) {
    Copy(QClipboard::Selection);
  } else if (middle_paste) {
    deselect();
    InsertPasted(clipboard->text(QClipboard::Selection));
  }
}

void TextBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!long_) {
    QLineEdit::mouseDoubleClickEvent(event);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  triple_click_at_ = event->position().toPoint();
  SelectWordAt(PositionAtX(triple_click_at_.x()));
  triple_click_.start(QApplication::doubleClickInterval(), this);
}

void TextBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (long_) RestartBlink();
}

void TextBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  blink_.stop();
  if (long_) update();
}

int TextBox::SurroundingStart() const {
  // Used both for what the input method is told and for reading its answers, which keeps the two
  // counts in step. With the cursor at 2000 the stretch starts near 1488; close to the start of
  // the text it begins at 0.
  return ClusterBoundary(text(), cursorPosition() - kSurrounding, false);
}

void TextBox::inputMethodEvent(QInputMethodEvent* event) {
  if (!long_) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  if (isReadOnly()) {
    event->ignore();
    return;
  }
  // Positions the input method gives are in the stretch it was shown.
  const int surrounding = SurroundingStart();
  // Read, like the start of the stretch, before a commit moves the cursor.
  const int cursor = cursorPosition();
  int from = cursor;
  int to = cursor;
  if (hasSelectedText()) {
    from = selectionStart();
    to = selectionEnd();
  } else if (event->replacementLength() > 0) {
    // The replacement start counts from the cursor and may be negative: at 10, a start of -3 and a
    // length of 3 mean 7 to 10. Replace() clamps the end to the text.
    from = std::max(0, cursor + event->replacementStart());
    to = from + event->replacementLength();
  }
  // The last case is a composition begun over a selection: the selected text goes at once,
  // although nothing is committed yet.
  const bool input = !event->commitString().isEmpty() ||
                     event->replacementLength() > 0 ||
                     (event->preeditString() != preedit_ && from != to);
  if (input)
    Replace(from, to, event->commitString(), EditHistory::Kind::kTyping);

  preedit_ = event->preeditString();
  // Unless the input method says otherwise below, the caret stands visible at the end of the
  // preedit.
  preedit_cursor_ = Size(preedit_);
  preedit_hides_caret_ = false;
  preedit_formats_.clear();
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor) {
      preedit_cursor_ = attribute.start;
      preedit_hides_caret_ = attribute.length == 0;
    } else if (attribute.type == QInputMethodEvent::TextFormat) {
      const QTextCharFormat format =
          qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
      if (format.isValid()) {
        preedit_formats_.append({attribute.start, attribute.length, format});
      }
    } else if (attribute.type == QInputMethodEvent::Selection) {
      const int start = surrounding + attribute.start;
      if (attribute.length != 0) {
        setSelection(start, attribute.length);
      } else {
        setCursorPosition(start);
      }
    }
  }
  update();
}

QVariant TextBox::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (!long_) return QLineEdit::inputMethodQuery(query);
  const QString all = text();
  const int cursor = cursorPosition();
  const int start = SurroundingStart();
  // The input method is shown this stretch instead of the whole text, and the positions given
  // below count from its start.
  const int end = ClusterBoundary(all, cursor + kSurrounding, true);
  switch (query) {
    case Qt::ImCursorRectangle:
      return CaretRect();
    case Qt::ImAnchorRectangle:
      return Anchor() == cursor ? CaretRect() : CharacterRect(Anchor());
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition:
      return cursor - start;
    case Qt::ImAnchorPosition:
      // The anchor can lie outside the stretch and is then moved to its edge: with a stretch from
      // 1488 to 2512, an anchor at 100 is given as 0.
      return std::clamp(Anchor(), start, end) - start;
    case Qt::ImSurroundingText:
      return all.mid(start, end - start);
    case Qt::ImTextBeforeCursor:
      return all.mid(start, cursor - start);
    case Qt::ImTextAfterCursor:
      return all.mid(cursor, end - cursor);
    case Qt::ImCurrentSelection: {
      const int from = std::clamp(selectionStart(), start, end);
      const int to = std::clamp(selectionEnd(), start, end);
      return hasSelectedText() ? all.mid(from, to - from) : QString();
    }
    default:
      return QLineEdit::inputMethodQuery(query);
  }
}

// The line edit's own menu, its entries turned to the box's undo, paste and,
// for a long text, copy, cut and delete.
void TextBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  if (menu == nullptr) return;
  // popup() returns at once, so the menu has to delete itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const bool editable = !isReadOnly();
  const bool selected = hasSelectedText();
  for (QAction* action : menu->actions()) {
    // The label is followed by a tab and the shortcut, as in "&Undo" and Ctrl+Z; the part before
    // the tab tells the entries apart.
    const QString name = action->text().section(u'\t', 0, 0);
    const auto turn = [this, action](void (TextBox::*to)(), bool enabled) {
      // Without this the line edit's own handler would run beside the box's.
      QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, this, [this, to] { (this->*to)(); });
      action->setEnabled(enabled);
    };
    if (name == tr("&Undo")) {
      turn(&TextBox::Undo, CanUndo());
    } else if (name == tr("&Redo")) {
      turn(&TextBox::Redo, CanRedo());
    } else if (name == tr("&Paste")) {
      // Connected by a lambda, since Paste() takes a clipboard mode and does not fit turn().
      // Whether the entry is enabled stays as the standard menu set it.
      QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, this, [this] { Paste(); });
    } else if (long_ && name == tr("Cu&t")) {
      turn(&TextBox::Cut, editable && selected);
    } else if (long_ && name == tr("&Copy")) {
      QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, this, [this] { Copy(); });
      action->setEnabled(selected);
    } else if (long_ && name == tr("Delete")) {
      turn(&TextBox::DeleteSelection, editable && selected);
    }
  }
  menu->popup(event->globalPos());
}

void TextBox::dragEnterEvent(QDragEnterEvent* event) {
  if (long_) {
    // A drag enter event is also a move event, so the same rules decide whether it is taken.
    dragMoveEvent(event);
  } else {
    QLineEdit::dragEnterEvent(event);
  }
}

void TextBox::dragMoveEvent(QDragMoveEvent* event) {
  if (!long_) {
    QLineEdit::dragMoveEvent(event);
    return;
  }
  if (!isReadOnly() &&
      event->mimeData()->hasFormat(QStringLiteral("text/plain"))) {
    event->acceptProposedAction();
    // The cursor follows the pointer to show where the text would land.
    setCursorPosition(PositionAtX(event->position().toPoint().x()));
    update();
  }
}

void TextBox::dropEvent(QDropEvent* event) {
  const QString dropped = event->mimeData()->text();
  if (!long_ && !WouldBeLong(0, Size(dropped))) {
    QLineEdit::dropEvent(event);
    return;
  }
  if (dropped.isNull() || isReadOnly()) {
    event->ignore();
    update();
    return;
  }
  const QPoint at = event->position().toPoint();
  // The drop position is found before the text changes, in the way that suits the mode the box is
  // in now.
  const int position = long_ ? PositionAtX(at.x()) : cursorPositionAt(at);
  event->acceptProposedAction();
  separate_ = true;
  Replace(position, position, dropped);
  separate_ = true;
}

QRect TextBox::CharacterRect(int offset) const {
  const QString all = text();
  offset = std::clamp(offset, 0, Size(all));
  const int next = NextCharacter(offset);
  const QRect line = LineRect();
  qreal x = 0;
  qreal width = 0;
  if (long_) {
    UpdateScroll();
    // Far outside the view the exact place does not matter, so the measuring stops after four
    // widths of the line.
    const qreal far = 4.0 * line.width();
    x = offset >= origin_ ? Advance(origin_, offset, far)
                          : -Advance(offset, origin_, far);
    x += line.x() - offset_;
    width = Advance(offset, next, far);
  } else {
    // The line edit keeps its scrolling to itself; its caret shows where.
    const QFontMetricsF metrics(font());
    const int cursor = cursorPosition();
    // The line edit's cursorRect() begins 5 pixels before the caret. With the caret at 50 and the
    // cursor at 4, the character at 2 begins at 30 if the two between are 10 wide each.
    const qreal caret = cursorRect().x() + 5;
    x = offset >= cursor
            ? caret +
                  metrics.horizontalAdvance(all.mid(cursor, offset - cursor))
            : caret -
                  metrics.horizontalAdvance(all.mid(offset, cursor - offset));
    width = metrics.horizontalAdvance(all.mid(offset, next - offset));
  }
  // A character without width, or the end of the text, still gets a rectangle one pixel wide.
  return QRect(qRound(x), line.y(), qMax(1, qRound(width)), line.height());
}

int TextBox::OffsetAt(QPoint point) {
  return long_ ? PositionAtX(point.x()) : cursorPositionAt(point);
}

}  // namespace tolvane
