#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/font.h"
#include "gl/assets_gl_context.h"

namespace {

class OutlineText : public ::testing::Test {
protected:
    static TestGlContext gl;

    static void SetUpTestSuite() {
        ASSERT_TRUE(gl.Open(200, 200)) << SDL_GetError();
        BuildFont();
    }
    static void TearDownTestSuite() { gl.Close(); }

    void SetUp() override {
        ASSERT_NE(gl.Context, nullptr);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    static float CurrentX() {
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        return m[12];
    }

    // The window-space corners the text sends, in feedback mode: x, y and depth of each.
    static std::vector<std::array<float, 3>> Corners(void (*print)(const char*), const char* text) {
        static GLfloat buffer[1 << 20];
        glFeedbackBuffer(GLsizei(sizeof buffer / sizeof buffer[0]), GL_3D, buffer);
        glRenderMode(GL_FEEDBACK);
        print(text);
        GLint used = glRenderMode(GL_RENDER);
        std::vector<std::array<float, 3>> corners;
        for (GLint i = 0; i < used;) {
            GLint token = GLint(buffer[i++]);
            if (token == GL_POLYGON_TOKEN) {
                GLint n = GLint(buffer[i++]);
                for (GLint k = 0; k < n; ++k, i += 3) corners.push_back({buffer[i], buffer[i + 1], buffer[i + 2]});
            } else {
                ADD_FAILURE() << "unexpected feedback token " << token;
                break;
            }
        }
        return corners;
    }
};
TestGlContext OutlineText::gl;

TEST_F(OutlineText, AdvancesAreTheBoldFacesInEms) {
    // Arial Bold's widths, which its metric twin shares, in units of 1/2048 em. Codes 128-159 are
    // read as Windows-1252; its unassigned codes, the controls and 255 have no glyph.
    struct Case {
        unsigned char code;
        int units;
    };
    const Case cases[] = {
        {'A', 1479}, {'W', 1933}, {' ', 569}, {'i', 569}, {'1', 1139}, {'M', 1706},
        {0x80, 1139} /* euro */, {0xE9, 1139} /* e acute */, {0x97, 2048} /* em dash */,
        {0x81, 0}, {0, 0}, {7, 0}, {255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        EXPECT_FLOAT_EQ(GlyphAdvance(c.code), c.units / 2048.0f);
    }
}

TEST_F(OutlineText, WidthIsTheSingleFloatSumOfAdvancesCutAt255Characters) {
    EXPECT_EQ(TextWidth("AV"), GlyphAdvance('A') + GlyphAdvance('V'));
    EXPECT_EQ(TextWidth(""), 0.0f);
    EXPECT_EQ(TextWidth("\xff\xff"), 0.0f);
    float sum = 0;
    for (int i = 0; i < 255; ++i) sum += GlyphAdvance('A');
    EXPECT_EQ(TextWidth(std::string(300, 'A').c_str()), sum);
}

TEST_F(OutlineText, PrintersLeaveTheCurrentPointWhereTheirAlignmentPutsIt) {
    struct Case {
        const char* name;
        void (*print)(const char*);
        const char* text;
        float expected;
    };
    const float w = TextWidth("Player");
    const Case cases[] = {
        {"left", PrintLeft, "Player", w},
        {"centred", PrintCentred, "Player", w * 0.5f},
        {"right, one character", PrintRight, "A", 0.0f},
        {"right", PrintRight, "Player", 0.0f},
        {"face-on left", PrintFaceOnLeft, "Player", w},
        {"face-on centred", PrintFaceOnCentred, "Player", w * 0.5f},
        {"face-on right", PrintFaceOnRight, "Player", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glLoadIdentity();
        glTranslatef(0.25f, 0, 0);
        c.print(c.text);
        EXPECT_NEAR(CurrentX(), 0.25f + c.expected, 1e-6f);
    }
    // A text longer than 255 characters draws its first 255.
    glLoadIdentity();
    PrintLeft(std::string(300, 'A').c_str());
    EXPECT_NEAR(CurrentX(), TextWidth(std::string(255, 'A').c_str()), 1e-4f);
}

TEST_F(OutlineText, EmptyTextAndCode255DrawNothingAndLeaveTheMatrix) {
    for (void (*print)(const char*) :
         {PrintLeft, PrintCentred, PrintRight, PrintFaceOnLeft, PrintFaceOnCentred, PrintFaceOnRight}) {
        glLoadIdentity();
        glTranslatef(0.5f, 0.25f, 0);
        glRotatef(30, 0, 0, 1);
        GLfloat before[16], after[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, before);
        EXPECT_TRUE(Corners(print, "").empty());
        EXPECT_TRUE(Corners(print, "\xff").empty());
        print(nullptr);
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        EXPECT_TRUE(std::equal(before, before + 16, after));
    }
}

TEST_F(OutlineText, GlyphsStandOnTheBaselineWithAFrontAtZeroAndABackAtMinusOneHundredth) {
    // Window x and y follow em units at 1 em = 100 pixels; depth 0.5 is z = 0, 0.505 is z = -0.01.
    glMatrixMode(GL_PROJECTION);
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    std::vector<std::array<float, 3>> corners = Corners(PrintLeft, "H");
    ASSERT_GT(corners.size(), 12u);
    int front = 0, back = 0;
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const auto& c : corners) {
        front += std::abs(c[2] - 0.5f) < 1e-5f;
        back += std::abs(c[2] - 0.505f) < 1e-5f;
        left = std::min(left, c[0]), right = std::max(right, c[0]);
        bottom = std::min(bottom, c[1]), top = std::max(top, c[1]);
    }
    EXPECT_EQ(front + back, int(corners.size()));
    EXPECT_GT(front, 0);
    EXPECT_GT(back, 0);
    // The origin is window (100, 100). "H" sits between its side bearings, from the baseline to the
    // cap height (1409 units).
    EXPECT_GT(left, 100);
    EXPECT_LT(right, 100 + 100 * GlyphAdvance('H'));
    EXPECT_NEAR(bottom, 100, 0.01);
    EXPECT_NEAR(top, 100 + 100 * 1409 / 2048.0, 0.01);
}

TEST_F(OutlineText, LettersAreFilledAndTheirCountersStayOpen) {
    // "O" scaled to fill the window: one row through its middle crosses two strokes and the hole.
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, 0.8, -0.05, 0.75, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glColor3ub(255, 255, 255);
    PrintLeft("O");
    std::vector<unsigned char> pixels = gl.Read();
    int runs = 0;
    bool inside = false;
    const int row = 100;
    for (int x = 0; x < gl.Width; ++x) {
        bool lit = pixels[(size_t(row) * gl.Width + x) * 3] > 128;
        runs += lit && !inside;
        inside = lit;
    }
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(pixels[(size_t(row) * gl.Width + 97) * 3], 0) << "the counter of the O is filled";
}

// The window after a text drawn large in white on black, front on.
std::vector<unsigned char> Drawn(const TestGlContext& gl, const char* text, void (*print)(const char*) = PrintLeft) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-0.2, 6, -0.3, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glColor3ub(255, 255, 255);
    print(text);
    return gl.Read();
}

TEST_F(OutlineText, FaceOnLettersShowTheSamePixelsAsWholeOnesFromTheFrontWithOnlyTheFrontCorners) {
    // As the pages draw (a 20-unit grid, depth test on) and as the layer over play does (pixels,
    // letters scaled by their size, no depth test); the texts hold counters, curves and marks.
    struct Case {
        const char* name;
        double right, top;  // the orthographic view: 0..right by 0..top
        float x, y, em;
        bool depthTest;
    };
    const Case cases[] = {
        {"page", 20, 20, 0.5f, 9.5f, 1.0f, true},
        {"layer", 200, 200, 4, 90, 19, false},
        {"layer, small letters", 200, 200, 4, 90, 7, false},
    };
    const char* texts[] = {"GO! 3/3 @&%", "Player 1  Computer 0", "Resolution=1920 by 1080", "(Press any key)"};
    glDisable(GL_TEXTURE_2D);
    glDepthFunc(GL_LEQUAL);
    for (const Case& c : cases) {
        for (const char* text : texts) {
            SCOPED_TRACE(std::string(c.name) + ": " + text);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(0, c.right, 0, c.top, -90, 90);
            glMatrixMode(GL_MODELVIEW);
            if (c.depthTest) glEnable(GL_DEPTH_TEST);
            else glDisable(GL_DEPTH_TEST);
            std::vector<unsigned char> shown[2];
            void (*printers[2])(const char*) = {PrintLeft, PrintFaceOnLeft};
            for (int i = 0; i < 2; ++i) {
                glClearColor(0, 0, 0, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                glColor3ub(0, 200, 0);
                glLoadIdentity();
                glTranslatef(c.x, c.y, 0);
                glScalef(c.em, c.em, c.em);
                printers[i](text);
                shown[i] = gl.Read();
            }
            EXPECT_GT(std::count(shown[0].begin(), shown[0].end(), 200), 50) << "the text shows";
            EXPECT_EQ(shown[1], shown[0]);
        }
    }
    glDisable(GL_DEPTH_TEST);

    // The front faces alone: every corner at the letters' front (depth 0.5 is z = 0), and well
    // under half the corners of the whole letters.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    for (const char* text : {"H", "E", "HELL"}) {
        SCOPED_TRACE(text);
        glLoadIdentity();
        const std::vector<std::array<float, 3>> whole = Corners(PrintLeft, text);
        glLoadIdentity();
        const std::vector<std::array<float, 3>> faceOn = Corners(PrintFaceOnLeft, text);
        ASSERT_FALSE(faceOn.empty());
        for (const auto& corner : faceOn) EXPECT_NEAR(corner[2], 0.5f, 1e-6f);
        EXPECT_LT(faceOn.size() * 2, whole.size());
    }
}

TEST_F(OutlineText, ANewBuildCompilesItsOwnListsForTheCodesShownAgain) {
    // A text's lists are compiled when it is first shown; after a new BuildFont (a new window) the
    // same text is compiled again into the new lists and draws the same.
    const char* text = "GO! 3/3 @&%";
    const std::vector<unsigned char> first = Drawn(gl, text);
    const std::vector<unsigned char> firstFaceOn = Drawn(gl, text, PrintFaceOnLeft);
    std::vector<float> advances;
    for (int code = 0; code < 256; ++code) advances.push_back(GlyphAdvance(static_cast<unsigned char>(code)));
    EXPECT_GT(std::count(first.begin(), first.end(), 255), 1000) << "the text shows";
    BuildFont();
    EXPECT_EQ(Drawn(gl, text), first);
    EXPECT_EQ(Drawn(gl, text, PrintFaceOnLeft), firstFaceOn);
    for (int code = 0; code < 256; ++code) EXPECT_EQ(GlyphAdvance(static_cast<unsigned char>(code)), advances[code]) << code;
}

// Without a font, BuildFont says so in one line; texts then measure 0.
TEST(OutlineTextDeathTest, WithoutAFontBuildFontSaysSoAndTextsMeasureNothing) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("qv_no_fonts_" + std::to_string(getpid()) + ".conf");
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    EXPECT_EXIT(
        {
            setenv("FONTCONFIG_FILE", config.c_str(), 1);
            BuildFont();
            std::fprintf(stderr, "width %g\n", TextWidth("Play"));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "^quorvane: text: no font matches \"Arial:bold\" .*texts will not show\nwidth 0\n$");
    std::filesystem::remove(config);
}

}  // namespace
