// Start-up benchmark: runs programs on a private Xvfb server, learns from the server when each
// one's window is mapped, closes it with an Escape key press, and reports start-to-window,
// start-to-exit and peak memory as medians. Then checks that an idle window uses no processor time.
//
//   startup_bench [--runs N] [--target RATIO] [--display] [PROGRAM FLOOR_PROGRAM]
// Without programs it measures the program and the floor of its own build tree. --display uses the
// X server in DISPLAY instead of one of its own (the run under Wine starts Wine's on it first);
// --target is the start-to-window ratio to the floor that the report holds the program to.

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The X server to stop should the benchmark give up.
pid_t xvfbPid = -1;

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "startup_bench: %s\n", message.c_str());
    if (xvfbPid > 0)
        kill(xvfbPid, SIGTERM);
    std::exit(1);
}

// An X server of our own, so that the figures do not depend on the desktop's.
class Xvfb
{
public:
    Xvfb()
    {
        int fds[2];
        if (pipe(fds) != 0)
            fail("pipe");
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            // Without -noreset the server resets after each program, and a program that starts
            // meanwhile may be dropped.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0",
                   "1024x768x24", "-nolisten", "tcp", "-auth", "/dev/null",
                   static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        xvfbPid = m_pid;
        // The number may come in more than one write; the pipe stays open while the server runs,
        // since a write into a closed pipe would kill it.
        m_numberPipe = fds[0];
        std::string number;
        pollfd ready {m_numberPipe, POLLIN, 0};
        char c = 0;
        while (number.empty() || number.back() != '\n') {
            if (poll(&ready, 1, 15000) != 1 || read(m_numberPipe, &c, 1) != 1)
                fail("Xvfb did not start");
            number += c;
        }
        m_display = ":" + std::to_string(std::atoi(number.c_str()));
    }
    ~Xvfb()
    {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        close(m_numberPipe);
    }
    Xvfb(const Xvfb &) = delete;
    Xvfb &operator=(const Xvfb &) = delete;

    const std::string &display() const { return m_display; }

private:
    pid_t m_pid = -1;
    int m_numberPipe = -1;
    std::string m_display;
};

// A window that is being closed, or that Wine has not yet shown again, cannot take the focus; the
// benchmark goes on and sends Escape again.
int ignoreFocusErrors(Display *display, XErrorEvent *error)
{
    if (error->request_code == X_SetInputFocus)
        return 0;
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof text);
    fail(std::string("X error: ") + text);
}

struct Run
{
    double toWindow = 0;
    double toExit = 0;
    long peakKiB = 0;
    int escapes = 0;
};

class Bench
{
public:
    explicit Bench(Display *display) : m_display(display)
    {
        XSetErrorHandler(ignoreFocusErrors);
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        XSync(m_display, False);
        m_escape = XKeysymToKeycode(m_display, XK_Escape);
    }

    pid_t start(const std::string &program)
    {
        drainEvents();
        m_started = Clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        if (pid < 0)
            fail("fork");
        return pid;
    }

    // Blocks on the X connection until a top-level window is mapped; no polling in steps.
    std::optional<Window> waitForWindow(int timeoutMs)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == MapNotify && !event.xmap.override_redirect) {
                    m_mapped = Clock::now();
                    return event.xmap.window;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline
                                                                                    - Clock::now());
            pollfd connection {ConnectionNumber(m_display), POLLIN, 0};
            if (left.count() <= 0 || poll(&connection, 1, static_cast<int>(left.count())) == 0)
                return std::nullopt;
        }
    }

    void pressEscape(Window window)
    {
        // No window manager gives the new window the focus.
        XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
        XTestFakeKeyEvent(m_display, m_escape, True, CurrentTime);
        XTestFakeKeyEvent(m_display, m_escape, False, CurrentTime);
        XFlush(m_display);
    }

    // Waits on a process descriptor for the exit, resending Escape should the window have missed
    // it: under Wine the first one comes before Wine has made the window the active one.
    Run finish(pid_t pid, Window window)
    {
        Run run;
        run.toWindow = millisecondsBetween(m_started, m_mapped);
        const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        if (pidfd < 0)
            fail("pidfd_open");
        pollfd exited {pidfd, POLLIN, 0};
        for (run.escapes = 1; run.escapes <= 5; ++run.escapes) {
            pressEscape(window);
            if (poll(&exited, 1, 500) == 1)
                break;
        }
        const auto ended = Clock::now();
        close(pidfd);
        if (run.escapes > 5)
            kill(pid, SIGKILL);
        int status = 0;
        rusage usage {};
        wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            fail("the program did not exit with status 0");
        run.toExit = millisecondsBetween(m_started, ended);
        run.peakKiB = usage.ru_maxrss;
        return run;
    }

    Run measure(const std::string &program)
    {
        const pid_t pid = start(program);
        const auto window = waitForWindow(20000);
        if (!window) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            fail("no window from " + program);
        }
        return finish(pid, *window);
    }

private:
    void drainEvents()
    {
        XSync(m_display, False);
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
        }
    }

    Display *m_display;
    KeyCode m_escape = 0;
    Clock::time_point m_started;
    Clock::time_point m_mapped;
};

struct ProcessCounters
{
    double cpuMs = 0;
    long voluntarySwitches = 0;
};

ProcessCounters readCounters(pid_t pid)
{
    ProcessCounters counters;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which may hold spaces, start at the last ')'.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            utime = std::stoull(field);
        if (index == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    counters.cpuMs = 1000.0 * double(utime + stime) / double(sysconf(_SC_CLK_TCK));
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            counters.voluntarySwitches = std::stol(line.substr(24));
    }
    return counters;
}

template<typename T> T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Summary
{
    double toWindow;
    double toExit;
    double peakMiB;
    double toWindowMin;
    double toWindowMax;
    int retries;
};

Summary summarise(const std::vector<Run> &runs)
{
    std::vector<double> toWindow, toExit, peak;
    int retries = 0;
    for (const Run &run : runs) {
        toWindow.push_back(run.toWindow);
        toExit.push_back(run.toExit);
        peak.push_back(double(run.peakKiB) / 1024.0);
        retries += run.escapes - 1;
    }
    return {median(toWindow),
            median(toExit),
            median(peak),
            *std::min_element(toWindow.begin(), toWindow.end()),
            *std::max_element(toWindow.begin(), toWindow.end()),
            retries};
}

} // namespace

int main(int argc, char *argv[])
{
    int runs = 15;
    double target = 1.15;
    bool ownServer = true;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--target") == 0 && i + 1 < argc)
            target = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--display") == 0)
            ownServer = false;
        else
            programs.emplace_back(argv[i]);
    }
    if (programs.empty())
        programs = {KRC_PROGRAM, KRC_FLOOR_PROGRAM};
    if (programs.size() != 2 || target <= 0) {
        std::fprintf(stderr,
                     "usage: startup_bench [--runs N] [--target RATIO] [--display] "
                     "[PROGRAM FLOOR_PROGRAM]\n");
        return 2;
    }

    std::optional<Xvfb> server;
    if (ownServer) {
        server.emplace();
        setenv("DISPLAY", server->display().c_str(), 1);
    }
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("WAYLAND_DISPLAY");
    char runtimeDir[] = "/tmp/startup-bench-XXXXXX";
    if (!mkdtemp(runtimeDir))
        fail("mkdtemp");
    setenv("XDG_RUNTIME_DIR", runtimeDir, 1);
    Display *display = XOpenDisplay(std::getenv("DISPLAY"));
    if (!display)
        fail("cannot open the display");
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
        fail("the X server has no XTEST extension");
    Bench bench(display);

    // One unmeasured run each fills the file cache; then the two alternate so drift hits both
    // alike.
    bench.measure(programs[0]);
    bench.measure(programs[1]);
    std::vector<Run> programRuns, floorRuns;
    for (int i = 0; i < runs; ++i) {
        programRuns.push_back(bench.measure(programs[0]));
        floorRuns.push_back(bench.measure(programs[1]));
    }
    const Summary program = summarise(programRuns);
    const Summary floor = summarise(floorRuns);

    std::printf(
            "Start-up on Xvfb, medians of %d runs each (min..max of start-to-window in brackets)\n",
            runs);
    std::printf("%-22s %22s %16s %14s\n", "", "start-to-window ms", "start-to-exit ms",
                "peak RSS MiB");
    for (const auto &[name, summary] :
         {std::pair {"program", program}, std::pair {"floor (one button)", floor}}) {
        std::printf("%-22s %7.1f (%5.1f..%5.1f) %16.1f %14.1f\n", name, summary.toWindow,
                    summary.toWindowMin, summary.toWindowMax, summary.toExit, summary.peakMiB);
    }
    std::printf("%-22s %22.2f %16.2f %14.2f\n", "program / floor",
                program.toWindow / floor.toWindow, program.toExit / floor.toExit,
                program.peakMiB / floor.peakMiB);
    // Each round's program run against the floor run next to it, so that drift between rounds
    // cancels.
    std::vector<double> paired;
    for (int i = 0; i < runs; ++i)
        paired.push_back(programRuns[i].toWindow / floorRuns[i].toWindow);
    std::printf("median of the %d paired start-to-window ratios: %.2f\n", runs, median(paired));
    std::printf("target: start-to-window and peak memory within %.2f x floor: %s, %s\n", target,
                program.toWindow <= target * floor.toWindow ? "met" : "MISSED",
                program.peakMiB <= target * floor.peakMiB ? "met" : "MISSED");
    if (program.retries + floor.retries > 0)
        std::printf("Escape had to be resent %d times\n", program.retries + floor.retries);

    // Idle: the window waits for events and should use no processor time at all.
    const pid_t pid = bench.start(programs[0]);
    const auto window = bench.waitForWindow(20000);
    if (!window)
        fail("no window for the idle check");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const ProcessCounters before = readCounters(pid);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const ProcessCounters after = readCounters(pid);
    std::printf("idle window over 5 s: %.0f ms processor time, %ld voluntary context switches\n",
                after.cpuMs - before.cpuMs, after.voluntarySwitches - before.voluntarySwitches);
    bench.finish(pid, *window);

    XCloseDisplay(display);
    rmdir(runtimeDir);
    return 0;
}
