// Long texts through the window: a paste of any length is kept whole, read
// by the handlers as it stands, and written back as it was.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QStyleHints>
#include <QTest>
#include <string>

#include "ui/convert_view.h"
#include "ui/qt/convert_window.h"
#include "window_test_support.h"

namespace tolvane {

class LongTextTest : public QObject {
  Q_OBJECT

 public:
  // QTEST_MAIN calls this before it constructs QApplication, so the locale is in place when Qt
  // starts up.
  static void initMain() { UseLocale("C.UTF-8"); }

 private slots:
  void initTestCase() { DropSizeHintWarnings(); }

  // The whole round through the window: paste, convert, and every
  // character still in Text1.
  void PastedTextIsKeptWhole_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");  // empty: a warning
    const int length = 256 * 1024;
    QTest::newRow("ratio") << "2." + QString(length - 2, u'0')
                           << "6.02059991327962";
    QString digits;
    for (int i = 0; i < length; ++i) digits += QChar(u'1' + i % 9);
    QTest::newRow("digits beyond any double") << digits << QString();
  }
  void PastedTextIsKeptWhole() {
    QFETCH(QString, text);
    QFETCH(QString, result);
    ShownWindow window;
    QVERIFY(window.Open());
    QLineEdit* text1 = window.Box(QStringLiteral("Text1"));
    QLineEdit* text2 = window.Box(QStringLiteral("Text2"));
    QGuiApplication::clipboard()->setText(text);
    if (QGuiApplication::clipboard()->text() != text) {
      QSKIP("no clipboard on this platform");
    }
    QCOMPARE(QApplication::focusWidget(), text1);
    QTest::keyClick(window->windowHandle(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(text1->text() == text);

    WarningCatcher catcher;
    window.Click(QStringLiteral("convert1"));
    QCOMPARE(catcher.caught().size(), size_t{result.isEmpty() ? 1u : 0u});
    if (!result.isEmpty()) QCOMPARE(text2->text(), result);
    QCOMPARE(text1->text().size(), text.size());
    QVERIFY(text1->text() == text);
    QVERIFY(static_cast<ConvertView&>(*window).Text(tolvane::Box::kText1) ==
            text.toStdString());

    // Focus back in selects it all; typing then replaces it, and undo
    // brings every character back.
    text1->setFocus(Qt::TabFocusReason);
    QCOMPARE(text1->selectedText().size(), text.size());
    QTest::keyClick(text1, Qt::Key_7);
    QCOMPARE(text1->text(), QStringLiteral("7"));
    QTest::keyClick(text1, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(text1->text() == text);
  }

  // A line edit lays out its whole line at each blink of the caret, which
  // keeps a processor busy over a long text: the caret stays lit while
  // either box holds one, blinks again once neither does, and the blink is
  // the application's again when the window goes.
  void CaretStopsBlinkingWhileATextIsLong() {
    QStyleHints* hints = QGuiApplication::styleHints();
    const int blink = hints->cursorFlashTime();
    QVERIFY(blink > 0);
    const QString long_text(40000, u'1');
    {
      ConvertWindow window;
      auto* text1 = window.findChild<QLineEdit*>(QStringLiteral("Text1"));
      auto* text2 = window.findChild<QLineEdit*>(QStringLiteral("Text2"));
      text1->setText(QString(32767, u'1'));
      QCOMPARE(hints->cursorFlashTime(), blink);
      text1->setText(long_text);
      QCOMPARE(hints->cursorFlashTime(), 0);
      text2->setText(long_text);
      text1->clear();
      QCOMPARE(hints->cursorFlashTime(), 0);
      text2->setText(QStringLiteral("2"));
      QCOMPARE(hints->cursorFlashTime(), blink);
      text2->setText(long_text);
      QCOMPARE(hints->cursorFlashTime(), 0);
    }
    QCOMPARE(hints->cursorFlashTime(), blink);
  }

  // What the handlers read is what they wrote, also where a character of
  // two UTF-16 units spans a piece of the conversion.
  void HandlersReadTheTextTheyWrote() {
    ConvertWindow window;
    const QString text =
        QString((1 << 16) - 1, u'1') +
        QStringLiteral("\U0001D11E增益 12.5 dB\u00a0e\u0301 0,25e-3");
    const std::string utf8 = text.toStdString();
    ConvertView& view = window;
    view.SetText(tolvane::Box::kText2, utf8);
    QVERIFY(view.Text(tolvane::Box::kText2) == utf8);
    QVERIFY(window.findChild<QLineEdit*>(QStringLiteral("Text2"))->text() ==
            text);
  }
};

}  // namespace tolvane

QTEST_MAIN(tolvane::LongTextTest)
#include "long_text_test.moc"
