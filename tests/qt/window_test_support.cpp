/*
 * Drives a real window from inside the test: clicks enter through its QWindow, while a chain of
 * zero-delay timers looks for modal boxes. A box that runs its own event loop keeps the click that
 * opened it from returning until Poll, called from that loop, has recorded and dismissed the box.
 * The catcher must therefore exist before such a click, and the window must be open before a
 * control is looked up.
 */
#include "window_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace tolvane {
namespace {

QtMessageHandler previous_handler = nullptr;

void FilterMessage(QtMsgType type, const QMessageLogContext& context,
                   const QString& message) {
  if (type == QtWarningMsg &&
      message.contains(QLatin1String("does not support propagateSizeHints"))) {
    return;
  }
  if (previous_handler != nullptr) previous_handler(type, context, message);
}

}  // namespace

void UseLocale(const char* name) {
  // LC_ALL outranks every other setting, for setlocale and for QLocale.
  qputenv("LC_ALL", name);
}

void DropSizeHintWarnings() {
  QtMessageHandler replaced = qInstallMessageHandler(FilterMessage);
  // A second call gets FilterMessage itself back; storing that would make it forward to itself
  // without end.
  if (replaced != FilterMessage) previous_handler = replaced;
}

WarningCatcher::WarningCatcher(std::function<void(QWidget*)> while_open)
    : while_open_(std::move(while_open)) {
  QTimer::singleShot(0, this, &WarningCatcher::Poll);
}

WarningCatcher::~WarningCatcher() { stopped_ = true; }

void WarningCatcher::Poll() {
  if (stopped_) return;
  // A fresh single shot each time, not a repeating timer: Qt does not fire a
  // timer again while its slot runs, and a box opened by `while_open_` must
  // be caught from inside this call too.
  QTimer::singleShot(0, this, &WarningCatcher::Poll);

  // If `while_open_` processes events, a nested Poll sees the same box again; `open_` keeps it
  // from being recorded and dismissed twice.
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr ||
      std::find(open_.begin(), open_.end(), modal) != open_.end()) {
    return;
  }
  open_.push_back(modal);

  CaughtBox caught;
  caught.title = modal->windowTitle();
  caught.modal = modal->isModal();
  caught.parent = modal->parentWidget();
  auto* box = qobject_cast<QMessageBox*>(modal);
  if (box != nullptr) {
    caught.is_message_box = true;
    caught.text = box->text();
    caught.icon = box->icon();
    caught.button_count = static_cast<int>(box->buttons().size());
    caught.standard_buttons = box->standardButtons();
  }
  caught_.push_back(caught);

  // Runs after the record is stored, so the callback can already find this box in caught().
  if (while_open_) while_open_(modal);

  QAbstractButton* ok = box != nullptr ? box->button(QMessageBox::Ok) : nullptr;
  if (ok != nullptr) {
    QTest::mouseClick(ok, Qt::LeftButton);
  } else {
    modal->close();
  }
  // Nested calls finish first and pop their own boxes, so the last entry is this one.
  open_.pop_back();
}

bool ShownWindow::Open() {
  window_ = std::make_unique<ConvertWindow>();
  window_->MoveToCentre();
  window_->show();
  return QTest::qWaitForWindowActive(window_.get());
}

QWidget* ShownWindow::Widget(const QString& name) const {
  QWidget* widget = window_->findChild<QWidget*>(name);
  if (widget == nullptr) qFatal("no control %s", qPrintable(name));
  return widget;
}

QLineEdit* ShownWindow::Box(const QString& name) const {
  auto* box = qobject_cast<QLineEdit*>(Widget(name));
  if (box == nullptr) qFatal("%s is not a box", qPrintable(name));
  return box;
}

// `point` is relative to the control: (5, 5) in a control at (20, 40) of the window is clicked at
// (25, 45).
void ShownWindow::ClickAt(QWidget* control, QPoint point) const {
  QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {},
                    control->mapTo(window_.get(), point));
}

void ShownWindow::Click(const QString& name) const {
  QWidget* control = Widget(name);
  ClickAt(control, control->rect().center());
}

}  // namespace tolvane
