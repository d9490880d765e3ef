#include "ui/front_end.h"

#include <QApplication>

#include "ui/qt/convert_window.h"
#include "ui/qt/font_stand_ins.h"
#include "ui/qt/qt_translation.h"

namespace tolvane {

int RunFrontEnd(int argc, char** argv) {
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
