// Preloaded into a program under measurement: notes the monotonic time at which its first frame
// has been presented (the first SDL_GL_SwapWindow has returned) into the file named by
// QUORVANE_FIRST_FRAME_FILE, in nanoseconds.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

struct SDL_Window;

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static bool noted = false;
    if (real) real(window);
    if (noted) return;
    noted = true;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* path = std::getenv("QUORVANE_FIRST_FRAME_FILE");
    if (!path) return;
    // Written beside and renamed, so that the reader never sees half a number.
    std::string partial = std::string(path) + ".part";
    if (FILE* file = std::fopen(partial.c_str(), "w")) {
        std::fprintf(file, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fclose(file);
        std::rename(partial.c_str(), path);
    }
}
