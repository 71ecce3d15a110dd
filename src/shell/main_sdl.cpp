#include "shell/main_loop.h"
#include "shell/platform.h"

int main(int, char**) {
    if (!InitPlatform()) return 1;
    return RunGame();
}
