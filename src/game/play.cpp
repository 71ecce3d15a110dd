// The play frame's drivers: each side's command gathered from whoever drives it (a human here, the
// computer's code, a demo's record), the one game step run on the match in play, and what the
// step did heard, felt and shown: the bounce, the demo's end, the round's end.
#include <cmath>

#include "audio/audio.h"
#include "game/game.h"
#include "opponent/opponent.h"
#include "shell/commands.h"
#include "shell/net_play.h"
#include "shell/platform.h"
#include "shell/settings.h"

namespace {

// The controls a human holds now, as a step command's flags: player 1 drives blue, player 2 red.
uint8_t HeldControls(int player) {
    uint8_t held = 0;
    if (ActionHeld(ThrustAction, player)) held |= StepThrust;
    if (ActionHeld(BrakeAction, player)) held |= StepBrake;
    if (ActionHeld(SteerLeftAction, player)) held |= StepLeft;
    if (ActionHeld(SteerRightAction, player)) held |= StepRight;
    return held;
}

constexpr uint8_t HeldFlags = StepThrust | StepBrake | StepLeft | StepRight;

bool TwoPlayerMatch(const Match& match) {
    return match.Drivers[BlueSide] == DrivenByPlayer && match.Drivers[RedSide] == DrivenByPlayer;
}

EngineState PendingEngine(int side) {
    const uint8_t flags = Game.Pending[side].Flags;
    return {(flags & StepThrust) != 0, (flags & StepBrake) != 0};
}

}  // namespace

Arena PlayArena() {
    Arena arena;
    arena.GridSize = Settings.GridSize;
    return arena;
}

bool SecondPlayerHere() { return TwoPlayerMatch(Game.Match) && !NetworkPlayActive(); }

void ResetPlayRound() {
    ResetRound(Game.Match, PlayArena());
    Game.Pending[BlueSide] = Game.Pending[RedSide] = StepCommand();
}

void StartNextRound() {
    Game.GameState = Playing;
    // Between two humans every round has its countdown.
    if (Game.Match.Rules == FairRules) Game.Match.IntroClock = 0;
}

void SwitchMatch(bool twoPlayers) {
    if (TwoPlayerMatch(Game.Match) == twoPlayers) return;
    SettlePendingCommands();
    std::swap(Game.Match, Game.OtherMatch);
    SetDrivers(Game.Match, DrivenByPlayer, twoPlayers ? DrivenByPlayer : DrivenByComputer);
}

void SettlePendingCommands() {
    for (int side = 0; side < MatchSides; ++side) Game.Match.Vehicles[side] = ShownVehicle(side);
    Game.Pending[BlueSide] = Game.Pending[RedSide] = StepCommand();
}

Vehicle ShownVehicle(int side) {
    Vehicle vehicle = Game.Match.Vehicles[side];
    const StepCommand& pending = Game.Pending[side];
    if (pending.Flags & StepAim) vehicle.Heading = pending.Aim;
    if (CountdownOver(Game.Match.IntroClock)) vehicle.Heading += static_cast<float>(pending.Turn);
    return vehicle;
}

void DriveSides() {
    for (int side = 0; side < MatchSides; ++side) {
        StepCommand& pending = Game.Pending[side];
        switch (Game.Match.Drivers[side]) {
        case DrivenByPlayer:
            pending.Flags = static_cast<uint8_t>((pending.Flags & ~HeldFlags) | HeldControls(side));
            break;
        case DrivenByComputer:
            RunOpponent(Game.Match, PlayArena(), pending);
            break;
        default:
            break;
        }
    }
}

void SteerByMouse() {
    // Whole degrees: what is left of a degree waits for the next frame's travel. The turn shows at
    // once (ShownVehicle) and acts in the next step.
    for (int side = 0; side < MatchSides; ++side)
        if (Game.Match.Drivers[side] == DrivenByPlayer) Game.Pending[side].Turn += TakeTurn(side);
}

bool EitherVehicleOutside() {
    const Vehicle& blue = Game.Match.Vehicles[BlueSide];
    const Vehicle& red = Game.Match.Vehicles[RedSide];
    return VehicleOutside(blue.X, blue.Z, red.X, red.Z, BarrierDiameter, Settings.GridSize);
}

void RunGameStep() {
    Game.LastStepTime = MillisecondClock();
    StepCommand commands[MatchSides] = {Game.Pending[BlueSide], Game.Pending[RedSide]};
    Game.Pending[BlueSide] = Game.Pending[RedSide] = StepCommand();
    // A human who has left for the menu in this frame drives nothing, and the round waits.
    const bool playing = Game.GameState == Playing;
    for (int side = 0; side < MatchSides; ++side)
        if (Game.Match.Drivers[side] == DrivenByPlayer && !playing) commands[side].Flags |= StepAway;
    if (Game.GameState == DemoPlayback) {
        // Both sides of a demo are its record's: a demo never scores.
        SetDrivers(Game.Match, DrivenByDemo, DrivenByDemo);
        ReadDemoRecord(commands);
    }
    if (playing && Game.RecordDemo) {
        Match start = Game.Match;
        TakeStepCommands(start, commands);
        WriteDemoRecord(start);
    }

    const uint8_t events = StepMatch(Game.Match, commands, PlayArena());
    if (events & EventBounce) {
        PlayEffect("Bounce.wav");
        // The player feels a bump in play; a demo only shows one.
        if (Game.GameState == Playing) SignalImpact(VehicleBump);
    }
    if (Game.GameState == DemoPlayback && (events & (EventBlueOut | EventRedOut))) {
        Game.GameState = LeavingDemo;
        Game.DemoList.clear();
    }
    if (events & EventRoundEnded) EndRound();
}

void EndRound() {
    // A player's own vehicle met the barrier; with two players the red vehicle is player 2's own.
    const RoundOutcome& round = Game.Match.LastRound;
    if (round.Scored[RedSide]) SignalImpact(BarrierTouch, 0);
    if (round.Scored[BlueSide] && SecondPlayerHere()) SignalImpact(BarrierTouch, 1);
    if (Game.RecordDemo) WriteDemoEndMarker();
    Game.NextState = RoundScreen;
    Game.GameState = LeavingPlay;
}

void UpdatePlayEngineSounds() {
    UpdateEngineSounds(ShownVehicle(BlueSide), ShownVehicle(RedSide), PendingEngine(BlueSide), PendingEngine(RedSide),
                       SecondPlayerHere());
}

namespace {

// With two players there is no one place to listen from: each engine is its own player's, heard as
// the one-player game lets the player hear their own, unplaced on the effects channel at the same
// level: the hover, one more hover grain while thrusting (what the replay of the last sound gives
// the player's own engine while the computer does not thrust), the brake's grain while braking.
// Neither player's engine then stands under the other's however far apart the vehicles are, and
// the positional channel keeps only the countdown beep.
void PlayOwnEngine(EngineState engine) {
    PlayEffect("Hover.wav");
    if (engine.Thrust) PlayEffect("Hover.wav");
    if (engine.Brake) PlayEffect("Brake.wav");
}

}  // namespace

void UpdateEngineSounds(const Vehicle& own, const Vehicle& other, EngineState ownEngine, EngineState otherEngine,
                        bool bothHere) {
    int32_t now = MillisecondClock();
    if (static_cast<double>(now - Game.LastSoundTime) * 0.001 < 0.001) return;
    Game.LastSoundTime = MillisecondClock();
    if (bothHere) {
        PlayOwnEngine(ownEngine);
        PlayOwnEngine(otherEngine);
        return;
    }

    float dx = own.X - other.X;
    float dz = own.Z - other.Z;
    float distance = std::sqrt(dx * dx + dz * dz);
    float angle = Bearing(dx, dz) + own.Heading + 90;
    SetEffectPosition(distance, angle);

    // ReplayEffect repeats whichever engine sound was loaded last in this sequence.
    PlayPositionalEffect("Hover.wav");
    ReplayEffect();
    if (otherEngine.Thrust) PlayPositionalEffect("accel.wav");
    if (ownEngine.Thrust) ReplayEffect();
    if (otherEngine.Brake) PlayPositionalEffect("Brake.wav");
    if (ownEngine.Brake) ReplayEffect();
}
