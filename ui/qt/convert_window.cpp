#include "ui/qt/convert_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStringEncoder>
#include <QStyle>
#include <QStyleHints>
#include <QTimer>
#include <cstddef>
#include <limits>
#include <vector>

#include "ui/form.h"
#include "ui/handlers.h"
#include "ui/qt/font_stand_ins.h"

namespace tolvane {
namespace {

// The layout is kept at 96 dpi in device-independent pixels; Qt scales
// those for denser screens.
constexpr int kLayoutDpi = 96;

// A line edit shapes its whole line again on every paint, and a blinking
// caret paints twice a second: with a megabyte in a box that alone keeps a
// processor a quarter busy. Past a line edit's default limit, which is what
// it is made for, the caret stays lit instead.
constexpr qsizetype kSteadyCaretLength = 32767;

constexpr Qt::WindowFlags kFrameFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Straight into the string the handlers get, a piece at a time, so that a
// long text is not encoded into a buffer first and then copied.
std::string ToUtf8(const QString& text) {
  constexpr qsizetype kPiece = 1 << 16;
  std::string utf8;
  utf8.reserve(static_cast<std::size_t>(text.size()));
  std::vector<char> piece(3 * kPiece);
  QStringEncoder encoder(QStringEncoder::Utf8);
  for (qsizetype at = 0; at < text.size(); at += kPiece) {
    const char* end =
        encoder.appendToBuffer(piece.data(), QStringView(text).mid(at, kPiece));
    utf8.append(piece.data(), static_cast<std::size_t>(end - piece.data()));
  }
  return utf8;
}

int Pixels(int twips) { return form::TwipsToPixels(twips, kLayoutDpi); }

QFont FontFor(const form::Font& request) {
  QFont font(FontFamily(request.face));
  font.setPointSize(request.points);
  font.setWeight(QFont::Normal);
  font.setItalic(request.italic);
  return font;
}

// Read as PNG and nothing else: left to guess, Qt would load every image
// format plugin to ask each whether it knows the file.
QIcon ApplicationIcon() {
  QIcon icon;
  for (const char* path : {":/icon/tolvane-32.png", ":/icon/tolvane-256.png"}) {
    QImageReader reader(QLatin1String(path), "png");
    reader.setAutoDetectImageFormat(false);
    icon.addPixmap(QPixmap::fromImage(reader.read()));
  }
  return icon;
}

// Qt announces a plain top-level widget as a filler (QAccessible::Client);
// screen readers expect an application's main window to be a frame, which
// is what AT-SPI makes of QAccessible::Window.
QAccessibleInterface* AccessibleWindow(const QString& class_name,
                                       QObject* object) {
  if (class_name !=
          QLatin1String(ConvertWindow::staticMetaObject.className()) ||
      !object->isWidgetType()) {
    return nullptr;
  }
  return new QAccessibleWidget(static_cast<QWidget*>(object),
                               QAccessible::Window);
}

QWidget* MakeControl(const form::Control& control, QWidget* window) {
  QWidget* widget = nullptr;
  switch (control.kind) {
    case form::ControlKind::kLabel: {
      auto* label = new QLabel(window);
      label->setTextFormat(Qt::PlainText);
      // Centred, a 15-point face loses the least of itself in a 17-pixel row.
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      label->setText(Utf8(control.text));
      widget = label;
      break;
    }
    case form::ControlKind::kTextBox: {
      auto* edit = new QLineEdit(window);
      // The default limit of 32767 would silently cut a longer paste.
      edit->setMaxLength(std::numeric_limits<int>::max());
      edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      edit->setText(Utf8(control.text));
      widget = edit;
      break;
    }
    case form::ControlKind::kPushButton: {
      auto* button = new QPushButton(Utf8(control.text), window);
      button->setAutoDefault(false);
      button->setDefault(false);
      button->setAccessibleDescription(Utf8(control.accessible));
      widget = button;
      break;
    }
  }
  widget->setObjectName(Utf8(control.name));
  widget->setGeometry(Pixels(control.left), Pixels(control.top),
                      Pixels(control.width), Pixels(control.height));
  if (!control.font.IsWindowDefault()) widget->setFont(FontFor(control.font));
  return widget;
}

}  // namespace

ConvertWindow::ConvertWindow(QWidget* parent) : ConvertWindow(parent, {}) {
  BuildControls();
}

// The caret's blink is the application's: give it back.
ConvertWindow::~ConvertWindow() {
  if (text1_ != nullptr) {
    QGuiApplication::styleHints()->setCursorFlashTime(caret_flash_ms_);
  }
}

ConvertWindow::ConvertWindow(QWidget* parent, FrameOnly)
    : QWidget(parent, kFrameFlags) {
  QAccessible::installFactory(AccessibleWindow);
  setObjectName(Utf8(form::kWindowName));
  setWindowTitle(Utf8(form::kCaption));
  setFixedSize(Pixels(form::kClientWidth), Pixels(form::kClientHeight));
}

std::unique_ptr<ConvertWindow> ConvertWindow::Open() {
  std::unique_ptr<ConvertWindow> window(new ConvertWindow(nullptr, {}));
  window->MoveToCentre();
  window->show();
  window->BuildControls();
  return window;
}

void ConvertWindow::BuildControls() {
  // A control made after its window is shown stays hidden until shown.
  const bool shown = isVisible();
  // Created in tab order, so that later controls are drawn over earlier
  // ones (Text1 over the edge of Label1) and the focus chain follows.
  QWidget* previous = nullptr;
  for (const form::Control* control : form::ControlsInTabOrder()) {
    QWidget* widget = MakeControl(*control, this);
    if (shown) widget->show();
    if (!control->TakesFocus()) continue;
    if (previous != nullptr) setTabOrder(previous, widget);
    previous = widget;
  }

  for (const form::Control& control : form::kControls) {
    if (control.kind != form::ControlKind::kTextBox) continue;
    auto* edit = findChild<QLineEdit*>(Utf8(control.name));
    // The buddy makes the row's label the box's accessible name.
    findChild<QLabel*>(Utf8(control.accessible))->setBuddy(edit);
    edit->installEventFilter(this);
  }
  text1_ = findChild<QLineEdit*>(QStringLiteral("Text1"));
  text2_ = findChild<QLineEdit*>(QStringLiteral("Text2"));

  const auto wire = [this](const char* name, void (*handler)(ConvertView&)) {
    auto* button = findChild<QPushButton*>(QLatin1String(name));
    connect(button, &QPushButton::clicked, this,
            [this, handler] { handler(*this); });
    button->installEventFilter(this);
  };
  wire("convert1", Convert1Click);
  wire("convert2", Convert2Click);
  wire("clear", ClearClick);

  caret_flash_ms_ = QGuiApplication::styleHints()->cursorFlashTime();
  for (QLineEdit* edit : {text1_, text2_}) {
    connect(edit, &QLineEdit::textChanged, this,
            &ConvertWindow::SteadyCaretForLongTexts);
  }

  text1_->setFocus(Qt::OtherFocusReason);
}

void ConvertWindow::paintEvent(QPaintEvent* event) {
  // The window manager shows the icon in the frame it draws itself, so the
  // pictures are decoded once the first frame of the window is out.
  if (!icon_requested_) {
    icon_requested_ = true;
    QTimer::singleShot(0, this, [this] { setWindowIcon(ApplicationIcon()); });
  }
  QWidget::paintEvent(event);
}

void ConvertWindow::MoveToCentre() {
  setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                  screen()->availableGeometry()));
}

std::string ConvertWindow::Text(Box box) const {
  return ToUtf8(BoxEdit(box)->text());
}

void ConvertWindow::SetText(Box box, std::string_view text) {
  BoxEdit(box)->setText(Utf8(text));
}

void ConvertWindow::SelectAll(Box box) { BoxEdit(box)->selectAll(); }

void ConvertWindow::ShowWarning(std::string_view title,
                                std::string_view message) {
  QMessageBox box(QMessageBox::Information, Utf8(title), Utf8(message),
                  QMessageBox::Ok, this);
  box.exec();
  // Not every window manager hands the focus back to the owner of a closed
  // box; taking it back puts it on the button that was clicked.
  activateWindow();
}

std::string ConvertWindow::DecimalSeparator() const {
  return QLocale().decimalPoint().toStdString();
}

bool ConvertWindow::eventFilter(QObject* watched, QEvent* event) {
  if (auto* button = qobject_cast<QPushButton*>(watched)) {
    // Enter presses the focused button, as it does on Windows. Qt does so
    // only for auto-default buttons, the kind a dialog makes its default
    // button while it has the focus; these stay plain buttons.
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
          !key->isAutoRepeat()) {
        button->click();
        return true;
      }
    }
    return QWidget::eventFilter(watched, event);
  }
  if (watched != text1_ && watched != text2_) {
    return QWidget::eventFilter(watched, event);
  }
  auto* edit = static_cast<QLineEdit*>(watched);
  const Box box = edit == text1_ ? Box::kText1 : Box::kText2;
  switch (event->type()) {
    case QEvent::FocusIn: {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      // Back from its own context menu the box never lost the focus, and
      // the user's selection is what the menu acted on.
      if (reason == Qt::PopupFocusReason) break;
      BoxGotFocus(box);
      clicked_into_ = reason == Qt::MouseFocusReason ? edit : nullptr;
      break;
    }
    case QEvent::FocusOut:
      clicked_into_ = nullptr;
      break;
    case QEvent::MouseButtonRelease:
      // The press that brought the focus has put the caret where it landed;
      // select all again unless the user dragged out a selection.
      if (clicked_into_ == edit) {
        clicked_into_ = nullptr;
        if (!edit->hasSelectedText()) BoxGotFocus(box);
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

QLineEdit* ConvertWindow::BoxEdit(Box box) const {
  return box == Box::kText1 ? text1_ : text2_;
}

void ConvertWindow::SteadyCaretForLongTexts() {
  const bool long_text = text1_->text().size() > kSteadyCaretLength ||
                         text2_->text().size() > kSteadyCaretLength;
  const int flash_ms = long_text ? 0 : caret_flash_ms_;
  QStyleHints* hints = QGuiApplication::styleHints();
  if (hints->cursorFlashTime() != flash_ms) hints->setCursorFlashTime(flash_ms);
}

void ConvertWindow::BoxGotFocus(Box box) {
  if (box == Box::kText1) {
    Text1GotFocus(*this);
  } else {
    Text2GotFocus(*this);
  }
}

}  // namespace tolvane
