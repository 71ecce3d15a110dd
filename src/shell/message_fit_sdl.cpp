// Message texts broken into lines that fit the screen. SDL's X11 message box breaks a text only at
// its line feeds and makes itself as wide as the longest line, in a 12-point X core font, centred
// on the screen: the game's one-line question is some 600 pixels wide, more than a 320 by 240
// screen. Every word of the text stays; only line feeds are put between words.
#include <SDL.h>

#include <string>

#ifdef QUORVANE_XLIB
#include <X11/Xlib.h>
#endif

#include "shell/platform_sdl.h"

namespace {

// Widths where the box's font cannot be measured: wider than any 12-point letter at 100 dots an
// inch, so that an estimate never gives a line too long.
constexpr int GuessedLetterWidth = 10;
constexpr int GuessedLineHeight = 18;

#ifdef QUORVANE_XLIB
// The pattern of SDL 2's X11 message box font.
constexpr char BoxFont[] = "-*-*-medium-r-normal--*-120-*-*-*-*-*-*";
#endif

}  // namespace

std::string WrapText(const std::string& text, int maxWidth, const std::function<int(const std::string&)>& width) {
    std::string result, line;
    size_t at = 0;
    auto endLine = [&](bool feed) {
        result += line;
        if (feed) result += '\n';
        line.clear();
    };
    while (at <= text.size()) {
        if (at == text.size()) {
            endLine(false);
            break;
        }
        if (text[at] == '\n') {
            endLine(true);
            ++at;
            continue;
        }
        size_t end = text.find_first_of(" \n", at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        if (line.empty()) {
            line = word;
        } else if (width(line + " " + word) <= maxWidth) {
            line += " " + word;
        } else {
            endLine(true);
            line = word;
        }
        at = end;
        if (at < text.size() && text[at] == ' ') ++at;
    }
    return result;
}

std::string FitMessageToScreen(const char* text) {
    SDL_DisplayMode mode;
    if (!text || SDL_GetCurrentDisplayMode(0, &mode) != 0 || mode.w <= 0) return text ? text : "";
    std::function<int(const std::string&)> width = [](const std::string& line) {
        return static_cast<int>(line.size()) * GuessedLetterWidth;
    };
    int lineHeight = GuessedLineHeight;
#ifdef QUORVANE_XLIB
    Display* display = nullptr;
    XFontStruct* font = nullptr;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string(driver) == "x11") display = XOpenDisplay(nullptr);
    if (display) font = XLoadQueryFont(display, BoxFont);
    if (font) {
        width = [font](const std::string& line) { return XTextWidth(font, line.data(), static_cast<int>(line.size())); };
        lineHeight = font->ascent + font->descent + 2;
    }
#endif
    // The box keeps a margin of one line's height on either side of its text.
    const int room = mode.w - 2 * lineHeight - 8;
    std::string fitted = WrapText(text, room, width);
#ifdef QUORVANE_XLIB
    if (font) XFreeFont(display, font);
    if (display) XCloseDisplay(display);
#endif
    return fitted;
}
