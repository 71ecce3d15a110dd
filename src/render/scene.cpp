// One frame by GameState: the title, the menus and the round screen as flat pages, or the play scene
// with its countdown, cameras, vehicles and arena. Draws into the back buffer and never presents.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/textures.h"
#include "display/window.h"
#include "game/game.h"
#include "model/model.h"
#include "render/hud.h"
#include "render/render.h"
#include "shell/input.h"
#include "shell/net_play.h"
#include "shell/settings.h"

namespace {

// pi: degrees are converted with angle x pi / 180.
constexpr double HalfTurn = 3.14159265358979323846;

using Printer = void (*)(const char*);

// x from 0 at the left to 1 at the right, y from 0 at the top to 1 at the bottom of the page.
void PageProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 1, 0, -90, 90);
    glMatrixMode(GL_MODELVIEW);
}

// A 20 by 20 grid with y upwards; (10, 10) is the screen centre.
void TextProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 20, 0, 20, -90, 90);
    glMatrixMode(GL_MODELVIEW);
}

// The printers leave the matrix moved, so every text starts from a fresh frame. The pages look
// straight at their texts, so they take the face-on printers.
void PrintAt(float x, float y, Printer printer, const char* text) {
    glLoadIdentity();
    glTranslatef(x, y, 0);
    printer(text);
}

void BindTexture(uint32_t name) { glBindTexture(GL_TEXTURE_2D, name); }

GLubyte Byte(int value) { return static_cast<GLubyte>(value); }

// The page brightness as a colour byte. The title countdown leaves MenuBrightness at -1, which as
// a byte would flash the page at full white; it is held within 0..255.
int PageLevel(float brightness) {
    int level = static_cast<int>(brightness);
    return level < 0 ? 0 : level > 255 ? 255 : level;
}

void Green(int level) { glColor4ub(0, Byte(level), 0, 255); }

void Grey(int level) { glColor4ub(Byte(level), Byte(level), Byte(level), 255); }

// A textured quad across the full width between two heights of the page; t = 0 along the lower edge.
void PageQuad(float top, float bottom) {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex3f(0, top, 0);
    glTexCoord2f(1, 1);
    glVertex3f(1, top, 0);
    glTexCoord2f(1, 0);
    glVertex3f(1, bottom, 0);
    glTexCoord2f(0, 0);
    glVertex3f(0, bottom, 0);
    glEnd();
}

// A look-at from the origin down -z that leaves the view unchanged.
void LookAhead() { gluLookAt(0, 0, 0, 0, 0, -100, 0, 1, 0); }

void DrawTitle(int b) {
    SetPageViewport();
    PageProjection();
    BindTexture(TextureSlots[LoadingTexture]);
    Grey(b);
    PageQuad(0.2f, 0.8f);
    ResizeView(ViewWidth, ViewHeight);
}

void DrawRoundScreen(int b) {
    SetPageViewport();
    TextProjection();
    BindTexture(0);
    glLoadIdentity();
    Green(b);
    glBegin(GL_LINES);
    glVertex3f(1, 16, 0);
    glVertex3f(19, 16, 0);
    glVertex3f(1, 15, 0);
    glVertex3f(19, 15, 0);
    glEnd();

    char text[64];
    const float brightness = Game.MenuBrightness;
    if (Game.Match.RoundNumber != 0) {
        std::snprintf(text, sizeof text, "ROUND %d", Game.Match.RoundNumber);
        PrintAt(10, 18, PrintFaceOnCentred, text);
    }
    PrintAt(9.5f, 17, PrintFaceOnRight, MatchNames.Network ? "You" : RoundScreenHeads[SecondPlayerHere() ? 1 : 0][0]);
    std::snprintf(text, sizeof text, "%d", ShownCount(Game.Match.MatchesWon[BlueSide], brightness));
    PrintAt(9.5f, 16, PrintFaceOnRight, text);
    std::snprintf(text, sizeof text, "%d", ShownCount(Game.Match.Points[BlueSide], brightness));
    PrintAt(9.5f, 15, PrintFaceOnRight, text);
    PrintAt(10.5f, 17, PrintFaceOnLeft, MatchNames.Network ? OtherSideName() : RoundScreenHeads[SecondPlayerHere() ? 1 : 0][1]);
    std::snprintf(text, sizeof text, "%d", ShownCount(Game.Match.MatchesWon[RedSide], brightness));
    PrintAt(10.5f, 16, PrintFaceOnLeft, text);
    std::snprintf(text, sizeof text, "%d", ShownCount(Game.Match.Points[RedSide], brightness));
    PrintAt(10.5f, 15, PrintFaceOnLeft, text);
    if (MatchNames.OtherReady) PrintAt(10, 4.2f, PrintFaceOnCentred, "The other player is ready");
    PrintAt(10, 3, PrintFaceOnCentred, MatchNames.Waiting ? "Waiting for the other player" : "(Press any key)");
    ResizeView(ViewWidth, ViewHeight);
}

// A centred page item, bright when selected and at half brightness otherwise.
void MenuLine(int index, float y, const char* text, int b, int b2) {
    Green(Game.MenuItem == index ? b : b2);
    PrintAt(10, y, PrintFaceOnCentred, text);
}

constexpr float MainMenuTop = 12;

void DrawMainMenu(int b, int b2) {
    SetPageViewport();
    PageProjection();
    BindTexture(TextureSlots[MenuTitleTexture]);
    Grey(b);
    PageQuad(0.0f, 0.3f);
    TextProjection();
    BindTexture(0);
    // The design's rows keep their order and spacing, "Exit" last; rows of our own go before it. Six
    // rows two apart start from 12 so that "Exit" keeps its place at 2, clear of the screen's edge.
    for (int row = 0; row < MainMenuRows; ++row) MenuLine(row, MainMenuTop - 2.0f * row, MainMenuTexts[row], b, b2);
    ResizeView(ViewWidth, ViewHeight);
}

// The options page leaves the text projection in place; the next page sets its own. At the
// desktop's own size the game takes the desktop's colours, so the depth line says so.
void DrawOptions(int b, int b2) {
    SetPageViewport();
    TextProjection();
    BindTexture(0);
    char text[64];
    std::snprintf(text, sizeof text, "Resolution=%d by %d", Settings.ScreenWidth, Settings.ScreenHeight);
    MenuLine(0, 12, text, b, b2);
    if (DepthApplies()) std::snprintf(text, sizeof text, "Bits=%d", Settings.ColourDepth);
    else std::snprintf(text, sizeof text, "Bits=(desktop)");
    MenuLine(1, 10, text, b, b2);
    MenuLine(2, 8, Settings.FirstPerson ? "First Person" : "Third Person", b, b2);
    MenuLine(3, 6, Settings.SoundOn ? "Sound is (on)" : "Sound is (off)", b, b2);
    MenuLine(4, 4, "Back", b, b2);
}

// The network page: its lines from the top, the selected row bright.
void DrawNetworkPage(int b, int b2) {
    SetPageViewport();
    TextProjection();
    BindTexture(0);
    float y = 15;
    for (const NetPageLine& line : NetworkPageLines()) {
        Green(line.Row && !line.Selected ? b2 : b);
        PrintAt(10, y, PrintFaceOnCentred, line.Text.c_str());
        y -= 1.5f;
    }
    ResizeView(ViewWidth, ViewHeight);
}

// "More options": both players' rows, so at less than half the options page's size and spacing,
// with the line under them that tells what a capture waits for or what it did.
constexpr float MoreOptionsTop = 18.6f, MoreOptionsSpacing = 0.8f, MoreOptionsScale = 0.45f;

void MoreOptionsLine(float y, const std::string& text, int level) {
    Green(level);
    glLoadIdentity();
    glTranslatef(10, y, 0);
    glScalef(MoreOptionsScale, MoreOptionsScale, MoreOptionsScale);
    PrintFaceOnCentred(text.c_str());
}

void DrawMoreOptions(int b, int b2) {
    SetPageViewport();
    TextProjection();
    BindTexture(0);
    const std::vector<MoreOptionRow> rows = MoreOptionRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        MoreOptionsLine(MoreOptionsTop - static_cast<float>(i) * MoreOptionsSpacing, MoreOptionText(rows[i]),
                        MoreOptionRowLit(rows, static_cast<int>(i)) ? b : b2);
    }
    const std::string& status = MoreOptionsStatus();
    if (!status.empty())
        MoreOptionsLine(MoreOptionsTop - static_cast<float>(rows.size() + 0.6) * MoreOptionsSpacing, status, b);
}

// Each number starts 2.5 units in front of the eye and moves one unit further away per tick.
void DrawCountdown() {
    glPushMatrix();
    LookAhead();
    glTranslatef(0, 0, -2.5f);
    SoundCountdownBeep();
    float z = 0;
    if (const char* text = CountdownText(Game.Match.IntroClock, &z)) {
        glTranslatef(0, 0, z);
        PrintCentred(text);
    }
    glPopMatrix();
}

void DemoCamera() {
    Game.Match.IntroClock = 301;
    LookAhead();
    glTranslatef(0, 0, static_cast<float>(-Settings.GridSize * 0.9090909090909090));
    glRotatef(Game.CameraPitch * 0.5f, 1, 0, 0);
    glRotatef(Game.CameraYaw, 0, 1, 0);
    // A quarter degree per demo record of six lines.
    glRotatef(static_cast<float>(Game.DemoLine * (1.0 / 24)), 0, 1, 0);
}

// The play camera of the vehicle the view belongs to (blue's in one-player play).
void PlayCamera(float ox, float oz, const Vehicle& player, bool firstPerson) {
    if (Game.Match.IntroClock <= 300) {
        LookAhead();
        glTranslatef(0, 0, -Settings.GridSize);
        glRotatef(Game.CameraPitch, 1, 0, 0);
        glRotatef(Game.CameraYaw, 0, 1, 0);
    } else if (!firstPerson) {
        // 20 units back along a line of sight that aims 11.3 degrees down along the heading.
        glTranslatef(0, 0, -20);
        gluLookAt(player.X + ox, 0.201, player.Z + oz, player.X, 0.2, player.Z, 0, 1, 0);
    } else {
        LookAhead();
        glRotatef(player.Heading + 90, 0, 1, 0);
        glTranslatef(-player.X, -0.5f, -player.Z);
    }
}

// Both vehicles as shown; the one whose view this is (viewer 0: blue, 1: red) only by its
// hover rings in first person.
void DrawVehicles(int viewer, bool firstPerson) {
    const bool drawn = Game.Match.IntroClock > 300;
    const Vehicle blue = ShownVehicle(BlueSide), red = ShownVehicle(RedSide);
    glPushMatrix();
    glTranslatef(blue.X, 0.1f, blue.Z);
    if (drawn) {
        glRotatef(90 - blue.Heading, 0, 1, 0);
        // On the guest's machine its own vehicle, drawn here, is the red one.
        if (firstPerson && viewer == 0) DrawHoverRings();
        else DrawVehicle(MatchNames.Guest ? 1 : 0);
    }
    glPopMatrix();

    glPushMatrix();
    glTranslatef(red.X, 0.1f, red.Z);
    if (drawn) {
        glRotatef(90 - red.Heading, 0, 1, 0);
        if (firstPerson && viewer == 1) DrawHoverRings();
        else DrawVehicle(MatchNames.Guest ? 0 : 1);
    }
    glPopMatrix();
}

// A point just behind a vehicle, against its heading, for the chase camera.
void ChaseOffset(const Vehicle& vehicle, float& ox, float& oz) {
    double heading = vehicle.Heading * HalfTurn / 180.0;
    ox = static_cast<float>(-0.005 * std::cos(heading));
    oz = static_cast<float>(-0.005 * std::sin(heading));
}

bool BothInside() { return !EitherVehicleOutside(); }

// The 45-degree perspective of a view of its own proportions, as ResizeView gives the whole one.
void ViewPerspective(const ViewRect& view) {
    glViewport(view.X, view.Y, view.Width, view.Height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(view.Width) / std::max(1, view.Height), 0.1f, 10000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The two-player scene: each player's half from their own vehicle with their own camera, then
// that half's layer, and the divider between the halves.
void DrawSplitPlayScene() {
    const SplitScreen split = SplitScreenFor(ViewWidth, ViewHeight);
    const uint8_t inside = BothInside() ? 1 : 0;
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    for (int player = 0; player < 2; ++player) {
        const Vehicle own = ShownVehicle(player == 0 ? BlueSide : RedSide);
        const bool firstPerson = player == 0 ? Settings.FirstPerson : Settings.FirstPerson2;
        ViewPerspective(split.Views[player]);
        glColor4fv(colour);
        DrawCountdown();
        float ox = 0, oz = 0;
        if (!firstPerson) ChaseOffset(own, ox, oz);
        PlayCamera(ox, oz, own, firstPerson);
        DrawVehicles(player, firstPerson);
        DrawArena(inside, &own);
        DrawPlayerLayer(player, PadsAttached());
    }
    // The divider: a thin line in the arena's green at the scene's brightness.
    const ViewRect& gap = split.Divider;
    glEnable(GL_SCISSOR_TEST);
    glScissor(gap.X, gap.Y, gap.Width, gap.Height);
    const GLubyte level = static_cast<GLubyte>(std::min(255, std::max(0, static_cast<int>(Game.FadeFactor * 160))));
    glClearColor(0, level / 255.0f, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    glDisable(GL_SCISSOR_TEST);
    ResizeView(ViewWidth, ViewHeight);
}

void DrawPlayScene(bool demo) {
    if (!demo && SecondPlayerHere()) {
        DrawSplitPlayScene();
        return;
    }
    ResizeView(ViewWidth, ViewHeight);
    DrawCountdown();

    // A point just behind blue, against its heading, for the chase camera.
    const Vehicle blue = ShownVehicle(BlueSide);
    float ox = 0, oz = 0;
    if (!Settings.FirstPerson) ChaseOffset(blue, ox, oz);
    if (demo) DemoCamera();
    else PlayCamera(ox, oz, blue, Settings.FirstPerson);

    DrawVehicles(0, Settings.FirstPerson);

    DrawArena(BothInside() ? 1 : 0);
}

}  // namespace

int ShownCount(int count, float brightness) {
    return static_cast<int>(static_cast<float>(count) * (1.0f / 255.0f) * brightness);
}

const char* CountdownText(float introClock, float* zOffset) {
    struct Step {
        float From, To;
        const char* Text;
    };
    static const Step steps[] = {{150, 200, "1/3"}, {200, 250, "2/3"}, {250, 280, "3/3"}, {280, 300, "GO!"}};
    for (const Step& step : steps) {
        if (introClock > step.From && introClock < step.To) {
            if (zOffset) *zOffset = step.From - introClock;
            return step.Text;
        }
    }
    return nullptr;
}

bool DrawScene() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_TEXTURE_2D);
    Green(static_cast<int>(Game.FadeFactor * 255));

    const int b = PageLevel(Game.MenuBrightness);
    const int b2 = PageLevel(Game.MenuBrightness * 0.5f);
    switch (Game.GameState) {
        case TitleFade: DrawTitle(b); break;
        case RoundScreen: DrawRoundScreen(b); break;
        case MainMenu:
        case MenuFadeOut: DrawMainMenu(b, b2); break;
        case OptionsScreen: DrawOptions(b, b2); break;
        case MoreOptionsScreen: DrawMoreOptions(b, b2); break;
        case NetworkPage: DrawNetworkPage(b, b2); break;
        case Playing:
        case LeavingPlay:
        case EnteringPlay: DrawPlayScene(false); break;
        case DemoPlayback:
        case LeavingDemo:
        case EnteringDemo: DrawPlayScene(true); break;
        default: break;
    }
    // What the player is told beyond the design's screens, over them (off with HINTS=0).
    DrawHints(Input.PadConnected);
    return true;
}
