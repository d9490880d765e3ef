// Starts a program on the X display and reports how long it took, from just
// before exec, until its first top-level window was viewable (mapped, inside
// a mapped frame where a window manager reparents it), and the program's peak
// resident memory once it has settled.
//   map_timer SETTLE_MS PROGRAM [ARGUMENTS...]
// Prints: map_ms=12.3 hwm_kib=45678
// It waits on X events rather than polling, so that it costs the measured
// program nothing while it starts.
#include <X11/Xlib.h>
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

  std::set<Window> candidates;  // top-levels the program created
  double mapped = -1;
  const int fd = ConnectionNumber(display);
  while (mapped < 0 && NowMs() - start < 20000) {
    if (XPending(display) == 0) {
      pollfd waiting{fd, POLLIN, 0};
      poll(&waiting, 1, 100);
      if (waitpid(pid, nullptr, WNOHANG) == pid) break;
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == CreateNotify && event.xcreatewindow.parent == root &&
        !event.xcreatewindow.override_redirect) {
      const Window window = event.xcreatewindow.window;
      candidates.insert(window);
      XSelectInput(display, window, StructureNotifyMask);
      if (Viewable(display, window)) mapped = NowMs();
    } else if (event.type == MapNotify) {
      for (Window window : candidates) {
        if (Viewable(display, window)) {
          mapped = NowMs();
          break;
        }
      }
    }
  }
  if (mapped < 0) {
    std::fprintf(stderr, "map_timer: %s mapped no window\n", argv[2]);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return 1;
  }

  usleep(static_cast<useconds_t>(settle_ms) * 1000);
  const long peak = PeakResidentKib(pid);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::printf("map_ms=%.1f hwm_kib=%ld\n", mapped - start, peak);
  XCloseDisplay(display);
  return 0;
}
