// The least a Qt Widgets program does to show what tolvane shows first: a
// window of the same size with one label in the same face and text. The
// start-up benchmark measures tolvane against it.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Tolvane工具"));
  window.setFixedSize(400, 116);
  QLabel label(QStringLiteral("增益 in 倍数"), &window);
  label.setGeometry(16, 16, 129, 25);
  label.setFont(QFont(QStringLiteral("AR PL UKai CN"), 15));
  window.show();
  return QApplication::exec();
}
