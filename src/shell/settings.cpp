#include "shell/settings.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <system_error>

#include "shell/data_file.h"
#include "shell/net_play.h"
#include "shell/platform.h"
#include "shell/whole_file.h"

GameSettings Settings;
std::string SettingsPath;
std::string SettingsStartPath;
bool SettingsWritable = true;
bool SettingsInHome = false;
bool NoSettingsFile = false;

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

// Whether text[begin, end) names the same as name.
bool SameNameIn(const std::string& text, size_t begin, size_t end, const std::string& name) {
    if (end - begin != name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (LowerAscii(text[begin + i]) != LowerAscii(name[i])) return false;
    return true;
}

enum LineKind { OtherLine, SectionLine, EntryLine };

// One line of a profile, as places in its text: it runs from Start to End, its line end (if any) from
// End to Next. Blank lines, comments and broken headers are OtherLine.
struct ProfileLine {
    size_t Start = 0, End = 0, Next = 0;
    LineKind Kind = OtherLine;
    size_t NameBegin = 0, NameEnd = 0;    // section name or key, trimmed
    size_t ValueBegin = 0, ValueEnd = 0;  // entries: the text after the first "=", trimmed, quotes removed
};

// Where a profile's first line starts: a UTF-8 byte-order mark before it is skipped.
size_t FirstLineStart(const std::string& text) { return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; }

// The line that starts at pos, the way the Windows profile functions see it: CR LF, LF and a lone CR
// all end a line.
ProfileLine LineAt(const std::string& text, size_t pos) {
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

    size_t begin = line.Start;
    TrimRange(text, begin, end);
    if (begin == end || text[begin] == ';') return line;
    if (text[begin] == '[') {
        size_t close = text.rfind(']', end - 1);
        if (close == std::string::npos || close < begin) return line;  // a broken header names no section
        line.Kind = SectionLine;
        line.NameBegin = begin + 1;
        line.NameEnd = close;
        TrimRange(text, line.NameBegin, line.NameEnd);
        return line;
    }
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
    return line;
}

// Where a key sits in a profile by the reading rules: in the first section of its name, its first
// entry; and the last entry of that section (or its header, when it has none), after which a missing
// key is added.
struct KeyPlace {
    std::string Section, Key;  // trimmed
    bool SectionFound = false, KeyFound = false;
    ProfileLine KeyLine, LastLine;
    bool Inside = false;  // the scan is in the key's section
};

// Finds every key's place in one pass over the text, keeping nothing per line: the cost of a large
// file is the time to look at it once.
void LocateKeys(const std::string& text, std::vector<KeyPlace>& places) {
    for (size_t pos = FirstLineStart(text); pos < text.size();) {
        const ProfileLine line = LineAt(text, pos);
        pos = line.Next;
        if (line.Kind == SectionLine) {
            for (KeyPlace& place : places) {
                place.Inside = !place.SectionFound && SameNameIn(text, line.NameBegin, line.NameEnd, place.Section);
                if (!place.Inside) continue;
                place.SectionFound = true;
                place.LastLine = line;
            }
        } else if (line.Kind == EntryLine) {
            for (KeyPlace& place : places) {
                if (!place.Inside) continue;
                place.LastLine = line;
                if (!place.KeyFound && SameNameIn(text, line.NameBegin, line.NameEnd, place.Key)) {
                    place.KeyFound = true;
                    place.KeyLine = line;
                }
            }
        }
    }
}

KeyPlace PlaceOf(const std::string& section, const std::string& key) {
    KeyPlace place;
    place.Section = Trim(section);
    place.Key = Trim(key);
    return place;
}

std::string ValueAt(const std::string& text, const KeyPlace& place) {
    const ProfileLine& line = place.KeyLine;
    return text.substr(line.ValueBegin, std::min(line.ValueEnd - line.ValueBegin, MaxValueLength));
}

// The settings, looked up in one pass over the file's text.
struct SettingsProfile {
    static constexpr const char* Keys[][2] = {
        {"Display", "X"},        {"Display", "Y"},          {"Display", "Bit"},    {"Display", "MODE"},
        {"Game", "Gridsize"},    {"Game", "divistions"},    {"Game", "BoarderHeight"}, {"Game", "CAMERA"},
        {"Game", "SOUND"},       {"Game", "TIME"},          {"Game", "RING"},          {"Game", "HINTS"},
        {"Game", "PAUSE"},       {"Sound", "EFFECTS"},      {"Sound", "ENGINES"},
        {"Game", "CAMERA2"},
    };
    const std::string& Text;
    std::vector<KeyPlace> Places;

    explicit SettingsProfile(const std::string& text) : Text(text) {
        for (const auto& key : Keys) Places.push_back(PlaceOf(key[0], key[1]));
        LocateKeys(text, Places);
    }

    bool Find(const char* section, const char* key, std::string& value) const {
        for (const KeyPlace& place : Places)
            if (place.Section == section && place.Key == key) {
                if (!place.KeyFound) return false;
                value = ValueAt(Text, place);
                return true;
            }
        return false;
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

    // A volume outside 0..100 is no volume the page can give: the default stands for it.
    int Volume(const char* key, int fallback) const {
        const long value = Integer("Sound", key, fallback);
        return value < MinVolume || value > MaxVolume ? fallback : static_cast<int>(value);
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
bool ReadProfileFile(const std::string& path, std::string& text, bool report, bool* missing = nullptr) {
    text.clear();
    std::string reason;
    DataFileStatus state = DataFileStatus::Read;
    ReadDataFile(path, MaxSettingsFileBytes, text, reason, &state);
    if (missing) *missing = state == DataFileStatus::Missing;
    if (report && state == DataFileStatus::NotRegular)
        std::fprintf(stderr, "quorvane: settings: %s is not a regular file; using the defaults\n", path.c_str());
    if (report && state == DataFileStatus::TooLarge)
        std::fprintf(stderr, "quorvane: settings: %s is larger than %zu bytes; using the defaults\n", path.c_str(),
                     MaxSettingsFileBytes);
    return state == DataFileStatus::Read || state == DataFileStatus::Missing;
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

// folder + "/" + name, with no doubled slash whatever the folder ends in ("/" included).
std::string JoinPath(std::string folder, const std::string& name) {
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder + "/" + name;
}

}  // namespace

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

SettingsPlace ChooseSettingsPlace(const SettingsPlaceFacts& facts) {
    SettingsPlace place;
    place.Path = facts.BesidePath;
    if (!facts.HomeOnly && (facts.BesideExists ? facts.BesideWritable : facts.FolderWritable)) return place;
    std::string config;
    if (std::filesystem::path(facts.ConfigHome).is_absolute())
        config = facts.ConfigHome;
    else if (std::filesystem::path(facts.Home).is_absolute())
        config = JoinPath(facts.Home, ".config");
    if (config.empty()) {
        // Nowhere of the player's own: the file beside the executable is read, and a write names it.
        place.Writable = false;
        return place;
    }
    place.Path = JoinPath(JoinPath(config, "quorvane"), "quorvane.INI");
    place.InHome = true;
    if (facts.BesideExists) place.StartPath = facts.BesidePath;
    return place;
}

std::string SettingsPathFor(const std::string& executablePath) {
    size_t nameStart = executablePath.find_last_of("/\\");
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    size_t dot = executablePath.rfind('.');
    if (dot == std::string::npos || dot < nameStart) return executablePath + ".INI";
    return executablePath.substr(0, dot) + ".INI";
}

bool FindProfileValue(const std::string& text, const std::string& section, const std::string& key,
                      std::string& value) {
    std::vector<KeyPlace> places = {PlaceOf(section, key)};
    LocateKeys(text, places);
    if (!places[0].KeyFound) return false;
    value = ValueAt(text, places[0]);
    return true;
}

void FindProfileValues(const std::string& text, const std::vector<std::pair<std::string, std::string>>& keys,
                       std::vector<std::string>& values, std::vector<bool>& found) {
    std::vector<KeyPlace> places;
    for (const auto& [section, key] : keys) places.push_back(PlaceOf(section, key));
    LocateKeys(text, places);
    values.assign(keys.size(), std::string());
    found.assign(keys.size(), false);
    for (size_t i = 0; i < places.size(); ++i) {
        if (!places[i].KeyFound) continue;
        found[i] = true;
        values[i] = ValueAt(text, places[i]);
    }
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
    std::vector<KeyPlace> places;
    for (const ProfileEntry& entry : entries) places.push_back(PlaceOf(entry.Section, entry.Key));
    LocateKeys(text, places);
    struct LineEdit {
        ProfileLine Where;
        bool Replaced = false;
        std::string Line;
        std::vector<AddedLine> After;
    };
    struct AddedSection {
        std::string Header, Name;
        std::vector<AddedLine> Lines;
    };
    std::map<size_t, LineEdit> edits;  // by where the line starts
    std::vector<AddedSection> addedSections;
    for (size_t i = 0; i < entries.size(); ++i) {
        const KeyPlace& place = places[i];
        const std::string line = place.Key + "=" + entries[i].Value;
        if (place.KeyFound) {
            LineEdit& edit = edits[place.KeyLine.Start];
            edit.Where = place.KeyLine;
            edit.Replaced = true;
            edit.Line = line;
        } else if (place.SectionFound) {
            LineEdit& edit = edits[place.LastLine.Start];
            edit.Where = place.LastLine;
            AddLine(edit.After, place.Key, line);
        } else {
            auto added = std::find_if(addedSections.begin(), addedSections.end(),
                                      [&](const AddedSection& s) { return SameName(s.Name, place.Section); });
            if (added == addedSections.end()) added = addedSections.insert(added, {entries[i].Section, place.Section, {}});
            AddLine(added->Lines, place.Key, line);
        }
    }

    const std::string eol = LineEndOf(text);
    std::string result;
    result.reserve(text.size() + 256);
    size_t copied = 0;  // text before this place is in the result
    for (const auto& [start, edit] : edits) {
        const ProfileLine& line = edit.Where;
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
    bool missing = false;
    ReadProfileFile(SettingsPath, text, true, &missing);
    bool startMissing = true;
    if (missing && !SettingsStartPath.empty()) ReadProfileFile(SettingsStartPath, text, true, &startMissing);
    NoSettingsFile = missing && startMissing;
    const SettingsProfile profile(text);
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
    Settings.Hints = profile.Bool("Game", "HINTS", defaults.Hints);
    Settings.PauseOnLeave = profile.Bool("Game", "PAUSE", defaults.PauseOnLeave);
    Settings.EffectsVolume = profile.Volume("EFFECTS", defaults.EffectsVolume);
    Settings.EnginesVolume = profile.Volume("ENGINES", defaults.EnginesVolume);
    Settings.FirstPerson2 = profile.Integer("Game", "CAMERA2", 0) != 0;
    ReadControlSettings(text, Settings.Controls);
    ReadSecondPlayerControls(text, Settings.Controls2);
    ReadNetworkSettings(text);
    ApplyArenaFallbacks();
}

bool WriteSettingsEntries(const std::vector<ProfileEntry>& entries) {
    if (SettingsPath.empty()) SettingsPath = SettingsPathFor(ExecutablePath());
    if (!SettingsWritable) return false;
    std::string text;
    bool missing = false;
    if (!ReadProfileFile(SettingsPath, text, false, &missing)) return false;
    // The first write of a file keeps the values the start file gave this run (the keys this write
    // leaves alone would otherwise fall back to the defaults at the next start). A start file that
    // cannot be read gives an empty one, as in reading.
    if (missing && !SettingsStartPath.empty()) ReadProfileFile(SettingsStartPath, text, false);
    if (!EditProfileText(text, entries)) return false;
    // The player's own folders are made only for a write that can go ahead, and for the player alone.
    if (missing && SettingsInHome && !MakeFolders(std::filesystem::path(SettingsPath).parent_path().string(), 0700))
        return false;
    return ReplaceWholeFile(SettingsPath, text);
}

bool WriteOptionSettings() {
    return WriteSettingsEntries({
        {"Display", "X", std::to_string(Settings.ScreenWidth)},
        {"Display", "Y", std::to_string(Settings.ScreenHeight)},
        {"Display", "Bit", std::to_string(Settings.ColourDepth)},
        {"Game", "CAMERA", Settings.FirstPerson ? "1" : "0"},
        {"Game", "SOUND", Settings.SoundOn ? "1" : "0"},
    });
}

std::vector<ProfileEntry> MoreOptionEntries() {
    std::vector<ProfileEntry> entries = ControlSettingEntries(Settings.Controls);
    const std::vector<ProfileEntry> second = SecondPlayerControlEntries(Settings.Controls2);
    entries.insert(entries.end(), second.begin(), second.end());
    entries.push_back({"Game", "CAMERA2", Settings.FirstPerson2 ? "1" : "0"});
    entries.push_back({"Sound", "EFFECTS", std::to_string(Settings.EffectsVolume)});
    entries.push_back({"Sound", "ENGINES", std::to_string(Settings.EnginesVolume)});
    entries.push_back({"Game", "HINTS", Settings.Hints ? "1" : "0"});
    entries.push_back({"Game", "PAUSE", Settings.PauseOnLeave ? "1" : "0"});
    return entries;
}

bool WriteDisplayModeSetting() { return WriteSettingsEntries({{"Display", "MODE", Settings.FullScreen ? "1" : "0"}}); }
