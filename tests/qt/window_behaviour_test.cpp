// The real window driven as a user drives it: keys and clicks go to its
// QWindow, so that they pass focus handling and modality like real input.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "core/gain.h"
#include "ui/qt/convert_window.h"
#include "window_test_support.h"

namespace tolvane {

// Drives the converter window through focus changes, conversions, warnings, clearing and long
// pastes, and checks what a user would see: texts, selection, focus and message boxes. The tests
// share one window member, which init opens before each data row and cleanup closes after it. A
// function ending in _data fills a table, and Qt Test runs the function of the same name without
// that ending once per row. Where a warning may open or must not, a WarningCatcher is set up
// before the key or click, and its catch is read afterwards. Move names the ways in which focus
// can reach a box in the selection test.
enum class Move { kTab, kBacktab, kClick, kCode };

}  // namespace tolvane

// QTest's tables keep their values through Qt's meta-type system, so addColumn<Move> and QFETCH
// need Move known to it. The macro specialises a template of the global namespace, which is why it
// stands outside tolvane and uses the full name.
Q_DECLARE_METATYPE(tolvane::Move)

namespace tolvane {

// Qt Test finds the tests by introspection: a private slot runs as a test, in the order of
// declaration, while an ordinary member function would be passed over silently.
class WindowBehaviourTest : public QObject {
  Q_OBJECT

 public:
  // QTEST_MAIN calls this by its name before it creates the application, so the locale is set
  // before Qt starts. The expected results are written with a dot and depend on it.
  static void initMain() { UseLocale("C.UTF-8"); }

 private slots:
  void initTestCase() { DropSizeHintWarnings(); }

  // Runs before each data row, not just once per function. If the window does not open, the failed
  // QVERIFY keeps the row's body from running.
  void init() { QVERIFY(window_.Open()); }
  void cleanup() { window_.Close(); }

  // Looks at the window as init left it, before any key or click. The tab test relies on the same
  // start, as its first Tab must leave Text1.
  void FocusStartsInEmptyText1() {
    QCOMPARE(QApplication::focusWidget(), window_.Box("Text1"));
    QVERIFY(window_.Box("Text1")->text().isEmpty());
    QCOMPARE(window_.Box("Text1")->cursorPosition(), 0);
  }

  void TabCyclesThroughTheControls_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QStringList>("visits");
    // Each row starts in Text1 and names five stops, the last being Text1 again, so it also proves
    // that the cycle closes. The explicit conversions matter: a value streamed into a row must
    // have exactly the type of its column.
    QTest::newRow("Tab") << int(Qt::Key_Tab)
                         << Qt::KeyboardModifiers(Qt::NoModifier)
                         << QStringList{"Text2", "clear", "convert1",
                                        "convert2", "Text1"};
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still set.
    QTest::newRow("Shift+Tab")
        << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << QStringList{"convert2", "convert1", "clear", "Text2", "Text1"};
  }
  void TabCyclesThroughTheControls() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QStringList, visits);
    for (const QString& expected : visits) {
      QTest::keyClick(window_->windowHandle(), Qt::Key(key), modifiers);
      // No widget may have the focus at all; without this check the next line would then
      // dereference null instead of failing.
      QVERIFY(QApplication::focusWidget() != nullptr);
      QCOMPARE(QApplication::focusWidget()->objectName(), expected);
    }
  }

  // Were Enter in a box or Esc bound to a button, one of the boxes would
  // change (each button changes one) or a warning would open.
  void EnterInABoxAndEscapeDoNothing_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // A named variable gives the value the column's flag type; a bare Qt::NoModifier is a single
    // enumerator, which is another type. Key_Return is the main key and Key_Enter the keypad's,
    // hence the keypad modifier with the latter.
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    QTest::newRow("Return in Text1") << "Text1" << int(Qt::Key_Return) << none;
    QTest::newRow("Enter in Text1") << "Text1" << int(Qt::Key_Enter) << keypad;
    QTest::newRow("Return in Text2") << "Text2" << int(Qt::Key_Return) << none;
    QTest::newRow("Enter in Text2") << "Text2" << int(Qt::Key_Enter) << keypad;
    QTest::newRow("Escape in Text1") << "Text1" << int(Qt::Key_Escape) << none;
    QTest::newRow("Escape on convert2")
        << "convert2" << int(Qt::Key_Escape) << none;
    QTest::newRow("Escape on clear") << "clear" << int(Qt::Key_Escape) << none;
  }
  void EnterInABoxAndEscapeDoNothing() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    // With these texts no button could go unnoticed: convert1 would replace 7000 by
    // 6.02059991327962, convert2 would warn because 7000 is above 6000, and clear would empty both
    // boxes.
    window_.Box("Text1")->setText("2");
    window_.Box("Text2")->setText("7000");
    window_.Widget(focus)->setFocus();
    WarningCatcher catcher;
    QTest::keyClick(window_->windowHandle(), Qt::Key(key), modifiers);
    // Lets the event loop run for 20 ms, so that an effect the key had only queued shows before
    // the checks. A retrying check would not do here, as it would pass at once while nothing had
    // happened yet.
    QTest::qWait(20);
    QCOMPARE(window_.Box("Text1")->text(), QStringLiteral("2"));
    QCOMPARE(window_.Box("Text2")->text(), QStringLiteral("7000"));
    QCOMPARE(catcher.caught().size(), size_t{0});
    // Escape closes an ordinary QDialog, so the window itself must be seen to have stayed.
    QVERIFY(window_->isVisible());
    QCOMPARE(QApplication::focusWidget(), window_.Widget(focus));
  }

  // As on Windows, Enter presses the button that has the focus, and that
  // button does not become the window's default button by it.
  void EnterOnAFocusedButtonPressesIt_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // text1 and text2 are the boxes before the key, result1 and result2 after it. In the row with
    // a warning the two pairs are equal, since a refused conversion writes nothing.
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<QString>("result1");
    QTest::addColumn<QString>("result2");
    QTest::addColumn<QString>("warning");  // empty: none
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    QTest::newRow("Return on convert1")
        << "convert1" << int(Qt::Key_Return) << none << "2"
        << "old"
        << "2"
        << "6.02059991327962" << QString();
    QTest::newRow("keypad Enter on convert1")
        << "convert1" << int(Qt::Key_Enter) << keypad << "2"
        << "old"
        << "2"
        << "6.02059991327962" << QString();
    QTest::newRow("Return on convert2")
        << "convert2" << int(Qt::Key_Return) << none << "old"
        << "6"
        << "1.99526231496888"
        << "6" << QString();
    QTest::newRow("keypad Enter on clear")
        << "clear" << int(Qt::Key_Enter) << keypad << "2"
        << "6"
        << ""
        << "" << QString();
    QTest::newRow("Return on convert1, Text1 empty")
        << "convert1" << int(Qt::Key_Return) << none << ""
        << "old"
        << ""
        << "old"
        << "请先输入增益倍数！";
  }
  void EnterOnAFocusedButtonPressesIt() {
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text1);
    QFETCH(QString, text2);
    QFETCH(QString, result1);
    QFETCH(QString, result2);
    QFETCH(QString, warning);
    window_.Box("Text1")->setText(text1);
    window_.Box("Text2")->setText(text2);
    window_.Widget(button)->setFocus();
    WarningCatcher catcher;
    QTest::keyClick(window_->windowHandle(), Qt::Key(key), modifiers);
    QCOMPARE(window_.Box("Text1")->text(), result1);
    QCOMPARE(window_.Box("Text2")->text(), result2);
    if (warning.isEmpty()) {
      QCOMPARE(catcher.caught().size(), size_t{0});
    } else {
      QCOMPARE(catcher.caught().size(), size_t{1});
      // front() needs a non-empty list: a failing QCOMPARE returns from the test, so the line
      // above guards this one.
      QCOMPARE(catcher.caught().front().text, warning);
    }
    // After a warning closes, the window may get its activation and focus back only with later
    // events, so this comparison retries instead of looking once.
    QTRY_COMPARE(QApplication::focusWidget(), window_.Widget(button));
    // In a dialog, a QPushButton is autoDefault unless told otherwise and becomes the default
    // button when focused; Enter in a box could then press it. Both properties are checked on
    // every push button while one of them has the focus.
    for (const QPushButton* each : window_->findChildren<QPushButton*>()) {
      QVERIFY2(!each->isDefault() && !each->autoDefault(),
               qPrintable(each->objectName()));
    }
  }

  void FocusSelectsTheWholeText_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<Move>("move");
    QTest::addColumn<QString>("to");
    // The Tab and Shift+Tab rows start from the direct neighbour of the target in the tab order,
    // because the body presses the key just once. From convert2, Tab wraps round to Text1.
    QTest::newRow("Tab into Text2") << "Text1" << Move::kTab << "Text2";
    QTest::newRow("Tab into Text1") << "convert2" << Move::kTab << "Text1";
    QTest::newRow("Shift+Tab into Text1")
        << "Text2" << Move::kBacktab << "Text1";
    QTest::newRow("Shift+Tab into Text2")
        << "clear" << Move::kBacktab << "Text2";
    QTest::newRow("click into Text1") << "convert1" << Move::kClick << "Text1";
    QTest::newRow("click into Text2") << "Text1" << Move::kClick << "Text2";
    QTest::newRow("code into Text1") << "clear" << Move::kCode << "Text1";
    QTest::newRow("code into Text2") << "Text1" << Move::kCode << "Text2";
  }
  void FocusSelectsTheWholeText() {
    QFETCH(QString, from);
    QFETCH(Move, move);
    QFETCH(QString, to);
    // Both boxes need a text: in an empty one, the selection and the text would be equal even if
    // nothing had been selected. The blank in "-20 dB" shows that more than one word is selected.
    window_.Box("Text1")->setText("123.5");
    window_.Box("Text2")->setText("-20 dB");
    window_.Widget(from)->setFocus();
    QCOMPARE(QApplication::focusWidget(), window_.Widget(from));
    QLineEdit* box = window_.Box(to);
    // Drops any selection left from before, so that the one found at the end comes from the move
    // under test.
    box->deselect();

    switch (move) {
      case Move::kTab:
        QTest::keyClick(window_->windowHandle(), Qt::Key_Tab);
        break;
      case Move::kBacktab:
        QTest::keyClick(window_->windowHandle(), Qt::Key_Backtab,
                        Qt::ShiftModifier);
        break;
      case Move::kClick:
        // Near the left edge, where the press alone would leave the caret.
        window_.ClickAt(box, QPoint(4, box->height() / 2));
        break;
      case Move::kCode:
        box->setFocus();
        break;
    }
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->selectedText(), box->text());
    QCOMPARE(box->selectionStart(), 0);
  }

  // Only the click that brings the focus selects; the next one places the
  // caret, so that the mouse can still edit inside the text.
  void ClickInFocusedBoxPlacesTheCaret() {
    // Both clicks hit the same point, 4 pixels from the left edge. The first finds the focus on
    // clear and selects all; the second finds it in the box, drops the selection and puts the
    // caret before the first character, at 0.
    QLineEdit* box = window_.Box("Text1");
    box->setText("123.5");
    window_.Widget("clear")->setFocus();
    window_.ClickAt(box, QPoint(4, box->height() / 2));
    QVERIFY(box->hasSelectedText());
    window_.ClickAt(box, QPoint(4, box->height() / 2));
    QVERIFY(!box->hasSelectedText());
    QCOMPARE(box->cursorPosition(), 0);
  }

  void ConversionWritesTheOtherBox_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("result");
    // The rows follow dB = 20 * log10(ratio): 1000 gives 20 * 3 = 60, and 6 dB gives 10^(6/20) =
    // 1.99526231496888. The last row sits exactly on the upper limit, which is still allowed:
    // 10^(6000/20) is 1E+300.
    QTest::newRow("ratio 2") << "convert1"
                             << "Text1"
                             << "2"
                             << "Text2"
                             << "6.02059991327962";
    QTest::newRow("ratio 1000") << "convert1"
                                << "Text1"
                                << "1000"
                                << "Text2"
                                << "60";
    QTest::newRow("6 dB") << "convert2"
                          << "Text2"
                          << "6"
                          << "Text1"
                          << "1.99526231496888";
    QTest::newRow("6000 dB") << "convert2"
                             << "Text2"
                             << "6000"
                             << "Text1"
                             << "1E+300";
  }
  void ConversionWritesTheOtherBox() {
    QFETCH(QString, button);
    QFETCH(QString, source);
    QFETCH(QString, input);
    QFETCH(QString, target);
    QFETCH(QString, result);
    window_.Box(source)->setText(input);
    // The target starts with a text that is no number, so the result can only have got there by
    // replacing it, and the target's old content must not disturb the conversion.
    window_.Box(target)->setText("typed by the user");
    WarningCatcher catcher;
    window_.Click(button);
    QCOMPARE(window_.Box(target)->text(), result);
    QCOMPARE(window_.Box(source)->text(), input);
    QCOMPARE(QApplication::focusWidget(), window_.Widget(button));
    QCOMPARE(catcher.caught().size(), size_t{0});
  }

  void ConversionUsesTheUsersDecimalSeparator() {
    // A default-constructed QLocale is a copy of the current default, kept here to be put back.
    const QLocale before;
    // The window is already open at this point, so the test also shows that the separator is
    // looked up at the conversion and not once at the start.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    window_.Box("Text1")->setText("0,5");
    window_.Click("convert1");
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // the German default to the tests that follow.
    QLocale::setDefault(before);
    QCOMPARE(window_.Box("Text2")->text(), QStringLiteral("-6,02059991327962"));
  }

  void WarningIsShownAndChangesNothing_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty ratio") << "convert1"
                                 << ""
                                 << "old"
                                 << "请先输入增益倍数！";
    QTest::newRow("zero ratio") << "convert1"
                                << "0"
                                << "old"
                                << "增益倍数不能为0！";
    QTest::newRow("empty decibels") << "convert2"
                                    << "old"
                                    << ""
                                    << "请先输入dB数！";
    QTest::newRow("above 6000 dB") << "convert2"
                                   << "old"
                                   << "7000"
                                   << "超过上限6000dB！";
    // This message is taken from the core, while the other rows spell theirs out, so a changed
    // wording would fail those rows but not this one.
    QTest::newRow("negative ratio")
        << "convert1"
        << "-1"
        << "" << QString::fromUtf8(MessageText(GainWarning::RatioNegative));
  }
  void WarningIsShownAndChangesNothing() {
    QFETCH(QString, button);
    QFETCH(QString, text1);
    QFETCH(QString, text2);
    QFETCH(QString, message);
    window_.Box("Text1")->setText(text1);
    window_.Box("Text2")->setText(text2);
    // Filled in by the callback and checked at the end: a QVERIFY inside the lambda would return
    // from the lambda only, and the test would go on.
    bool box_was_active = false;
    WarningCatcher catcher([&](QWidget* box) {
      // Activation arrives with later events, so this waits for the box to take the focus and
      // gives false if it does not within qWaitFor's time limit. The clicks below are then made
      // while the box is really in front.
      box_was_active = QTest::qWaitFor([box] {
        return QGuiApplication::focusWindow() == box->windowHandle();
      });
      // Were the window not blocked, each of these would change a box or
      // open a second warning.
      window_.Click("convert2");
      window_.Click("convert1");
      window_.Click("clear");
      // Space presses a focused button, so the keyboard is tried against the blocked window as
      // well as the mouse.
      QTest::keyClick(window_->windowHandle(), Qt::Key_Space);
    });
    // The callback above runs during this click, while the box is open; the checks below come
    // after the box has gone.
    window_.Click(button);

    // Exactly one, which also shows that the clicks made behind the box raised no second warning.
    QCOMPARE(catcher.caught().size(), size_t{1});
    const CaughtBox& box = catcher.caught().front();
    QVERIFY(box.is_message_box);
    QCOMPARE(box.text, message);
    QCOMPARE(box.title, QStringLiteral("警告"));
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.button_count, 1);
    QCOMPARE(box.standard_buttons,
             QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(box.modal);
    QCOMPARE(box.parent, &*window_);
    QVERIFY2(box_was_active, "the window stayed active behind the box");

    QCOMPARE(window_.Box("Text1")->text(), text1);
    QCOMPARE(window_.Box("Text2")->text(), text2);
    QTRY_COMPARE(QApplication::focusWidget(), window_.Widget(button));
  }

  void ClearEmptiesBothBoxes() {
    window_.Box("Text1")->setText("2");
    window_.Box("Text2")->setText("6.02059991327962");
    // Clearing two filled boxes must neither ask nor warn, and the focus stays on the button
    // instead of going to a box.
    WarningCatcher catcher;
    window_.Click("clear");
    QVERIFY(window_.Box("Text1")->text().isEmpty());
    QVERIFY(window_.Box("Text2")->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), window_.Widget("clear"));
    QCOMPARE(catcher.caught().size(), size_t{0});
  }

  // Far beyond QLineEdit's default limit of 32767, which would cut a paste.
  void LongPastedTextIsKeptAndConverts_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("result");
    // Both texts come to exactly this length: "2." with 99,998 zeros still reads as 2, and "6"
    // with 99,999 blanks still reads as 6. Cut short, they would convert to the same results, so
    // the body has to compare the pasted text itself and not just the result.
    const int length = 100'000;
    QTest::newRow("ratio") << "Text1"
                           << "2." + QString(length - 2, u'0') << "convert1"
                           << "Text2"
                           << "6.02059991327962";
    QTest::newRow("decibels") << "Text2"
                              << "6" + QString(length - 1, u' ') << "convert2"
                              << "Text1"
                              << "1.99526231496888";
  }
  void LongPastedTextIsKeptAndConverts() {
    QFETCH(QString, source);
    QFETCH(QString, text);
    QFETCH(QString, button);
    QFETCH(QString, target);
    QFETCH(QString, result);
    QGuiApplication::clipboard()->setText(text);
    // Some platforms do not give back what was put on the clipboard; the paste would then test
    // nothing, so the row is skipped, not failed.
    if (QGuiApplication::clipboard()->text() != text) {
      QSKIP("no clipboard on this platform");
    }
    window_.Box(source)->setFocus();
    QTest::keyClick(window_->windowHandle(), Qt::Key_V, Qt::ControlModifier);
    // The length is compared first because it makes a short failure message. The full comparison
    // uses QVERIFY, which reports the expression and not 100,000 characters.
    QCOMPARE(window_.Box(source)->text().size(), text.size());
    QVERIFY(window_.Box(source)->text() == text);
    window_.Click(button);
    QCOMPARE(window_.Box(target)->text(), result);
    // Checked again after the conversion, which must leave its source as it was.
    QVERIFY(window_.Box(source)->text() == text);
  }

 private:
  // The dot reaches the helper's own functions, such as Box and Click, and the arrow reaches the
  // window it holds.
  ShownWindow window_;
};

}  // namespace tolvane

// Supplies main, which creates the application and runs the slots. The moc file is included after
// it because a Q_OBJECT class defined in a .cpp needs its generated code in the same translation
// unit.
QTEST_MAIN(tolvane::WindowBehaviourTest)
#include "window_behaviour_test.moc"
