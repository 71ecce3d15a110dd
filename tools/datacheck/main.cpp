// quorvane-data: checks a game folder's data with the game's own loaders, so that players who make
// their own textures, vehicles, demos or sounds see what the game will make of them. The loaders'
// limits hold here too: no file can make the check hang or run long.
#include <algorithm>
#include <cerrno>

#include <cstdio>
#include <cstring>
#include <string>

#include "audio/sound_file.h"
#include "display/textures.h"
#include "game/game.h"
#include "model/model.h"

namespace {

const char* const TextureFiles[] = {"Data/Loading.bmp", "Data/EnergyBarrier.bmp", "Data/EnergyRipple.bmp",
                                    "Data/MENUTital.bmp", "Data/beam.bmp"};
const char* const ModelFile = "Data/Vehical.model";
const char* const DemoFiles[] = {"Demos/0.Demo", "Demos/1.Demo", "Demos/2.Demo"};
const char* const SoundFiles[] = {"Hover.wav", "accel.wav", "Brake.wav", "Bounce.wav", "Mbeep.wav", "beep.wav"};
const char* const EndOfDemoLine = "--------------------END OF DEMO---------------------";

int Usage() {
    std::fprintf(stderr,
                 "usage: quorvane-data check GAME_DIR     report every texture, the model, the demos and the sounds\n"
                 "       quorvane-data bmp FILE OUT.ppm   write a BMP as the game decodes it (binary PPM)\n"
                 "       quorvane-data model FILE         vertex and face counts and bounding box of a model\n");
    return 2;
}

// The reader's messages may end in a line feed of their own.
std::string OneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

std::string Join(const std::string& dir, const char* file) {
    return dir.empty() || dir.back() == '/' ? dir + file : dir + "/" + file;
}

bool CheckTexture(const std::string& path, const char* name) {
    std::string error, reason;
    ImageRecord* image = ReadBmpImage(path, error, &reason);
    if (!image) {
        std::printf("texture %s: error: %s\n", name, OneLine(reason).c_str());
        return false;
    }
    std::printf("texture %s: %dx%d\n", name, image->Width, image->Height);
    FreeImage(image);
    return true;
}

// Counts and bounding box; the loader names any damage, faces whose corners were not read included.
bool DescribeModel(const std::string& path, const char* name) {
    std::string error;
    bool sound = LoadModel(path.c_str(), &error);
    std::printf("model %s: %d vertices, %d faces", name, int(ModelVertexCount), int(ModelFaceCount));
    if (ModelVertexCount > 0) {
        ModelVertex low = ModelVertices[0], high = ModelVertices[0];
        for (int i = 1; i < ModelVertexCount; ++i) {
            const ModelVertex& v = ModelVertices[i];
            low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
            high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
        }
        std::printf(", box x %g..%g y %g..%g z %g..%g", low.x, high.x, low.y, high.y, low.z, high.z);
    }
    std::printf("\n");
    if (!sound) std::printf("model %s: error: %s\n", name, error.c_str());
    return sound;
}

// Plays the demo through the game's own record reader, as the attract mode would. Each record's
// lines are looked at once before the reader takes them, so a bad line can be named.
bool CheckDemo(const std::string& path, const char* name) {
    std::string reason;
    if (!ReadDemoFile(path, reason)) {
        std::printf("demo %s: error: %s\n", name, reason.c_str());
        return false;
    }
    bool marker = Game.DemoList.Line(Game.DemoList.size() - 1) == EndOfDemoLine;
    size_t lines = Game.DemoList.size();
    Game.GameState = DemoPlayback;
    Game.DemoLine = 0;
    int records = 0;
    while (Game.GameState == DemoPlayback) {
        size_t first = size_t(Game.DemoLine);
        size_t bad = first;
        float value;
        while (bad < first + 6 && bad < lines && ParseDemoNumber(Game.DemoList.Line(bad), value)) ++bad;
        StepCommand commands[MatchSides];
        ReadDemoRecord(commands);
        if (Game.DemoList.empty()) {
            std::printf("demo %s: error: line %zu is not a number (after %d records)\n", name, bad + 1, records);
            return false;
        }
        ++records;
    }
    std::printf("demo %s: %d records of %zu lines, %s\n", name, records, lines,
                marker ? "end marker" : "no end marker (its last record is not played)");
    Game.DemoList.clear();
    return true;
}

// Through the game's own sound reader: what it refuses, the game plays without.
bool CheckSound(const std::string& path, const char* name) {
    SoundSamples samples;
    std::string reason;
    if (!ReadSoundFile(path, samples, reason)) {
        std::printf("sound %s: error: %s\n", name, reason.c_str());
        return false;
    }
    int frameBytes = samples.SixteenBit ? 2 : 1;
    double seconds = samples.Rate > 0 ? double(samples.Bytes.size()) / frameBytes / samples.Rate : 0;
    std::string mixed = samples.FileChannels == 1 ? "" : " (mixed down from " + std::to_string(samples.FileChannels) + ")";
    std::printf("sound %s: %s, %d Hz, 1 channel%s, %.3f s\n", name, samples.SixteenBit ? "16-bit signed" : "8-bit unsigned",
                samples.Rate, mixed.c_str(), seconds);
    return true;
}

int CheckFolder(const std::string& dir) {
    bool sound = true;
    for (const char* name : TextureFiles) sound = CheckTexture(Join(dir, name), name) && sound;
    sound = DescribeModel(Join(dir, ModelFile), ModelFile) && sound;
    for (const char* name : DemoFiles) sound = CheckDemo(Join(dir, name), name) && sound;
    for (const char* name : SoundFiles) sound = CheckSound(Join(dir, name), name) && sound;
    std::printf(sound ? "all data is sound\n" : "some data is missing or damaged\n");
    return sound ? 0 : 1;
}

// The picture as the game decodes it, top row first, as a binary PPM.
int WritePpm(const char* bmpPath, const char* ppmPath) {
    std::string error;
    ImageRecord* image = ReadBmpImage(bmpPath, error);
    if (!image) {
        std::fprintf(stderr, "quorvane-data: %s\n", OneLine(error).c_str());
        return 1;
    }
    std::FILE* out = std::fopen(ppmPath, "wb");
    bool written = out != nullptr;
    if (out) {
        std::fprintf(out, "P6\n%d %d\n255\n", image->Width, image->Height);
        size_t rowBytes = size_t(image->Width) * 3;
        for (int y = image->Height - 1; y >= 0 && written; --y)
            written = std::fwrite(image->Pixels + size_t(y) * rowBytes, 1, rowBytes, out) == rowBytes;
        written = std::fclose(out) == 0 && written;
    }
    FreeImage(image);
    if (!written) {
        std::fprintf(stderr, "quorvane-data: cannot write %s: %s\n", ppmPath, std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "check") == 0) return CheckFolder(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "bmp") == 0) return WritePpm(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "model") == 0) return DescribeModel(argv[2], argv[2]) ? 0 : 1;
    return Usage();
}
