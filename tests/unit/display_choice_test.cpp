// The display decisions as a table: desktop, offered modes, refusals and the answer to the
// question, against what the window is opened as; and where a page sits at each aspect. None of it
// needs a display.
#include <gtest/gtest.h>

#include <vector>

#include "display/display_choice.h"

namespace {

using Step = DisplayStep;

struct Case {
    const char* What;
    ScreenSize Desktop;
    std::vector<ScreenSize> Modes;
    bool ModeRefused, LowestRefused;
    int Width, Height, Bits;
    bool FullScreen;
    LowestAnswer Answer;
    DisplayChoice Expected;
};

TEST(DisplayChoice, WhatTheWindowIsOpenedAs) {
    const ScreenSize hd{1920, 1080}, wide{2560, 1080}, small{1024, 768}, tiny{320, 240};
    const std::vector<ScreenSize> monitor = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1920, 1080}};
    const auto no = LowestAnswer::NotAsked;
    const Case cases[] = {
        // Full-screen at the desktop's own size: no mode change, whatever the depth.
        {"desktop size", hd, {hd}, false, false, 1920, 1080, 16, true, no, {Step::DesktopFullScreen, 1920, 1080, 16}},
        {"desktop size, lowest", tiny, {tiny}, false, false, 320, 240, 32, true, no, {Step::DesktopFullScreen, 320, 240, 32}},
        // A size the display offers changes the mode, at the asked depth.
        {"offered mode", hd, monitor, false, false, 800, 600, 32, true, no, {Step::ChangeMode, 800, 600, 32}},
        // A size it lacks, or refuses when switching, leads to the question.
        {"mode lacking", hd, {hd}, false, false, 640, 480, 16, true, no, {Step::AskForLowest, 640, 480, 16}},
        {"mode refused", hd, monitor, true, false, 800, 600, 32, true, no, {Step::AskForLowest, 800, 600, 32}},
        {"larger than the screen", small, {small}, false, false, 1600, 1200, 16, true, no, {Step::AskForLowest, 1600, 1200, 16}},
        // No: the mode is not supported; the caller reports it.
        {"answered No", hd, {hd}, false, false, 640, 480, 16, true, LowestAnswer::No, {Step::Refuse, 640, 480, 16}},
        // Yes: the lowest mode where the display has it...
        {"Yes, lowest offered", hd, {tiny, hd}, false, false, 640, 480, 32, true, LowestAnswer::Yes, {Step::ChangeMode, 320, 240, 16}},
        // ...the desktop as it is where it lacks or refuses it, and where it is the desktop's.
        {"Yes, lowest lacking", hd, {hd}, false, false, 640, 480, 32, true, LowestAnswer::Yes, {Step::DesktopFullScreen, 1920, 1080, 16}},
        {"Yes, lowest refused", hd, {tiny, hd}, true, true, 640, 480, 32, true, LowestAnswer::Yes, {Step::DesktopFullScreen, 1920, 1080, 16}},
        {"Yes, desktop is lowest", tiny, {tiny}, false, false, 640, 480, 32, true, LowestAnswer::Yes, {Step::DesktopFullScreen, 320, 240, 16}},
        {"Yes, wide desktop", wide, {wide}, false, false, 1600, 1200, 24, true, LowestAnswer::Yes, {Step::DesktopFullScreen, 2560, 1080, 16}},
        // A window: the size asked for when it fits the usable area...
        {"window", hd, {hd}, false, false, 640, 480, 16, false, no, {Step::OpenWindow, 640, 480, 16}},
        {"window, exactly the screen", tiny, {tiny}, false, false, 320, 240, 16, false, no, {Step::OpenWindow, 320, 240, 16}},
        // ...otherwise the largest of its proportions that does.
        {"window too wide and tall", small, {small}, false, false, 1600, 1200, 16, false, no, {Step::OpenWindow, 1024, 768, 16}},
        {"window too tall", wide, {wide}, false, false, 1600, 1200, 16, false, no, {Step::OpenWindow, 1440, 1080, 16}},
        {"window on a tiny screen", tiny, {tiny}, false, false, 640, 480, 16, false, no, {Step::OpenWindow, 320, 240, 16}},
        {"16:9 window on 4:3", small, {small}, false, false, 1920, 1080, 32, false, no, {Step::OpenWindow, 1024, 576, 32}},
    };
    for (const Case& c : cases) {
        DisplayFacts facts;
        facts.Desktop = c.Desktop;
        facts.Usable = c.Desktop;
        facts.Modes = c.Modes;
        facts.ModeRefused = c.ModeRefused;
        facts.LowestRefused = c.LowestRefused;
        const DisplayChoice got = ChooseDisplay(c.Width, c.Height, c.Bits, c.FullScreen, facts, c.Answer);
        EXPECT_EQ(got.Step, c.Expected.Step) << c.What;
        EXPECT_EQ(got.Width, c.Expected.Width) << c.What;
        EXPECT_EQ(got.Height, c.Expected.Height) << c.What;
        EXPECT_EQ(got.Bits, c.Expected.Bits) << c.What;
    }
}

// A first start without settings: a size the display lacks or refuses shows the desktop as it is
// without the question; one it offers, or the desktop's own, is shown as ever, and so is a window.
TEST(DisplayChoice, NothingChosenYetAsksNothing) {
    struct Row {
        const char* What;
        std::vector<ScreenSize> Modes;
        bool ModeRefused;
        bool FullScreen;
        DisplayChoice Expected;
    };
    const ScreenSize hd{1920, 1080};
    const Row rows[] = {
        {"default size lacking", {hd}, false, true, {Step::DesktopFullScreen, 1920, 1080, 16}},
        {"default size refused", {{640, 480}, hd}, true, true, {Step::DesktopFullScreen, 1920, 1080, 16}},
        {"default size offered", {{640, 480}, hd}, false, true, {Step::ChangeMode, 640, 480, 16}},
        {"a window", {hd}, false, false, {Step::OpenWindow, 640, 480, 16}},
    };
    for (const Row& row : rows) {
        DisplayFacts facts;
        facts.Desktop = facts.Usable = hd;
        facts.Modes = row.Modes;
        facts.ModeRefused = row.ModeRefused;
        facts.NothingChosen = true;
        const DisplayChoice got = ChooseDisplay(640, 480, 16, row.FullScreen, facts, LowestAnswer::NotAsked);
        EXPECT_EQ(got.Step, row.Expected.Step) << row.What;
        EXPECT_EQ(got.Width, row.Expected.Width) << row.What;
        EXPECT_EQ(got.Height, row.Expected.Height) << row.What;
        EXPECT_EQ(got.Bits, row.Expected.Bits) << row.What;
    }
}

// A window manager's panel and frame leave less than the screen: the window fits what is left.
TEST(DisplayChoice, AWindowFitsTheUsableArea) {
    const ScreenSize usable{1024, 700};
    const ScreenSize fitted = FitWindow(1024, 768, usable);
    EXPECT_EQ(fitted.Height, 700);
    EXPECT_EQ(fitted.Width, 933);  // 4:3, rounded down so that it fits
    const ScreenSize odd = FitWindow(0, -5, usable);
    EXPECT_EQ(odd.Width, 1);
    EXPECT_EQ(odd.Height, 1);
}

TEST(DisplayChoice, PagesAreTheLargestCentredFourByThreeArea) {
    struct PageCase {
        int Width, Height;
        PageArea Expected;
    };
    const PageCase cases[] = {
        {640, 480, {0, 0, 640, 480}},        // 4:3 fills the view
        {320, 240, {0, 0, 320, 240}},
        {1920, 1080, {240, 0, 1440, 1080}},  // 16:9: black beside the page
        {2560, 1080, {560, 0, 1440, 1080}},  // 21:9
        {1680, 1050, {140, 0, 1400, 1050}},  // 16:10
        {1280, 800, {106, 0, 1067, 800}},    // 16:10, 1066.7 wide: to the nearest pixel
        {1280, 1024, {0, 32, 1280, 960}},    // 5:4: black above and below
        {1001, 1000, {0, 124, 1001, 751}},   // 750.75 high: to the nearest pixel
        {100, 0, {49, 0, 1, 1}},             // a window dragged to no height: one line
    };
    for (const PageCase& c : cases) {
        const PageArea page = PageAreaIn(c.Width, c.Height);
        EXPECT_EQ(page.X, c.Expected.X) << c.Width << "x" << c.Height;
        EXPECT_EQ(page.Y, c.Expected.Y) << c.Width << "x" << c.Height;
        EXPECT_EQ(page.Width, c.Expected.Width) << c.Width << "x" << c.Height;
        EXPECT_EQ(page.Height, c.Expected.Height) << c.Width << "x" << c.Height;
    }
}

}  // namespace
