// The window under a locale whose decimal separator is a comma: it reads
// and writes numbers with the comma, typed and clicked as a user would.
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "ui/qt/convert_window.h"
#include "window_test_support.h"

namespace tolvane {

// One window serves the data rows: it opens before the first and closes after the last, so a row
// starts with whatever text the previous one left in the boxes.
class WindowCommaLocaleTest : public QObject {
  Q_OBJECT

 public:
  static void initMain() { UseLocale("de_DE.UTF-8"); }

 private slots:
  void initTestCase() {
    DropSizeHintWarnings();
    // Stops the run before a window opens if Qt has not taken the locale.
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    QVERIFY(window_.Open());
  }
  void cleanupTestCase() { window_.Close(); }

  // Text1 to Text2 is 20 * log10(ratio): 2 gives 6,0206, and 0,5 the same with a minus. Text2 to
  // Text1 is 10^(dB / 20): 6 gives 1,9953, and -0,5 gives 0,9441. The expected strings carry 15
  // significant digits.
  void ResultsCarryTheComma_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("result");
    QTest::newRow("ratio 2") << "Text1"
                             << "2"
                             << "convert1"
                             << "Text2"
                             << "6,02059991327962";
    QTest::newRow("ratio 0,5") << "Text1"
                               << "0,5"
                               << "convert1"
                               << "Text2"
                               << "-6,02059991327962";
    QTest::newRow("6 dB") << "Text2"
                          << "6"
                          << "convert2"
                          << "Text1"
                          << "1,99526231496888";
    QTest::newRow("-0,5 dB") << "Text2"
                             << "-0,5"
                             << "convert2"
                             << "Text1"
                             << "0,944060876285923";
  }
  void ResultsCarryTheComma() {
    QFETCH(QString, source);
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, target);
    QFETCH(QString, result);
    // Must exist before the button is clicked: a modal box would otherwise hold the test up with
    // nothing to dismiss it.
    WarningCatcher catcher;
    window_.Click(
        source);  // the click selects the whole text: typing replaces it
    // Keys go to the window, not to the box, so they reach `source` only because the click gave it
    // the focus.
    for (const QChar c : typed) {
      QTest::keyClick(window_->windowHandle(), c.toLatin1());
    }
    QCOMPARE(window_.Box(source)->text(), typed);
    window_.Click(button);
    QCOMPARE(window_.Box(target)->text(), result);
    QCOMPARE(catcher.caught().size(), size_t{0});
  }

 private:
  ShownWindow window_;
};

}  // namespace tolvane

QTEST_MAIN(tolvane::WindowCommaLocaleTest)
#include "window_comma_locale_test.moc"
