// The SDL platform's wait after a frame that presented nothing: it lasts until the clock's next
// tick, a key ends it at once, and the pointer's travel alone does not.
#include <SDL.h>
#include <gtest/gtest.h>

#include "shell/messages.h"
#include "shell/platform.h"

namespace {

class FrameWaitSdl : public ::testing::Test {
protected:
    SDL_Window* Window = nullptr;

    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        Window = SDL_CreateWindow("wait", 0, 0, 64, 64, SDL_WINDOW_SHOWN);
        ASSERT_NE(Window, nullptr) << SDL_GetError();
        SDL_Delay(100);  // let the display's own window events arrive
        Drain();
    }
    void TearDown() override {
        if (Window) SDL_DestroyWindow(Window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        ClearGameMessages();
    }
    static void Drain() {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ClearGameMessages();
    }
    static bool MessageWaiting() {
        Message message;
        bool any = PeekGameMessage(message);
        ClearGameMessages();
        return any;
    }
    static void Push(Uint32 type) {
        SDL_Event event = {};
        event.type = type;
        if (type == SDL_KEYDOWN) {
            event.key.type = type;
            event.key.state = SDL_PRESSED;
            event.key.keysym.sym = SDLK_RETURN;
            event.key.keysym.scancode = SDL_SCANCODE_RETURN;
        } else {
            event.motion.xrel = 5;
        }
        SDL_PushEvent(&event);
    }
};

// Counts of five tries, each started just after a tick: how often the clock had moved on when
// the wait ended, and how often the pushed event was waiting as a message.
struct Tries {
    int ClockMoved = 0;
    int Messages = 0;
};

TEST_F(FrameWaitSdl, LastsUntilTheNextTickUnlessAMessageArrives) {
    auto run = [](Uint32 pushed) {
        Tries tries;
        for (int i = 0; i < 5; ++i) {
            WaitForNextFrame();  // start just after a tick
            Drain();
            if (pushed) Push(pushed);
            int32_t before = MillisecondClock();
            WaitForNextFrame();
            if (MillisecondClock() != before) ++tries.ClockMoved;
            if (MessageWaiting()) ++tries.Messages;
        }
        return tries;
    };
    Tries quiet = run(0);
    EXPECT_EQ(quiet.ClockMoved, 5);
    EXPECT_EQ(quiet.Messages, 0);

    // The pointer's travel is no message: the wait goes on to the tick.
    Tries motion = run(SDL_MOUSEMOTION);
    EXPECT_EQ(motion.ClockMoved, 5);
    EXPECT_EQ(motion.Messages, 0);

    // A key ends the wait well before the tick (at least once in five, on a busy machine).
    Tries key = run(SDL_KEYDOWN);
    EXPECT_EQ(key.Messages, 5);
    EXPECT_LT(key.ClockMoved, 5);
}

}  // namespace
