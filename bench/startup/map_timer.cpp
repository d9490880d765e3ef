// Starts a program on the X display and reports how long it took, from just
// before exec:
//   - mapped: until its first top-level window was viewable (inside a mapped
//     frame where a window manager reparents it);
//   - settled: until that window's contents stopped changing, that is the
//     last drawing into it (seen with the X DAMAGE extension) before a quiet
//     spell of kQuietMs; a caret blinks far more slowly than that;
// and the program's peak resident memory SETTLE_MS after it settled.
//   map_timer SETTLE_MS PROGRAM [ARGUMENTS...]
// Prints: map_ms=12.3 settled_ms=20.1 hwm_kib=45678
// (settled_ms=-1 where nothing was drawn within a few seconds.)
// It waits on X events rather than polling, so that it costs the measured
// program nothing while it starts.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

namespace {

constexpr double kQuietMs = 100;
constexpr double kMapTimeoutMs = 20000;
constexpr double kDrawTimeoutMs = 5000;

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

long PeakResidentKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

bool Viewable(Display* display, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Waits up to `timeout_ms` for the next X event; false when none came.
bool NextEvent(Display* display, XEvent* event, double timeout_ms) {
  const double until = NowMs() + timeout_ms;
  while (XPending(display) == 0) {
    const double left = until - NowMs();
    if (left <= 0) return false;
    pollfd waiting{ConnectionNumber(display), POLLIN, 0};
    poll(&waiting, 1, static_cast<int>(left) + 1);
  }
  XNextEvent(display, event);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s SETTLE_MS PROGRAM [ARGUMENTS...]\n",
                 argv[0]);
    return 2;
  }
  const int settle_ms = std::atoi(argv[1]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "map_timer: cannot open the display\n");
    return 1;
  }
  int damage_event = 0;
  int damage_error = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
    std::fprintf(stderr, "map_timer: the X server lacks DAMAGE\n");
    return 1;
  }
  // Windows may vanish between an event and the look at them.
  XSetErrorHandler(IgnoreXErrors);
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const double start = NowMs();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    std::perror("map_timer: exec");
    _exit(127);
  }

  // Top-levels the program created. Each is watched for drawing from its
  // creation on, before it can draw anything.
  std::set<Window> candidates;
  Window shown = 0;
  while (shown == 0 && NowMs() - start < kMapTimeoutMs) {
    XEvent event;
    if (!NextEvent(display, &event, 100)) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) break;
      continue;
    }
    if (event.type == CreateNotify && event.xcreatewindow.parent == root &&
        !event.xcreatewindow.override_redirect) {
      const Window window = event.xcreatewindow.window;
      candidates.insert(window);
      XSelectInput(display, window, StructureNotifyMask);
      XDamageCreate(display, window, XDamageReportRawRectangles);
      if (Viewable(display, window)) shown = window;
    } else if (event.type == MapNotify) {
      for (Window window : candidates) {
        if (Viewable(display, window)) {
          shown = window;
          break;
        }
      }
    }
  }
  if (shown == 0) {
    std::fprintf(stderr, "map_timer: %s mapped no window\n", argv[2]);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return 1;
  }
  const double mapped = NowMs();

  // Drawing into the shown window until it has been quiet for a while.
  double drawn = -1;  // the last drawing so far
  const double draw_deadline = mapped + kDrawTimeoutMs;
  for (;;) {
    const double wait =
        drawn < 0 ? draw_deadline - NowMs() : drawn + kQuietMs - NowMs();
    XEvent event;
    if (wait <= 0 || !NextEvent(display, &event, wait)) break;
    if (event.type == damage_event + XDamageNotify &&
        reinterpret_cast<XDamageNotifyEvent*>(&event)->drawable == shown) {
      drawn = NowMs();
    }
  }

  usleep(static_cast<useconds_t>(settle_ms) * 1000);
  const long peak = PeakResidentKib(pid);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::printf("map_ms=%.1f settled_ms=%.1f hwm_kib=%ld\n", mapped - start,
              drawn < 0 ? -1.0 : drawn - start, peak);
  XCloseDisplay(display);
  return 0;
}
