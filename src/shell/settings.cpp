#include "shell/settings.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <vector>

#include "shell/platform.h"

GameSettings Settings;
std::string SettingsPath;

namespace {

// The profile reader hands back at most this many characters of a value.
constexpr size_t MaxValueLength = 2047;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& text, size_t begin, size_t end) {
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

enum LineKind { BlankLine, CommentLine, SectionLine, EntryLine };

// One line of a profile: its text runs from Start to End, its line end (if any) from End to Next.
struct ProfileLine {
    size_t Start = 0, End = 0, Next = 0;
    LineKind Kind = BlankLine;
    std::string Name;   // section name or key, trimmed
    std::string Value;  // entries: the text after the first "=", trimmed, quotes removed
};

// Splits a profile into lines the way the Windows profile functions see them: CR LF, LF and a
// lone CR all end a line; a UTF-8 byte-order mark before the first line is skipped.
std::vector<ProfileLine> ParseProfile(const std::string& text) {
    std::vector<ProfileLine> lines;
    size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (pos < text.size()) {
        ProfileLine line;
        line.Start = pos;
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        line.End = end;
        line.Next = end;
        if (end < text.size()) {
            line.Next = end + 1;
            if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') line.Next = end + 2;
        }
        std::string content = Trim(text, line.Start, line.End);
        if (content.empty()) {
            line.Kind = BlankLine;
        } else if (content[0] == ';') {
            line.Kind = CommentLine;
        } else if (content[0] == '[') {
            size_t close = content.rfind(']');
            if (close == std::string::npos) {
                line.Kind = CommentLine;  // a broken header names no section and holds no key
            } else {
                line.Kind = SectionLine;
                line.Name = Trim(content, 1, close);
            }
        } else {
            line.Kind = EntryLine;
            size_t equals = content.find('=');
            if (equals == std::string::npos) {
                line.Name = content;  // a key without "=" has an empty value
            } else {
                line.Name = Trim(content, 0, equals);
                line.Value = Trim(content, equals + 1, content.size());
                size_t n = line.Value.size();
                if (n >= 2 && (line.Value[0] == '"' || line.Value[0] == '\'') && line.Value[n - 1] == line.Value[0])
                    line.Value = line.Value.substr(1, n - 2);
            }
        }
        lines.push_back(line);
        pos = line.Next;
    }
    return lines;
}

// Index of the first section line of that name, or -1.
int FindSection(const std::vector<ProfileLine>& lines, const std::string& section) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].Kind == SectionLine && SameName(lines[i].Name, section)) return static_cast<int>(i);
    return -1;
}

// Index of the first entry of that key in the section that starts at line sectionIndex, or -1.
int FindKey(const std::vector<ProfileLine>& lines, int sectionIndex, const std::string& key) {
    for (size_t i = sectionIndex + 1; i < lines.size() && lines[i].Kind != SectionLine; ++i)
        if (lines[i].Kind == EntryLine && SameName(lines[i].Name, key)) return static_cast<int>(i);
    return -1;
}

enum class FileRead { Read, Missing, Unreadable };

FileRead ReadWholeFile(const std::string& path, std::string& text) {
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return FileRead::Missing;
    if (error || status.type() == std::filesystem::file_type::directory) return FileRead::Unreadable;
    std::ifstream in(path, std::ios::binary);
    if (!in) return FileRead::Unreadable;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return FileRead::Unreadable;
    return FileRead::Read;
}

bool WriteWholeFile(const std::string& path, const std::string& text, bool exists) {
    if (exists) {
        // Opening for update fails on a read-only file without harming it; only then truncate.
        std::FILE* probe = std::fopen(path.c_str(), "r+b");
        if (!probe) return false;
        std::fclose(probe);
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    bool closed = std::fclose(file) == 0;
    return written && closed;
}

// The line end the file already uses (that of its first line), LF for a file without one.
std::string LineEndOf(const std::string& text) {
    size_t end = text.find_first_of("\r\n");
    if (end == std::string::npos) return "\n";
    if (text[end] == '\n') return "\n";
    if (end + 1 < text.size() && text[end + 1] == '\n') return "\r\n";
    return "\r";
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

long ReadInteger(const char* section, const char* key, long fallback) {
    std::string text;
    long value = fallback;
    if (!ReadProfileString(SettingsPath, section, key, text) || !ParseProfileInteger(text, value)) return fallback;
    return value;
}

bool ReadBool(const char* section, const char* key, bool fallback) {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

float ReadFloat(const char* section, const char* key, float fallback) {
    std::string text;
    float value = fallback;
    if (!ReadProfileString(SettingsPath, section, key, text) || !ParseProfileFloat(text, value)) return fallback;
    return value;
}

bool WriteInteger(const char* section, const char* key, long value) {
    return WriteProfileString(SettingsPath, section, key, std::to_string(value));
}

// Values the arena cannot use go back to their defaults: the rim table has 100 entries and a
// negative size, height or interval has no sense.
void ApplyArenaFallbacks() {
    const GameSettings defaults;
    if (!(Settings.GridDivisions >= 1 && Settings.GridDivisions <= 99)) Settings.GridDivisions = defaults.GridDivisions;
    if (!(Settings.GridSize > 0)) Settings.GridSize = defaults.GridSize;
    if (!(Settings.BarrierHeight >= 0)) Settings.BarrierHeight = defaults.BarrierHeight;
    if (!(Settings.StepInterval >= 0)) Settings.StepInterval = defaults.StepInterval;
    if (!(Settings.TickInterval >= 0)) Settings.TickInterval = defaults.TickInterval;
}

}  // namespace

std::string SettingsPathFor(const std::string& executablePath) {
    size_t nameStart = executablePath.find_last_of("/\\");
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    size_t dot = executablePath.rfind('.');
    if (dot == std::string::npos || dot < nameStart) return executablePath + ".INI";
    return executablePath.substr(0, dot) + ".INI";
}

bool ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                       std::string& value) {
    std::string text;
    if (ReadWholeFile(path, text) != FileRead::Read) return false;
    std::vector<ProfileLine> lines = ParseProfile(text);
    int sectionIndex = FindSection(lines, Trim(section, 0, section.size()));
    if (sectionIndex < 0) return false;
    int keyIndex = FindKey(lines, sectionIndex, Trim(key, 0, key.size()));
    if (keyIndex < 0) return false;
    value = lines[keyIndex].Value.substr(0, MaxValueLength);
    return true;
}

bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) {
    // A name or value that would break the file's lines apart cannot be written as one entry.
    std::string trimmedKey = Trim(key, 0, key.size());
    if (trimmedKey.empty() || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) ||
        key.find('=') != std::string::npos || trimmedKey[0] == '[' || trimmedKey[0] == ';' ||
        section.find(']') != std::string::npos)
        return false;

    std::string text;
    FileRead state = ReadWholeFile(path, text);
    if (state == FileRead::Unreadable) return false;

    const std::string eol = LineEndOf(text);
    const std::string entry = trimmedKey + "=" + value;
    std::vector<ProfileLine> lines = ParseProfile(text);
    int sectionIndex = FindSection(lines, Trim(section, 0, section.size()));
    if (sectionIndex < 0) {
        if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += eol;
        text += "[" + section + "]" + eol + entry + eol;
    } else {
        int keyIndex = FindKey(lines, sectionIndex, trimmedKey);
        if (keyIndex >= 0) {
            const ProfileLine& line = lines[keyIndex];
            text.replace(line.Start, line.End - line.Start, entry);
        } else {
            // After the section's last entry, or right after its header when it has none.
            int after = sectionIndex;
            for (size_t i = sectionIndex + 1; i < lines.size() && lines[i].Kind != SectionLine; ++i)
                if (lines[i].Kind == EntryLine) after = static_cast<int>(i);
            const ProfileLine& line = lines[after];
            if (line.Next == line.End)
                text.insert(line.End, eol + entry);  // the last line of the file has no line end
            else
                text.insert(line.Next, entry + eol);
        }
    }
    return WriteWholeFile(path, text, state == FileRead::Read);
}

bool ParseProfileInteger(const std::string& text, long& value) {
    long long result = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        for (const char* p = first + 2; p < last; ++p)
            if (!IsHexDigit(*p)) return false;
        unsigned long long hex = 0;
        auto parsed = std::from_chars(first + 2, last, hex, 16);
        if (parsed.ec != std::errc() || parsed.ptr != last || hex > static_cast<unsigned long long>(INT_MAX))
            return false;
        value = static_cast<long>(hex);
        return true;
    }
    const char* digits = first;
    if (digits < last && (*digits == '+' || *digits == '-')) ++digits;
    if (digits == last) return false;
    for (const char* p = digits; p < last; ++p)
        if (!IsDigit(*p)) return false;
    // from_chars takes a minus sign but no plus sign.
    auto parsed = std::from_chars(*first == '+' ? first + 1 : first, last, result, 10);
    if (parsed.ec != std::errc() || parsed.ptr != last || result < INT_MIN || result > INT_MAX) return false;
    value = static_cast<long>(result);
    return true;
}

bool ParseProfileFloat(const std::string& text, float& value) {
    // Checked by hand first: from_chars would also take "inf", "nan" and hexadecimal forms.
    size_t i = 0, n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t mantissaDigits = 0;
    while (i < n && IsDigit(text[i])) ++i, ++mantissaDigits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponentDigits = 0;
        while (i < n && IsDigit(text[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    if (i != n) return false;

    const char* first = text.data();
    if (*first == '+') ++first;
    double result = 0;
    auto parsed = std::from_chars(first, text.data() + n, result, std::chars_format::general);
    if (parsed.ec == std::errc::result_out_of_range) {
        // Too small to hold is zero; too large to hold is no number the game can use.
        size_t mark = text.find_first_of("eE");
        if (mark == std::string::npos || text.compare(mark + 1, 1, "-") != 0) return false;
        result = 0;
    } else if (parsed.ec != std::errc()) {
        return false;
    }
    if (!std::isfinite(result) || std::fabs(result) > std::numeric_limits<float>::max()) return false;
    value = static_cast<float>(result);
    return true;
}

void ReadSettings() {
    if (SettingsPath.empty()) SettingsPath = SettingsPathFor(ExecutablePath());
    const GameSettings defaults;
    Settings.ScreenWidth = static_cast<int>(ReadInteger("Display", "X", defaults.ScreenWidth));
    Settings.ScreenHeight = static_cast<int>(ReadInteger("Display", "Y", defaults.ScreenHeight));
    Settings.ColourDepth = static_cast<int>(ReadInteger("Display", "Bit", defaults.ColourDepth));
    Settings.FullScreen = ReadBool("Display", "MODE", defaults.FullScreen);
    Settings.GridSize = static_cast<float>(ReadInteger("Game", "Gridsize", 100));
    Settings.GridDivisions = static_cast<float>(ReadInteger("Game", "divistions", 40));
    Settings.BarrierHeight = static_cast<float>(ReadInteger("Game", "BoarderHeight", 2));
    Settings.FirstPerson = ReadInteger("Game", "CAMERA", 0) != 0;
    Settings.SoundOn = ReadBool("Game", "SOUND", defaults.SoundOn);
    Settings.StepInterval = ReadFloat("Game", "TIME", defaults.StepInterval);
    Settings.TickInterval = ReadFloat("Game", "RING", defaults.TickInterval);
    ApplyArenaFallbacks();
}

bool WriteOptionSettings() {
    if (SettingsPath.empty()) SettingsPath = SettingsPathFor(ExecutablePath());
    return WriteInteger("Display", "X", Settings.ScreenWidth) && WriteInteger("Display", "Y", Settings.ScreenHeight) &&
           WriteInteger("Display", "Bit", Settings.ColourDepth) &&
           WriteProfileString(SettingsPath, "Game", "CAMERA", Settings.FirstPerson ? "1" : "0") &&
           WriteProfileString(SettingsPath, "Game", "SOUND", Settings.SoundOn ? "1" : "0");
}
