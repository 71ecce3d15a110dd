// The platform services on SDL2: events become window messages, the clock, presenting, the mouse,
// key state, message boxes and the executable's path.
#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <signal.h>
#include <unistd.h>

#ifdef QUORVANE_XLIB
#include <X11/Xlib.h>
#endif

#include "shell/gamepad_sdl.h"
#include "shell/messages.h"
#include "shell/platform.h"
#include "shell/platform_sdl.h"

namespace {

// The minimised flag travels in the high word of WM_ACTIVATE's WParam; the low word says whether
// the window became active (1) or inactive (0).
constexpr uint32_t ActivatedFlag = 1;
constexpr uint32_t MinimisedFlag = 1u << 16;
constexpr int FallbackRefreshRate = 60;

int CursorTravelX = 0;    // relative mouse travel since the last CentreCursor
bool WantMouseCapture = false;  // the window has the focus: the pointer should be ours
int64_t NextFrameDue = 0; // microseconds on the performance counter; 0 before the first frame
int FramesSwapped = 0;    // PresentFrame calls
unsigned MessagesPosted = 0;  // ends a frame's wait when it moves
volatile std::sig_atomic_t HungUp = 0;  // SIGHUP arrived; the next pump closes the window

void Post(unsigned id, uint32_t wParam = 0, uint32_t lParam = 0) {
    ++MessagesPosted;
    Message message;
    message.Id = id;
    message.WParam = wParam;
    message.LParam = lParam;
    PostGameMessage(message);
}

uint32_t PackWords(int low, int high) {
    return (static_cast<uint32_t>(low) & 0xFFFF) | ((static_cast<uint32_t>(high) & 0xFFFF) << 16);
}

// F10 and the keys pressed with Alt held are system keys, which the window procedure leaves to
// the default handling (Alt+F4 closes); they are no key press of the game's.
void PostKey(const SDL_KeyboardEvent& key) {
    int virtualKey = VirtualKeyFor(key.keysym.sym, key.keysym.scancode);
    bool system = (key.keysym.mod & KMOD_ALT) != 0 || key.keysym.sym == SDLK_F10;
    // As on Windows, bit 30 of a key-down's LParam says the key was already down (a repeat).
    if (key.type == SDL_KEYDOWN)
        Post(system ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<uint32_t>(virtualKey), key.repeat ? 1u << 30 : 0);
    else
        Post(system ? WM_SYSKEYUP : WM_KEYUP, static_cast<uint32_t>(virtualKey));
}

// Typed text (UTF-8) becomes one WM_CHAR per printable ASCII character. Every byte of a character
// beyond ASCII is 0x80 or above, so such a character is skipped whole; control characters go too.
void PostText(const char* text) {
    for (const char* c = text; *c; ++c) {
        const unsigned byte = static_cast<unsigned char>(*c);
        if (byte >= 0x20 && byte <= 0x7E) Post(WM_CHAR, byte);
    }
}

// The pointer belongs to the game only while its window has the keyboard focus: a player who
// switches to another window gets the pointer back.
void SetMouseCapture(bool captured) {
    WantMouseCapture = captured;
    SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
    CursorTravelX = 0;
}

void PostWindowEvent(const SDL_WindowEvent& event) {
    SDL_Window* window = SDL_GetWindowFromID(event.windowID);
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        Post(WM_CLOSE);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        Post(WM_ACTIVATE, MinimisedFlag);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        Post(WM_ACTIVATE, ActivatedFlag);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        SetMouseCapture(true);
        Post(WM_ACTIVATE, ActivatedFlag);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST: {
        // A window destroyed by a re-creation reports its loss after the new one has the focus.
        SDL_Window* focus = SDL_GetKeyboardFocus();
        if (!focus || focus == window) SetMouseCapture(false);
        bool minimised = window && (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED);
        // The game still has the focus when it went to the new window: that is no leaving.
        bool stillOurs = focus && focus != window;
        Post(WM_ACTIVATE, minimised ? MinimisedFlag : stillOurs ? ActivatedFlag : 0);
        break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        // A window closed by a re-creation reports its last size after the new one is open: it
        // sizes nothing. The drawable's size is the view's (larger on a scaled desktop).
        if (!window) break;
        int width = event.data1, height = event.data2;
        if (SDL_GL_GetCurrentWindow() == window) SDL_GL_GetDrawableSize(window, &width, &height);
        Post(WM_SIZE, 0, PackWords(width, height));
        break;
    }
    default:
        break;
    }
}

void PostMouseButton(const SDL_MouseButtonEvent& button) {
    bool down = button.type == SDL_MOUSEBUTTONDOWN;
    uint32_t where = PackWords(button.x, button.y);
    if (button.button == SDL_BUTTON_LEFT) Post(down ? WM_LBUTTONDOWN : WM_LBUTTONUP, 0, where);
    if (button.button == SDL_BUTTON_RIGHT) Post(down ? WM_RBUTTONDOWN : WM_RBUTTONUP, 0, where);
    if (button.button == SDL_BUTTON_MIDDLE) Post(down ? WM_MBUTTONDOWN : WM_MBUTTONUP, 0, where);
}

int64_t Microseconds() {
    static const uint64_t frequency = SDL_GetPerformanceFrequency();
    uint64_t counter = SDL_GetPerformanceCounter();
    return static_cast<int64_t>(counter / frequency * 1000000 + counter % frequency * 1000000 / frequency);
}

int RefreshRateOf(SDL_Window* window) {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window);
    bool known = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == SDL_WINDOW_FULLSCREEN
                     ? SDL_GetWindowDisplayMode(window, &mode) == 0
                     : display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0;
    return known && mode.refresh_rate > 0 ? mode.refresh_rate : FallbackRefreshRate;
}

SDL_MessageBoxFlags IconFlag(unsigned flags) {
    switch (flags & 0xF0) {
    case MB_ICONSTOP:
        return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION:
        return SDL_MESSAGEBOX_WARNING;
    default:
        return SDL_MESSAGEBOX_INFORMATION;
    }
}

// Input given while a box was up answered the box; it must not reach the game as well. Releases,
// window and quit events stay, so no key sticks and no close request is lost.
void DropInputGivenDuringBox() {
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_KEYDOWN);
    SDL_FlushEvent(SDL_TEXTINPUT);
    SDL_FlushEvent(SDL_MOUSEBUTTONDOWN);
    SDL_FlushEvent(SDL_MOUSEMOTION);
    CursorTravelX = 0;
}

int ShowSdlMessageBox(const char* text, const char* caption, unsigned flags) {
    bool yesNo = (flags & 0x0F) == MB_YESNO;
    const SDL_MessageBoxButtonData okButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"},
    };
    const SDL_MessageBoxButtonData yesNoButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"},
    };
    SDL_MessageBoxData box = {};
    box.flags = IconFlag(flags);
    box.window = nullptr;  // no owner window
    box.title = caption;
    const std::string fitted = FitMessageToScreen(text);  // no box wider than the screen
    box.message = fitted.c_str();
    box.numbuttons = yesNo ? 2 : 1;
    box.buttons = yesNo ? yesNoButtons : okButtons;
    int answer = 0;
    if (SDL_ShowMessageBox(&box, &answer) != 0 || answer < 0) {
        // Without a box the message still reaches the player. The one question asks whether to show
        // the game at all (in the lowest mode): unanswered, it is shown.
        std::fprintf(stderr, "Quorvane: %s: %s\n", caption, text);
        answer = yesNo ? IDYES : IDOK;
    }
    DropInputGivenDuringBox();
    return answer;
}

#ifdef QUORVANE_XLIB
// The X server has gone (or dropped our connection). Xlib's own handler would call exit, whose
// clean-up (SDL_Quit) then waits for ever on the dead connection: end here, at once.
int EndOnLostDisplay(Display*) {
    static const char line[] = "Quorvane: the connection to the display was lost\n";
    ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
    (void)written;
    _exit(1);
}
#endif

// SDL's X11 video speaks through Xlib, whose handler of a lost connection is process-wide.
void EndGameWhenTheDisplayIsLost() {
#ifdef QUORVANE_XLIB
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string(driver) == "x11") XSetIOErrorHandler(EndOnLostDisplay);
#endif
}

void NoteHangUp(int) { HungUp = 1; }

// Closing the terminal the game runs from hangs it up. Left to the default, that ends the process
// at once, with the display still in the game's mode; taken like SDL's SIGINT and SIGTERM, it closes
// the window and the game ends as it does on a close, putting the desktop's mode back. A game
// started to ignore hang-ups (nohup) keeps ignoring them.
void EndOnHangUp() {
    struct sigaction current = {};
    if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction action = {};
    action.sa_handler = NoteHangUp;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
}

bool IsInvisibleDriver(const char* driver) {
    std::string name = driver ? driver : "";
    return name == "offscreen" || name == "dummy";
}

}  // namespace

MessageBoxFunction ShowMessageBox = ShowSdlMessageBox;

int64_t (*InputMicroseconds)() = Microseconds;

bool InitPlatform() {
    const char* chosenDriver = std::getenv("SDL_VIDEODRIVER");
    // A second close request for the same window must not turn into a quit of its own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    bool chosen = chosenDriver && *chosenDriver;
    bool started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (started && !chosen && IsInvisibleDriver(SDL_GetCurrentVideoDriver())) {
        // Without a display SDL falls back to drawing off screen, where nobody could see or play.
        SDL_Quit();
        SDL_SetError("no X11, Wayland or KMSDRM display could be opened");
        started = false;
    }
    if (!started) {
        if (chosen) {
            std::fprintf(stderr, "Quorvane: cannot start the video driver \"%s\" (SDL: %s)\n", chosenDriver,
                         SDL_GetError());
        } else {
            std::string error = SDL_GetError();
            std::string text = "No display available (SDL: " + error + ").";
            std::fprintf(stderr, "Quorvane: no display available (SDL: %s)\n", error.c_str());
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "ERROR", text.c_str(), nullptr);
        }
        return false;
    }
    // However the game ends short of a kill or a crash (a close, SIGINT, SIGTERM, a hang-up, exit),
    // SDL puts the desktop's display mode back.
    std::atexit(SDL_Quit);
    // SDL starts with text input on; the game turns it on only while a text field is typed.
    SetTextInput(false);
    EndGameWhenTheDisplayIsLost();
    EndOnHangUp();
    StartGamepadsAfterTheTitle();
    return true;
}

void PumpPlatformEvents() {
    FeedTestPad();
    if (HungUp) {
        HungUp = 0;
        Post(WM_CLOSE);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:  // a termination signal: end as if the window were closed
            Post(WM_CLOSE);
            break;
        case SDL_WINDOWEVENT:
            PostWindowEvent(event.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            PostKey(event.key);
            break;
        case SDL_TEXTINPUT:
            PostText(event.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            PostMouseButton(event.button);
            break;
        case SDL_MOUSEMOTION:
            if (SDL_GetRelativeMouseMode()) CursorTravelX += event.motion.xrel;
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // A pad's button ends a frame's wait as a key does.
            HandleGamepadEvent(event);
            ++MessagesPosted;
            break;
        default:
            HandleGamepadEvent(event);
            break;
        }
    }
    UpdateGamepads();
    // The pointer cannot be taken while the window is not yet viewable or another program holds
    // it: try again until it can.
    if (WantMouseCapture && !SDL_GetRelativeMouseMode()) SDL_SetRelativeMouseMode(SDL_TRUE);
}

void SetTextInput(bool on) {
    if (on == (SDL_IsTextInputActive() == SDL_TRUE)) return;
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

int32_t MillisecondClock() { return QuantisedClock(SDL_GetTicks64()); }

void PresentFrame() {
    ++FramesSwapped;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) return;
    SDL_GL_SwapWindow(window);
    // Where the swap did not wait for the display, wait here: frames come at the display's rate.
    int64_t period = 1000000 / RefreshRateOf(window);
    int64_t wait = FrameWaitAfterSwap(Microseconds(), period, NextFrameDue);
    if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait));
}

int PresentedFrames() { return FramesSwapped; }

void WaitForNextFrame() {
    // Not until the frame's due time: the frame after a present already runs in its own slot, and
    // a frame drawn in a later slot before the tick would show the same picture again.
    uint64_t start = SDL_GetTicks64();
    uint64_t deadline = start + static_cast<uint64_t>(MillisecondsToNextTick(start));
    // Only an event that becomes a message ends the wait early: the pointer's travel, for one,
    // waits for the frame that reads it.
    for (uint64_t now = start; now < deadline; now = SDL_GetTicks64()) {
        if (!SDL_WaitEventTimeout(nullptr, static_cast<int>(deadline - now))) return;
        unsigned posted = MessagesPosted;
        PumpPlatformEvents();
        if (MessagesPosted != posted) return;
    }
}

int ReadCursorX() { return 160 + CursorTravelX; }

void CentreCursor() { CursorTravelX = 0; }

bool AsyncKeyDown(int virtualKey) {
    uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
    if (virtualKey == VK_LBUTTON) return (buttons & SDL_BUTTON_LMASK) != 0;
    if (virtualKey == VK_RBUTTON) return (buttons & SDL_BUTTON_RMASK) != 0;
    if (virtualKey == VK_MBUTTON) return (buttons & SDL_BUTTON_MMASK) != 0;
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count; ++scancode)
        if (keys[scancode] &&
            VirtualKeyFor(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)), scancode) == virtualKey)
            return true;
    return false;
}

std::string ExecutablePath() {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) return std::string(path, static_cast<size_t>(length));
    char* base = SDL_GetBasePath();
    std::string result = std::string(base ? base : "") + "quorvane";
    SDL_free(base);
    return result;
}
