// What the player is told beyond the bare screens: the round and the points in play, an arrow to an
// unseen opponent, the barrier's warning, the round screen's result lines and the how-to-play lines.
// All of it reads the game record and never writes it; [Game] HINTS=0 hides all of it.
// The rules (hud_rules.cpp) use no GL, so that the unit tests can take them alone; hud.cpp draws.
#pragma once

struct ControlSettings;  // shell/bindings.h

#include <functional>
#include <string>
#include <vector>

#include "game/game.h"
#include "shell/bindings.h"

// ---- Rules (hud_rules.cpp)

// How a network match is told: the sides named "You" and "The other player", and on the guest's
// machine its own (red) vehicle in the Player's place. Set by the network match while it runs.
struct MatchView {
    bool Network = false;
    bool Guest = false;
    bool Waiting = false;   // this player has pressed on the round screen, the other not yet
    bool OtherReady = false;  // the other player has pressed on the round screen
};
extern MatchView MatchNames;
// The name of the other side where the one-player game says "Computer" ("The other player" in a
// network match), and in sentences ("The computer" or "The other player").
const char* OtherSideName();
const char* OtherSideSentenceName(const MatchView& view = MatchNames);

// The texts of the top corners in play: "ROUND 2" on the left and "Player 1  Computer 0" on the
// right. While the scene fades out after a round they tell that round, which may have started a
// new match in the record already.
struct HudScore {
    std::string Round, Points;
};
HudScore HudScoreTexts(const GameRecord& game);

// The same for one half of the two-player screen, from that player's side (0: player 1, 1: player
// 2): "ROUND 2" and the player's own points first, "Player 2: 1  Player 1: 0".
HudScore TwoPlayerScoreTexts(const GameRecord& game, int player);

// The round screen's added lines for the last round: who won it, and who won the match when it was
// decided, naming the other side as the view does. Empty when there is nothing to tell.
struct ResultLines {
    std::string Round, Match;
};
ResultLines RoundResultLines(const RoundOutcome& result, const MatchView& view = MatchNames);

// The same when two played: "Player 2 wins the round", "Player 1 wins the match, 2 rounds to 1";
// both outside and the drawn match as in one-player play.
ResultLines TwoPlayerResultLines(const RoundOutcome& result);

// The round screen's column heads: "Player" and "Computer", or "Player 1" and "Player 2".
extern const char* const RoundScreenHeads[2][2];

// The row labels of the round screen: the matches won, then the rounds won in this match.
extern const char* const MatchesLabel;
extern const char* const RoundsLabel;

// The how-to-play lines of the first countdown, top to bottom: the pad's controls when a pad is
// connected, then the mouse's controls and the goal, on one row or, where that row would be too
// small to read, on two. The controls named are those bound now.
std::vector<std::string> CountdownHintLines(const ControlSettings& controls, bool pad, bool oneRow);

// The how-to-play lines of the first two-player countdown in one player's half (0: player 1, 1:
// player 2): who has what, then the goal; oneRow as above. padsHeld: how many pads the player holds
// (PadsHeldBy). Player 1 has the mouse with first (their [Controls]), and their pad when they hold
// one; player 2 their pad, or without one the keys of second (their [Controls2]), named as the
// settings file names them.
std::vector<std::string> TwoPlayerHintLines(int player, int padsHeld, const ControlSettings& first,
                                            const ControlSettings& second, bool oneRow);

// The line under the attract demo.
extern const char* const DemoHint;

// Where the arrow to the Computer goes, in pixels from the bottom-left corner of a width x height
// view, for the play camera after the countdown (chase or first person). Shown only when the
// Computer's vehicle is outside the view; the tip then stands inset pixels inside the left, right and
// bottom edges and topBand pixels below the top one (the corner texts live there), on the line
// from the view's centre towards the vehicle. Angle: where the arrow points, in degrees
// anticlockwise from the right.
struct OpponentArrow {
    bool Shown = false;
    float X = 0, Y = 0;
    float Angle = 0;
};
OpponentArrow PlaceOpponentArrow(const Vehicle& player, const Vehicle& computer, bool firstPerson, int width,
                                 int height, float inset, float topBand);

// Units from touching the barrier at which its warning starts whatever the speed (within a fifth
// of the arena's radius on small arenas).
constexpr float BarrierWarningRange = 8.0f;
// Seconds before the touch, on the vehicle's present course at its present speed, at which the
// warning starts when that comes before BarrierWarningRange.
constexpr float BarrierWarningTime = 1.0f;

// How near a vehicle is to touching the barrier, 0 (not yet warned) to 1 (touching): by distance,
// at the point of the rim nearest it, and by the time its glide takes to the barrier, where its
// course meets the rim. Angles in radians about the arena centre, anticlockwise from +x.
struct BarrierWarning {
    float Near = 0, NearAngle = 0;
    float Ahead = 0, AheadAngle = 0;
};
// stepsPerSecond turns the vehicle's Velocity (units per game step) into time.
BarrierWarning BarrierWarningFor(const Vehicle& vehicle, float gridSize, float stepsPerSecond);

// How warm the barrier's column standing at rim point (cx, cz) is: the warning's nearness, greatest
// at the warned point of the rim and gone a few columns away along it.
float BarrierWarmth(const BarrierWarning& warning, float cx, float cz, float gridSize, int divisions);

// Game steps a second at a StepInterval: a step waits for the interval on the millisecond clock,
// which moves in ticks of 1/64 s, so steps come every whole number of ticks (every second tick, 32
// a second, at the default 0.019). A TIME of 0 steps in every frame; counted as every tick here.
float GameStepsPerSecond(float stepInterval);

// The height in pixels of one em of the corner texts and the hints in a view this many pixels high.
float HudTextSize(int height);

// The same in one half of the two-player screen, which is never under MinHalfTextSize: stacked
// halves of a 640 x 480 or 1024 x 768 screen would otherwise letter their texts 8 or 9 pixels high.
constexpr float MinHalfTextSize = 20.0f;  // capitals some 14 pixels high
float HalfTextSize(int height);

// A line of hints broken into lines at most width wide by measure (the width of a text, in the
// units of width): between its parts (the runs of two blanks or more) where it can, a part too
// wide alone between its words. A word too wide alone stands on a line of its own.
std::vector<std::string> WrapHintLine(const std::string& line, float width,
                                      const std::function<float(const std::string&)>& measure);

// A rectangle of the window in pixels from its bottom-left corner, as a GL viewport.
struct ViewRect {
    int X = 0, Y = 0, Width = 0, Height = 0;
};

// The two-player screen: player 1's view, player 2's, and the thin divider between them. Halving
// the screen either way changes its proportions by a factor of 2, so the split keeps each view's
// proportions nearer the 4:3 the game was made for: side by side when 3 x width > 4 x height
// (wider than 4:3), otherwise one above the other. Player 2 is on the right or at the bottom.
struct SplitScreen {
    bool SideBySide = false;
    ViewRect Views[2];
    ViewRect Divider;
};
SplitScreen SplitScreenFor(int width, int height);

// ---- Drawing (hud.cpp)

// Draws the additions of the current GameState over what DrawScene has drawn, when Settings.Hints
// is on, naming the pad's controls too when a pad is connected; leaves the matrices and the render
// state as it found them. Called by DrawScene last, with Input.PadConnected.
void DrawHints(bool padConnected);

// The layer of one player's half of the two-player screen, drawn into the current viewport: the
// round and the points from that player's side, the arrow to the other vehicle, the countdown's
// lines for that player, naming the pad they hold (the input layer's PadsHeldBy) when pads (how
// many are attached) is not 0. Called by the play scene after drawing the half, when Settings.Hints
// is on.
void DrawPlayerLayer(int player, int pads);
