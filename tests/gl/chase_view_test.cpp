// The generated vehicle in the play scene's chase view, drawn by DrawScene with the game's own
// textures and mesh at the two smallest window sizes: each vehicle must read as a dark body inside
// edges of its colour, not as a blob of edges.
#include <filesystem>
#include <string>
#include <vector>

#include "display/textures.h"
#include "game/game.h"
#include "gl/gl_fixture.h"
#include "model/model.h"
#include "render/render.h"
#include "shell/settings.h"

namespace {

namespace fs = std::filesystem;
using gltest::Frame;
using gltest::Rgb;

bool Bluish(Rgb p) { return p.b > 40 && p.b > 2 * p.r && p.b > 2 * p.g; }
bool Reddish(Rgb p) { return p.r > 40 && p.r > 2 * p.g && p.r > 2 * p.b; }
bool Dark(Rgb p) { return p.r < 8 && p.g < 8 && p.b < 8; }

// What lies inside a vehicle's outline: every pixel that cannot be reached from outside the
// outline's bounding box without crossing a pixel of the outline colour.
struct Silhouette {
    int Width = 0, Height = 0;  // of the outline's bounding box
    int Outline = 0;            // pixels of the outline colour
    int Inside = 0, DarkInside = 0;
};

Silhouette Measure(const Frame& frame, bool (*outline)(Rgb)) {
    Silhouette s;
    int x0 = frame.Width, y0 = frame.Height, x1 = -1, y1 = -1;
    for (int y = 0; y < frame.Height; ++y)
        for (int x = 0; x < frame.Width; ++x)
            if (outline(frame.At(x, y))) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                ++s.Outline;
            }
    if (s.Outline == 0) return s;
    s.Width = x1 - x0 + 1;
    s.Height = y1 - y0 + 1;
    // A margin of one pixel so that the fill can go all the way round.
    x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
    x1 = std::min(frame.Width - 1, x1 + 1), y1 = std::min(frame.Height - 1, y1 + 1);
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    std::vector<char> outside(size_t(w) * size_t(h), 0);
    std::vector<std::pair<int, int>> todo;
    for (int x = x0; x <= x1; ++x) todo.insert(todo.end(), {{x, y0}, {x, y1}});
    for (int y = y0; y <= y1; ++y) todo.insert(todo.end(), {{x0, y}, {x1, y}});
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        if (x < x0 || x > x1 || y < y0 || y > y1) continue;
        char& seen = outside[size_t(y - y0) * size_t(w) + size_t(x - x0)];
        if (seen || outline(frame.At(x, y))) continue;
        seen = 1;
        todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (outside[size_t(y - y0) * size_t(w) + size_t(x - x0)]) continue;
            ++s.Inside;
            if (Dark(frame.At(x, y))) ++s.DarkInside;
        }
    return s;
}

class ChaseView : public ::testing::Test {
protected:
    fs::path startDir;

    void SetUp() override {
        startDir = fs::current_path();
        fs::current_path(GAME_DIR);
    }
    void TearDown() override {
        if (gltest::Window()) gltest::CloseWindow();
        fs::current_path(startDir);
    }

    // Opens a window of that size with the game's textures and mesh, as the start-up loading does.
    void Load(int width, int height) {
        ASSERT_TRUE(gltest::OpenWindow(width, height)) << SDL_GetError();
        SetSharedRenderState();
        const char* textures[] = {"Data/Loading.bmp", "Data/EnergyBarrier.bmp", "Data/EnergyRipple.bmp",
                                  "Data/MENUTital.bmp", "Data/beam.bmp"};
        for (int slot = 0; slot < 5; ++slot) {
            // A missing texture would end the process.
            ASSERT_TRUE(fs::exists(textures[slot])) << "no game data in " << GAME_DIR;
            LoadTexture(TextureSlots, textures[slot], slot);
        }
        glBindTexture(GL_TEXTURE_2D, 0);  // as the previous frame leaves it
        std::string error;
        ASSERT_TRUE(LoadModel("Data/Vehical.model", &error)) << error;
        Settings = GameSettings();
        Settings.ScreenWidth = width;
        Settings.ScreenHeight = height;
        ViewWidth = width;
        ViewHeight = height;
        Settings.FirstPerson = false;
        Settings.SoundOn = false;
        BuildArenaTable();
    }
};

TEST_F(ChaseView, EachVehicleIsADarkBodyInsideEdgesOfItsColour) {
    // The Player drives along -x, so the chase camera looks along -x; +z is to its left. The
    // Computer rides three units to the left, alongside or a little ahead.
    struct Case {
        int Width, Height;
        float ComputerX, ComputerHeading;
        const char* What;
    };
    const Case cases[] = {
        {640, 480, 20, -180, "640 x 480, the Computer alongside"},
        {1024, 768, 16, -180, "1024 x 768, the Computer four units ahead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Load(c.Width, c.Height);
        if (HasFatalFailure()) return;
        Game = GameRecord();
        Game.GameState = Playing;
        Game.Match.IntroClock = 301;
        Game.FadeLevel = 100;
        Game.FadeFactor = 1;
        Game.PulseLevel = 200;
        Game.Match.Vehicles[BlueSide].X = 20;
        Game.Match.Vehicles[BlueSide].Heading = -180;
        Game.Match.Vehicles[RedSide].X = c.ComputerX;
        Game.Match.Vehicles[RedSide].Z = 3;
        Game.Match.Vehicles[RedSide].Heading = c.ComputerHeading;
        const int rings[4] = {60, -4, -68, -131};
        for (int i = 0; i < 4; ++i) Game.Match.RippleRadius[i] = rings[i];
        ASSERT_TRUE(DrawScene());
        Frame frame = gltest::ReadBackBuffer();

        for (auto [name, colour] : {std::pair{"Player", Bluish}, {"Computer", Reddish}}) {
            SCOPED_TRACE(name);
            Silhouette s = Measure(frame, colour);
            // The size of a craft 1.3 across some 20 units away, a tenth of the window or less.
            EXPECT_GT(s.Width, c.Width / 25);
            EXPECT_LT(s.Width, c.Width / 10);
            EXPECT_GT(s.Outline, s.Width * 4) << "the edges show all round";
            EXPECT_GE(2 * s.DarkInside, s.Inside)
                << s.DarkInside << " dark of " << s.Inside << " inside a box of " << s.Width << " x " << s.Height;
        }
        gltest::CloseWindow();
    }
}

}  // namespace
