// The three attract-mode demos: rounds played in the headless game by a scripted driver against the
// real computer opponent, written by the game's own recorder.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "datagen.h"
#include "display/window.h"
#include "game/game.h"
#include "null/null_platform.h"
#include "shell/main_loop.h"
#include "shell/settings.h"

namespace {

// How the scripted player drives: it seeks a point at or ahead of the computer, turning the mouse
// by at most MaxTurn degrees a frame, thrusting when roughly facing where it wants to accelerate.
struct DriverStyle {
    float Lead;          // how far ahead of the computer it aims, in seconds of the gap closing
    float PushOffset;    // aims this far on the centre side of the computer, to push it outwards
    int MaxTurn;         // degrees of mouse turn per frame
    float ThrustCone;    // thrusts while the wanted direction is within this many degrees
    float CruiseSpeed;   // the speed it wants to close in at
    int WaitFrames;      // sits still this long at the start, watching
};

struct DemoPlan {
    const char* Name;
    DriverStyle Style;
    char Loser;          // 'C' the computer leaves the arena, 'P' the player
};

// Three different rounds, found by trying driving styles: a player who watches, then rams the
// computer out in three bounces (about 14 s); a long chase of a dozen bounces that ends with the
// computer out (22 s); and a player who is bounced about and knocked out of the arena (27 s).
const DemoPlan Plans[3] = {
    {"ram", {0.6f, 1.2f, 6, 60, 0.75f, 120}, 'C'},
    {"chase", {1.0f, -0.8f, 6, 60, 0.45f, 40}, 'C'},
    {"knocked out", {0.6f, 0.4f, 3, 20, 0.45f, 40}, 'P'},
};

constexpr int FrameMilliseconds = 20;     // every frame runs one game step (0.019 s)
constexpr int LongestRoundFrames = 6000;  // two minutes of play

float WrapDegrees(float angle) {
    while (angle > 180) angle -= 360;
    while (angle <= -180) angle += 360;
    return angle;
}

// One frame of the scripted player's hands: mouse travel and the two buttons.
void Drive(const DriverStyle& style, int frame) {
    const Vehicle player = ShownVehicle(BlueSide);  // as the player sees it
    const Vehicle& computer = Game.Match.Vehicles[RedSide];
    bool thrust = false, brake = false;
    int turn = 0;
    if (frame >= style.WaitFrames) {
        // The point to reach: ahead of the computer along its travel, a little on the centre side.
        float gapX = computer.X - player.X, gapZ = computer.Z - player.Z;
        float gap = std::hypot(gapX, gapZ);
        float speed = std::hypot(player.Velocity.X, player.Velocity.Z);
        float lead = style.Lead * gap / std::max(speed, 0.25f);
        float radius = std::hypot(computer.X, computer.Z);
        float inX = radius > 0 ? -computer.X / radius : 0, inZ = radius > 0 ? -computer.Z / radius : 0;
        float aimX = computer.X + computer.Velocity.X * lead + inX * style.PushOffset - player.X;
        float aimZ = computer.Z + computer.Velocity.Z * lead + inZ * style.PushOffset - player.Z;
        float aim = std::max(std::hypot(aimX, aimZ), 1e-3f);

        // Seek: accelerate along the difference between the wanted and the present velocity.
        float wantX = aimX / aim * style.CruiseSpeed - player.Velocity.X;
        float wantZ = aimZ / aim * style.CruiseSpeed - player.Velocity.Z;
        float wanted = static_cast<float>(std::atan2(wantZ, wantX) * 180 / Pi);
        float error = WrapDegrees(wanted - player.Heading);
        turn = std::clamp(static_cast<int>(std::lround(error)), -style.MaxTurn, style.MaxTurn);
        thrust = std::fabs(error) < style.ThrustCone;
        // Facing away from where it must go, it brakes off the speed that carries it wrong.
        brake = std::fabs(error) > 120 && speed > style.CruiseSpeed * 0.5f;
    }
    NullPlatform.CursorTravelX = turn * 10;
    NullPlatform.AsyncKeys[VK_LBUTTON] = thrust;
    NullPlatform.AsyncKeys[VK_RBUTTON] = brake;
}

struct RoundResult {
    int Frames = 0;
    int Bounces = 0;
    char Loser = '?';  // 'C', 'P', 'B' (both) or '?' (nobody within the time)
};

// Plays one round from the start positions with the recorder on, into path.
bool RecordRound(const std::string& path, const DriverStyle& style, RoundResult& result) {
    ResetEverything();
    if (!OpenGameWindow("Quorvane", Settings.ScreenWidth, Settings.ScreenHeight, Settings.ColourDepth,
                        Settings.FullScreen)) {
        return false;
    }
    if (!OpenDemoWriter(path)) return false;
    // A round after the round screen: from the start positions, no countdown.
    Game.RecordDemo = true;
    Game.Match.Started = true;
    Game.GameState = Playing;
    Game.FadeLevel = 100;
    Game.Match.IntroClock = 301;
    while (Game.GameState == Playing && result.Frames < LongestRoundFrames) {
        Drive(style, result.Frames);
        size_t sounds = NullPlatform.SoundLog.size();
        NullPlatform.Clock += FrameMilliseconds;
        RunFrame();
        for (size_t i = sounds; i < NullPlatform.SoundLog.size(); ++i) {
            result.Bounces += NullPlatform.SoundLog[i] == "PlayEffect Bounce.wav";
        }
        ++result.Frames;
    }
    CloseDemoWriter();
    Game.RecordDemo = false;
    bool playerOut = Game.Match.Points[RedSide] > 0, computerOut = Game.Match.Points[BlueSide] > 0;
    result.Loser = playerOut && computerOut ? 'B' : playerOut ? 'P' : computerOut ? 'C' : '?';
    ResetEverything();
    return true;
}

}  // namespace

bool WriteDemos(const std::string& gameDir) {
    bool written = true;
    for (int n = 0; n < 3; ++n) {
        const DemoPlan& plan = Plans[n];
        std::string path = (std::filesystem::path(gameDir) / "Demos" / (std::to_string(n) + ".Demo")).string();
        RoundResult result;
        if (!RecordRound(path, plan.Style, result)) {
            std::fprintf(stderr, "quorvane-datagen: cannot write %s\n", path.c_str());
            written = false;
            continue;
        }
        // The demos must show a decided round, ended at the barrier as planned.
        if (result.Loser != plan.Loser) {
            std::fprintf(stderr, "quorvane-datagen: demo %s (%s) ended with '%c' out after %d frames, not '%c'\n",
                         path.c_str(), plan.Name, result.Loser, result.Frames, plan.Loser);
            written = false;
        }
    }
    return written;
}
