// What the window is opened as for the display settings: an ordinary window of some size,
// full-screen on the desktop as it is, or full-screen in a display mode of its own. Decided from
// plain facts about the display, so that every case is a row of a table; the window code then does
// just what the choice says. Nothing here includes a library header.
#pragma once

#include <vector>

struct ScreenSize {
    int Width = 0, Height = 0;
};

// What the display offers, and what has been tried on it so far.
struct DisplayFacts {
    ScreenSize Desktop;              // the desktop's own mode
    ScreenSize Usable;               // the largest client area a window can have on it
    std::vector<ScreenSize> Modes;   // the full-screen modes of the display, any depth
    bool ModeRefused = false;        // switching to the asked mode failed although it is offered
    bool LowestRefused = false;      // switching to the lowest mode failed too
    bool NothingChosen = false;      // a first start without settings: nobody asked for this mode
};

enum class DisplayStep {
    OpenWindow,         // an ordinary window with a client area of Width x Height
    DesktopFullScreen,  // full-screen at the desktop's own mode: the display mode does not change
    ChangeMode,         // full-screen in the display mode Width x Height x Bits
    AskForLowest,       // the asked mode is refused: ask whether to take the lowest one
    Refuse,             // the player said No: the mode is not supported, nothing is shown
};

// The answer to the question about the lowest mode. A question that cannot be shown counts as Yes.
enum class LowestAnswer { NotAsked, Yes, No };

struct DisplayChoice {
    DisplayStep Step = DisplayStep::OpenWindow;
    int Width = 0, Height = 0, Bits = 0;
};

// The lowest mode the game falls back to when the display refuses the one asked for.
constexpr int LowestWidth = 320;
constexpr int LowestHeight = 240;
constexpr int LowestBits = 16;

// The next step for the display settings (size, bits, full-screen) on a display, given the answer
// to the question so far. Full-screen at the desktop's own size never changes the mode; a mode the
// display lacks or refuses leads to the question, or where nobody chose it, to the desktop as it is; Yes takes the lowest mode, or the desktop as it
// is when the lowest is refused too, so that a Yes always ends in a picture. A window is the size
// asked for, or the largest of the same proportions that fits the usable area.
DisplayChoice ChooseDisplay(int width, int height, int bits, bool fullScreen, const DisplayFacts& facts,
                            LowestAnswer answer);

// The largest client area of the proportions of width x height that fits within usable; the size
// itself when it fits. Never below 1 x 1.
ScreenSize FitWindow(int width, int height, ScreenSize usable);

// Where a page of the game's 4:3 layout sits in a view: the largest 4:3 rectangle, centred, with
// black beside it (a wide view) or above and below it (a tall one). Left, bottom, width, height in
// pixels, as a viewport takes them.
struct PageArea {
    int X = 0, Y = 0, Width = 0, Height = 0;
};
PageArea PageAreaIn(int viewWidth, int viewHeight);
