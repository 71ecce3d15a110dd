// Preloaded into a program under measurement: notes in a shared record (the file named by
// QUORVANE_PROBE_FILE, laid out as ProbeRecord in probe_record.h) when its first and second frames
// have been presented, when it first drew the play scene (its first gluLookAt), and how many frames
// it has cleared (drawn) and swapped (presented).
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>

#include "probe_record.h"

struct SDL_Window;

namespace {

ProbeRecord* Record() {
    static ProbeRecord* record = [] {
        const char* path = std::getenv("QUORVANE_PROBE_FILE");
        if (!path) return static_cast<ProbeRecord*>(nullptr);
        int fd = open(path, O_RDWR | O_CLOEXEC);
        if (fd < 0) return static_cast<ProbeRecord*>(nullptr);
        void* map = mmap(nullptr, sizeof(ProbeRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        return map == MAP_FAILED ? static_cast<ProbeRecord*>(nullptr) : static_cast<ProbeRecord*>(map);
    }();
    return record;
}

int64_t Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

template <typename Function>
Function Real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    static auto real = Real<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
    if (real) real(window);
    ProbeRecord* record = Record();
    if (!record) return;
    int64_t swaps = record->Swaps.fetch_add(1) + 1;
    if (swaps == 1) record->FirstFrameNs.store(Now());
    if (swaps == 2) record->SecondFrameNs.store(Now());
}

extern "C" void glClear(unsigned mask) {
    static auto real = Real<void (*)(unsigned)>("glClear");
    if (real) real(mask);
    if (ProbeRecord* record = Record()) record->Clears.fetch_add(1);
}

extern "C" void gluLookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ,
                          double upX, double upY, double upZ) {
    static auto real = Real<void (*)(double, double, double, double, double, double, double, double, double)>(
        "gluLookAt");
    if (real) real(eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ);
    ProbeRecord* record = Record();
    int64_t none = 0;
    if (record) record->FirstSceneNs.compare_exchange_strong(none, Now());
}
