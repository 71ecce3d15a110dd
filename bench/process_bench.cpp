// Start-up time, peak memory and idle CPU of a program run as its own process, with the swap probe
// preloaded to tell when its first frame has been presented.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "bench.h"

namespace fs = std::filesystem;

namespace {

long long MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void SleepUntil(long long ns) {
    long long left = ns - MonotonicNs();
    if (left > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(left));
}

// utime + stime of a process in seconds, from /proc/PID/stat; negative when unreadable.
double CpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // Fields from the state (3rd) on: utime is the 14th and stime the 15th of the line.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) utime = std::stoull(field);
        if (index == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long PeakKb(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(file, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Asks the process to end as a window close would (SDL turns SIGTERM into a quit), then forces it.
void EndProcess(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace

ProcessFigures MeasureProcess(const std::vector<std::string>& argv, const std::string& dir,
                              const std::string& probe, double quietFrom, double quietTo) {
    ProcessFigures figures;
    char pattern[] = "/tmp/quorvane-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        figures.Error = "no temporary directory";
        return figures;
    }
    const std::string stampDir = pattern;
    const std::string stamp = stampDir + "/first-frame";

    const long long start = MonotonicNs();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        setenv("LD_PRELOAD", probe.c_str(), 1);
        setenv("QUORVANE_FIRST_FRAME_FILE", stamp.c_str(), 1);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    if (pid < 0) {
        figures.Error = "fork failed";
        RemoveTree(stampDir);
        return figures;
    }

    // The first frame: wait for the probe's note, up to 30 seconds.
    long long frameNs = 0;
    while (MonotonicNs() - start < 30000000000LL) {
        std::ifstream note(stamp);
        if (note >> frameNs) break;
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            figures.Error = argv[0] + " ended before its first frame";
            RemoveTree(stampDir);
            return figures;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (frameNs == 0) {
        figures.Error = argv[0] + " presented no frame within 30 s";
        EndProcess(pid);
        RemoveTree(stampDir);
        return figures;
    }
    figures.FirstFrameMs = static_cast<double>(frameNs - start) / 1e6;

    SleepUntil(start + static_cast<long long>(quietFrom * 1e9));
    const double cpuBefore = CpuSeconds(pid);
    const long long quietStart = MonotonicNs();
    SleepUntil(start + static_cast<long long>(quietTo * 1e9));
    const double cpuAfter = CpuSeconds(pid);
    const double wall = static_cast<double>(MonotonicNs() - quietStart) / 1e9;
    figures.PeakKb = PeakKb(pid);
    if (cpuBefore < 0 || cpuAfter < 0 || figures.PeakKb < 0) {
        figures.Error = argv[0] + " ended early";
        EndProcess(pid);
        RemoveTree(stampDir);
        return figures;
    }
    figures.CpuShare = (cpuAfter - cpuBefore) / wall;
    EndProcess(pid);
    RemoveTree(stampDir);
    figures.Ok = true;
    return figures;
}

std::string PrepareGameCopy(const std::string& gameDir) {
    char pattern[] = "/tmp/quorvane-game-XXXXXX";
    if (!mkdtemp(pattern)) return "";
    const std::string copy = pattern;
    std::error_code error;
    fs::copy(gameDir, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    if (error) {
        RemoveTree(copy);
        return "";
    }
    fs::remove(copy + "/quorvane.INI", error);
    std::ofstream settings(copy + "/quorvane.INI");
    settings << "[Display]\nX=640\nY=480\nBit=16\nMODE=0\n";
    return settings ? copy : "";
}

void RemoveTree(const std::string& dir) {
    std::error_code error;
    fs::remove_all(dir, error);
}
