// The one game step of every mode, the drivers and rules of a match, and its checksum.
#include "game/match.h"

#include <cmath>

#include "game/field_hash.h"

namespace {

bool ApplyCommandHeading(Vehicle& vehicle, const StepCommand& command) {
    if (command.Flags & StepPlace) {
        vehicle.Heading = command.Aim;
        vehicle.X = command.X;
        vehicle.Z = command.Z;
        return true;
    }
    if (command.Flags & StepAim) {
        vehicle.Heading = command.Aim;
        return true;
    }
    return false;
}

bool Held(const StepCommand& command, uint8_t flag) { return (command.Flags & flag) && !(command.Flags & StepAway); }

}  // namespace

MatchRules RulesFor(const SideDriver (&drivers)[MatchSides]) {
    return drivers[BlueSide] == DrivenByPlayer && drivers[RedSide] == DrivenByPlayer ? FairRules : DesignRules;
}

void SetDrivers(Match& match, SideDriver blue, SideDriver red) {
    match.Drivers[BlueSide] = blue;
    match.Drivers[RedSide] = red;
    match.Rules = RulesFor(match.Drivers);
}

float Bearing(float dx, float dz) {
    if (dx == 0 || dz == 0) return 0;
    return static_cast<float>(std::atan2(static_cast<double>(dz), static_cast<double>(dx)) * 180.0 / Pi);
}

void AdvanceRipples(int (&radius)[4]) {
    // Each ring grows by one per game step and starts again at 255.
    for (int& ring : radius) {
        ring += 1;
        if (ring >= 255) ring = 0;
    }
}

void TakeStepCommands(Match& match, const StepCommand commands[MatchSides]) {
    // The mouse's and the stick's turn counts once the countdown is over, for everybody.
    const bool turnsCount = CountdownOver(match.IntroClock);
    for (int side = 0; side < MatchSides; ++side) {
        Vehicle& vehicle = match.Vehicles[side];
        ApplyCommandHeading(vehicle, commands[side]);
        if (turnsCount && commands[side].Turn != 0) vehicle.Heading += static_cast<float>(commands[side].Turn);
    }
}

uint8_t StepMatch(Match& match, const StepCommand commands[MatchSides], const Arena& arena) {
    TakeStepCommands(match, commands);
    uint8_t events = 0;
    if (BounceVehicles(match)) events |= EventBounce;

    const Vehicle& blue = match.Vehicles[BlueSide];
    const Vehicle& red = match.Vehicles[RedSide];
    const float grid = arena.GridSize;
    bool roundEnded = false;
    if (VehicleOutside(blue.X, blue.Z, red.X, red.Z, BarrierDiameter, grid)) {
        // A vehicle at the barrier: the side that stayed inside wins the round; when both left,
        // both score. A demo only shows it, and a round waits while its player is away.
        const bool blueOut = VehicleOutside(blue.X, blue.Z, 0, 0, BarrierDiameter, grid);
        const bool redOut = VehicleOutside(0, 0, red.X, red.Z, BarrierDiameter, grid);
        if (blueOut) events |= EventBlueOut;
        if (redOut) events |= EventRedOut;
        const bool demo = match.Drivers[BlueSide] == DrivenByDemo || match.Drivers[RedSide] == DrivenByDemo;
        const bool away = (commands[BlueSide].Flags | commands[RedSide].Flags) & StepAway;
        if (!demo && !away) {
            ScoreRound(match, blueOut, redOut);
            events |= EventRoundEnded;
            roundEnded = true;
        }
    }
    AdvanceRipples(match.RippleRadius);

    // After the round's end the players' controls no longer act. By the design's rules the red
    // side's switches still do in that step, as the computer's did; between two humans nobody
    // moves before "GO!".
    const bool fair = match.Rules == FairRules;
    const bool countdownOver = CountdownOver(match.IntroClock);
    for (int side = 0; side < MatchSides; ++side) {
        const StepCommand& command = commands[side];
        if (roundEnded || (fair && !countdownOver)) continue;
        Vehicle& vehicle = match.Vehicles[side];
        if (Held(command, StepLeft)) vehicle.Heading -= 2;
        if (Held(command, StepRight)) vehicle.Heading += 2;
    }
    for (int side = 0; side < MatchSides; ++side) {
        const StepCommand& command = commands[side];
        const bool drives = fair ? !roundEnded && countdownOver : !roundEnded || side == RedSide;
        match.Thrust[side] = drives && Held(command, StepThrust);
        match.Brake[side] = drives && Held(command, StepBrake);
        StepVehicle(match.Vehicles[side], match.Thrust[side], match.Brake[side]);
    }
    return events;
}

void ResetRound(Match& match, const Arena& arena) {
    const float radius = arena.GridSize * 0.5f;
    Vehicle& blue = match.Vehicles[BlueSide];
    Vehicle& red = match.Vehicles[RedSide];
    blue = Vehicle();
    blue.X = radius * 0.4f;
    blue.Heading = -180;
    red = Vehicle();
    red.X = -radius * 0.4f;
    // The design starts both pointing the same way; the computer turns at its first decision. A
    // human on the red side starts facing blue instead.
    red.Heading = match.Rules == FairRules ? 0 : 180;
    OpponentRecord& opponent = match.Opponent;
    opponent.Mode = Circling;
    opponent.Target.Magnitude = 0;
    opponent.Restart = false;
    opponent.Brake = false;
    opponent.Thrust = false;
    const int rings[4] = {0, -64, -128, -191};
    for (int i = 0; i < 4; ++i) match.RippleRadius[i] = rings[i];
}

void ScoreRound(Match& match, bool blueOut, bool redOut) {
    match.RoundNumber += 1;
    // The side that stayed inside wins the round; when both left, both score.
    if (blueOut) match.Points[RedSide] += 1;
    if (redOut) match.Points[BlueSide] += 1;

    RoundOutcome& result = match.LastRound;
    result = RoundOutcome();
    result.RoundNumber = match.RoundNumber;
    result.Scored[BlueSide] = redOut;
    result.Scored[RedSide] = blueOut;
    result.Points[BlueSide] = match.Points[BlueSide];
    result.Points[RedSide] = match.Points[RedSide];

    const int blue = match.Points[BlueSide], red = match.Points[RedSide];
    bool decided = false;
    if (match.RoundNumber == 2 && blue != red) decided = true;
    if (match.RoundNumber == 3) {
        decided = true;
        result.Match = MatchDrawn;
    }
    if (!decided) return;
    if (blue > red) {
        match.MatchesWon[BlueSide] += 1;
        result.Match = BlueWinsMatch;
    }
    if (blue < red) {
        match.MatchesWon[RedSide] += 1;
        result.Match = RedWinsMatch;
    }
    // Both counts start again once a match is decided (or drawn).
    match.Points[BlueSide] = match.Points[RedSide] = 0;
    match.RoundNumber = 0;
}

uint64_t MatchChecksum(const Match& match) {
    FieldHasher hash;
    ForEachMatchField(match, [&](const char*, const auto& field) { hash.Field(field); });
    return hash.Value;
}
