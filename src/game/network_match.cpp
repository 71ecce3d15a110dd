// The network match's step: the one game step of every mode with both vehicles driven by players'
// commands, paced in steps from the start signal so that both machines agree on every step.
#include "game/network_match.h"

#include <cfloat>

#include "game/field_hash.h"

#include "shell/platform.h"

namespace {

// Kept out of line so that the compiler sees a multiply and an add it could fuse if allowed to.
__attribute__((noinline)) float MultiplyAdd(float a, float b, float c) { return a * b + c; }

void EnterPhase(MatchRecord& match, int phase) {
    match.Phase = phase;
    match.PhaseSteps = 0;
}

// The countdown and the race: the one game step, then the countdown's clock from the count of
// steps (not added up step by step, so no rounding gathers).
void RunRaceStep(MatchRecord& match, const StepCommand commands[2]) {
    Arena arena;
    arena.GridSize = match.GridSize;
    const uint8_t events = StepMatch(match.Match, commands, arena);
    match.Events |= events;
    if (events & EventRoundEnded) {
        match.GameState = LeavingPlay;
        EnterPhase(match, MatchRoundOver);
        return;
    }
    if (match.Phase == MatchCountdown) {
        float& clock = match.Match.IntroClock;
        clock = PhaseTicks(match);
        if (clock >= CountdownClock) {
            clock = CountdownClock;
            EnterPhase(match, MatchRacing);
        }
    }
}

}  // namespace

float ClockTicksPerStep(int64_t stepMicros) {
    return static_cast<float>(static_cast<double>(stepMicros) * ClockTicksPerSecond / 1e6);
}

float PhaseTicks(const MatchRecord& match) { return static_cast<float>(match.PhaseSteps) * match.TicksPerStep; }

MatchRecord StartMatch(float gridSize, int64_t stepMicros) {
    MatchRecord match;
    match.GridSize = gridSize;
    match.TicksPerStep = ClockTicksPerStep(stepMicros);
    SetDrivers(match.Match, DrivenByPlayer, DrivenByPlayer);
    Arena arena;
    arena.GridSize = gridSize;
    ResetRound(match.Match, arena);
    match.Match.Started = true;
    return match;
}

void RunMatchStep(MatchRecord& match, const StepCommand commands[2]) {
    // A press is a count that has moved on since the last step.
    bool pressed[2] = {};
    for (int side : {HostSide, GuestSide}) {
        pressed[side] = commands[side].Presses != match.PressesSeen[side];
        match.PressesSeen[side] = commands[side].Presses;
    }
    match.Step += 1;
    match.PhaseSteps += 1;
    match.Events = 0;
    Arena arena;
    arena.GridSize = match.GridSize;
    switch (match.Phase) {
    case MatchCountdown:
    case MatchRacing:
        RunRaceStep(match, commands);
        break;
    case MatchRoundOver:
        // The vehicles stand while the scene fades, as no game step runs then in one-player play.
        if (PhaseTicks(match) >= RoundOverTicks) {
            EnterPhase(match, MatchWaiting);
            match.GameState = RoundScreen;
            ResetRound(match.Match, arena);
        }
        break;
    case MatchWaiting:
        // A press counts once the screen has shown for a second: nobody skips a result unseen.
        if (PhaseTicks(match) >= RoundScreenHoldTicks) {
            for (int side : {HostSide, GuestSide})
                if (pressed[side]) match.Ready[side] = true;
        }
        if (match.Ready[HostSide] && match.Ready[GuestSide]) {
            ResetRound(match.Match, arena);
            match.Ready[HostSide] = match.Ready[GuestSide] = false;
            // Every round begins with its countdown.
            match.Match.IntroClock = 0;
            EnterPhase(match, MatchCountdown);
            match.Events |= EventRoundStarted;
            match.GameState = Playing;
        }
        break;
    }
}

uint64_t NetMatchChecksum(const MatchRecord& match) {
    FieldHasher hash;
    hash.Field(match.Step);
    hash.Field(match.Phase);
    hash.Field(match.PhaseSteps);
    hash.Field(match.Ready);
    hash.Field(match.PressesSeen);
    hash.Byte(match.Events);
    hash.Field(match.GridSize);
    hash.Field(match.TicksPerStep);
    hash.Field(match.GameState);
    hash.U64(MatchChecksum(match.Match));
    return hash.Value;
}

uint64_t FloatFingerprint() {
    FieldHasher hash;
    hash.Field(static_cast<int>(FLT_EVAL_METHOD));
    hash.Field(static_cast<int>(sizeof(float)));
    hash.Field(static_cast<int>(sizeof(double)));
#ifdef __FAST_MATH__
    hash.Field(0x0fa57);
#endif
    // A product and a sum that round differently when fused into one operation.
    hash.Field(MultiplyAdd(1.0f + FLT_EPSILON, 1.0f - FLT_EPSILON, -1.0f));

    // The motion law as the rules run it: thrust turning every step, then braking, then coasting.
    Vehicle vehicle;
    vehicle.X = 3.25f;
    vehicle.Heading = -180;
    for (int step = 0; step < 900; ++step) {
        vehicle.Heading += static_cast<float>(step % 7) - 2.5f;
        StepVehicle(vehicle, step < 500, step >= 500 && step < 560);
        if (step % 50 == 0) ForEachVehicleField(vehicle, [&](const char*, float value) { hash.Field(value); });
    }
    ForEachVehicleField(vehicle, [&](const char*, float value) { hash.Field(value); });
    // The bounce's push and the bearings.
    for (float dx : {0.3f, -1.1f, 1e-4f}) {
        float ox = 0, oz = 0;
        PushApart(dx, 0.7f - dx, VehicleDiameter, ox, oz);
        hash.Field(ox);
        hash.Field(oz);
        hash.Field(Bearing(dx, 2.0f * dx + 0.1f));
    }
    return hash.Value;
}
