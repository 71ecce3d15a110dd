// The layer drawn over the scene for the player: corner texts and the opponent arrow in play, the
// how-to-play lines of the first countdown, the demo's line, and the round screen's labels and
// result lines. It only reads the game record.
#include <GL/gl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/window.h"
#include "game/game.h"
#include "render/hud.h"
#include "shell/commands.h"
#include "shell/settings.h"

namespace {

using Printer = void (*)(const char*);

// A brightness as a colour byte, held within 0..255 as the pages' is.
int Level(float value) {
    int level = static_cast<int>(value);
    return level < 0 ? 0 : level > 255 ? 255 : level;
}

void Green(int level) { glColor4ub(0, static_cast<GLubyte>(level), 0, 255); }

// A text of one em = em units, its baseline at (x, y) of the current projection; the layer looks
// straight at it, so the printer is one of the face-on ones.
void Text(float x, float y, float em, Printer printer, const std::string& text) {
    glLoadIdentity();
    glTranslatef(x, y, 0);
    glScalef(em, em, em);
    printer(text.c_str());
}

// The em at which a text is at most width wide: em itself, or smaller.
float Fitted(float em, const std::string& text, float width) {
    float ems = TextWidth(text.c_str());
    return ems * em > width && ems > 0 ? width / ems : em;
}

// The additions draw over what is there, with no depth test and no texture, in a projection of
// their own; everything is put back afterwards.
void BeginLayer(double right, double top) {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, right, 0, top, -90, 90);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void EndLayer() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

struct View {
    int Width, Height;
};

// The pixels of the current viewport, for a layer in pixels with y up.
View BeginPixelLayer() {
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    View view = {std::max(1, viewport[2]), std::max(1, viewport[3])};
    BeginLayer(view.Width, view.Height);
    return view;
}

// Darkens a rectangle of what is drawn to three tenths, so that a text over the arena's lines reads.
void Shade(float left, float bottom, float right, float top) {
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0, 0, 0, 0.7f);
    glLoadIdentity();
    glRectf(left, bottom, right, top);
    glDisable(GL_BLEND);
    glColor4fv(colour);
}

// Centred lines along the bottom edge on a shaded band, each made smaller where the view is too
// narrow for it.
void BottomLines(const View& view, const std::vector<std::string>& lines, float em) {
    const float width = view.Width * 0.94f;
    float widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, TextWidth(line.c_str()) * Fitted(em, line, width));
    const float half = widest * 0.5f + em * 0.5f;
    Shade(view.Width * 0.5f - half, 0, view.Width * 0.5f + half, em * (0.8f + 1.4f * lines.size() - 0.2f));
    float y = em * 0.8f;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        Text(view.Width * 0.5f, y, Fitted(em, *line, width), PrintFaceOnCentred, *line);
        y += em * 1.4f;
    }
}

// "ROUND 2" in the top left corner and the points in the top right one: above the horizon of both
// cameras, where no vehicle goes.
void DrawCornerTexts(const View& view, float em, const HudScore& score) {
    const float margin = em * 0.6f;
    const float both = TextWidth(score.Round.c_str()) + TextWidth(score.Points.c_str()) + 2;
    em = std::min(em, (view.Width - 2 * margin) / both);
    const float baseline = view.Height - margin - em * 0.75f;
    Text(margin, baseline, em, PrintFaceOnLeft, score.Round);
    Text(view.Width - margin, baseline, em, PrintFaceOnRight, score.Points);
}

// A notched arrowhead in the other vehicle's colour (red, or blue in player 2's half) at the edge of the view, pointing at that vehicle.
void DrawOpponentArrow(const View& view, float em, int level, int player = 0) {
    const bool second = player == 1;
    const OpponentArrow arrow =
        PlaceOpponentArrow(ShownVehicle(second ? RedSide : BlueSide), ShownVehicle(second ? BlueSide : RedSide),
                           second ? Settings.FirstPerson2 : Settings.FirstPerson, view.Width, view.Height, em * 0.5f,
                           em * 2.4f);
    if (!arrow.Shown) return;
    const float length = em * 1.5f, half = em * 0.75f;
    glLoadIdentity();
    glTranslatef(arrow.X, arrow.Y, 0);
    glRotatef(arrow.Angle, 0, 0, 1);
    // On the guest's machine the other vehicle is the blue one.
    if (MatchNames.Guest) glColor4ub(0, 0, static_cast<GLubyte>(level), 255);
    else if (second) glColor4ub(0, static_cast<GLubyte>(level / 2), static_cast<GLubyte>(level), 255);
    else glColor4ub(static_cast<GLubyte>(level), 0, 0, 255);
    glBegin(GL_TRIANGLES);
    glVertex2f(0, 0);
    glVertex2f(-length, half);
    glVertex2f(-length * 0.65f, 0);
    glVertex2f(0, 0);
    glVertex2f(-length * 0.65f, 0);
    glVertex2f(-length, -half);
    glEnd();
}

// The how-to-play lines during the first countdown: on one row where it reads at four fifths of the
// corner texts' size or more, otherwise the controls above the goal; the pad's controls first when
// one is connected.
void DrawCountdownHints(const View& view, float em, bool pad) {
    const std::vector<std::string> oneRow = CountdownHintLines(Settings.Controls, false, true);
    const bool fits = Fitted(em, oneRow.back(), view.Width * 0.94f) >= em * 0.8f;
    BottomLines(view, CountdownHintLines(Settings.Controls, pad, fits), em);
}

void DrawPlayLayer(bool padConnected) {
    const int level = Level(Game.FadeFactor * 255);
    const View view = BeginPixelLayer();
    const float em = HudTextSize(view.Height);
    Green(level);
    DrawCornerTexts(view, em, HudScoreTexts(Game));
    // The countdown runs once per run, from the first "Play": the vehicles are not drawn yet.
    if (Game.Match.IntroClock <= 300) {
        DrawCountdownHints(view, em, padConnected);
    } else {
        DrawOpponentArrow(view, em, level);
    }
    EndLayer();
}

// The countdown lines of one player's half at the half's text size: on one row where that fits,
// otherwise the controls above the goal, each broken into lines as wide as the half allows rather
// than made smaller.
void DrawTwoPlayerHints(const View& view, float em, int player, int padsHeld) {
    const float width = view.Width * 0.94f;
    const std::vector<std::string> oneRow =
        TwoPlayerHintLines(player, padsHeld, Settings.Controls, Settings.Controls2, true);
    const bool fits = TextWidth(oneRow.back().c_str()) * em <= width;
    std::vector<std::string> lines;
    auto measure = [em](const std::string& text) { return TextWidth(text.c_str()) * em; };
    for (const std::string& line : TwoPlayerHintLines(player, padsHeld, Settings.Controls, Settings.Controls2, fits))
        for (const std::string& part : WrapHintLine(line, width, measure)) lines.push_back(part);
    BottomLines(view, lines, em);
}

void DrawDemoLayer() {
    const View view = BeginPixelLayer();
    Green(Level(Game.FadeFactor * 255));
    BottomLines(view, {DemoHint}, HudTextSize(view.Height));
    EndLayer();
}

// The round screen's grid: 20 by 20 with y upwards over the centred 4:3 page, as its own texts use,
// so that the additions keep their places and proportions beside the design's rows at any aspect.
// The labels stand just over the two lines at the left, dimmer than the counts, so as not to cover
// the lines; the result lines below the rows.
void DrawRoundScreenLayer() {
    const int b = Level(Game.MenuBrightness), b2 = Level(Game.MenuBrightness * 0.5f);
    glPushAttrib(GL_VIEWPORT_BIT);
    SetPageViewport();
    BeginLayer(20, 20);
    Green(b2);
    Text(1, 16.15f, 1, PrintFaceOnLeft, MatchesLabel);
    Text(1, 15.15f, 1, PrintFaceOnLeft, RoundsLabel);
    const ResultLines lines = SecondPlayerHere() ? TwoPlayerResultLines(Game.Match.LastRound) : RoundResultLines(Game.Match.LastRound);
    Green(b);
    if (!lines.Round.empty()) Text(10, 12.5f, Fitted(0.8f, lines.Round, 18), PrintFaceOnCentred, lines.Round);
    if (!lines.Match.empty()) Text(10, 11, Fitted(0.8f, lines.Match, 18), PrintFaceOnCentred, lines.Match);
    EndLayer();
    glPopAttrib();
}

}  // namespace

void DrawPlayerLayer(int player, int pads) {
    if (!Settings.Hints) return;
    const int level = Level(Game.FadeFactor * 255);
    const View view = BeginPixelLayer();
    const float em = HalfTextSize(view.Height);
    Green(level);
    DrawCornerTexts(view, em, TwoPlayerScoreTexts(Game, player));
    if (Game.Match.IntroClock <= 300) DrawTwoPlayerHints(view, em, player, pads > 0 ? PadsHeldBy(player) : 0);
    else DrawOpponentArrow(view, em, level, player);
    EndLayer();
}

void DrawHints(bool padConnected) {
    if (!Settings.Hints) return;
    switch (Game.GameState) {
        case RoundScreen: DrawRoundScreenLayer(); break;
        case Playing:
        case EnteringPlay:
        case LeavingPlay:
            // Each half of the two-player screen has its own, drawn with the half (DrawPlayerLayer).
            if (!SecondPlayerHere()) DrawPlayLayer(padConnected);
            break;
        case DemoPlayback:
        case EnteringDemo:
        case LeavingDemo: DrawDemoLayer(); break;
        default: break;
    }
}
