// Message texts broken between words to fit the screen the box shows on.
#include <gtest/gtest.h>

#include <string>

#include "shell/platform_sdl.h"

namespace {

// Line feeds go between words only: every word stays, in order.
TEST(MessageText, BreaksBetweenWordsToFitAWidth) {
    const std::string question =
        "This Display mode is not supported would you like to set the mode to the lowest setting?";
    auto letters = [](const std::string& line) { return static_cast<int>(line.size()) * 6; };
    const std::string fitted = WrapText(question, 240, letters);
    std::string rejoined = fitted;
    for (char& c : rejoined)
        if (c == '\n') c = ' ';
    EXPECT_EQ(rejoined, question);
    size_t start = 0;
    int lines = 0;
    while (start <= fitted.size()) {
        size_t end = fitted.find('\n', start);
        if (end == std::string::npos) end = fitted.size();
        EXPECT_LE(letters(fitted.substr(start, end - start)), 240) << fitted;
        ++lines;
        start = end + 1;
    }
    EXPECT_EQ(lines, 3);
    // Wide enough: the text as it was. A word wider than the room stands alone; feeds stay.
    EXPECT_EQ(WrapText(question, 10000, letters), question);
    EXPECT_EQ(WrapText("a verylongword b", 30, letters), "a\nverylongword\nb");
    EXPECT_EQ(WrapText("one\ntwo", 10000, letters), "one\ntwo");
    EXPECT_EQ(WrapText("", 100, letters), "");
}

}  // namespace
