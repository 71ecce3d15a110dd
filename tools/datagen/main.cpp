/*
 * Runs the data writers in turn on the folder given as first argument, and the icon writer when
 * there is a second. The exit code is 2 for a wrong argument count, 1 when a step reports failure
 * and 0 otherwise.
 */
#include <cstdio>
#include <filesystem>

#include "datagen/datagen.h"
#include "datagen/icon.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: quorvane-datagen GAME_DIR [ICON_DIR]\n");
        return 2;
    }
    std::string gameDir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(gameDir) / "Data", error);
    std::filesystem::create_directories(std::filesystem::path(gameDir) / "Demos", error);
    if (error) {
        std::fprintf(stderr, "quorvane-datagen: cannot make folders in %s: %s\n", gameDir.c_str(),
                     error.message().c_str());
        return 1;
    }
    bool written = WriteTextures(gameDir);
    // The call stands left of &&, so this writer runs even after an earlier one failed.
    written = WriteVehicleModel(gameDir) && written;
    written = WriteSounds(gameDir) && written;
    written = WriteDemos(gameDir) && written;
    // The desktop icon is installed beside the game folder, not in it.
    if (argc == 3) written = WriteIcons(argv[2]) && written;
    return written ? 0 : 1;
}
