// Many conversions and warnings through the real window: memory stays flat.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPixmapCache>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "ui/qt/convert_window.h"
#include "window_test_support.h"

namespace tolvane {
namespace {

// Resident set size in KiB, from /proc/self/status.
long ResidentKib() {
  QFile status(QStringLiteral("/proc/self/status"));
  // -1 stands for a size that could not be read; the test rejects it with its check that the first
  // reading is positive.
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) {
      // For "VmRSS:   51234 kB", mid(6) drops the label, trimmed() the padding and split() the
      // unit, leaving 51234.
      return line.mid(6).trimmed().split(' ').front().toLong();
    }
  }
  return -1;
}

}  // namespace

class WindowSoakTest : public QObject {
  Q_OBJECT

 public:
  static void initMain() { UseLocale("C.UTF-8"); }

 private slots:
  void initTestCase() { DropSizeHintWarnings(); }

  void ManyConversionsAndWarningsKeepMemoryFlat() {
    ShownWindow window;
    QVERIFY(window.Open());
    QLineEdit* text1 = window.Box("Text1");
    QLineEdit* text2 = window.Box("Text2");
    const auto click = [&window](const char* name) { window.Click(name); };
    WarningCatcher catcher;

    // Conversions both ways, then a warning from each button.
    const auto round = [&](int conversions, int warnings) {
      for (int i = 0; i < conversions / 2; ++i) {
        text1->setText(QString::number(i % 997 + 1));
        click("convert1");
        text2->setText(QString::number(i % 401 - 200));
        click("convert2");
      }
      for (int i = 0; i < warnings / 2; ++i) {
        text1->clear();
        click("convert1");
        text2->setText(QStringLiteral("7000"));
        click("convert2");
      }
    };

    // Qt keeps drawn pixmaps in QPixmapCache up to its limit, 10 MiB by
    // default; Qt 6.8 keeps one of about 11 KiB for every warning box. With
    // a limit of 1 MiB, filled while the caches warm, what grows after is
    // the program's own.
    QPixmapCache::setCacheLimit(1024);
    round(200, 200);  // warm the caches first
    QCOMPARE(catcher.caught().size(), size_t{200});
    catcher.Clear();
    const long before = ResidentKib();
    QElapsedTimer clock;
    clock.start();
    round(10'000, 1'000);
    const qint64 elapsed = clock.elapsed();
    const long after = ResidentKib();

    QCOMPARE(catcher.caught().size(), size_t{1'000});
    text1->setText(QStringLiteral("2"));
    click("convert1");
    QCOMPARE(text2->text(), QStringLiteral("6.02059991327962"));

    qInfo(
        "10000 conversions and 1000 warnings in %lld ms; RSS %ld KiB before, "
        "%ld KiB after (%+ld KiB)",
        elapsed, before, after, after - before);
    QVERIFY(before > 0);
    // Under valgrind the resident size holds valgrind's own memory too, and
    // valgrind itself reports what leaks.
    if (!qEnvironmentVariableIsSet("TOLVANE_UNDER_VALGRIND")) {
      QVERIFY2(after - before < 2048, "RSS grew by more than 2 MiB");
    }
  }
};

}  // namespace tolvane

QTEST_MAIN(tolvane::WindowSoakTest)
#include "window_soak_test.moc"
