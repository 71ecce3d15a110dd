// SDL keys to Windows virtual-key codes.
#include <SDL.h>

#include <string>

#include "shell/platform.h"
#include "shell/platform_sdl.h"

namespace {

struct KeyPair {
    SDL_Keycode Key;
    int VirtualKey;
};

// Keys with a code of their own on Windows. Letters, digits and F1-F24 are ranges (below).
const KeyPair KeyTablePairs[] = {
    {SDLK_BACKSPACE, 8},  {SDLK_TAB, 9},          {SDLK_CLEAR, 12},         {SDLK_RETURN, 13},
    {SDLK_KP_ENTER, 13},  {SDLK_RETURN2, 13},     {SDLK_LSHIFT, 16},        {SDLK_RSHIFT, 16},
    {SDLK_LCTRL, 17},     {SDLK_RCTRL, 17},       {SDLK_LALT, 18},          {SDLK_RALT, 18},
    {SDLK_PAUSE, 19},     {SDLK_CAPSLOCK, 20},    {SDLK_ESCAPE, 27},        {SDLK_SPACE, 32},
    {SDLK_PAGEUP, 33},    {SDLK_PAGEDOWN, 34},    {SDLK_END, 35},           {SDLK_HOME, 36},
    {SDLK_LEFT, 37},      {SDLK_UP, 38},          {SDLK_RIGHT, 39},         {SDLK_DOWN, 40},
    {SDLK_SELECT, 41},    {SDLK_EXECUTE, 43},     {SDLK_PRINTSCREEN, 44},   {SDLK_INSERT, 45},
    {SDLK_DELETE, 46},    {SDLK_HELP, 47},        {SDLK_LGUI, 91},          {SDLK_RGUI, 92},
    {SDLK_APPLICATION, 93}, {SDLK_SLEEP, 95},     {SDLK_KP_0, 96},          {SDLK_KP_1, 97},
    {SDLK_KP_2, 98},      {SDLK_KP_3, 99},        {SDLK_KP_4, 100},         {SDLK_KP_5, 101},
    {SDLK_KP_6, 102},     {SDLK_KP_7, 103},       {SDLK_KP_8, 104},         {SDLK_KP_9, 105},
    {SDLK_KP_MULTIPLY, 106}, {SDLK_KP_PLUS, 107}, {SDLK_KP_MINUS, 109},     {SDLK_KP_PERIOD, 110},
    {SDLK_KP_DECIMAL, 110}, {SDLK_KP_DIVIDE, 111}, {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145},
    {SDLK_AC_BACK, 166},  {SDLK_AC_FORWARD, 167}, {SDLK_AC_REFRESH, 168},   {SDLK_AC_STOP, 169},
    {SDLK_AC_SEARCH, 170}, {SDLK_AC_BOOKMARKS, 171}, {SDLK_AC_HOME, 172},   {SDLK_MUTE, 173},
    {SDLK_VOLUMEDOWN, 174}, {SDLK_VOLUMEUP, 175}, {SDLK_AUDIONEXT, 176},    {SDLK_AUDIOPREV, 177},
    {SDLK_AUDIOSTOP, 178}, {SDLK_AUDIOPLAY, 179}, {SDLK_MAIL, 180},         {SDLK_MEDIASELECT, 181},
    {SDLK_SEMICOLON, 186}, {SDLK_EQUALS, 187},    {SDLK_COMMA, 188},        {SDLK_MINUS, 189},
    {SDLK_PERIOD, 190},   {SDLK_SLASH, 191},      {SDLK_BACKQUOTE, 192},    {SDLK_LEFTBRACKET, 219},
    {SDLK_BACKSLASH, 220}, {SDLK_RIGHTBRACKET, 221}, {SDLK_QUOTE, 222},     {SDLK_CRSEL, 247},
    {SDLK_EXSEL, 248},
};

// Windows leaves this code unassigned: every key without a code of its own arrives with it, so
// that it still counts as a key press and never looks like a key the game reads.
constexpr int OtherKey = 0xE8;

}  // namespace

int VirtualKeyFor(int32_t sdlKeycode, int sdlScancode) {
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return 'A' + (sdlKeycode - SDLK_a);
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return '0' + (sdlKeycode - SDLK_0);
    if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) return 112 + (sdlKeycode - SDLK_F1);
    if (sdlKeycode >= SDLK_F13 && sdlKeycode <= SDLK_F24) return 124 + (sdlKeycode - SDLK_F13);
    for (const KeyPair& pair : KeyTablePairs)
        if (pair.Key == sdlKeycode) return pair.VirtualKey;
    // A layout may give a letter key a character of its own (é, ß): the key's place decides then.
    if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z) return 'A' + (sdlScancode - SDL_SCANCODE_A);
    if (sdlScancode >= SDL_SCANCODE_1 && sdlScancode <= SDL_SCANCODE_9) return '1' + (sdlScancode - SDL_SCANCODE_1);
    if (sdlScancode == SDL_SCANCODE_0) return '0';
    return OtherKey;
}

std::string KeyName(int virtualKey) {
    // Keys without a code of their own share one, which names none of them.
    if (virtualKey < 1 || virtualKey > 254 || virtualKey == OtherKey) return "";
    // The first key of the keyboard that gives the code names it: Return before the keypad's Enter,
    // the left Shift before the right one.
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
        if (key == SDLK_UNKNOWN || VirtualKeyFor(key, scancode) != virtualKey) continue;
        const char* name = SDL_GetKeyName(key);
        if (name && *name) return name;
    }
    return "";
}

int KeyFromName(const std::string& name) {
    SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN) return 0;
    int virtualKey = VirtualKeyFor(key, SDL_GetScancodeFromKey(key));
    // Keys without a code of their own all share one: none of them can be told apart to bind.
    return virtualKey == OtherKey ? 0 : virtualKey;
}
