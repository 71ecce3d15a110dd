// Frames that present nothing wait for the clock instead of spinning, and every pace still lands
// where it did: the wait's arithmetic, and the real main loop with time running as on the display.
#include <algorithm>
#include <functional>
#include <utility>

#include "game_fixture.h"
#include "shell/frame_pacing.h"

namespace {

constexpr int64_t FramePeriod = 1000000 / 60;  // microseconds, the null twin's display by default
constexpr int64_t TickLength = 15625;          // microseconds, 1/64 s

TEST(FrameWait, LastsUntilTheClocksNextTick) {
    const std::pair<uint64_t, int> cases[] = {
        {0, 16},    // the tick at 15.625 ms
        {15, 1},    // one millisecond before it
        {16, 16},   // just after it: the tick at 31.25 ms
        {32, 15},   // the tick at 46.875 ms
        {999, 1},   // the 64th tick falls on the second
        {1000, 16},
    };
    for (const auto& [ms, wait] : cases) EXPECT_EQ(MillisecondsToNextTick(ms), wait) << ms << " ms";

    // Waking a millisecond early would spin a pass; a millisecond late would make the tick late.
    for (uint64_t ms = 0; ms < 3000; ++ms) {
        int wait = MillisecondsToNextTick(ms);
        ASSERT_NE(QuantisedClock(ms + static_cast<uint64_t>(wait)), QuantisedClock(ms)) << ms;
        ASSERT_EQ(QuantisedClock(ms + static_cast<uint64_t>(wait) - 1), QuantisedClock(ms)) << ms;
    }
}

class LoopPacing : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        NullPlatform.TimeRuns = true;
    }

    // Loop passes while the condition holds, at most limit; returns how many ran.
    int PassesWhile(const std::function<bool()>& condition, int limit = 20000) {
        int passes = 0;
        while (condition() && passes < limit) {
            LoopPass();
            ++passes;
        }
        return passes;
    }

    void ReachFullMenu() {
        StartGame();
        PassesWhile([] { return Game.GameState != MainMenu || Game.MenuBrightness < 255; });
        ASSERT_EQ(Game.GameState, MainMenu);
    }

    struct Counts {
        int Ticks = 0, Draws = 0, Presents = 0, Waits = 0;
        int64_t Microseconds = 0;
    };

    // Runs the loop while GameState stays as it is, counting what happened.
    Counts RunState() {
        const int state = Game.GameState;
        Counts counts;
        const int draws = NullPlatform.DrawSceneCalls, presents = NullPlatform.Presents,
                  waits = NullPlatform.FrameWaits;
        const int64_t start = NullPlatform.Now;
        for (int pass = 0; pass < 20000 && Game.GameState == state; ++pass) {
            int32_t lastTick = Loop.LastTickTime;
            LoopPass();
            if (Loop.LastTickTime != lastTick) ++counts.Ticks;
        }
        counts.Draws = NullPlatform.DrawSceneCalls - draws;
        counts.Presents = NullPlatform.Presents - presents;
        counts.Waits = NullPlatform.FrameWaits - waits;
        counts.Microseconds = NullPlatform.Now - start;
        return counts;
    }
};

TEST_F(LoopPacing, SceneFadesTake100TicksAndDrawNoMoreThanTicksAndPresentsAllow) {
    struct Fade {
        int State, After;
        float FromLevel;
        bool Minimised;
    };
    const Fade fades[] = {
        {EnteringPlay, Playing, 0, false},
        {LeavingPlay, RoundScreen, 100, false},
        {EnteringDemo, DemoPlayback, 0, false},
        {LeavingDemo, MainMenu, 100, false},
        {EnteringPlay, Playing, 0, true},  // minimised: nothing drawn, the fade runs all the same
    };
    // At 60 Hz a frame is longer than a tick; a faster display leaves room between two ticks.
    for (int refreshRate : {60, 144}) {
        ResetEverything();
        NullPlatform.TimeRuns = true;
        NullPlatform.RefreshRate = refreshRate;
        ReachFullMenu();
        const int64_t period = 1000000 / refreshRate;
        for (const Fade& fade : fades) {
            Game.GameState = fade.State;
            Game.NextState = fade.After;
            Game.FadeLevel = fade.FromLevel;
            Input.WindowActive = !fade.Minimised;
            Counts counts = RunState();
            Input.WindowActive = true;
            SCOPED_TRACE("fade from state " + std::to_string(fade.State) + " at " + std::to_string(refreshRate) +
                         " Hz");
            ASSERT_EQ(Game.GameState, fade.After);
            EXPECT_EQ(counts.Ticks, 100);
            EXPECT_EQ(counts.Presents, 100);  // each tick of a fade presents once
            // The frame after a present may draw at once; after that nothing is drawn before the
            // next tick.
            EXPECT_LE(counts.Draws, counts.Ticks + counts.Presents);
            if (fade.Minimised) {
                EXPECT_EQ(counts.Draws, 0);
            }
            if (period < TickLength) {
                EXPECT_GT(counts.Waits, 0);
            }
            // As long as ever: 100 ticks of the clock, each shown in a frame of the display.
            EXPECT_GE(counts.Microseconds, 99 * TickLength);
            EXPECT_LE(counts.Microseconds, 100 * std::max(period, TickLength) + period);
        }
    }
}

TEST_F(LoopPacing, FramesThatPresentNeverWait) {
    ReachFullMenu();
    EXPECT_EQ(NullPlatform.FrameWaits, 0) << "title and menu fade-in present every frame";

    // The countdown in play: 300 ticks at the display's pace, every frame presented.
    Game.GameState = EnteringPlay;
    Game.NextState = Playing;
    Game.FadeLevel = 0;
    RunState();
    ASSERT_EQ(Game.GameState, Playing);
    const int waits = NullPlatform.FrameWaits, presents = NullPlatform.Presents;
    const int64_t start = NullPlatform.Now;
    PassesWhile([] { return Game.Match.IntroClock < 301; });
    EXPECT_EQ(NullPlatform.FrameWaits, waits);
    EXPECT_LE(NullPlatform.Presents - presents, 301);
    EXPECT_LE(NullPlatform.Now - start, 301 * FramePeriod);
}

}  // namespace
