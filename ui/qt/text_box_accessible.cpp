/*
 * Answers accessibility calls for a text box straight from the widget: text, cursor and selection
 * are read and changed through Box(), so the adapter keeps no copy that could go stale. Qt hands
 * each candidate object to the factory, which builds an adapter for a TextBox and declines the
 * rest. The factory has to be installed before a box's interface is first asked for, because Qt
 * caches the interface it made for an object.
 */
#include "ui/qt/text_box_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>

#include "ui/qt/text_box.h"

namespace tolvane {
namespace {

// Qt's own interface for a line edit reads what the line edit echoes, which
// for a long text is nothing; this one reads the text.
class TextBoxAccessible final : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface {
 public:
  explicit TextBoxAccessible(TextBox* box)
      : QAccessibleWidget(box, QAccessible::EditableText) {}

  // Qt reaches the text interfaces only through this cast. Each static_cast moves the pointer to
  // the right base subobject; returning plain `this` as void* would hand out the wrong vtable.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) {
      return static_cast<QAccessibleTextInterface*>(this);
    }
    if (type == QAccessible::EditableTextInterface) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Value) return Box()->text();
    QString text = QAccessibleWidget::text(type);
    // The placeholder stands in only where the widget has no description of its own.
    if (text.isEmpty() && type == QAccessible::Description) {
      text = Box()->placeholderText();
    }
    return text;
  }

  void setText(QAccessible::Text type, const QString& text) override {
    if (type != QAccessible::Value) {
      QAccessibleWidget::setText(type, text);
    } else if (!Box()->isReadOnly()) {
      Box()->SetWholeText(text);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (Box()->isReadOnly()) {
      state.readOnly = true;
    } else {
      state.editable = true;
    }
    state.selectableText = true;
    return state;
  }

  // QAccessibleTextInterface
  void selection(int index, int* start, int* end) const override {
    *start = 0;
    *end = 0;
    if (index == 0 && Box()->hasSelectedText()) {
      *start = Box()->selectionStart();
      *end = Box()->selectionEnd();
    }
  }
  int selectionCount() const override {
    return Box()->hasSelectedText() ? 1 : 0;
  }
  void addSelection(int start, int end) override {
    setSelection(0, start, end);
  }
  void removeSelection(int index) override {
    if (index == 0) Box()->deselect();
  }
  void setSelection(int index, int start, int end) override {
    // The line edit wants a length, not an end: 3 to 8 becomes (3, 5). With the ends swapped, 8 to
    // 3 becomes (8, -5), which selects the same characters with the cursor at 3.
    if (index == 0) Box()->setSelection(start, end - start);
  }
  int cursorPosition() const override { return Box()->cursorPosition(); }
  void setCursorPosition(int position) override {
    Box()->setCursorPosition(position);
  }
  QString text(int start, int end) const override {
    return Box()->text().mid(start, end - start);
  }
  int characterCount() const override {
    return static_cast<int>(Box()->text().size());
  }
  QRect characterRect(int offset) const override {
    // The box answers in its own coordinates and accessibility expects screen ones; only the
    // corner needs mapping, the size stays.
    const QRect rect = Box()->CharacterRect(offset);
    return QRect(Box()->mapToGlobal(rect.topLeft()), rect.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Box()->OffsetAt(Box()->mapFromGlobal(point));
  }
  void scrollToSubstring(int, int end_index) override {
    // Scrolls by moving the cursor to the end of the range, which also drops a selection.
    Box()->setCursorPosition(end_index);
  }
  QString attributes(int offset, int* start, int* end) const override {
    *start = offset;
    *end = offset;
    return QString();
  }

  // QAccessibleEditableTextInterface
  void deleteText(int start, int end) override {
    Box()->Replace(start, end, QString());
  }
  void insertText(int offset, const QString& text) override {
    Box()->Replace(offset, offset, text);
  }
  void replaceText(int start, int end, const QString& text) override {
    Box()->Replace(start, end, text);
  }

 private:
  // The cast holds because the factory passes in nothing but a TextBox.
  TextBox* Box() const { return static_cast<TextBox*>(widget()); }
};

// The box has no meta-object of its own, so it is asked for as a QLineEdit.
QAccessibleInterface* TextBoxFactory(const QString& class_name,
                                     QObject* object) {
  if (class_name != QLatin1String("QLineEdit")) return nullptr;
  // A plain QLineEdit arrives under the same name; nullptr leaves it to Qt's other factories.
  auto* box = dynamic_cast<TextBox*>(object);
  return box != nullptr ? new TextBoxAccessible(box) : nullptr;
}

}  // namespace

void InstallTextBoxAccessibility() {
  // The static's initializer runs once, so repeated calls add no second factory.
  static const bool installed = [] {
    QAccessible::installFactory(&TextBoxFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace tolvane
