// The network match's step: the one-player game step's rules with both vehicles driven by players'
// commands, paced in steps from the start signal so that both machines agree on every step.
#include "game/network_match.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "shell/platform.h"
#include "shell/settings.h"

namespace {

// The rules read the arena's size from the settings; during a network step it is the host's.
class MatchGridSize {
public:
    explicit MatchGridSize(float gridSize) : saved_(Settings.GridSize) { Settings.GridSize = gridSize; }
    ~MatchGridSize() { Settings.GridSize = saved_; }
    MatchGridSize(const MatchGridSize&) = delete;
    MatchGridSize& operator=(const MatchGridSize&) = delete;

private:
    float saved_;
};

// The arrow keys' 2 degrees a step, and the mouse's and the stick's degrees once the countdown has
// run out (as the one-player game steers by the mouse only then).
void TurnVehicle(Vehicle& vehicle, const StepCommand& command, bool mouseSteers) {
    if (command.Flags & StepLeft) vehicle.Heading -= 2;
    if (command.Flags & StepRight) vehicle.Heading += 2;
    if (mouseSteers) vehicle.Heading += command.Turn;
}

// One field of the match copied, arrays element by element.
template <typename T>
void CopyField(T& to, const T& from) {
    to = from;
}
template <typename T, size_t N>
void CopyField(T (&to)[N], const T (&from)[N]) {
    std::copy(from, from + N, to);
}

bool Racing(int phase) { return phase == MatchCountdown || phase == MatchRacing; }

// The one-player game step's order: collision, barrier test and scoring, ripples, turning, then
// thrust, motion and brake of the Player and of the Computer.
void RunRaceStep(MatchRecord& match, const StepCommand commands[2]) {
    bool mouseSteers = match.IntroClock > 300;
    if (BounceVehicles()) match.Events |= EventBounce;
    if (EitherVehicleOutside()) {
        ScoreRound();
        if (Game.LastRound.ComputerScored) match.Events |= EventHostOut;
        if (Game.LastRound.PlayerScored) match.Events |= EventGuestOut;
        match.Events |= EventRoundEnded;
        Game.NextState = RoundScreen;
        Game.GameState = LeavingPlay;
        match.Phase = MatchRoundOver;
        match.PhaseSteps = 0;
    }
    AdvanceRipples();

    // After the round's end in this step the players' commands no longer act.
    bool playing = Racing(match.Phase);
    if (playing) {
        TurnVehicle(Game.Player, commands[HostSide], mouseSteers);
        TurnVehicle(Game.Computer, commands[GuestSide], mouseSteers);
    }
    match.PlayerThrust = playing && (commands[HostSide].Flags & StepThrust);
    match.PlayerBrake = playing && (commands[HostSide].Flags & StepBrake);
    Game.OpponentThrust = playing && (commands[GuestSide].Flags & StepThrust);
    Game.OpponentBrake = playing && (commands[GuestSide].Flags & StepBrake);
    StepVehicle(Game.Player, match.PlayerThrust, match.PlayerBrake);
    StepVehicle(Game.Computer, Game.OpponentThrust, Game.OpponentBrake);

    if (match.Phase == MatchCountdown) {
        // The ticks from the count of steps, not added up step by step, so no rounding gathers.
        Game.IntroClock = PhaseTicks(match);
        if (Game.IntroClock >= CountdownClock) {
            Game.IntroClock = CountdownClock;
            match.Phase = MatchRacing;
            match.PhaseSteps = 0;
        }
    }
}

// FNV-1a over values, each written out byte by byte in a fixed order.
struct Hasher {
    uint64_t Value = 1469598103934665603ull;
    void Byte(uint8_t byte) {
        Value ^= byte;
        Value *= 1099511628211ull;
    }
    void U32(uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) Byte(static_cast<uint8_t>(value >> shift));
    }
    void Int(int value) { U32(static_cast<uint32_t>(value)); }
    void Bool(bool value) { Byte(value ? 1 : 0); }
    void Float(float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        U32(bits);
    }
    void Vehicle(const ::Vehicle& vehicle) {
        for (float value : {vehicle.X, vehicle.Z, vehicle.Heading, vehicle.Thrust.X, vehicle.Thrust.Z,
                            vehicle.Thrust.Magnitude, vehicle.Thrust.Heading, vehicle.Velocity.X, vehicle.Velocity.Z}) {
            Float(value);
        }
    }
};

// Kept out of line so that the compiler sees a multiply and an add it could fuse if allowed to.
__attribute__((noinline)) float MultiplyAdd(float a, float b, float c) { return a * b + c; }

}  // namespace

float ClockTicksPerStep(int64_t stepMicros) {
    return static_cast<float>(static_cast<double>(stepMicros) * ClockTicksPerSecond / 1e6);
}

float PhaseTicks(const MatchRecord& match) { return static_cast<float>(match.PhaseSteps) * match.TicksPerStep; }

MatchRecord StartMatch(float gridSize, int64_t stepMicros) {
    MatchGridSize grid(gridSize);
    MatchRecord match;
    match.GridSize = gridSize;
    match.TicksPerStep = ClockTicksPerStep(stepMicros);
    RestoreMatch(match);
    ResetRound();
    Game.IntroClock = 0;
    Game.GameState = Playing;
    Game.NextState = MainMenu;
    SaveMatch(match);
    return match;
}

void RunMatchStep(MatchRecord& match, const StepCommand commands[2]) {
    MatchGridSize grid(match.GridSize);
    RestoreMatch(match);
    match.Step += 1;
    match.PhaseSteps += 1;
    match.Events = 0;
    switch (match.Phase) {
    case MatchCountdown:
    case MatchRacing:
        RunRaceStep(match, commands);
        break;
    case MatchRoundOver:
        // The vehicles stand while the scene fades, as no game step runs then in one-player play.
        if (PhaseTicks(match) >= RoundOverTicks) {
            match.Phase = MatchWaiting;
            match.PhaseSteps = 0;
            Game.GameState = RoundScreen;
            ResetRound();
        }
        break;
    case MatchWaiting:
        for (int side : {HostSide, GuestSide}) {
            if (commands[side].Flags & StepContinue) match.Ready[side] = true;
        }
        if (match.Ready[HostSide] && match.Ready[GuestSide]) {
            ResetRound();
            match.Ready[HostSide] = match.Ready[GuestSide] = false;
            match.Phase = MatchRacing;
            match.PhaseSteps = 0;
            match.Events |= EventRoundStarted;
            Game.GameState = Playing;
        }
        break;
    }
    SaveMatch(match);
}

void RestoreMatch(const MatchRecord& match) {
    Game.GameState = match.GameState;
    Game.NextState = match.NextState;
    ForEachMatchField(Game, match, [](auto& game, const auto& kept) { CopyField(game, kept); });
}

void SaveMatch(MatchRecord& match) {
    match.GameState = Game.GameState;
    match.NextState = Game.NextState;
    ForEachMatchField(Game, match, [](const auto& game, auto& kept) { CopyField(kept, game); });
}

uint64_t MatchChecksum(const MatchRecord& match) {
    Hasher hash;
    hash.U32(match.Step);
    hash.Int(match.Phase);
    hash.Int(match.PhaseSteps);
    hash.Bool(match.Ready[0]);
    hash.Bool(match.Ready[1]);
    hash.Byte(match.Events);
    hash.Float(match.GridSize);
    hash.Float(match.TicksPerStep);
    hash.Int(match.GameState);
    hash.Int(match.NextState);
    hash.Float(match.IntroClock);
    hash.Vehicle(match.Player);
    hash.Vehicle(match.Computer);
    for (bool flag : {match.OpponentThrust, match.OpponentBrake, match.PlayerThrust, match.PlayerBrake}) hash.Bool(flag);
    for (int value : {match.PlayerPoints, match.ComputerPoints, match.RoundNumber, match.PlayerMatches,
                      match.ComputerMatches}) {
        hash.Int(value);
    }
    for (int radius : match.RippleRadius) hash.Int(radius);
    const RoundOutcome& round = match.LastRound;
    hash.Int(round.RoundNumber);
    hash.Bool(round.PlayerScored);
    hash.Bool(round.ComputerScored);
    hash.Int(round.PlayerPoints);
    hash.Int(round.ComputerPoints);
    hash.Int(round.Match);
    return hash.Value;
}

uint64_t FloatFingerprint() {
    Hasher hash;
    hash.Int(FLT_EVAL_METHOD);
    hash.Int(static_cast<int>(sizeof(float)));
    hash.Int(static_cast<int>(sizeof(double)));
#ifdef __FAST_MATH__
    hash.Int(0x0fa57);
#endif
    // A product and a sum that round differently when fused into one operation.
    hash.Float(MultiplyAdd(1.0f + FLT_EPSILON, 1.0f - FLT_EPSILON, -1.0f));

    // The motion law as the rules run it: thrust turning every step, then braking, then coasting.
    Vehicle vehicle;
    vehicle.X = 3.25f;
    vehicle.Heading = -180;
    for (int step = 0; step < 900; ++step) {
        vehicle.Heading += static_cast<float>(step % 7) - 2.5f;
        StepVehicle(vehicle, step < 500, step >= 500 && step < 560);
        if (step % 50 == 0) hash.Vehicle(vehicle);
    }
    hash.Vehicle(vehicle);
    // The bounce's push and the bearings.
    for (float dx : {0.3f, -1.1f, 1e-4f}) {
        float ox = 0, oz = 0;
        PushApart(dx, 0.7f - dx, VehicleDiameter, ox, oz);
        hash.Float(ox);
        hash.Float(oz);
        hash.Float(Bearing(dx, 2.0f * dx + 0.1f));
    }
    return hash.Value;
}
