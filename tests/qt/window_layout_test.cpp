// The real window against its description: frame, controls, fonts and the
// faces that stand in for the Chinese ones.
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <limits>
#include <memory>

#include "core/gain.h"
#include "ui/form.h"
#include "ui/qt/convert_window.h"
#include "ui/qt/font_stand_ins.h"
#include "window_test_support.h"

namespace tolvane {
namespace {

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

class WindowLayoutTest : public QObject {
  Q_OBJECT

 public:
  // Runs before QApplication exists, so the locale is in place when Qt starts.
  static void initMain() { UseLocale("C.UTF-8"); }

 private slots:
  // Opened as the program opens it: shown first, its controls built after.
  void initTestCase() {
    window_ = ConvertWindow::Open();
    // Exposure is enough here: the tests send no keys or clicks, so the window need not be active.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }
  void cleanupTestCase() { window_.reset(); }

  void FrameIsFixedWithCloseButtonOnly() {
    QCOMPARE(window_->objectName(), QStringLiteral("Convert"));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Tolvane工具"));
    // A QDialog would bring its own handling of Escape and of default buttons.
    QVERIFY(qobject_cast<QDialog*>(window_.get()) == nullptr);
    QVERIFY(window_->isWindow());
    QCOMPARE(window_->size(), QSize(400, 116));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(window_->minimumSize(), QSize(400, 116));
    QCOMPARE(window_->maximumSize(), QSize(400, 116));

    const Qt::WindowFlags flags = window_->windowFlags();
    // Window types share bits: Qt::Dialog contains the Qt::Window bit, so testFlag(Qt::Window)
    // would accept a dialog too. Comparing the masked value does not.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
    // With this hint Qt drops its default decorations, so each title bar element has to be asked
    // for by its own flag.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  }

  // A frame to AT-SPI, as screen readers expect of a main window, named
  // by its caption; the controls are its children.
  void AnnouncedAsAFrame() {
    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(window_.get());
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), QAccessible::Window);
    QCOMPARE(accessible->text(QAccessible::Name),
             QStringLiteral("Tolvane工具"));
    // Three labels, two boxes and three buttons.
    QCOMPARE(accessible->childCount(), 8);
    QAccessibleInterface* text1 = QAccessible::queryAccessibleInterface(
        window_->findChild<QWidget*>(QStringLiteral("Text1")));
    QCOMPARE(text1->parent(), accessible);
  }

  void OpensCentredOnItsScreen() {
    const QRect area = window_->screen()->availableGeometry();
    const QPoint offset = window_->geometry().center() - area.center();
    // Integer centres can be off by a rounding pixel. An offset of (1, 0) passes, while (1, 1) has
    // length 2 and fails.
    QVERIFY2(offset.manhattanLength() <= 1,
             qPrintable(QStringLiteral("off centre by %1, %2")
                            .arg(offset.x())
                            .arg(offset.y())));
  }

  // Set once the window's first frame is out.
  void CarriesTheIcon() {
    // Runs the event loop while it waits, so an icon set after the first frame still arrives; a
    // plain check could come too early.
    QTRY_VERIFY(!window_->windowIcon().isNull());
    const QList<QSize> sizes = window_->windowIcon().availableSizes();
    QVERIFY2(sizes.contains(QSize(32, 32)), "no 32 x 32 picture");
    QVERIFY2(sizes.contains(QSize(256, 256)), "no 256 x 256 picture");
  }

  // The row tag is the object name of the control. Where the face is empty, the points and italic
  // columns are not compared.
  void ControlMatchesDescription_data() {
    QTest::addColumn<QString>("class_name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("face");  // empty: the application's font
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<Qt::FocusPolicy>("focus");

    const QString song = QStringLiteral("宋体");
    const QString lishu = QStringLiteral("隶书");
    // clang-format off
    QTest::newRow("Label1")   << "QLabel"      << QRect(16, 16, 129, 25)  << "增益 in 倍数"     << lishu << 15 << false << Qt::NoFocus;
    QTest::newRow("Text1")    << "QLineEdit"   << QRect(144, 16, 161, 25) << ""                 << song  << 12 << false << Qt::StrongFocus;
    QTest::newRow("convert1") << "QPushButton" << QRect(312, 16, 73, 25)  << "转换"             << ""    << 0  << false << Qt::StrongFocus;
    QTest::newRow("Label2")   << "QLabel"      << QRect(16, 48, 121, 17)  << "增益 in dB"       << lishu << 15 << false << Qt::NoFocus;
    QTest::newRow("Text2")    << "QLineEdit"   << QRect(144, 48, 161, 25) << ""                 << song  << 12 << false << Qt::StrongFocus;
    QTest::newRow("convert2") << "QPushButton" << QRect(312, 48, 73, 25)  << "转换"             << ""    << 0  << false << Qt::StrongFocus;
    QTest::newRow("clear")    << "QPushButton" << QRect(312, 80, 73, 25)  << "清除"             << ""    << 0  << false << Qt::StrongFocus;
    QTest::newRow("Label3")   << "QLabel"      << QRect(128, 88, 177, 17) << "dB = 20·lg(倍数)" << lishu << 12 << true  << Qt::NoFocus;
    // clang-format on
  }

  void ControlMatchesDescription() {
    QFETCH(QString, class_name);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(QString, face);
    QFETCH(int, points);
    QFETCH(bool, italic);
    QFETCH(Qt::FocusPolicy, focus);

    QWidget* control = Control(QTest::currentDataTag());
    QVERIFY(control != nullptr);
    // className() gives the class of the object itself, so a subclass with its own Q_OBJECT would
    // fail here, unlike with inherits().
    QCOMPARE(control->metaObject()->className(), class_name);
    QCOMPARE(control->parentWidget(), window_.get());
    QCOMPARE(control->geometry(), place);
    QCOMPARE(control->focusPolicy(), focus);
    // isVisible() also needs the parent to be shown, so this depends on the window having been
    // opened.
    QVERIFY(control->isVisible());
    QVERIFY(control->isEnabled());

    const QString shown = ShownText(control);
    QCOMPARE(shown, text);
    QVERIFY2(!shown.contains(u'&'), "a text carries an access key");

    if (face.isEmpty()) {
      // Qt sets WA_SetFont when a widget is given a font by setFont(), so this tells an inherited
      // font from one set to the same value.
      QVERIFY2(!control->testAttribute(Qt::WA_SetFont),
               "has a font of its own");
      QCOMPARE(control->font(), QApplication::font(control));
    } else {
      const QFont font = control->font();
      // The face asked for, or its stand-in where the face is missing.
      const QString stand_in = InstalledStandIn(face);
      QCOMPARE(font.family(),
               QFontDatabase::hasFamily(face) || stand_in.isEmpty() ? face
                                                                    : stand_in);
      // pointSize() is -1 for a font sized in pixels, so this also proves that the size was given
      // in points.
      QCOMPARE(font.pointSize(), points);
      QCOMPARE(font.weight(), QFont::Normal);
      QCOMPARE(font.italic(), italic);
      QVERIFY(!font.bold() && !font.underline() && !font.strikeOut());
    }
  }

  void Text1IsDrawnOverTheEdgeOfLabel1() {
    // Label1 covers x from 16 to 144 and Text1 starts at 144, so they share one column. childAt()
    // returns the topmost widget: at 144 that must be the box, at 143 just the label is there.
    QCOMPARE(window_->childAt(144, 20), Control("Text1"));
    QCOMPARE(window_->childAt(143, 20), Control("Label1"));
  }

  void LabelsAreBareAndTransparent_data() { ControlNames("QLabel"); }
  void LabelsAreBareAndTransparent() {
    auto* label = qobject_cast<QLabel*>(Control(QTest::currentDataTag()));
    QVERIFY(label != nullptr);
    QVERIFY(!label->autoFillBackground());
    QCOMPARE(label->frameShape(), QFrame::NoFrame);
    // The default, Qt::AutoText, would guess from the text whether it is rich text.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(!label->wordWrap());
  }

  void BoxesTakeAnyLengthAndAreNamedByTheirLabel_data() {
    QTest::addColumn<QString>("label");
    QTest::newRow("Text1") << "增益 in 倍数";
    QTest::newRow("Text2") << "增益 in dB";
  }
  void BoxesTakeAnyLengthAndAreNamedByTheirLabel() {
    QFETCH(QString, label);
    auto* box = qobject_cast<QLineEdit*>(Control(QTest::currentDataTag()));
    QVERIFY(box != nullptr);
    // QLineEdit stops at 32767 characters unless told otherwise, so the limit must have been
    // raised.
    QCOMPARE(box->maxLength(), std::numeric_limits<int>::max());
    // The mask drops the vertical bits, which are not under test.
    QCOMPARE(box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(box->echoMode(), QLineEdit::Normal);
    QVERIFY(box->inputMask().isEmpty());
    QVERIFY(!box->isReadOnly());
    // Holds as long as no test that runs earlier puts text into a box.
    QVERIFY(box->text().isEmpty());

    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(box);
    QVERIFY(accessible != nullptr);
    // A box has no caption of its own, so a screen reader needs the label's text as its name.
    QCOMPARE(accessible->text(QAccessible::Name), label);
  }

  // Both convert buttons show the same text, so their accessible descriptions have to tell them
  // apart. The clear button's text is unique and its description stays empty.
  void ButtonsAreNeitherDefaultNorAlike_data() {
    QTest::addColumn<QString>("description");
    QTest::newRow("convert1") << "把增益倍数转换为dB数";
    QTest::newRow("convert2") << "把dB数转换为增益倍数";
    QTest::newRow("clear") << "";
  }
  void ButtonsAreNeitherDefaultNorAlike() {
    QFETCH(QString, description);
    auto* button = qobject_cast<QPushButton*>(Control(QTest::currentDataTag()));
    QVERIFY(button != nullptr);
    // An auto-default button can become the one that Enter presses in a dialog.
    QVERIFY(!button->autoDefault());
    QVERIFY(!button->isDefault());
    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(button);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->text(QAccessible::Name), button->text());
    QCOMPARE(accessible->text(QAccessible::Description), description);
  }

  void StandInFaceIsUsed_data() {
    QTest::addColumn<QString>("face");
    for (const FontStandIn& stand_in : FontStandIns()) {
      // One row for each control that asks for a replaced face; a face that no control uses adds
      // none.
      for (const QString& name : ControlsWithFace(Utf8(stand_in.face))) {
        QTest::newRow(qPrintable(name)) << Utf8(stand_in.face);
      }
    }
  }
  void StandInFaceIsUsed() {
    QFETCH(QString, face);
    // With the real face present no substitution takes place, so there is nothing to test.
    if (QFontDatabase::hasFamily(face)) QSKIP("the face itself is installed");
    const QString expected = InstalledStandIn(face);
    if (expected.isEmpty()) QSKIP("no stand-in face is installed");
    // QFontInfo reports the font that was really matched, whereas font().family() merely repeats
    // the name requested.
    QCOMPARE(QFontInfo(Control(QTest::currentDataTag())->font()).family(),
             expected);
  }

  // Every character is drawn from a real glyph: by the face in use alone
  // where a control names its face, by the application font and its
  // fallbacks elsewhere.
  void NoCharacterIsMissing_data() {
    // An empty control name marks a text that belongs to no control, here a warning message.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    for (QWidget* control : Controls()) {
      QString text = ShownText(control);
      // The boxes start empty; what they show is numbers.
      if (qobject_cast<QLineEdit*>(control)) text = "0123456789.,-+E";
      QTest::newRow(qPrintable(control->objectName()))
          << control->objectName() << text;
    }
    for (GainWarning warning :
         {GainWarning::RatioMissing, GainWarning::RatioZero,
          GainWarning::DecibelsMissing, GainWarning::DecibelsTooHigh,
          GainWarning::RatioNegative, GainWarning::NumberOutOfRange,
          GainWarning::DecibelsTooLow}) {
      // The number keeps the tags distinct and shows which warning failed.
      QTest::addRow("warning %d", static_cast<int>(warning))
          << QString() << Utf8(MessageText(warning));
    }
  }
  void NoCharacterIsMissing() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFont font = QApplication::font();
    // The empty name is tested first, since Control() could return null for it and the call would
    // then crash.
    if (!control.isEmpty() && Control(control)->testAttribute(Qt::WA_SetFont)) {
      font = Control(control)->font();
      // Pins the font to the family really in use. Without this and NoFontMerging, a glyph
      // borrowed from another font could hide a gap in the face.
      font.setFamily(QFontInfo(font).family());
      font.setStyleStrategy(QFont::NoFontMerging);
    }
    const QFontMetrics metrics(font);
    // Goes by whole code points, so a character stored as a surrogate pair is looked up once, not
    // as two halves. The failure text pads the code to four hex digits: a plus sign reads U+002b.
    for (char32_t c : text.toUcs4()) {
      QVERIFY2(metrics.inFontUcs4(c),
               qPrintable(QStringLiteral("U+%1 is missing from %2")
                              .arg(static_cast<uint>(c), 4, 16, QChar(u'0'))
                              .arg(QFontInfo(font).family())));
    }
  }

  // The ink of each label's text, drawn as the label draws it but unclipped,
  // stays inside the label.
  void LabelTextFits_data() { ControlNames("QLabel"); }
  void LabelTextFits() {
    auto* label = qobject_cast<QLabel*>(Control(QTest::currentDataTag()));
    QVERIFY(label != nullptr);
    const QRect ink = InkRect(label);
    // Logged before the check, so the measurements can be read from passing runs as well.
    qInfo("%s: ink %dx%d at %d,%d in %dx%d", QTest::currentDataTag(),
          ink.width(), ink.height(), ink.x(), ink.y(), label->width(),
          label->height());
    if (label->objectName() == QLatin1String("Label2")) {
      // Must come before the check it covers. If the ink of Label2 ever fits, the check counts as
      // an unexpected pass and fails the run, so this has to go when the layout or face changes
      // that much.
      QEXPECT_FAIL("Label2", "a 15-point face in a row 17 pixels high", Abort);
    }
    QVERIFY(label->rect().contains(ink));
  }

 private:
  // Looks at direct children alone, so objects inside a control cannot match. Returns null for an
  // unknown name.
  QWidget* Control(const QString& name) const {
    return window_->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
  }

  QList<QWidget*> Controls() const {
    return window_->findChildren<QWidget*>(QString(),
                                           Qt::FindDirectChildrenOnly);
  }

  // Reads the form's description, not the window, and matches the face by its exact name.
  static QStringList ControlsWithFace(const QString& face) {
    QStringList names;
    for (const form::Control& control : form::kControls) {
      if (Utf8(control.font.face) == face) names << Utf8(control.name);
    }
    return names;
  }

  // The first stand-in for `face` that is installed; empty where none is.
  static QString InstalledStandIn(const QString& face) {
    for (const FontStandIn& stand_in : FontStandIns()) {
      if (Utf8(stand_in.face) != face) continue;
      // The order of the substitutes is their priority: the first one installed wins.
      for (const QString& substitute : stand_in.substitutes) {
        if (QFontDatabase::hasFamily(substitute)) return substitute;
      }
    }
    return QString();
  }

  // Adds a row for each control of the class or of a class derived from it. The column carries no
  // data, but QTest refuses rows in a table without columns.
  void ControlNames(const char* class_name) const {
    QTest::addColumn<int>("unused");
    for (QWidget* control : Controls()) {
      if (control->inherits(class_name)) {
        QTest::newRow(qPrintable(control->objectName())) << 0;
      }
    }
  }

  static QString ShownText(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* box = qobject_cast<QLineEdit*>(control)) return box->text();
    if (auto* button = qobject_cast<QPushButton*>(control)) {
      return button->text();
    }
    // Reached for a widget that is none of the three kinds.
    return QString();
  }

  // Draws the text on a larger canvas and returns the bounds of its dark pixels in label
  // coordinates. A label of 121x17 gets an image of 161x57; ink found at image row 18 becomes y =
  // -2, which is above the label.
  static QRect InkRect(const QLabel* label) {
    const int margin = 20;
    QImage image(label->size() + QSize(2 * margin, 2 * margin),
                 QImage::Format_RGB32);
    // A new QImage holds undefined pixels, which could otherwise count as ink.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(label->font());
    painter.setPen(Qt::black);
    // The translation puts the label's origin at (20, 20), leaving room for overflow on all four
    // sides.
    painter.drawText(label->contentsRect().translated(margin, margin),
                     static_cast<int>(label->alignment()) | Qt::TextDontClip,
                     label->text());
    painter.end();
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        // Faint edges from smoothing do not count: a grey of 230 is skipped, one of 200 is ink.
        if (qGray(image.pixel(x, y)) < 224) {
          ink |= QRect(x - margin, y - margin, 1, 1);
        }
      }
    }
    // With no ink this is a null rectangle, which QRect::contains() rejects, so a blank label
    // fails LabelTextFits.
    return ink;
  }

  std::unique_ptr<ConvertWindow> window_;
};

}  // namespace tolvane

QTEST_MAIN(tolvane::WindowLayoutTest)
#include "window_layout_test.moc"
