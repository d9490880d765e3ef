// Qt's own strings in the window read Chinese whatever the user's language
// (the test runs under LANG=C and under LANG=zh_CN.UTF-8), and the window
// still works where the translation is missing.
#include "ui/qt/qt_translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ui/qt/convert_window.h"
#include "window_test_support.h"

namespace tolvane {
namespace {

// Menu entries carry their access key and shortcut: "复制(&C)\tCtrl+C".
QString Bare(QString text) {
  text = text.section(u'\t', 0, 0);
  text.remove(QRegularExpression(QStringLiteral("\\(&.\\)$")));
  text.remove(u'&');
  return text;
}

}  // namespace

class QtTranslationTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { DropSizeHintWarnings(); }

  void init() { QVERIFY(window_.Open()); }
  void cleanup() { window_.Close(); }

  // Runs first, before any translation is installed.
  void MissingTranslationLeavesQtInEnglish() {
    const QTemporaryDir empty;
    QVERIFY(!InstallQtTranslation(empty.path()));
    QCOMPARE(WarningButtons(), QStringList{QStringLiteral("OK")});
  }

  void WarningButtonReadsQueDing() {
    QVERIFY2(InstallQtTranslation(),
             qPrintable("no qtbase_zh_CN.qm in " + QtTranslationsFolder()));
    QCOMPARE(WarningButtons(), QStringList{QStringLiteral("确定")});
  }

  void ContextMenuOfText1IsChinese() {
    const QString text = QStringLiteral("2");
    QLineEdit* text1 = window_.Box(QStringLiteral("Text1"));
    text1->setText(text);
    window_.Widget(QStringLiteral("clear"))->setFocus();
    // The click brings the focus, which selects the whole text.
    QTest::mouseClick(window_->windowHandle(), Qt::RightButton, {},
                      text1->geometry().center());
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(
                     QApplication::activePopupWidget())) != nullptr);
    QStringList entries;
    QAction* copy = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      entries << Bare(action->text());
      if (entries.back() == QStringLiteral("复制")) copy = action;
    }
    QCOMPARE(entries, (QStringList{"撤消", "重做", "剪切", "复制", "粘贴",
                                   "删除", "全选"}));
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    copy->trigger();
    menu->close();
    QVERIFY2(clipboard->text() == text, "复制 did not copy the whole text");
  }

 private:
  // The captions of the buttons of the warning that convert1 raises with
  // Text1 empty.
  QStringList WarningButtons() {
    window_.Box(QStringLiteral("Text1"))->clear();
    QStringList captions;
    WarningCatcher catcher([&captions](QWidget* box) {
      for (const QAbstractButton* button :
           qobject_cast<QMessageBox*>(box)->buttons()) {
        captions << button->text();
      }
    });
    window_.Click(QStringLiteral("convert1"));
    return catcher.caught().size() == 1 ? captions : QStringList();
  }

  ShownWindow window_;
};

}  // namespace tolvane

// The locale comes from the test's environment: it runs under each.
QTEST_MAIN(tolvane::QtTranslationTest)
#include "qt_translation_test.moc"
