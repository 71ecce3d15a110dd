#include "shell/settings.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <system_error>

#include "shell/platform.h"
#include "shell/whole_file.h"

GameSettings Settings;
std::string SettingsPath;

namespace {

// The profile reader hands back at most this many characters of a value.
constexpr size_t MaxValueLength = 2047;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

void TrimRange(const std::string& text, size_t& begin, size_t& end) {
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
}

std::string Trim(const std::string& text) {
    size_t begin = 0, end = text.size();
    TrimRange(text, begin, end);
    return text.substr(begin, end - begin);
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// Whether text[begin, end) names the same as name.
bool SameName(const std::string& text, size_t begin, size_t end, const std::string& name) {
    if (end - begin != name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (LowerAscii(text[begin + i]) != LowerAscii(name[i])) return false;
    return true;
}

enum LineKind { SectionLine, EntryLine };

// A section header or an entry of a profile, as places in its text; blank lines, comments and broken
// headers are never looked up, so they are not kept. The line runs from Start to End, its line end (if
// any) from End to Next.
struct ProfileLine {
    size_t Start = 0, End = 0, Next = 0;
    LineKind Kind = EntryLine;
    size_t NameBegin = 0, NameEnd = 0;    // section name or key, trimmed
    size_t ValueBegin = 0, ValueEnd = 0;  // entries: the text after the first "=", trimmed, quotes removed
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
        pos = line.Next;

        size_t begin = line.Start;
        TrimRange(text, begin, end);
        if (begin == end || text[begin] == ';') continue;
        if (text[begin] == '[') {
            size_t close = text.rfind(']', end - 1);
            if (close == std::string::npos || close < begin) continue;  // a broken header names no section
            line.Kind = SectionLine;
            line.NameBegin = begin + 1;
            line.NameEnd = close;
            TrimRange(text, line.NameBegin, line.NameEnd);
        } else {
            line.Kind = EntryLine;
            // Looked for within the line only: a file without any "=" must not cost a search per line.
            size_t equals = static_cast<size_t>(std::find(text.begin() + begin, text.begin() + end, '=') - text.begin());
            line.NameBegin = begin;
            line.NameEnd = equals;
            TrimRange(text, line.NameBegin, line.NameEnd);
            line.ValueBegin = line.ValueEnd = end;  // a key without "=" has an empty value
            if (equals < end) {
                line.ValueBegin = equals + 1;
                TrimRange(text, line.ValueBegin, line.ValueEnd);
                char first = line.ValueEnd - line.ValueBegin >= 2 ? text[line.ValueBegin] : '\0';
                if ((first == '"' || first == '\'') && text[line.ValueEnd - 1] == first) {
                    ++line.ValueBegin;
                    --line.ValueEnd;
                }
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// Index of the first section line of that name, or -1.
int FindSection(const std::string& text, const std::vector<ProfileLine>& lines, const std::string& section) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].Kind == SectionLine && SameName(text, lines[i].NameBegin, lines[i].NameEnd, section))
            return static_cast<int>(i);
    return -1;
}

// Index of the first entry of that key in the section that starts at line sectionIndex, or -1.
int FindKey(const std::string& text, const std::vector<ProfileLine>& lines, int sectionIndex, const std::string& key) {
    for (size_t i = sectionIndex + 1; i < lines.size() && lines[i].Kind != SectionLine; ++i)
        if (SameName(text, lines[i].NameBegin, lines[i].NameEnd, key)) return static_cast<int>(i);
    return -1;
}

// Index of the last entry of the section that starts at line sectionIndex, or of its header.
int LastEntryOf(const std::vector<ProfileLine>& lines, int sectionIndex) {
    size_t last = sectionIndex;
    while (last + 1 < lines.size() && lines[last + 1].Kind != SectionLine) ++last;
    return static_cast<int>(last);
}

// A profile read and split once, for looking up any number of keys.
struct ParsedProfile {
    const std::string& Text;
    std::vector<ProfileLine> Lines;

    explicit ParsedProfile(const std::string& text) : Text(text), Lines(ParseProfile(text)) {}

    bool Find(const std::string& section, const std::string& key, std::string& value) const {
        int sectionIndex = FindSection(Text, Lines, Trim(section));
        if (sectionIndex < 0) return false;
        int keyIndex = FindKey(Text, Lines, sectionIndex, Trim(key));
        if (keyIndex < 0) return false;
        const ProfileLine& line = Lines[keyIndex];
        value = Text.substr(line.ValueBegin, std::min(line.ValueEnd - line.ValueBegin, MaxValueLength));
        return true;
    }

    long Integer(const char* section, const char* key, long fallback) const {
        std::string text;
        long value = fallback;
        if (!Find(section, key, text) || !ParseProfileInteger(text, value)) return fallback;
        return value;
    }

    bool Bool(const char* section, const char* key, bool fallback) const {
        return Integer(section, key, fallback ? 1 : 0) != 0;
    }

    float Float(const char* section, const char* key, float fallback) const {
        std::string text;
        float value = fallback;
        if (!Find(section, key, text) || !ParseProfileFloat(text, value)) return fallback;
        return value;
    }
};

// The file's text when it can be used as a profile: missing is as empty, and so is unreadable, as the
// profile functions have it; a device, a FIFO or a huge file is refused with one line.
bool ReadProfileFile(const std::string& path, std::string& text, bool report) {
    text.clear();
    WholeFileRead state = ReadWholeFile(path, MaxSettingsFileBytes, text);
    if (report && state == WholeFileRead::NotRegular)
        std::fprintf(stderr, "quorvane: settings: %s is not a regular file; using the defaults\n", path.c_str());
    if (report && state == WholeFileRead::TooLarge)
        std::fprintf(stderr, "quorvane: settings: %s is larger than %zu bytes; using the defaults\n", path.c_str(),
                     MaxSettingsFileBytes);
    return state == WholeFileRead::Read || state == WholeFileRead::Missing;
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

// A name or value that would break the file's lines apart cannot be written as one entry.
bool Writable(const ProfileEntry& entry) {
    std::string key = Trim(entry.Key);
    return !key.empty() && !HasLineBreak(entry.Section) && !HasLineBreak(entry.Key) && !HasLineBreak(entry.Value) &&
           entry.Key.find('=') == std::string::npos && key[0] != '[' && key[0] != ';' &&
           entry.Section.find(']') == std::string::npos;
}

// A line that a batch of writes adds, under its key.
struct AddedLine {
    std::string Key, Line;
};

// Adds the line to the list, or replaces the one already added under the same key.
void AddLine(std::vector<AddedLine>& added, const std::string& key, const std::string& line) {
    for (AddedLine& existing : added)
        if (SameName(existing.Key, key)) {
            existing.Line = line;
            return;
        }
    added.push_back({key, line});
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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

bool FindProfileValue(const std::string& text, const std::string& section, const std::string& key,
                      std::string& value) {
    return ParsedProfile(text).Find(section, key, value);
}

bool ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                       std::string& value) {
    std::string text;
    return ReadProfileFile(path, text, false) && FindProfileValue(text, section, key, value);
}

bool EditProfileText(std::string& text, const std::vector<ProfileEntry>& entries) {
    for (const ProfileEntry& entry : entries)
        if (!Writable(entry)) return false;

    // Each write is placed as if the ones before it had already been made: a key added to a section
    // goes after the keys this batch added there before it, and a section missing from the file is
    // added once, at the end, in the order the writes first name it.
    const std::vector<ProfileLine> lines = ParseProfile(text);
    struct LineEdit {
        bool Replaced = false;
        std::string Line;
        std::vector<AddedLine> After;
    };
    struct AddedSection {
        std::string Header, Name;
        std::vector<AddedLine> Lines;
    };
    std::map<int, LineEdit> edits;
    std::vector<AddedSection> addedSections;
    for (const ProfileEntry& entry : entries) {
        const std::string section = Trim(entry.Section), key = Trim(entry.Key), line = key + "=" + entry.Value;
        int sectionIndex = FindSection(text, lines, section);
        if (sectionIndex >= 0) {
            int keyIndex = FindKey(text, lines, sectionIndex, key);
            if (keyIndex >= 0) {
                edits[keyIndex].Replaced = true;
                edits[keyIndex].Line = line;
            } else {
                AddLine(edits[LastEntryOf(lines, sectionIndex)].After, key, line);
            }
            continue;
        }
        auto added = std::find_if(addedSections.begin(), addedSections.end(),
                                  [&](const AddedSection& s) { return SameName(s.Name, section); });
        if (added == addedSections.end()) added = addedSections.insert(added, {entry.Section, section, {}});
        AddLine(added->Lines, key, line);
    }

    const std::string eol = LineEndOf(text);
    std::string result;
    result.reserve(text.size() + 256);
    size_t copied = 0;  // text before this place is in the result
    for (const auto& [index, edit] : edits) {
        const ProfileLine& line = lines[index];
        if (edit.Replaced) {
            result.append(text, copied, line.Start - copied);
            result += edit.Line;
            copied = line.End;
        }
        if (edit.After.empty()) continue;
        if (line.Next == line.End) {  // the last line of the file has no line end
            result.append(text, copied, line.End - copied);
            for (const AddedLine& added : edit.After) result += eol + added.Line;
        } else {
            result.append(text, copied, line.Next - copied);
            for (const AddedLine& added : edit.After) result += added.Line + eol;
        }
        copied = line.Next;
    }
    result.append(text, copied, std::string::npos);
    if (!addedSections.empty() && !result.empty() && result.back() != '\n' && result.back() != '\r') result += eol;
    for (const AddedSection& section : addedSections) {
        result += "[" + section.Header + "]" + eol;
        for (const AddedLine& added : section.Lines) result += added.Line + eol;
    }
    text.swap(result);
    return true;
}

bool WriteProfileStrings(const std::string& path, const std::vector<ProfileEntry>& entries) {
    std::string text;
    return ReadProfileFile(path, text, false) && EditProfileText(text, entries) && ReplaceWholeFile(path, text);
}

bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) {
    return WriteProfileStrings(path, {{section, key, value}});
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
    std::string text;
    ReadProfileFile(SettingsPath, text, true);
    const ParsedProfile profile(text);
    const GameSettings defaults;
    Settings.ScreenWidth = static_cast<int>(profile.Integer("Display", "X", defaults.ScreenWidth));
    Settings.ScreenHeight = static_cast<int>(profile.Integer("Display", "Y", defaults.ScreenHeight));
    Settings.ColourDepth = static_cast<int>(profile.Integer("Display", "Bit", defaults.ColourDepth));
    Settings.FullScreen = profile.Bool("Display", "MODE", defaults.FullScreen);
    Settings.GridSize = static_cast<float>(profile.Integer("Game", "Gridsize", 100));
    Settings.GridDivisions = static_cast<float>(profile.Integer("Game", "divistions", 40));
    Settings.BarrierHeight = static_cast<float>(profile.Integer("Game", "BoarderHeight", 2));
    Settings.FirstPerson = profile.Integer("Game", "CAMERA", 0) != 0;
    Settings.SoundOn = profile.Bool("Game", "SOUND", defaults.SoundOn);
    Settings.StepInterval = profile.Float("Game", "TIME", defaults.StepInterval);
    Settings.TickInterval = profile.Float("Game", "RING", defaults.TickInterval);
    ApplyArenaFallbacks();
}

bool WriteOptionSettings() {
    if (SettingsPath.empty()) SettingsPath = SettingsPathFor(ExecutablePath());
    return WriteProfileStrings(SettingsPath, {
                                                 {"Display", "X", std::to_string(Settings.ScreenWidth)},
                                                 {"Display", "Y", std::to_string(Settings.ScreenHeight)},
                                                 {"Display", "Bit", std::to_string(Settings.ColourDepth)},
                                                 {"Game", "CAMERA", Settings.FirstPerson ? "1" : "0"},
                                                 {"Game", "SOUND", Settings.SoundOn ? "1" : "0"},
                                             });
}
