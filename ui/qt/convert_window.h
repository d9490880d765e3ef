// The window Convert as a Qt widget: built from the form table, with its
// events routed to the shared handlers.
#ifndef TOLVANE_UI_QT_CONVERT_WINDOW_H_
#define TOLVANE_UI_QT_CONVERT_WINDOW_H_

#include <QWidget>
#include <memory>
#include <string>
#include <string_view>

#include "ui/convert_view.h"

class QLineEdit;

namespace tolvane {

// A plain top-level widget, not a dialog: a dialog would let Enter press a
// button and Esc close the window.
class ConvertWindow final : public QWidget, public ConvertView {
  Q_OBJECT

 public:
  // Builds the window with all its controls, hidden: MoveToCentre() and
  // show() put it on the screen.
  explicit ConvertWindow(QWidget* parent = nullptr);
  ~ConvertWindow() override;

  // Opens the program's window centred on its screen. The bare frame is
  // shown first and the controls are built while the window manager maps
  // it, which takes it a while; the first paint comes from the event loop,
  // when every control is there.
  static std::unique_ptr<ConvertWindow> Open();

  // Places the window in the middle of the available area of its screen.
  void MoveToCentre();

  std::string Text(Box box) const override;
  void SetText(Box box, std::string_view text) override;
  void SelectAll(Box box) override;
  void ShowWarning(std::string_view title, std::string_view message) override;
  std::string DecimalSeparator() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  struct FrameOnly {};
  ConvertWindow(QWidget* parent, FrameOnly);
  void BuildControls();

  QLineEdit* BoxEdit(Box box) const;
  void BoxGotFocus(Box box);
  void SteadyCaretForLongTexts();

  QLineEdit* text1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  // The box whose focus came with a mouse press that has not been released.
  QLineEdit* clicked_into_ = nullptr;
  bool icon_requested_ = false;
  // The platform's caret blink, while no box holds a long text.
  int caret_flash_ms_ = 0;
};

}  // namespace tolvane

#endif  // TOLVANE_UI_QT_CONVERT_WINDOW_H_
