// Demo playback from DemoList and the recorder that writes the same records while playing.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "game/game.h"
#include "shell/data_file.h"

namespace {

// Playback, the size check on loading and the end test all count in this unit; WriteDemoRecord
// must write the same number of lines.
constexpr int LinesPerRecord = 6;
// Playback never compares against this text. It ends by line count, and ParseDemoNumber would
// refuse the line at its second dash.
const char* const EndOfDemoLine = "--------------------END OF DEMO---------------------";

std::ofstream DemoWriter;  // open only while recording

// A number followed by the recorder's line end (CR LF, as a text file stores it), flushed at once.
void WriteDemoValue(float value) {
    // The CR is written by hand because OpenDemoWriter opens the file in binary mode, where no
    // line end is translated.
    DemoWriter << FormatDemoNumber(value) << "\r\n";
    DemoWriter.flush();
}

// Leaving a demo fades back to the main menu; the list is emptied so nothing more is read from it.
void AbandonDemo(size_t line, const char* why) {
    // The line index counts from 0, the message from 1.
    std::fprintf(stderr, "quorvane: demo ended at line %zu: %s\n", line + 1, why);
    Game.DemoList.clear();
    Game.NextState = MainMenu;
    Game.GameState = LeavingDemo;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

DemoLines::DemoLines(std::initializer_list<std::string> lines) {
    for (const std::string& line : lines) push_back(line);
}

DemoLines::DemoLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) push_back(line);
}

void DemoLines::clear() {
    // Swapping with a temporary frees the memory, which the containers' own clear would normally
    // keep as capacity.
    std::string().swap(Text);
    std::vector<uint32_t>().swap(Starts);
}

void DemoLines::push_back(const std::string& line) {
    // Text taken from a file may lack its last LF. Line finds a line's end one byte before the
    // next start, so the LF must be there before another line follows.
    if (!Text.empty() && Text.back() != '\n') Text += '\n';
    Starts.push_back(static_cast<uint32_t>(Text.size()));
    Text += line;
    Text += '\n';
}

std::string_view DemoLines::Line(size_t i) const {
    size_t begin = Starts[i];
    size_t end = i + 1 < Starts.size() ? Starts[i + 1] - 1 : Text.size() - (Text.back() == '\n');
    if (end > begin && Text[end - 1] == '\r') --end;
    return std::string_view(Text.data() + begin, end - begin);
}

void DemoLines::Replace(size_t i, const std::string& line) {
    // A line of another length shifts every later start, so the whole list is rebuilt; CRs from a
    // file are dropped on the way.
    std::vector<std::string> lines;
    for (size_t k = 0; k < size(); ++k) lines.push_back(k == i ? line : std::string(Line(k)));
    *this = DemoLines(lines);
}

void DemoLines::TakeText(std::string&& text) {
    clear();
    Text = std::move(text);
    size_t length = Text.size();
    if (length == 0) return;
    // Counted first, so the starts take one allocation of exactly their size.
    size_t lines = size_t(std::count(Text.begin(), Text.end(), '\n')) + (Text.back() != '\n');
    Starts.resize(lines);
    const char* bytes = Text.data();
    uint32_t* start = Starts.data();
    *start++ = 0;
    // The last byte is left out, so a closing LF starts no empty extra line: "a\nb\n" gives the
    // starts 0 and 2, matching the count above.
    for (size_t i = 0; i + 1 < length; ++i)
        if (bytes[i] == '\n') *start++ = static_cast<uint32_t>(i + 1);
}

bool DemoLines::operator==(const std::vector<std::string>& lines) const {
    if (lines.size() != size()) return false;
    for (size_t i = 0; i < size(); ++i)
        if (Line(i) != lines[i]) return false;
    return true;
}

std::string FormatDemoNumber(float value) {
    // Exactly what a default-formatted stream writes for a float.
    std::ostringstream text;
    // The classic locale keeps the decimal point and adds no digit grouping, so ParseDemoNumber
    // can read the value back under any global locale.
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

bool ParseDemoNumber(std::string_view line, float& value) {
    size_t begin = 0, end = line.size();
    while (begin < end && IsBlank(line[begin])) ++begin;
    while (end > begin && IsBlank(line[end - 1])) --end;
    if (begin == end) return false;
    const char* first = line.data() + begin;
    const char* last = line.data() + end;
    // Decimal notation only: a sign, digits with an optional point, an optional exponent.
    const char* digits = first;
    // from_chars accepts no leading plus, so it is skipped here; a minus stays for it to read.
    if (*first == '+') first = digits = first + 1;
    else if (*first == '-') digits = first + 1;
    // Refuses "inf" and "nan", which from_chars would accept, as well as a lone sign or a second
    // one such as "+-5".
    if (digits == last || !((*digits >= '0' && *digits <= '9') || *digits == '.')) return false;
    float parsed = 0;
    auto result = std::from_chars(first, last, parsed, std::chars_format::general);
    // Trailing characters ("1.5x") and values beyond a float's range fail here, and the caller's
    // value stays untouched.
    if (result.ec != std::errc() || result.ptr != last) return false;
    value = parsed;
    return true;
}

bool ReadDemoFile(const std::string& path, std::string& reason) {
    Game.DemoList.clear();
    std::string text;
    if (!ReadDataFile(path, MaxDemoFileBytes, text, reason)) return false;
    Game.DemoList.TakeText(std::move(text));
    // Only the number of lines is checked here; whether they are numbers shows when ReadDemoRecord
    // reaches them.
    if (Game.DemoList.size() < static_cast<size_t>(LinesPerRecord)) {
        reason = "it holds no whole record";
        Game.DemoList.clear();
        return false;
    }
    return true;
}

bool LoadDemoFile(const std::string& path) {
    std::string reason;
    if (ReadDemoFile(path, reason)) return true;
    std::fprintf(stderr, "quorvane: cannot play demo %s: %s\n", path.c_str(), reason.c_str());
    return false;
}

bool LoadDemo(int number) { return LoadDemoFile("Demos/" + std::to_string(number) + ".Demo"); }

void ReadDemoRecord(StepCommand commands[MatchSides]) {
    // A negative DemoLine is treated as the end of the list, so the test below abandons the demo
    // instead of indexing with it.
    size_t first = Game.DemoLine < 0 ? Game.DemoList.size() : static_cast<size_t>(Game.DemoLine);
    if (first + LinesPerRecord > Game.DemoList.size()) {
        AbandonDemo(first, "no whole record left");
        return;
    }
    // All six values are parsed before either command is touched, so a bad line never leaves half
    // a record applied.
    float values[LinesPerRecord];
    for (int i = 0; i < LinesPerRecord; ++i) {
        if (!ParseDemoNumber(Game.DemoList.Line(first + i), values[i])) {
            AbandonDemo(first + i, "not a number");
            return;
        }
    }
    // A record: red's heading, blue's heading, red's place, blue's place.
    StepCommand& red = commands[RedSide];
    StepCommand& blue = commands[BlueSide];
    red.Flags |= StepPlace;
    red.Aim = values[0];
    red.X = values[2];
    red.Z = values[3];
    blue.Flags |= StepPlace;
    blue.Aim = values[1];
    blue.X = values[4];
    blue.Z = values[5];
    // With two records and the end marker, 13 lines, DemoLine becomes 6 and playback goes on (13 >
    // 12); after the second record it is 12 and the demo ends (13 <= 18).
    Game.DemoLine += LinesPerRecord;
    // Fewer than seven lines left: with the end marker last, that is right after the last record.
    if (Game.DemoList.size() <= static_cast<size_t>(Game.DemoLine) + LinesPerRecord) {
        Game.NextState = MainMenu;
        Game.GameState = LeavingDemo;
    }
}

bool OpenDemoWriter(const std::string& path) {
    // Opening a stream that is already open fails, so an earlier recording is closed first and its
    // error flags are cleared.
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

void WriteDemoRecord(const Match& match) {
    // Does nothing while no file is open. The order of the six values below must stay the one
    // ReadDemoRecord assigns.
    if (!DemoWriter.is_open()) return;
    const Vehicle& blue = match.Vehicles[BlueSide];
    const Vehicle& red = match.Vehicles[RedSide];
    WriteDemoValue(red.Heading);
    WriteDemoValue(blue.Heading);
    WriteDemoValue(red.X);
    WriteDemoValue(red.Z);
    WriteDemoValue(blue.X);
    WriteDemoValue(blue.Z);
}

void WriteDemoEndMarker() {
    if (!DemoWriter.is_open()) return;
    // With no line end after it, the marker still counts as a line when TakeText loads the file.
    DemoWriter << EndOfDemoLine;
    DemoWriter.flush();
}

void CloseDemoWriter() {
    if (DemoWriter.is_open()) DemoWriter.close();
}
