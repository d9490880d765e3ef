// Helpers for the tests of the real window.
#ifndef TOLVANE_TESTS_QT_WINDOW_TEST_SUPPORT_H_
#define TOLVANE_TESTS_QT_WINDOW_TEST_SUPPORT_H_

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace tolvane {

// Puts the C library and Qt in the locale `name` (a POSIX locale name such
// as "C.UTF-8"), whatever the environment says: the decimal separator of a
// result follows the user's locale. Call it from a test class's static
// initMain(), which runs before the QApplication is made.
void UseLocale(const char* name);

// Drops the offscreen platform's warning that it cannot pass size hints on,
// which every message box raises; other messages go through.
void DropSizeHintWarnings();

struct CaughtBox {
  bool is_message_box = false;
  QString text;
  QString title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int button_count = 0;
  QMessageBox::StandardButtons standard_buttons;
  bool modal = false;
  QWidget* parent = nullptr;
};

// Catches the modal boxes a window opens, records what they show and
// dismisses them with their OK button, so that a test can click on.
class WarningCatcher : public QObject {
 public:
  // `while_open` runs with each box still open, before it is dismissed.
  explicit WarningCatcher(
      std::function<void(QWidget* box)> while_open = nullptr);
  ~WarningCatcher() override;

  const std::vector<CaughtBox>& caught() const { return caught_; }
  // Forgets the boxes caught so far.
  void Clear() { caught_.clear(); }

 private:
  void Poll();

  std::function<void(QWidget*)> while_open_;
  std::vector<CaughtBox> caught_;
  std::vector<QWidget*> open_;  // caught and not yet dismissed
  bool stopped_ = false;
};

}  // namespace tolvane

#endif  // TOLVANE_TESTS_QT_WINDOW_TEST_SUPPORT_H_
