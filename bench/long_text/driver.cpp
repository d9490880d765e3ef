// Drives the real program with a long text on an X display: pastes it into
// Text1 from another process's clipboard, types a key and Backspace at its
// end, clicks convert1, and prints the time of each step until the window has
// painted its answer, the processor time while it sits idle, the peak
// resident memory, and the core's own time for the same text.
//
//   tolvane_long_text_driver own-clipboard BYTES KIND   holds the clipboard
//   tolvane_long_text_driver measure BYTES KIND         runs the program
//
// KIND is "digits" (a run of digits: too large a number, so a warning) or
// "ratio" (2. and zeros: a result).
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/gain.h"
#include "ui/convert_view.h"
#include "ui/front_end.h"

namespace {

enum class Mode { kNone, kOwnClipboard, kMeasure };

Mode mode = Mode::kNone;
qsizetype text_bytes = 0;
std::string text_kind;

std::string MakeText() {
  std::string text;
  text.reserve(static_cast<size_t>(text_bytes));
  if (text_kind == "ratio") {
    text = "2.";
    text.resize(static_cast<size_t>(std::max<qsizetype>(text_bytes, 2)), '0');
  } else {
    for (qsizetype i = 0; i < text_bytes; ++i) {
      text.push_back(static_cast<char>('1' + i % 9));
    }
  }
  return text;
}

long StatusKib(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(key)) {
      return line.mid(static_cast<qsizetype>(std::string_view(key).size()))
          .trimmed()
          .split(' ')
          .front()
          .toLong();
    }
  }
  return -1;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) /
             1e6;
}

// Runs the event loop until `done` holds or `timeout_ms` has passed.
bool WaitFor(const std::function<bool()>& done, int timeout_ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeout_ms) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
  return true;
}

// Runs the event loop, and nothing else, for `ms` milliseconds.
void Idle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "tolvane_long_text_driver: %s\n", what);
  std::fflush(stderr);
  std::_Exit(2);
}

// Notes when a window has finished painting: a paint runs in the delivery of
// its expose or update request, and a zero timer fires after that delivery.
class PaintProbe : public QObject {
 public:
  qint64 last_paint_ms = -1;  // on `clock`
  QElapsedTimer clock;

  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool window =
        watched->isWindowType() ||
        (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow());
    if (window && (event->type() == QEvent::UpdateRequest ||
                   event->type() == QEvent::Expose)) {
      QTimer::singleShot(0, this, [this] {
        last_paint_ms = clock.elapsed();
        if (on_paint) on_paint();
      });
    }
    return false;
  }

  std::function<void()> on_paint;
};

PaintProbe* probe = nullptr;

tolvane::ConvertView* FindView(QWidget** window) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    QList<QWidget*> candidates = top->findChildren<QWidget*>();
    candidates.prepend(top);
    for (QWidget* widget : candidates) {
      if (auto* view = dynamic_cast<tolvane::ConvertView*>(widget)) {
        *window = top;
        return view;
      }
    }
  }
  return nullptr;
}

// Waits for the next paint to finish after `since_ms`, and gives its time.
qint64 NextPaintAfter(qint64 since_ms) {
  if (!WaitFor([since_ms] { return probe->last_paint_ms >= since_ms; },
               600'000)) {
    Fail("the window did not paint within ten minutes");
  }
  return probe->last_paint_ms;
}

double IdleCpuPercent(int ms) {
  Idle(300);  // let the last step's paints and timers end
  const double before = CpuSeconds();
  QElapsedTimer clock;
  clock.start();
  Idle(ms);
  return 100 * (CpuSeconds() - before) /
         (static_cast<double>(clock.elapsed()) / 1000);
}

void Measure() {
  QWidget* window = nullptr;
  tolvane::ConvertView* view = nullptr;
  if (!WaitFor([&] { return (view = FindView(&window)) != nullptr; }, 30'000)) {
    Fail("no window Convert");
  }
  if (!QTest::qWaitForWindowActive(window, 30'000)) Fail("window not active");
  auto* text1 = window->findChild<QLineEdit*>(QStringLiteral("Text1"));
  auto* convert1 = window->findChild<QPushButton*>(QStringLiteral("convert1"));
  if (text1 == nullptr || convert1 == nullptr) Fail("no Text1 or convert1");
  if (!WaitFor([text1] { return text1->hasFocus(); }, 10'000)) {
    Fail("Text1 has no focus");
  }
  Idle(500);
  const double idle_empty = IdleCpuPercent(2000);

  // Paste: from the key press until the box has painted the text.
  const qint64 paste_start = probe->clock.elapsed();
  QTest::keyClick(window->windowHandle(), Qt::Key_V, Qt::ControlModifier);
  const qint64 paste_ms = NextPaintAfter(probe->clock.elapsed()) - paste_start;
  const double idle_full = IdleCpuPercent(3000);

  // A keystroke at the end of the text, where the paste left the caret, and
  // Backspace, which takes it away again: each until the box has painted.
  const auto key_ms = [window](Qt::Key key) {
    const qint64 start = probe->clock.elapsed();
    QTest::keyClick(window->windowHandle(), key);
    return NextPaintAfter(probe->clock.elapsed()) - start;
  };
  const qint64 type_ms = key_ms(Qt::Key_0);
  const qint64 backspace_ms = key_ms(Qt::Key_Backspace);

  // Convert: from the click until the result is painted or the warning shows.
  qint64 warning_ms = -1;
  probe->on_paint = [&warning_ms] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || warning_ms >= 0) return;
    warning_ms = probe->last_paint_ms;
    QTimer::singleShot(0, box,
                       [box] { box->button(QMessageBox::Ok)->click(); });
  };
  const qint64 convert_start = probe->clock.elapsed();
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                    convert1->mapTo(window, convert1->rect().center()));
  const qint64 convert_end =
      warning_ms >= 0 ? warning_ms : NextPaintAfter(probe->clock.elapsed());
  probe->on_paint = nullptr;
  const qint64 convert_ms = convert_end - convert_start;
  const long peak_kib = StatusKib("VmHWM:");

  // Nothing may be lost: the box still holds every character.
  const std::string text = MakeText();
  if (view->Text(tolvane::Box::kText1) != text) Fail("Text1 lost characters");

  std::vector<double> core_ms;
  const std::string separator = view->DecimalSeparator();
  for (int i = 0; i < 5; ++i) {
    QElapsedTimer clock;
    clock.start();
    const tolvane::ConversionOutcome outcome =
        tolvane::RatioToDecibels(text, separator);
    core_ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    if (std::holds_alternative<std::string>(outcome) != (warning_ms < 0)) {
      Fail("the window and the core disagree");
    }
  }
  std::sort(core_ms.begin(), core_ms.end());

  std::printf(
      "bytes=%lld paste_ms=%lld type_ms=%lld backspace_ms=%lld "
      "convert_ms=%lld outcome=%s peak_kib=%ld idle_empty_pct=%.1f "
      "idle_pct=%.1f core_ms=%.3f\n",
      static_cast<long long>(text_bytes), static_cast<long long>(paste_ms),
      static_cast<long long>(type_ms), static_cast<long long>(backspace_ms),
      static_cast<long long>(convert_ms),
      warning_ms >= 0 ? "warning" : "result", peak_kib, idle_empty, idle_full,
      core_ms[core_ms.size() / 2]);
  std::fflush(stdout);
  QCoreApplication::exit(0);
}

void InstallProbe() {
  if (mode != Mode::kMeasure) return;
  probe = new PaintProbe;
  probe->clock.start();
  qApp->installEventFilter(probe);
  QTimer::singleShot(0, [] { Measure(); });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s own-clipboard|measure BYTES KIND\n",
                 argv[0]);
    return 2;
  }
  const std::string_view command = argv[1];
  text_bytes = std::strtoll(argv[2], nullptr, 10);
  text_kind = argv[3];
  int qt_argc = 1;
  if (command == "measure") {
    mode = Mode::kMeasure;
    return tolvane::RunFrontEnd(qt_argc, argv);
  }
  if (command != "own-clipboard") return 2;
  mode = Mode::kOwnClipboard;
  QGuiApplication app(qt_argc, argv);
  const std::string text = MakeText();
  QGuiApplication::clipboard()->setText(
      QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  std::printf("ready\n");
  std::fflush(stdout);
  return QGuiApplication::exec();
}
