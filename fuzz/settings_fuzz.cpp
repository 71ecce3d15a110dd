// The settings reader and its number rules on any file and any text.
#include <string>

#include "fuzz_file.h"
#include "shell/settings.h"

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
    // Section and key names may come from the file itself: its first two lines.
    size_t first = text.find('\n');
    size_t second = first == std::string::npos ? std::string::npos : text.find('\n', first + 1);
    if (second != std::string::npos) {
        std::string value;
        ReadProfileString(path, text.substr(0, first), text.substr(first + 1, second - first - 1), value);
    }
    return 0;
}
