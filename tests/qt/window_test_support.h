// Helpers for the tests of the real window.
#ifndef TOLVANE_TESTS_QT_WINDOW_TEST_SUPPORT_H_
#define TOLVANE_TESTS_QT_WINDOW_TEST_SUPPORT_H_

#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "ui/qt/convert_window.h"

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

// The real window as the program opens it: centred, shown and active, with
// the focus in Text1. Clicks go to its QWindow, so that they pass focus
// handling and modality as a user's do. Open it in a test's init() or
// initTestCase(): QVERIFY(window_.Open()).
class ShownWindow {
 public:
  // False if the window did not become active in time.
  bool Open();
  void Close() { window_.reset(); }

  ConvertWindow* operator->() const { return window_.get(); }
  ConvertWindow& operator*() const { return *window_; }

  // The control called `name`; a name the window lacks ends the test run.
  QWidget* Widget(const QString& name) const;
  QLineEdit* Box(const QString& name) const;
  // A left click at `point` of `control`, or at its centre.
  void ClickAt(QWidget* control, QPoint point) const;
  void Click(const QString& name) const;

 private:
  std::unique_ptr<ConvertWindow> window_;
};

}  // namespace tolvane

#endif  // TOLVANE_TESTS_QT_WINDOW_TEST_SUPPORT_H_
