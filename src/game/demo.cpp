// Demo playback from DemoList and the recorder that writes the same records while playing.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/game.h"

namespace {

constexpr int LinesPerRecord = 6;
// Far beyond any recorded round (about 2 MB for ten minutes of play); more is not a demo.
constexpr size_t LargestDemoFile = 64u << 20;
const char* const EndOfDemoLine = "--------------------END OF DEMO---------------------";

std::ofstream DemoWriter;  // open only while recording

// A number followed by the recorder's line end (CR LF, as a text file stores it), flushed at once.
void WriteDemoValue(float value) {
    DemoWriter << FormatDemoNumber(value) << "\r\n";
    DemoWriter.flush();
}

// Leaving a demo fades back to the main menu; the list is emptied so nothing more is read from it.
void AbandonDemo(size_t line, const char* why) {
    std::fprintf(stderr, "quorvane: demo ended at line %zu: %s\n", line + 1, why);
    Game.DemoList.clear();
    Game.NextState = MainMenu;
    Game.GameState = LeavingDemo;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The whole file, or false when it is not a readable regular file of a demo's size.
bool ReadWholeFile(const std::string& path, std::string& text) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    if (std::filesystem::file_size(path, error) > LargestDemoFile || error) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    char buffer[4096];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

}  // namespace

std::string FormatDemoNumber(float value) {
    // Exactly what a default-formatted stream writes for a float.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

bool ParseDemoNumber(const std::string& line, float& value) {
    size_t begin = 0, end = line.size();
    while (begin < end && IsBlank(line[begin])) ++begin;
    while (end > begin && IsBlank(line[end - 1])) --end;
    if (begin == end) return false;
    const char* first = line.data() + begin;
    const char* last = line.data() + end;
    // Decimal notation only: a sign, digits with an optional point, an optional exponent.
    const char* digits = first;
    if (*first == '+') first = digits = first + 1;
    else if (*first == '-') digits = first + 1;
    if (digits == last || !((*digits >= '0' && *digits <= '9') || *digits == '.')) return false;
    float parsed = 0;
    auto result = std::from_chars(first, last, parsed, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != last) return false;
    value = parsed;
    return true;
}

bool LoadDemoFile(const std::string& path) {
    Game.DemoList.clear();
    std::string text;
    if (!ReadWholeFile(path, text)) {
        std::fprintf(stderr, "quorvane: cannot read demo %s\n", path.c_str());
        return false;
    }
    // Lines end with CR LF or a bare LF; a last line without a line end still counts.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos) end = text.size();
        if (end > start && text[end - 1] == '\r') --end;
        Game.DemoList.push_back(text.substr(start, end - start));
        start = next;
    }
    if (Game.DemoList.size() < static_cast<size_t>(LinesPerRecord)) {
        std::fprintf(stderr, "quorvane: demo %s holds no whole record\n", path.c_str());
        Game.DemoList.clear();
        return false;
    }
    return true;
}

bool LoadDemo(int number) { return LoadDemoFile("Demos/" + std::to_string(number) + ".Demo"); }

void ReadDemoRecord() {
    size_t first = Game.DemoLine < 0 ? Game.DemoList.size() : static_cast<size_t>(Game.DemoLine);
    if (first + LinesPerRecord > Game.DemoList.size()) {
        AbandonDemo(first, "no whole record left");
        return;
    }
    float values[LinesPerRecord];
    for (int i = 0; i < LinesPerRecord; ++i) {
        if (!ParseDemoNumber(Game.DemoList[first + i], values[i])) {
            AbandonDemo(first + i, "not a number");
            return;
        }
    }
    Game.Computer.Heading = values[0];
    Game.Player.Heading = values[1];
    Game.Computer.X = values[2];
    Game.Computer.Z = values[3];
    Game.Player.X = values[4];
    Game.Player.Z = values[5];
    Game.DemoLine += LinesPerRecord;
    // Fewer than seven lines left: with the end marker last, that is right after the last record.
    if (Game.DemoList.size() <= static_cast<size_t>(Game.DemoLine) + LinesPerRecord) {
        Game.NextState = MainMenu;
        Game.GameState = LeavingDemo;
    }
}

bool OpenDemoWriter(const std::string& path) {
    if (DemoWriter.is_open()) DemoWriter.close();
    DemoWriter.clear();
    DemoWriter.open(path, std::ios::binary | std::ios::trunc);
    if (!DemoWriter) {
        std::fprintf(stderr, "quorvane: cannot write demo %s\n", path.c_str());
        return false;
    }
    DemoWriter.imbue(std::locale::classic());
    return true;
}

void WriteDemoRecord() {
    if (!DemoWriter.is_open()) return;
    WriteDemoValue(Game.Computer.Heading);
    WriteDemoValue(Game.Player.Heading);
    WriteDemoValue(Game.Computer.X);
    WriteDemoValue(Game.Computer.Z);
    WriteDemoValue(Game.Player.X);
    WriteDemoValue(Game.Player.Z);
}

void WriteDemoEndMarker() {
    if (!DemoWriter.is_open()) return;
    DemoWriter << EndOfDemoLine;
    DemoWriter.flush();
}

void CloseDemoWriter() {
    if (DemoWriter.is_open()) DemoWriter.close();
}
