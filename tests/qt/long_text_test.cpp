// Long texts in the boxes: nothing is lost through the window, and a long
// box, which draws and edits its text itself, answers keys, mouse, input
// methods, menu and accessibility as a stock QLineEdit with the same text.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyCombination>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextCharFormat>
#include <memory>
#include <string>
#include <vector>

#include "ui/convert_view.h"
#include "ui/form.h"
#include "ui/qt/convert_window.h"
#include "ui/qt/font_stand_ins.h"
#include "ui/qt/text_box.h"
#include "window_test_support.h"

namespace tolvane {
namespace {

// Words, blanks (a no-break one too), separators, CJK, a surrogate pair and
// a combining mark,
// repeated until the box takes the text over.
QString SampleText() {
  const QString unit = QStringLiteral(
      "12.5 dB, 增益 (gain/x)+1%\u00a0@\"a|b\" \U0001D11E e\u0301 0,25e-3  ");
  // Whole units are added until the size passes kLongText + 200, so a test can delete some two
  // hundred characters and still have a long text. One unit is 46 UTF-16 units long, with the
  // surrogate pair at indexes 31 and 32 counting as two.
  QString text;
  while (text.size() <= TextBox::kLongText + 200) text += unit;
  return text;
}

// A stock line edit and a box side by side in one window, alike in all but
// their class. The window itself holds the focus at first.
struct Pair {
  explicit Pair(const QString& text = SampleText()) {
    const QFont font(FontFamily(form::kSong), 12);
    int top = 0;
    for (QLineEdit* edit : Both()) {
      // Has to come before setText: a line edit cuts the text it is given to its maximum length,
      // which is 32767 unless raised.
      edit->setMaxLength(std::numeric_limits<int>::max());
      edit->setFont(font);
      edit->setGeometry(0, top, 161, 25);
      edit->setText(text);
      top += 32;
    }
    window.setFocusPolicy(Qt::StrongFocus);
    window.resize(161, top);
    window.show();
    window.setFocus();
  }
  // The stock edit comes first. ScrollsDrawsAndHitsAsALineEdit counts on this order when it reads
  // index 0 as the line edit and 1 as the box.
  std::vector<QLineEdit*> Both() { return {&stock, &box}; }

  // Declared before the edits, which take it as their parent when they are constructed. Members
  // are destroyed in reverse, so both edits have left the window before its own destructor would
  // delete its children.
  QWidget window;
  QLineEdit stock{&window};
  TextBox box{&window};
};

QString State(const QLineEdit& edit) {
  return QStringLiteral("cursor %1, selection %2+%3, %4 characters")
      .arg(edit.cursorPosition())
      .arg(edit.selectionStart())
      .arg(edit.selectionLength())
      .arg(edit.text().size());
}

// Compares text, cursor, selection start and selection length in one go; the message gives the
// numbers of both edits. QVERIFY2 returns from this function only, so after a failure the calling
// test goes on to its next step, with the failure already recorded.
void ExpectAlike(const Pair& pair, const QString& when) {
  const bool same = pair.stock.text() == pair.box.text() &&
                    pair.stock.cursorPosition() == pair.box.cursorPosition() &&
                    pair.stock.selectionStart() == pair.box.selectionStart() &&
                    pair.stock.selectionLength() == pair.box.selectionLength();
  QVERIFY2(same, qPrintable(when + QStringLiteral(": line edit ") +
                            State(pair.stock) + QStringLiteral(", box ") +
                            State(pair.box)));
}

QImage Picture(QWidget& widget) { return widget.grab().toImage(); }

// The handler that DropPopupWarnings replaced, to which it passes on everything it does not drop.
// Null until initTestCase sets it.
QtMessageHandler next_handler = nullptr;

// The offscreen platform cannot raise a popup menu or let it grab the
// keyboard, and says so; the menu works all the same.
void DropPopupWarnings(QtMsgType type, const QMessageLogContext& context,
                       const QString& message) {
  if (type == QtWarningMsg &&
      (message.contains(QLatin1String("does not support raise()")) ||
       message.contains(QLatin1String("does not support grabbing")))) {
    return;
  }
  if (next_handler != nullptr) next_handler(type, context, message);
}

}  // namespace

// Works in two ways. Tests of the box alone put it in a Pair, do the same to both edits and let
// the stock QLineEdit say what is right, so the key rows carry no expected cursor or selection.
// Tests of the window take a ConvertWindow and find its controls by object name. A slot ending in
// _data fills the rows for the slot of the same name, which then runs once for each row.
class LongTextTest : public QObject {
  Q_OBJECT

 public:
  // QTEST_MAIN calls this before it constructs QApplication, so the locale is in place when Qt
  // starts up.
  static void initMain() { UseLocale("C.UTF-8"); }

 private slots:
  void initTestCase() {
    DropSizeHintWarnings();
    next_handler = qInstallMessageHandler(DropPopupWarnings);
  }

  // The whole round through the window: paste, convert, and every
  // character still in Text1.
  void PastedTextIsKeptWhole_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");  // empty: a warning
    const int length = 256 * 1024;
    // "2." and 262142 zeros make 262144 characters whose value is still 2, and 20 * log10(2) is
    // 6.02059991327962.
    QTest::newRow("ratio") << "2." + QString(length - 2, u'0')
                           << "6.02059991327962";
    QString digits;
    // Runs from 1 to 9 over and over: i = 8 gives '9' and i = 9 gives '1' again. The number has
    // 262144 digits before any point, where the largest double has 309, so the conversion can only
    // warn.
    for (int i = 0; i < length; ++i) digits += QChar(u'1' + i % 9);
    QTest::newRow("digits beyond any double") << digits << QString();
  }
  void PastedTextIsKeptWhole() {
    QFETCH(QString, text);
    QFETCH(QString, result);
    ConvertWindow window;
    window.MoveToCentre();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* text1 = window.findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto* text2 = window.findChild<QLineEdit*>(QStringLiteral("Text2"));
    QGuiApplication::clipboard()->setText(text);
    // Reading the clipboard back tells a platform without a working one from a box that loses
    // text; without this the paste below would fail for the wrong reason.
    if (QGuiApplication::clipboard()->text() != text) {
      QSKIP("no clipboard on this platform");
    }
    QCOMPARE(QApplication::focusWidget(), text1);
    QTest::keyClick(window.windowHandle(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(text1->text() == text);

    // In place before the click, since a warning is raised while the click is being handled and is
    // counted right after it.
    WarningCatcher catcher;
    auto* convert1 = window.findChild<QPushButton*>(QStringLiteral("convert1"));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      convert1->geometry().center());
    QCOMPARE(catcher.caught().size(), size_t{result.isEmpty() ? 1u : 0u});
    if (!result.isEmpty()) QCOMPARE(text2->text(), result);
    QCOMPARE(text1->text().size(), text.size());
    QVERIFY(text1->text() == text);
    QVERIFY(static_cast<ConvertView&>(window).Text(tolvane::Box::kText1) ==
            text.toStdString());

    // Focus back in selects it all; typing then replaces it, and undo
    // brings every character back.
    text1->setFocus(Qt::TabFocusReason);
    QCOMPARE(text1->selectedText().size(), text.size());
    // One key takes the text from 262144 characters to one, and undo has to bring it back the
    // other way, which needs the removed text kept in the undo history.
    QTest::keyClick(text1, Qt::Key_7);
    QCOMPARE(text1->text(), QStringLiteral("7"));
    QTest::keyClick(text1, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(text1->text() == text);
  }

  // What the handlers read is what they wrote, also where a character of
  // two UTF-16 units spans a piece of the conversion.
  void HandlersReadTheTextTheyWrote() {
    ConvertWindow window;
    // The 65535 ones fill indexes 0 to 65534, so the pair's high surrogate sits at 65535 and its
    // low one at 65536, one on each side of the 1 << 16 boundary. Cut there and converted apart,
    // neither half would have a UTF-8 form.
    const QString text = QString((1 << 16) - 1, u'1') +
                         QStringLiteral("\U0001D11E增益") + SampleText();
    const std::string utf8 = text.toStdString();
    ConvertView& view = window;
    view.SetText(tolvane::Box::kText2, utf8);
    QVERIFY(view.Text(tolvane::Box::kText2) == utf8);
    QVERIFY(window.findChild<QLineEdit*>(QStringLiteral("Text2"))->text() ==
            text);
  }

  // Each row is a run of keys from a starting place; after every key both
  // hold the same text, cursor and selection.
  void KeysEditAsInALineEdit_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("anchor");  // -1: no selection
    QTest::addColumn<QList<QKeyCombination>>("keys");
    using K = QKeyCombination;
    const K left(Qt::Key_Left), right(Qt::Key_Right);
    const K word_left(Qt::CTRL | Qt::Key_Left),
        word_right(Qt::CTRL | Qt::Key_Right);
    const K select_left(Qt::SHIFT | Qt::Key_Left),
        select_right(Qt::SHIFT | Qt::Key_Right);
    const K select_word(Qt::CTRL | Qt::SHIFT | Qt::Key_Right);
    const K home(Qt::Key_Home), end(Qt::Key_End), back(Qt::Key_Backspace);
    const K del(Qt::Key_Delete), undo(Qt::CTRL | Qt::Key_Z);
    const K redo(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), all(Qt::CTRL | Qt::Key_A);
    const K x(Qt::Key_X), one(Qt::Key_1);
    QTest::newRow("characters, over the pair and the mark")
        << QString() << SampleText() << 20 << -1
        << QList<K>{right, right, right, right, right, left, left, left};
    QTest::newRow("words both ways")
        << QString() << SampleText() << 0 << -1
        << QList<K>{word_right, word_right, word_right, word_right, word_right,
                    word_right, word_right, word_right, word_right, word_right,
                    word_right, word_right, word_right, word_left,  word_left,
                    word_left,  word_left,  word_left,  word_left,  word_left};
    // Plain Left drops the selection from 100 to the end and lands on its left edge, 100. After
    // Shift+Home the selection runs from 0 to 100, and Right lands on its right edge, 100 again.
    QTest::newRow("home and end, selecting")
        << QString() << SampleText() << 100 << -1
        << QList<K>{K(Qt::SHIFT | Qt::Key_End),
                    left,
                    K(Qt::SHIFT | Qt::Key_Home),
                    right,
                    end,
                    home};
    QTest::newRow("a selection grows and shrinks")
        << QString() << SampleText() << 50 << -1
        << QList<K>{select_right, select_right, select_word, select_left,
                    select_left,  select_left,  select_left};
    QTest::newRow("typing, then undo and redo")
        << QString() << SampleText() << 30 << -1
        << QList<K>{x, one, x, undo, redo, undo};
    QTest::newRow("typing, a step away and back, typing, undo")
        << QString() << SampleText() << 30 << -1
        << QList<K>{x, x, left, right, one, undo, undo};
    QTest::newRow("backspace and delete, then undo")
        << QString() << SampleText() << 25 << -1
        << QList<K>{back, back, back, del, del, undo, undo, redo};
    QTest::newRow("word deletions")
        << QString() << SampleText() << 40 << -1
        << QList<K>{K(Qt::CTRL | Qt::Key_Backspace),
                    K(Qt::CTRL | Qt::Key_Delete), undo};
    QTest::newRow("typing over a selection, then undo")
        << QString() << SampleText() << 60 << 10 << QList<K>{x, x, undo, redo};
    QTest::newRow("all replaced by one key, then undo and redo")
        << QString() << SampleText() << 0 << 0
        << QList<K>{all, one, undo, redo, undo};
    // 3 * kLongText sevens form one word, so from the start the next word boundary is more than
    // kLongText characters away.
    const QString word = QString(3 * TextBox::kLongText, u'7') + " 8";
    QTest::newRow("over a word longer than what is looked at")
        << QString() << word << 0 << -1
        << QList<K>{word_right, word_right,  word_left,
                    word_left,  select_word, K(Qt::CTRL | Qt::Key_Delete),
                    undo};
    const K paste(Qt::CTRL | Qt::Key_V);
    // With n for kLongText, the row starts at n characters, not yet long. The two keys make n + 2,
    // undo and redo come back to that, and three backspaces leave n - 1, so the limit is crossed
    // in both directions before the final undos.
    QTest::newRow("typed past the limit and back")
        << QString() << QString(TextBox::kLongText, u'5') << 100 << -1
        << QList<K>{x, one, undo, redo, back, back, back, undo, undo};
    QTest::newRow("a short text pasted long, undone and redone")
        << SampleText() << QStringLiteral("12.5") << 2 << -1
        << QList<K>{paste, undo, redo, x, undo, undo};
    QTest::newRow("a long text pasted over by a short one")
        << QStringLiteral("-3") << SampleText() << 9 << 0
        << QList<K>{paste, undo, paste, back, undo};
    QTest::newRow("at the far end")
        << QString() << SampleText() << -1 << -1
        << QList<K>{back, word_left, select_word, del, end, x, undo};
  }
  void KeysEditAsInALineEdit() {
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, anchor);
    QFETCH(QList<QKeyCombination>, keys);
    if (!clipboard.isEmpty()) {
      QGuiApplication::clipboard()->setText(clipboard);
      if (QGuiApplication::clipboard()->text() != clipboard) {
        QSKIP("no clipboard on this platform");
      }
    }
    Pair pair(text);
    // Makes sure the row tests the kind of box it means to: exactly kLongText characters is still
    // short, one more is long.
    QCOMPARE(pair.box.IsLong(), text.size() > TextBox::kLongText);
    const int size = static_cast<int>(pair.stock.text().size());
    if (start < 0) start = size;
    for (QLineEdit* edit : pair.Both()) {
      if (anchor < 0) {
        edit->setCursorPosition(start);
      } else {
        // The cursor ends at anchor + length, which is start: with anchor 10 and start 60,
        // characters 10 to 59 are selected and the cursor is at 60.
        edit->setSelection(anchor, start - anchor);
      }
    }
    ExpectAlike(pair, QStringLiteral("at the start"));
    for (int i = 0; i < keys.size(); ++i) {
      for (QLineEdit* edit : pair.Both()) {
        QTest::keyClick(edit, keys[i].key(), keys[i].keyboardModifiers());
      }
      ExpectAlike(pair, QStringLiteral("after key %1 (%2)")
                            .arg(i + 1)
                            .arg(QKeySequence(keys[i]).toString()));
    }
  }

  // Scrolled by the same keys, both show the same pixels; a click then
  // lands on the same position, a double click selects the same word.
  void ScrollsDrawsAndHitsAsALineEdit() {
    Pair pair;
    QVERIFY(QTest::qWaitForWindowActive(&pair.window));
    const QList<QKeyCombination> moves = {
        QKeyCombination(Qt::Key_End),
        QKeyCombination(Qt::Key_Left),
        QKeyCombination(Qt::CTRL | Qt::Key_Left),
        QKeyCombination(Qt::CTRL | Qt::Key_Left),
        QKeyCombination(Qt::CTRL | Qt::Key_Left),
        QKeyCombination(Qt::CTRL | Qt::Key_Left),
        QKeyCombination(Qt::CTRL | Qt::Key_Left),
        QKeyCombination(Qt::Key_Backspace),
        QKeyCombination(Qt::Key_Home),
        QKeyCombination(Qt::CTRL | Qt::Key_Right),
        QKeyCombination(Qt::CTRL | Qt::Key_Right),
        QKeyCombination(Qt::CTRL | Qt::Key_Right),
        QKeyCombination(Qt::CTRL | Qt::Key_Right)};
    // Runs once more than there are moves: the first round checks the untouched edits, and the
    // last leaves after its checks, with no move left. 13 moves make 14 rounds.
    for (int i = 0; i <= moves.size(); ++i) {
      const QString when = QStringLiteral("after %1 moves").arg(i);
      QVERIFY2(Picture(pair.stock) == Picture(pair.box), qPrintable(when));
      for (int x : {3, 40, 100, 157}) {
        const QPoint at(x, 12);
        QVERIFY2(pair.stock.cursorPositionAt(at) == pair.box.OffsetAt(at),
                 qPrintable(when + QStringLiteral(", at x %1").arg(x)));
      }
      if (i == moves.size()) break;
      for (QLineEdit* edit : pair.Both()) {
        QTest::keyClick(edit, moves[i].key(), moves[i].keyboardModifiers());
      }
    }
    for (QLineEdit* edit : pair.Both()) {
      QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(60, 12));
    }
    ExpectAlike(pair, QStringLiteral("after a click"));
    // Each seen while it has the focus the clicks gave it: losing it, a
    // line edit drops its selection.
    std::vector<QString> states;
    std::vector<QImage> pictures;
    for (QLineEdit* edit : pair.Both()) {
      QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(60, 12));
      states.push_back(State(*edit));
      pictures.push_back(Picture(*edit));
    }
    // Two edits with no selection would also be alike, so this rules out that the double click did
    // nothing.
    QVERIFY(pair.box.hasSelectedText());
    QCOMPARE(states[1], states[0]);
    QVERIFY(pictures[0] == pictures[1]);
  }

  // An input method's preedit, then its commit, in the middle of the text.
  void InputMethodsComposeAsInALineEdit() {
    Pair pair;
    for (QLineEdit* edit : pair.Both()) {
      edit->setCursorPosition(33);
      QTextCharFormat underline;
      underline.setFontUnderline(true);
      // The four letters are underlined, and the Cursor attribute puts the caret behind the last
      // of them, at 4. Its length of 1 keeps the caret visible; 0 would hide it.
      QInputMethodEvent preedit(
          QStringLiteral("zeng"),
          {{QInputMethodEvent::TextFormat, 0, 4, underline},
           {QInputMethodEvent::Cursor, 4, 1, QVariant()}});
      QApplication::sendEvent(edit, &preedit);
      // An event without a preedit string ends the composition: "zeng" goes, and the commit string
      // takes its place as real text.
      QInputMethodEvent commit;
      commit.setCommitString(QStringLiteral("增"));
      QApplication::sendEvent(edit, &commit);
    }
    ExpectAlike(pair, QStringLiteral("after the commit"));
    // Nothing about the long text is hidden from the input method.
    QVERIFY(pair.box.testAttribute(Qt::WA_InputMethodEnabled));
    QCOMPARE(pair.box.inputMethodQuery(Qt::ImHints),
             pair.stock.inputMethodQuery(Qt::ImHints));
    QVERIFY(pair.box.text().mid(33, 1) == QStringLiteral("增"));
    // The cursor position counts within the surrounding text, so at - 1 is the character left of
    // the cursor even if the box hands over only a part of the text.
    const QVariant around = pair.box.inputMethodQuery(Qt::ImSurroundingText);
    const int at = pair.box.inputMethodQuery(Qt::ImCursorPosition).toInt();
    QCOMPARE(around.toString().mid(at - 1, 1), QStringLiteral("增"));
  }

  // The line edit's own menu, with its entries acting on the whole text.
  void ContextMenuActsOnTheWholeText() {
    Pair pair;
    pair.box.selectAll();
    pair.stock.selectAll();
    // The caller owns a menu made this way. Declared after pair, it is deleted before the edit it
    // was made for.
    const std::unique_ptr<QMenu> reference(
        pair.stock.createStandardContextMenu());
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            pair.box.mapToGlobal(QPoint(10, 10)));
    // The menu must still be open when this call returns, as the next lines look for it among the
    // popups; a handler that waited for the menu to close would hang here.
    QApplication::sendEvent(&pair.box, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    QCOMPARE(menu->actions().size(), reference->actions().size());
    QAction* copy = nullptr;
    for (int i = 0; i < menu->actions().size(); ++i) {
      QAction* action = menu->actions()[i];
      QCOMPARE(action->text(), reference->actions()[i]->text());
      QCOMPARE(action->isEnabled(), reference->actions()[i]->isEnabled());
      if (action->text().startsWith(QLineEdit::tr("&Copy"))) copy = action;
    }
    QVERIFY(copy != nullptr);
    copy->trigger();
    menu->close();
    QVERIFY(QGuiApplication::clipboard()->text() == SampleText());
  }

  // Screen readers get the whole text, under the label's name.
  void AccessibilityReadsTheWholeText() {
    ConvertWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.SetText(tolvane::Box::kText1, SampleText().toStdString());
    auto* text1 = window.findChild<QLineEdit*>(QStringLiteral("Text1"));
    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(text1);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QCOMPARE(accessible->text(QAccessible::Name),
             QStringLiteral("增益 in 倍数"));
    QVERIFY(accessible->text(QAccessible::Value) == SampleText());
    QVERIFY(!accessible->state().passwordEdit);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text != nullptr);
    QCOMPARE(text->characterCount(), static_cast<int>(SampleText().size()));
    QCOMPARE(text->text(0, 4), QStringLiteral("12.5"));
  }
};

}  // namespace tolvane

QTEST_MAIN(tolvane::LongTextTest)
#include "long_text_test.moc"
