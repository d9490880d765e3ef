#include "ui/front_end.h"

#include <QApplication>

#include "ui/qt/convert_window.h"
#include "ui/qt/font_stand_ins.h"
#include "ui/qt/qt_translation.h"

namespace tolvane {

namespace {

// On Wayland Qt draws the frame itself, with minimize and maximize buttons
// this fixed window must not have. Where XWayland is there too, the X window
// manager draws the frame the window asks for, and centres it. A platform
// the user names (QT_QPA_PLATFORM, -platform) still wins.
void PreferXcbBesideWayland() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
      !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      !qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "xcb;wayland");
  }
}

}  // namespace

int RunFrontEnd(int argc, char** argv) {
  PreferXcbBesideWayland();
  StartReadingFontConfiguration();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tolvane"));
  // Ties the window to the installed desktop entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.tolvane.Tolvane"));
  // Without the translation Qt's strings stay English; nothing else needs it.
  InstallQtTranslation();

  const std::unique_ptr<ConvertWindow> window = ConvertWindow::Open();
  return QApplication::exec();
}

}  // namespace tolvane
