// Start-up benchmark: runs programs on a private Xvfb server, learns from the server when each
// one's window is mapped, closes it with an Escape key press, and reports start-to-window,
// start-to-exit and peak memory as medians. It counts, under callgrind, the instructions from exec
// to the window's map request and to its first picture sent to the X server, and checks that an
// idle window uses no processor time. All of it under each desktop setting asked for.
//
//   startup_bench [--runs N] [--target RATIO] [--desktops LIST] [--no-instructions] [--display]
//                 [PROGRAM FLOOR_PROGRAM]
// Without programs it measures the program and the floor of its own build tree. LIST is a comma-
// separated list of none, GNOME, KDE, XFCE (as XDG_CURRENT_DESKTOP) and gtk3 (Qt's GTK 3 platform
// theme alone); none,GNOME,KDE unless given. --display uses the X server in DISPLAY instead of one
// of its own (the run under Wine starts Wine's on it first), with the desktop left as it is and no
// instruction counts; --target is the median paired start-to-window ratio to the floor that the
// report holds the program to.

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

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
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

    pid_t start(const std::string &program) { return start(std::vector<std::string> {program}); }

    pid_t start(const std::vector<std::string> &command)
    {
        std::vector<char *> argv;
        for (const std::string &argument : command)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        drainEvents();
        m_started = Clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execvp(argv[0], argv.data());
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

// Instructions, counted by callgrind, which the machine's load does not change: from exec to the
// window's map request, and from there to the first picture the program sends the X server (its
// first paint). Callgrind writes a part at the entry of each function named; each part holds what
// ran since the one before.
struct Instructions
{
    double toMap = 0;
    double toPaint = 0;
};

struct CallgrindPart
{
    std::string trigger;
    double instructions = 0;
};

std::optional<CallgrindPart> readPart(const std::string &path)
{
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    CallgrindPart part;
    bool complete = false;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("desc: Trigger: ", 0) == 0)
            part.trigger = line.substr(15);
        else if (line.rfind("totals: ", 0) == 0) {
            part.instructions = std::stod(line.substr(8));
            complete = true;
        }
    }
    return complete ? std::optional(part) : std::nullopt;
}

const char *const paintFunctions[] = {"xcb_shm_put_image", "xcb_put_image"};

Instructions countInstructions(Bench &bench, const std::string &program)
{
    char folder[] = "/tmp/startup-bench-callgrind-XXXXXX";
    if (!mkdtemp(folder))
        fail("mkdtemp");
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, folder, IN_CLOSE_WRITE) < 0)
        fail("inotify");
    std::vector<std::string> command {"valgrind", "--tool=callgrind",
                                      std::string("--callgrind-out-file=") + folder + "/part.%p",
                                      "--dump-before=xcb_map_window"};
    for (const char *function : paintFunctions)
        command.push_back(std::string("--dump-before=") + function);
    command.push_back(program);
    const pid_t pid = bench.start(command);
    const std::string prefix = std::string(folder) + "/part." + std::to_string(pid) + ".";

    // Parts come in order, numbered from 1; what came before the map request and the first paint
    // after it are summed.
    Instructions counted;
    bool mapped = false;
    bool painted = false;
    int next = 1;
    const auto deadline = Clock::now() + std::chrono::minutes(5);
    while (!painted) {
        if (const auto part = readPart(prefix + std::to_string(next))) {
            ++next;
            if (!mapped) {
                counted.toMap += part->instructions;
                mapped = part->trigger.find("xcb_map_window") != std::string::npos;
                counted.toPaint = counted.toMap;
            } else {
                counted.toPaint += part->instructions;
                for (const char *function : paintFunctions)
                    painted = painted || part->trigger.find(function) != std::string::npos;
            }
            continue;
        }
        const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd written {watch, POLLIN, 0};
        if (left.count() <= 0 || poll(&written, 1, static_cast<int>(left.count())) != 1) {
            kill(pid, SIGKILL);
            fail("no first paint from " + program + " under callgrind");
        }
        char events[4096];
        if (read(watch, events, sizeof events) < 0)
            fail("inotify read");
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            fail("callgrind ended before " + program + " painted");
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(watch);
    // The part files of this program and of any child it forked.
    if (DIR *entries = opendir(folder)) {
        while (const dirent *entry = readdir(entries)) {
            if (entry->d_name[0] != '.')
                unlink((std::string(folder) + "/" + entry->d_name).c_str());
        }
        closedir(entries);
    }
    rmdir(folder);
    return counted;
}

// The desktop settings of the wizard's tests (tests/wizard/on-xvfb.sh).
void applyDesktop(const std::string &desktop)
{
    for (const char *name :
         {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
          "GNOME_DESKTOP_SESSION_ID", "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE"})
        unsetenv(name);
    if (desktop == "GNOME" || desktop == "KDE" || desktop == "XFCE")
        setenv("XDG_CURRENT_DESKTOP", desktop.c_str(), 1);
    else if (desktop == "gtk3")
        setenv("QT_QPA_PLATFORMTHEME", "gtk3", 1);
    else if (desktop != "none")
        fail("unknown desktop setting " + desktop);
}

// Which platform theme plugin, if any, a process has loaded.
std::string loadedTheme(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        const auto at = line.find("/platformthemes/");
        if (at != std::string::npos)
            return line.substr(at + 16);
    }
    return "none";
}

struct SettingResult
{
    std::string desktop;
    std::string theme;
    Summary program;
    Summary floor;
    double pairedRatio;
    std::optional<Instructions> programInstructions;
    std::optional<Instructions> floorInstructions;
    ProcessCounters idle;
};

SettingResult measureSetting(Bench &bench, const std::vector<std::string> &programs, int runs,
                             bool instructions, const std::string &desktop)
{
    SettingResult result;
    result.desktop = desktop;
    // One unmeasured run each fills the file cache; then the two alternate so drift hits both
    // alike.
    bench.measure(programs[0]);
    bench.measure(programs[1]);
    std::vector<Run> programRuns, floorRuns;
    for (int i = 0; i < runs; ++i) {
        programRuns.push_back(bench.measure(programs[0]));
        floorRuns.push_back(bench.measure(programs[1]));
    }
    result.program = summarise(programRuns);
    result.floor = summarise(floorRuns);
    // Each round's program run against the floor run next to it, so that drift between rounds
    // cancels.
    std::vector<double> paired;
    for (int i = 0; i < runs; ++i)
        paired.push_back(programRuns[i].toWindow / floorRuns[i].toWindow);
    result.pairedRatio = median(paired);

    if (instructions) {
        result.programInstructions = countInstructions(bench, programs[0]);
        result.floorInstructions = countInstructions(bench, programs[1]);
    }

    // Idle: the window waits for events and should use no processor time at all.
    const pid_t pid = bench.start(programs[0]);
    const auto window = bench.waitForWindow(20000);
    if (!window)
        fail("no window for the idle check");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    result.theme = loadedTheme(pid);
    const ProcessCounters before = readCounters(pid);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const ProcessCounters after = readCounters(pid);
    result.idle = {after.cpuMs - before.cpuMs, after.voluntarySwitches - before.voluntarySwitches};
    bench.finish(pid, *window);
    return result;
}

void printSetting(const SettingResult &result, int runs)
{
    std::printf("\n== desktop setting: %s (platform theme plugin loaded: %s)\n",
                result.desktop.c_str(), result.theme.c_str());
    std::printf("Wall-clock medians of %d runs each (min..max of start-to-window in brackets)\n",
                runs);
    std::printf("%-22s %22s %16s %14s\n", "", "start-to-window ms", "start-to-exit ms",
                "peak RSS MiB");
    for (const auto &[name, summary] :
         {std::pair {"program", result.program}, std::pair {"floor (one button)", result.floor}}) {
        std::printf("%-22s %7.1f (%5.1f..%5.1f) %16.1f %14.1f\n", name, summary.toWindow,
                    summary.toWindowMin, summary.toWindowMax, summary.toExit, summary.peakMiB);
    }
    std::printf("%-22s %22.2f %16.2f %14.3f\n", "program / floor",
                result.program.toWindow / result.floor.toWindow,
                result.program.toExit / result.floor.toExit,
                result.program.peakMiB / result.floor.peakMiB);
    std::printf("median of the %d paired start-to-window ratios: %.3f\n", runs, result.pairedRatio);
    if (result.program.retries + result.floor.retries > 0)
        std::printf("Escape had to be resent %d times\n",
                    result.program.retries + result.floor.retries);
    if (result.programInstructions && result.floorInstructions) {
        const Instructions &p = *result.programInstructions;
        const Instructions &f = *result.floorInstructions;
        std::printf("Instructions (callgrind), from exec      to map        to first paint\n");
        std::printf("%-40s %8.2f M %14.2f M\n", "program", p.toMap / 1e6, p.toPaint / 1e6);
        std::printf("%-40s %8.2f M %14.2f M\n", "floor (one button)", f.toMap / 1e6,
                    f.toPaint / 1e6);
        std::printf("%-40s %10.3f %16.3f\n", "program / floor", p.toMap / f.toMap,
                    p.toPaint / f.toPaint);
    }
    std::printf("idle window over 5 s: %.0f ms processor time, %ld voluntary context switches\n",
                result.idle.cpuMs, result.idle.voluntarySwitches);
}

const char *verdict(bool met)
{
    return met ? "met" : "MISSED";
}

} // namespace

int main(int argc, char *argv[])
{
    int runs = 15;
    double target = 0.95;
    bool ownServer = true;
    bool instructions = true;
    std::string desktopList;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--target") == 0 && i + 1 < argc)
            target = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--desktops") == 0 && i + 1 < argc)
            desktopList = argv[++i];
        else if (std::strcmp(argv[i], "--no-instructions") == 0)
            instructions = false;
        else if (std::strcmp(argv[i], "--display") == 0)
            ownServer = false;
        else
            programs.emplace_back(argv[i]);
    }
    if (programs.empty())
        programs = {KRC_PROGRAM, KRC_FLOOR_PROGRAM};
    if (programs.size() != 2 || target <= 0) {
        std::fprintf(stderr,
                     "usage: startup_bench [--runs N] [--target RATIO] [--desktops LIST] "
                     "[--no-instructions] [--display] [PROGRAM FLOOR_PROGRAM]\n");
        return 2;
    }
    std::vector<std::string> desktops;
    if (!ownServer && desktopList.empty()) {
        instructions = false;
    } else {
        std::istringstream list(desktopList.empty() ? std::string("none,GNOME,KDE") : desktopList);
        for (std::string desktop; std::getline(list, desktop, ',');)
            desktops.push_back(desktop);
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

    std::vector<SettingResult> results;
    if (desktops.empty()) {
        results.push_back(measureSetting(bench, programs, runs, false, "as it is"));
        printSetting(results.back(), runs);
    }
    for (const std::string &desktop : desktops) {
        applyDesktop(desktop);
        results.push_back(measureSetting(bench, programs, runs, instructions, desktop));
        printSetting(results.back(), runs);
    }

    std::printf("\n== program / floor under each setting\n");
    std::printf("%-10s %14s %12s %14s %16s %8s\n", "desktop", "paired window", "peak RSS",
                "instr. to map", "instr. to paint", "idle ms");
    for (const SettingResult &result : results) {
        std::printf("%-10s %14.3f %12.3f", result.desktop.c_str(), result.pairedRatio,
                    result.program.peakMiB / result.floor.peakMiB);
        if (result.programInstructions && result.floorInstructions)
            std::printf(" %14.3f %16.3f",
                        result.programInstructions->toMap / result.floorInstructions->toMap,
                        result.programInstructions->toPaint / result.floorInstructions->toPaint);
        else
            std::printf(" %14s %16s", "-", "-");
        std::printf(" %8.0f\n", result.idle.cpuMs);
    }
    std::printf("targets: paired start-to-window <= %.2f, peak RSS <= 1.03, instructions to map <= "
                "0.90 and to paint <= 1.00 x floor, idle 0 ms\n",
                target);
    for (const SettingResult &result : results) {
        std::printf("%-10s window %s, memory %s", result.desktop.c_str(),
                    verdict(result.pairedRatio <= target),
                    verdict(result.program.peakMiB <= 1.03 * result.floor.peakMiB));
        if (result.programInstructions && result.floorInstructions)
            std::printf(", map %s, paint %s",
                        verdict(result.programInstructions->toMap
                                <= 0.90 * result.floorInstructions->toMap),
                        verdict(result.programInstructions->toPaint
                                <= 1.00 * result.floorInstructions->toPaint));
        std::printf(", idle %s\n", verdict(result.idle.cpuMs == 0));
    }
    // A desktop theme may cost both programs alike, never the program more than the floor.
    for (const SettingResult &result : results) {
        if (result.desktop == "none" || result.theme == "none" || !result.programInstructions)
            continue;
        for (const SettingResult &plain : results) {
            if (plain.desktop != "none" || !plain.programInstructions)
                continue;
            const double themed
                    = result.programInstructions->toPaint / result.floorInstructions->toPaint;
            const double bare
                    = plain.programInstructions->toPaint / plain.floorInstructions->toPaint;
            std::printf(
                    "%-10s instructions to paint with theme %s: %.3f against %.3f without: %s\n",
                    result.desktop.c_str(), result.theme.c_str(), themed, bare,
                    verdict(themed <= bare));
        }
    }

    XCloseDisplay(display);
    rmdir(runtimeDir);
    return 0;
}
