// The display decisions as data: see display_choice.h.
#include "display/display_choice.h"

#include <algorithm>

namespace {

// Only the size is compared: the modes are listed at any depth, so the bits asked for play no part
// in whether a mode counts as offered.
bool Offered(const DisplayFacts& facts, int width, int height) {
    for (const ScreenSize& mode : facts.Modes)
        if (mode.Width == width && mode.Height == height) return true;
    return false;
}

bool IsDesktop(const DisplayFacts& facts, int width, int height) {
    return facts.Desktop.Width == width && facts.Desktop.Height == height;
}

DisplayChoice Choice(DisplayStep step, int width, int height, int bits) {
    DisplayChoice choice;
    choice.Step = step;
    choice.Width = width;
    choice.Height = height;
    choice.Bits = bits;
    return choice;
}

}  // namespace

ScreenSize FitWindow(int width, int height, ScreenSize usable) {
    // Raised to 1 first, as both sides are divisors below.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // A usable area with a side of zero or less sets no limit, so the size passes unscaled.
    if (usable.Width <= 0 || usable.Height <= 0 || (width <= usable.Width && height <= usable.Height))
        return {width, height};
    // The tighter of the two sides sets the scale; the other follows it, rounded down so that it fits.
    ScreenSize fitted;
    // Compares usable.Width / width with usable.Height / height by cross-multiplying, in 64 bits
    // so that the products cannot overflow. For 1600 x 1200 in 1920 x 1000 the height is tighter:
    // 1000 high, 1600 * 1000 / 1200 = 1333 wide.
    if (static_cast<long long>(usable.Width) * height <= static_cast<long long>(usable.Height) * width) {
        fitted.Width = usable.Width;
        fitted.Height = static_cast<int>(static_cast<long long>(height) * usable.Width / width);
    } else {
        fitted.Height = usable.Height;
        fitted.Width = static_cast<int>(static_cast<long long>(width) * usable.Height / height);
    }
    // Rounding down can reach 0 for extreme shapes: 5000 x 1 in 1000 x 1000 gives a height of 1000
    // / 5000 = 0.
    fitted.Width = std::max(fitted.Width, 1);
    fitted.Height = std::max(fitted.Height, 1);
    return fitted;
}

DisplayChoice ChooseDisplay(int width, int height, int bits, bool fullScreen, const DisplayFacts& facts,
                            LowestAnswer answer) {
    if (!fullScreen) {
        ScreenSize size = FitWindow(width, height, facts.Usable);
        return Choice(DisplayStep::OpenWindow, size.Width, size.Height, bits);
    }
    const ScreenSize& desktop = facts.Desktop;
    switch (answer) {
    case LowestAnswer::NotAsked:
        // Tested before the mode list, so the desktop's size takes this path even when it is also
        // listed or ModeRefused is set.
        if (IsDesktop(facts, width, height)) return Choice(DisplayStep::DesktopFullScreen, width, height, bits);
        if (Offered(facts, width, height) && !facts.ModeRefused)
            return Choice(DisplayStep::ChangeMode, width, height, bits);
        if (facts.NothingChosen) return Choice(DisplayStep::DesktopFullScreen, desktop.Width, desktop.Height, bits);
        // Carries the refused size, not the lowest one.
        return Choice(DisplayStep::AskForLowest, width, height, bits);
    case LowestAnswer::No:
        return Choice(DisplayStep::Refuse, width, height, bits);
    case LowestAnswer::Yes:
    default:
        // The lowest mode must pass the same tests as the asked one; the desktop taken instead
        // still carries LowestBits.
        if (IsDesktop(facts, LowestWidth, LowestHeight) || !Offered(facts, LowestWidth, LowestHeight) ||
            facts.LowestRefused)
            return Choice(DisplayStep::DesktopFullScreen, desktop.Width, desktop.Height, LowestBits);
        return Choice(DisplayStep::ChangeMode, LowestWidth, LowestHeight, LowestBits);
    }
}

PageArea PageAreaIn(int viewWidth, int viewHeight) {
    PageArea page;
    viewWidth = std::max(viewWidth, 1);
    viewHeight = std::max(viewHeight, 1);
    // Wider than 4:3, cross-multiplied: 1920 x 1080 gives 5760 > 4320, so the page is 1440 x 1080
    // at X = 240. An exact 4:3 view takes the other branch and is filled.
    if (static_cast<long long>(viewWidth) * 3 > static_cast<long long>(viewHeight) * 4) {
        page.Height = viewHeight;
        page.Width = std::max(1, static_cast<int>((static_cast<long long>(viewHeight) * 4 + 1) / 3));
        page.X = (viewWidth - page.Width) / 2;
    } else {
        page.Width = viewWidth;
        // Adding 2 rounds to the nearest pixel, yet never past the view's height, as viewWidth * 3
        // is at most viewHeight * 4 here.
        page.Height = std::max(1, static_cast<int>((static_cast<long long>(viewWidth) * 3 + 2) / 4));
        page.Y = (viewHeight - page.Height) / 2;
    }
    return page;
}
