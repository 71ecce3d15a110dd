// The settings reader, writer and number rules on any file and any text. Besides not crashing, a
// write must keep every byte but the one line it replaces or adds, and the key must read back.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_file.h"
#include "shell/settings.h"

namespace {

void Require(bool holds) {
    if (!holds) std::abort();
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The line end the writer must use: the file's first, LF when it has none.
std::string FirstLineEnd(const std::string& text) {
    size_t end = text.find_first_of("\r\n");
    if (end == std::string::npos || text[end] == '\n') return "\n";
    return text.compare(end, 2, "\r\n") == 0 ? "\r\n" : "\r";
}

size_t CommonPrefix(const std::string& a, const std::string& b) {
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return n;
}

size_t CommonSuffix(const std::string& a, const std::string& b) {
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
    return n;
}

// Whether after is before with text put in place of before[begin, end). The bytes outside are
// compared through the common prefix and suffix, so each candidate place costs only its own length.
bool SplicedAt(const std::string& before, const std::string& after, size_t prefix, size_t suffix, size_t begin,
               size_t end, const std::string& text) {
    return begin <= prefix && end <= before.size() && before.size() - end <= suffix &&
           after.size() == before.size() - (end - begin) + text.size() && after.compare(begin, text.size(), text) == 0;
}

// One key written into text: only that key's line is replaced, or one line is added after a line of
// the file (or at its end), or its section is added at the end with it; the file's own line end is
// used and every other byte stays.
void CheckOneWrite(const std::string& before, const std::string& section, const std::string& key,
                   const std::string& value) {
    std::string after = before;
    if (!EditProfileText(after, {{section, key, value}})) {
        Require(after == before);
        return;
    }
    std::string found;
    Require(FindProfileValue(after, section, key, found));
    bool plain = !value.empty() && value.find_first_of(" \t\v\f\"'") == std::string::npos;
    if (plain) Require(found == value.substr(0, 2047));
    if (after == before) return;

    const std::string eol = FirstLineEnd(before);
    size_t keyBegin = key.find_first_not_of(" \t\v\f");
    size_t keyEnd = key.find_last_not_of(" \t\v\f");
    const std::string entry = key.substr(keyBegin, keyEnd - keyBegin + 1) + "=" + value;
    const size_t prefix = CommonPrefix(before, after);
    const size_t suffix = CommonSuffix(before, after);

    // A replaced line: the changed bytes lie within one line of the old text, which held the key.
    size_t bom = before.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    size_t lineBegin = prefix == 0 ? 0 : before.find_last_of("\r\n", prefix - 1);
    lineBegin = lineBegin == std::string::npos || prefix == 0 ? 0 : lineBegin + 1;
    if (lineBegin < bom) lineBegin = bom;
    size_t lineEnd = before.find_first_of("\r\n", std::max(lineBegin, before.size() - std::min(suffix, before.size())));
    if (lineEnd == std::string::npos) lineEnd = before.size();
    if (SplicedAt(before, after, prefix, suffix, lineBegin, lineEnd, entry)) {
        std::string oldValue;
        Require(FindProfileValue("[s]\n" + before.substr(lineBegin, lineEnd - lineBegin), "s", key, oldValue));
        return;
    }
    // An added line, after a line end of the old text or after its last line.
    bool endsInLineEnd = !before.empty() && IsLineEnd(before.back());
    if (!endsInLineEnd && !before.empty() && SplicedAt(before, after, prefix, suffix, before.size(), before.size(), eol + entry))
        return;
    size_t first = before.size() - std::min(suffix, before.size());
    for (size_t at = first; at <= prefix && at <= before.size(); ++at)
        if (at > 0 && IsLineEnd(before[at - 1]) && SplicedAt(before, after, prefix, suffix, at, at, entry + eol)) return;
    // Its section, added at the end.
    std::string added = (before.empty() || endsInLineEnd ? "" : eol) + "[" + section + "]" + eol + entry + eol;
    Require(SplicedAt(before, after, prefix, suffix, before.size(), before.size(), added));
}

// Splits the input at its first line breaks, for names and a value that may match the text itself.
std::vector<std::string> FirstLines(const std::string& text, size_t count) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (lines.size() < count) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    long integer = 0;
    float real = 0;
    ParseProfileInteger(text, integer);
    ParseProfileFloat(text, real);

    const std::string& path = ScratchPath(".INI");
    if (!WriteScratch(path, data, size)) return 0;
    static const char* const Keys[][2] = {
        {"Display", "X"}, {"Display", "MODE"}, {"Game", "TIME"}, {"Game", "SOUND"}, {"", ""}, {"a", "b"},
    };
    for (const auto& key : Keys) {
        std::string value;
        if (ReadProfileString(path, key[0], key[1], value)) {
            ParseProfileInteger(value, integer);
            ParseProfileFloat(value, real);
        }
    }

    // Names and a value from the input's first lines, so that they can match what the text holds.
    std::vector<std::string> lines = FirstLines(text, 3);
    if (lines.size() >= 2) {
        std::string value;
        ReadProfileString(path, lines[0], lines[1], value);
        CheckOneWrite(text, lines[0], lines[1], lines.size() == 3 ? lines[2] : "1");
    }
    CheckOneWrite(text, "Display", "X", "800");
    CheckOneWrite(text, "Game", "SOUND", "0");

    // The options in one write, as five writes in turn would place them. Where the first line ends in
    // a lone CR and an LF follows a place where a line is added, the added CR and that LF read as one
    // line end to the next write, so that turn by turn the next key lands one blank line later; the
    // values read the same either way.
    const std::vector<ProfileEntry> options = {
        {"Display", "X", "800"}, {"Display", "Y", "600"}, {"Display", "Bit", "32"},
        {"Game", "CAMERA", "1"}, {"Game", "SOUND", "0"},
    };
    std::string atOnce = text, inTurn = text;
    Require(EditProfileText(atOnce, options));
    for (const ProfileEntry& option : options) Require(EditProfileText(inTurn, {option}));
    for (const ProfileEntry& option : options) {
        std::string value;
        Require(FindProfileValue(atOnce, option.Section, option.Key, value) && value == option.Value);
    }
    if (FirstLineEnd(text) != "\r" || text.find('\n') == std::string::npos) Require(atOnce == inTurn);

    // And through the file: what lands there is that text.
    if (WriteProfileStrings(path, options)) {
        std::string written;
        Require(ReadProfileString(path, "Display", "Bit", written) && written == "32");
    }
    return 0;
}
