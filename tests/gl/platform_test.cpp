// The SDL platform layer: events become window messages, the key map, the quantised clock, the
// mouse travel, the frame pacing and the wait after a frame that presented nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/bindings.h"
#include "shell/messages.h"
#include "shell/platform.h"
#include "shell/platform_sdl.h"

namespace {

class PlatformEvents : public ::testing::Test {
protected:
    SDL_Window* Window = nullptr;

    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        Window = SDL_CreateWindow("events", 0, 0, 64, 64, SDL_WINDOW_SHOWN);
        ASSERT_NE(Window, nullptr) << SDL_GetError();
        Drain();
    }
    void TearDown() override {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        if (Window) SDL_DestroyWindow(Window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        ClearGameMessages();
    }

    // Forgets whatever the display has sent so far: only the events a test pushes count.
    static void Drain() {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ClearGameMessages();
    }

    // The messages of one event. The tests share the X server with others that run beside them, whose
    // windows may take the focus at any moment: what the display sends once the event is queued is
    // kept out, so only the event's own messages count.
    static std::vector<Message> Translate(SDL_Event event) {
        static bool takingEvents;
        Drain();
        takingEvents = true;
        SDL_SetEventFilter([](void*, SDL_Event*) { return takingEvents ? 1 : 0; }, nullptr);
        SDL_PushEvent(&event);
        takingEvents = false;
        std::vector<Message> messages;
        Message message;
        while (PeekGameMessage(message)) messages.push_back(message);
        SDL_SetEventFilter(nullptr, nullptr);
        return messages;
    }

    static SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event event = {};
        event.type = type;
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.sym = sym;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        event.key.keysym.mod = mod;
        return event;
    }
    SDL_Event WindowEvent(Uint8 what, int data1 = 0, int data2 = 0) const {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(Window);
        event.window.event = what;
        event.window.data1 = data1;
        event.window.data2 = data2;
        return event;
    }
    static SDL_Event Button(Uint32 type, Uint8 button) {
        SDL_Event event = {};
        event.type = type;
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = 10;
        event.button.y = 20;
        return event;
    }
    static SDL_Event Motion(int dx) {
        SDL_Event event = {};
        event.type = SDL_MOUSEMOTION;
        event.motion.xrel = dx;
        event.motion.yrel = 3;
        return event;
    }
};

TEST_F(PlatformEvents, EventsBecomeWindowsMessages) {
    struct Case {
        const char* Name;
        SDL_Event Event;
        unsigned Id;
        uint32_t WParam, LParam;
    };
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    const Case cases[] = {
        {"Enter down", Key(SDL_KEYDOWN, SDLK_RETURN), WM_KEYDOWN, 13, 0},
        // A repeat says the key was down already (bit 30), as on Windows: Alt+Enter acts once.
        {"Enter held", Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE, 1), WM_KEYDOWN, 13, 1u << 30},
        {"Alt+Enter", Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), WM_SYSKEYDOWN, 13, 0},
        {"Enter up", Key(SDL_KEYUP, SDLK_RETURN), WM_KEYUP, 13, 0},
        {"shifted letter", Key(SDL_KEYDOWN, SDLK_q, KMOD_LSHIFT), WM_KEYDOWN, 'Q', 0},
        {"Alt+F4", Key(SDL_KEYDOWN, SDLK_F4, KMOD_LALT), WM_SYSKEYDOWN, 115, 0},
        {"right Alt+X up", Key(SDL_KEYUP, SDLK_x, KMOD_RALT), WM_SYSKEYUP, 'X', 0},
        {"F10 down", Key(SDL_KEYDOWN, SDLK_F10), WM_SYSKEYDOWN, 121, 0},
        {"F10 up", Key(SDL_KEYUP, SDLK_F10), WM_SYSKEYUP, 121, 0},
        {"F9 down", Key(SDL_KEYDOWN, SDLK_F9), WM_KEYDOWN, 120, 0},
        {"close request", WindowEvent(SDL_WINDOWEVENT_CLOSE), WM_CLOSE, 0, 0},
        {"termination", quit, WM_CLOSE, 0, 0},
        {"minimised", WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WM_ACTIVATE, 0x10000, 0},
        {"restored", WindowEvent(SDL_WINDOWEVENT_RESTORED), WM_ACTIVATE, 1, 0},
        {"resized", WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 0), WM_SIZE, 0, 800},
        {"resized tall", WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480), WM_SIZE, 0, (480u << 16) | 640},
        {"left down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), WM_LBUTTONDOWN, 0, (20u << 16) | 10},
        {"left up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), WM_LBUTTONUP, 0, (20u << 16) | 10},
        {"right down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), WM_RBUTTONDOWN, 0, (20u << 16) | 10},
        {"right up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT), WM_RBUTTONUP, 0, (20u << 16) | 10},
        // The middle button can be bound to a control.
        {"middle down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE), WM_MBUTTONDOWN, 0, (20u << 16) | 10},
        {"middle up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE), WM_MBUTTONUP, 0, (20u << 16) | 10},
    };
    for (const Case& c : cases) {
        std::vector<Message> messages = Translate(c.Event);
        ASSERT_EQ(messages.size(), 1u) << c.Name;
        EXPECT_EQ(messages[0].Id, c.Id) << c.Name;
        EXPECT_EQ(messages[0].WParam, c.WParam) << c.Name;
        EXPECT_EQ(messages[0].LParam, c.LParam) << c.Name;
    }
    // What the game has no message for posts nothing.
    EXPECT_TRUE(Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1)).empty());
    EXPECT_TRUE(Translate(WindowEvent(SDL_WINDOWEVENT_MOVED, 5, 5)).empty());
}

// Typed text (UTF-8, as the keyboard's layout made it) becomes one WM_CHAR per printable ASCII
// character; a character beyond ASCII is skipped whole, never as stray bytes.
TEST_F(PlatformEvents, TypedTextBecomesOneCharacterMessageEach) {
    struct Case {
        const char* Text;
        std::vector<uint32_t> Characters;
    } cases[] = {
        {":", {':'}},
        {"[::1]", {'[', ':', ':', '1', ']'}},
        {"7", {'7'}},  // a keypad digit under NumLock comes as text too
        {"a b~", {'a', ' ', 'b', '~'}},
        {"\xC3\xA9", {}},                       // e acute
        {"1\xE2\x82\xAC.\xF0\x9F\x98\x80:", {'1', '.', ':'}},  // the euro sign and an emoji between
        {"\t\x7F", {}},
    };
    for (const Case& c : cases) {
        SDL_Event event = {};
        event.type = SDL_TEXTINPUT;
        SDL_strlcpy(event.text.text, c.Text, sizeof event.text.text);
        std::vector<uint32_t> characters;
        for (const Message& message : Translate(event)) {
            EXPECT_EQ(message.Id, WM_CHAR) << c.Text;
            characters.push_back(message.WParam);
        }
        EXPECT_EQ(characters, c.Characters) << c.Text;
    }
}

// SDL turns text input on when its video starts; the game has it on only when it asks.
TEST_F(PlatformEvents, TextInputFollowsWhatTheGameAsks) {
    SetTextInput(false);
    EXPECT_FALSE(SDL_IsTextInputActive());
    SetTextInput(true);
    EXPECT_TRUE(SDL_IsTextInputActive());
    SetTextInput(true);
    EXPECT_TRUE(SDL_IsTextInputActive());
    SetTextInput(false);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(PlatformEvents, MouseTravelCountsOnlyWhileTheWindowHasFocus) {
    Translate(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    // A window not yet viewable cannot take the pointer at once; the platform keeps trying (for up
    // to ten seconds here: a busy X server maps the window late).
    for (int pass = 0; pass < 500 && !SDL_GetRelativeMouseMode(); ++pass) {
        SDL_Delay(20);
        PumpPlatformEvents();
        ClearGameMessages();
    }
    ASSERT_TRUE(SDL_GetRelativeMouseMode());
    Translate(Motion(5));
    Translate(Motion(-2));
    EXPECT_EQ(ReadCursorX(), 163);
    CentreCursor();
    EXPECT_EQ(ReadCursorX(), 160);
    Translate(Motion(-30));
    EXPECT_EQ(ReadCursorX(), 130);

    std::vector<Message> lost = Translate(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].Id, WM_ACTIVATE);
    EXPECT_EQ(lost[0].WParam >> 16, 0u);  // not minimised: the game keeps drawing
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
    EXPECT_EQ(ReadCursorX(), 160);
    Translate(Motion(40));
    EXPECT_EQ(ReadCursorX(), 160);
}

TEST(KeyMap, EveryKeyGetsACodeFrom1To254) {
    const std::pair<SDL_Keycode, int> named[] = {
        {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_ESCAPE, 27}, {SDLK_SPACE, 32}, {SDLK_LEFT, 37},
        {SDLK_UP, 38},     {SDLK_RIGHT, 39},    {SDLK_DOWN, 40},   {SDLK_a, 65},     {SDLK_z, 90},
        {SDLK_0, 48},      {SDLK_9, 57},        {SDLK_F1, 112},    {SDLK_F12, 123},  {SDLK_LSHIFT, 16},
    };
    for (const auto& [key, code] : named)
        EXPECT_EQ(VirtualKeyFor(key, SDL_GetScancodeFromKey(key)), code) << SDL_GetKeyName(key);

    // A layout whose top row gives symbols keeps the digit codes; a letter key with an accented
    // character keeps its letter.
    EXPECT_EQ(VirtualKeyFor(SDLK_AMPERSAND, SDL_SCANCODE_1), '1');
    EXPECT_EQ(VirtualKeyFor(0xE9, SDL_SCANCODE_E), 'E');

    const int gameKeys[] = {VK_LBUTTON, VK_RBUTTON, VK_RETURN, VK_ESCAPE, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        SDL_Keycode key = SDL_SCANCODE_TO_KEYCODE(scancode);
        int code = VirtualKeyFor(key, scancode);
        EXPECT_GE(code, 1) << scancode;
        EXPECT_LE(code, 254) << scancode;
        bool namedGameKey = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER ||
                            scancode == SDL_SCANCODE_RETURN2 || scancode == SDL_SCANCODE_ESCAPE ||
                            (scancode >= SDL_SCANCODE_RIGHT && scancode <= SDL_SCANCODE_UP);
        if (!namedGameKey) {
            for (int gameKey : gameKeys) EXPECT_NE(code, gameKey) << "scancode " << scancode;
        }
    }
}

// The binding table names keys as SDL does and reads its names back, for every code a key gives.
TEST(KeyMap, KeyNamesAreSdlsAndReadBack) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const std::pair<int, const char*> named[] = {{'W', "W"},        {VK_LEFT, "Left"}, {VK_RETURN, "Return"},
                                                 {VK_SPACE, "Space"}, {16, "Left Shift"}, {'7', "7"},
                                                 {112, "F1"},        {96, "Keypad 0"}};
    for (const auto& [code, name] : named) {
        EXPECT_EQ(KeyName(code), name) << code;
        EXPECT_EQ(KeyFromName(name), code) << name;
    }
    EXPECT_EQ(KeyFromName("left"), VK_LEFT);
    EXPECT_EQ(KeyFromName("Keypad Enter"), VK_RETURN);
    EXPECT_EQ(KeyFromName("Right Shift"), 16);
    for (const char* none : {"", "No Such Key", "Mouse Left"}) EXPECT_EQ(KeyFromName(none), 0) << none;
    int named_codes = 0;
    for (int code = 1; code <= 254; ++code) {
        const std::string name = KeyName(code);
        if (name.empty()) continue;
        ++named_codes;
        EXPECT_EQ(KeyFromName(name), code) << name;
        // And through the binding table's lists, where the comma key has a name of its own.
        const Binding key = {BindingDevice::Key, code};
        std::vector<Binding> read;
        if (code == VK_LBUTTON || code == VK_RBUTTON || code == VK_MBUTTON) continue;
        ASSERT_TRUE(ParseBindingList(BindingListText({key, {BindingDevice::Key, 'Q'}}), read)) << name;
        EXPECT_EQ(read.size(), code == 'Q' ? 1u : 2u) << name;
        EXPECT_EQ(read[0], key) << name;
    }
    EXPECT_EQ(BindingName({BindingDevice::Key, 188}), "Comma");
    EXPECT_GT(named_codes, 90);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(Clock, QuantisedToTheSixtyFourthOfASecond) {
    const std::pair<uint64_t, int32_t> cases[] = {
        {0, 0},   {15, 0},  {16, 15},  {31, 15},   {32, 31},     {46, 31},      {47, 46},
        {62, 46}, {63, 62}, {999, 984}, {1000, 1000}, {64000, 64000}, {1000ull << 32, 0},
    };
    for (const auto& [real, clock] : cases) EXPECT_EQ(QuantisedClock(real), clock) << real;

    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    int32_t previous = MillisecondClock();
    for (int i = 0; i < 20; ++i) {
        SDL_Delay(3);
        int32_t now = MillisecondClock();
        EXPECT_GE(now, previous);
        int64_t tick = (static_cast<int64_t>(now) * ClockTicksPerSecond + 999) / 1000;
        EXPECT_EQ(tick * 1000 / ClockTicksPerSecond, now) << now << " is no tick of the clock";
        previous = now;
    }
    SDL_QuitSubSystem(SDL_INIT_TIMER);
}

TEST(FramePacing, WaitsOnlyWhenTheSwapCameBack) {
    const int64_t period = 16667;
    int64_t due = 0;
    EXPECT_EQ(FrameWaitAfterSwap(1000000, period, due), 0);  // the first frame starts the cadence
    EXPECT_EQ(due, 1000000 + period);
    EXPECT_EQ(FrameWaitAfterSwap(1000500, period, due), period - 500);  // a swap that did not wait
    EXPECT_EQ(due, 1000000 + 2 * period);
    EXPECT_EQ(FrameWaitAfterSwap(1000000 + 2 * period + 10, period, due), 0);  // a swap that waited
    EXPECT_EQ(due, 1000000 + 3 * period);
    EXPECT_EQ(FrameWaitAfterSwap(2000000, period, due), 0);  // far behind: start afresh
    EXPECT_EQ(due, 2000000 + period);
}

TEST(Executable, PathIsAbsoluteAndNamesTheProgram) {
    std::string path = ExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "gl_tests");
}

// The wait after a frame that presented nothing lasts until the clock's next tick; a key ends it at
// once, and the pointer's travel alone does not. Every try starts just after a tick.
TEST_F(PlatformEvents, FrameWaitLastsUntilTheNextTickUnlessAMessageArrives) {
    // The display's own window events (mapping, focus, exposure) come when the X server gets to
    // them: wait until none has come for half a second, for up to twenty seconds.
    for (uint32_t start = SDL_GetTicks(), quietSince = start;
         SDL_GetTicks() - quietSince < 500 && SDL_GetTicks() - start < 20000;) {
        SDL_Delay(10);
        PumpPlatformEvents();
        Message message;
        if (PeekGameMessage(message)) quietSince = SDL_GetTicks();
        ClearGameMessages();
    }
    struct Tries {
        int Count = 0;
        int ClockMoved = 0;  // the clock had moved on when the wait ended
        int Messages = 0;    // the pushed event was waiting as a message
    };
    // Tries until one ends with the clock unmoved, or the given number has run.
    auto run = [](const SDL_Event* pushed, int count, bool untilUnmoved) {
        Tries tries;
        while (tries.Count < count && !(untilUnmoved && tries.ClockMoved < tries.Count)) {
            ++tries.Count;
            WaitForNextFrame();
            Drain();
            if (pushed) {
                SDL_Event event = *pushed;
                SDL_PushEvent(&event);
            }
            int32_t before = MillisecondClock();
            WaitForNextFrame();
            if (MillisecondClock() != before) ++tries.ClockMoved;
            Message message;
            if (PeekGameMessage(message)) ++tries.Messages;
            ClearGameMessages();
        }
        return tries;
    };
    // Without a message the wait lasts until the tick, however late the wait itself wakes.
    Tries quiet = run(nullptr, 5, false);
    EXPECT_EQ(quiet.ClockMoved, 5);
    EXPECT_EQ(quiet.Messages, 0);

    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 5;
    Tries moved = run(&motion, 5, false);
    EXPECT_EQ(moved.ClockMoved, 5);
    EXPECT_EQ(moved.Messages, 0);

    // A key ends the wait well before the tick. On a busy machine the test itself may be put aside
    // past the tick now and then, so it takes one try in up to fifty that ends before the tick
    // (the tick is 15.6 ms away when each try starts); each try hands the key over.
    SDL_Event key = Key(SDL_KEYDOWN, SDLK_RETURN);
    Tries pressed = run(&key, 50, true);
    EXPECT_EQ(pressed.Messages, pressed.Count);
    EXPECT_LT(pressed.ClockMoved, pressed.Count) << "every one of " << pressed.Count << " waits lasted to the tick";
}

}  // namespace
