// Start-up times, peak memory and CPU shares of a program run as its own process, with the probe
// preloaded to tell when it presents its frames and when it first draws the play scene.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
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
#include "probe/probe_record.h"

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

// A zeroed record in a new file, mapped shared: the probe in the child maps the same file.
ProbeRecord* MapRecord(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    if (ftruncate(fd, sizeof(ProbeRecord)) != 0) {
        close(fd);
        return nullptr;
    }
    void* map = mmap(nullptr, sizeof(ProbeRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return map == MAP_FAILED ? nullptr : static_cast<ProbeRecord*>(map);
}

}  // namespace

ProcessFigures MeasureProcess(const ProcessRun& run, const std::string& dir, const std::string& probe) {
    ProcessFigures figures;
    char pattern[] = "/tmp/quorvane-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        figures.Error = "no temporary directory";
        return figures;
    }
    const std::string recordDir = pattern;
    const std::string recordPath = recordDir + "/probe";
    const std::string& program = run.Argv.at(0);
    ProbeRecord* record = MapRecord(recordPath);
    if (!record) {
        figures.Error = "cannot make the probe's record";
        RemoveTree(recordDir);
        return figures;
    }
    auto fail = [&](pid_t pid, const std::string& error) {
        figures.Error = error;
        if (pid > 0) EndProcess(pid);
        munmap(record, sizeof(ProbeRecord));
        RemoveTree(recordDir);
        return figures;
    };

    const long long start = MonotonicNs();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        setenv("LD_PRELOAD", probe.c_str(), 1);
        setenv("QUORVANE_PROBE_FILE", recordPath.c_str(), 1);
        for (const auto& [name, value] : run.Environment) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (const std::string& arg : run.Argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    if (pid < 0) return fail(0, "fork failed");

    // The first two frames, up to 30 seconds.
    auto waitFor = [&](const std::atomic<int64_t>& when, double seconds) {
        while (MonotonicNs() - start < static_cast<long long>(seconds * 1e9)) {
            if (when.load() != 0) return true;
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = 0;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    };
    if (!waitFor(record->SecondFrameNs, 30)) {
        return fail(pid, program + (pid ? " presented no second frame within 30 s" : " ended before its second frame"));
    }
    figures.FirstFrameMs = static_cast<double>(record->FirstFrameNs.load() - start) / 1e6;
    figures.TitleFrameMs = static_cast<double>(record->SecondFrameNs.load() - start) / 1e6;

    SleepUntil(start + static_cast<long long>(run.QuietFrom * 1e9));
    const double cpuBefore = CpuSeconds(pid);
    const long long quietStart = MonotonicNs();
    SleepUntil(start + static_cast<long long>(run.QuietTo * 1e9));
    const double cpuAfter = CpuSeconds(pid);
    const double wall = static_cast<double>(MonotonicNs() - quietStart) / 1e9;
    figures.PeakKb = PeakKb(pid);
    if (cpuBefore < 0 || cpuAfter < 0 || figures.PeakKb < 0) return fail(pid, program + " ended early");
    figures.IdleCpuShare = (cpuAfter - cpuBefore) / wall;

    // The attract demo fades its scene in about ten seconds after the menu has come up; a scene
    // fade lasts 100 ticks of 1/64 s, so its middle 1.3 s are well inside it.
    if (run.WatchFade && waitFor(record->FirstSceneNs, 30)) {
        const long long scene = record->FirstSceneNs.load();
        SleepUntil(scene + 150000000LL);
        const double fadeCpuBefore = CpuSeconds(pid);
        const long draws = static_cast<long>(record->Clears.load()), presents = static_cast<long>(record->Swaps.load());
        const long long fadeStart = MonotonicNs();
        SleepUntil(scene + 1450000000LL);
        const double fadeCpuAfter = CpuSeconds(pid);
        figures.FadeDraws = static_cast<long>(record->Clears.load()) - draws;
        figures.FadePresents = static_cast<long>(record->Swaps.load()) - presents;
        figures.FadeSeconds = static_cast<double>(MonotonicNs() - fadeStart) / 1e9;
        if (fadeCpuBefore >= 0 && fadeCpuAfter >= 0)
            figures.FadeCpuShare = (fadeCpuAfter - fadeCpuBefore) / figures.FadeSeconds;
    }
    if (pid == 0) return fail(0, program + " ended early");
    EndProcess(pid);
    munmap(record, sizeof(ProbeRecord));
    RemoveTree(recordDir);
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
    return copy;
}

bool WriteBenchSettings(const std::string& copy, bool soundOn) {
    std::ofstream settings(copy + "/quorvane.INI", std::ios::trunc);
    settings << "[Display]\nX=640\nY=480\nBit=16\nMODE=0\n[Game]\nSOUND=" << (soundOn ? 1 : 0) << "\n";
    return static_cast<bool>(settings);
}

void RemoveTree(const std::string& dir) {
    std::error_code error;
    fs::remove_all(dir, error);
}
