// A match between two machines: the match and the phases around it that the network step reads
// and writes, one step of it from both players' commands, and the record saved, restored and
// checksummed per step for the rollback session (net/rollback.h). Both machines run exactly this
// from the same commands, so it reads no device, no clock and no setting but the record's own.
#pragma once

#include <cstdint>

#include "game/game.h"
#include "game/match.h"

// Changes whenever the step's rules or the record's meaning change: machines of different rules
// refuse each other at the handshake.
constexpr uint32_t RulesVersion = 4;

// The host drives blue, the guest red.
constexpr int HostSide = BlueSide, GuestSide = RedSide;

// The largest turn a step command may carry: ten turns of the vehicle.
constexpr int MaxStepTurn = 3600;

// Where a match stands, by steps: the build-up and countdown (every round's), the race, the scene
// fading out after a round, the round screen until both players have pressed.
enum MatchPhase : int { MatchCountdown = 0, MatchRacing, MatchRoundOver, MatchWaiting };

// The match keeps the one-player game's time: its countdown, its fade and the round screen's
// brightening count ticks of the 64-a-second clock, and each step stands for the ticks of its
// interval (2 at the default 32 steps a second). The countdown: IntroClock counts the ticks up to
// 301 (CountdownClock), and anything moves above 300.
// The fade-out after a round, in ticks (one level of 100 a tick); presses count only on the round
// screen after it.
constexpr int RoundOverTicks = 100;
// The round screen brightens by 15 a tick up to 255.
constexpr int RoundScreenRise = 15;
// Between two humans the round screen takes presses once it has shown this long: a second.
constexpr int RoundScreenHoldTicks = 64;

// The clock's ticks in one step of the interval the start message carries. Both machines derive it
// from the same whole number of microseconds, so they agree to the bit.
float ClockTicksPerStep(int64_t stepMicros);

// Everything the network step reads and writes: the match and the phases around it. Plain data:
// copied whole to save and restore a step, hashed field by field (NetMatchChecksum) to compare two
// machines.
struct MatchRecord {
    uint32_t Step = 0;            // steps run since the start signal
    int Phase = MatchCountdown;
    int PhaseSteps = 0;           // steps since the phase began
    bool Ready[2] = {};           // each side has pressed on the round screen
    uint8_t PressesSeen[2] = {};  // each side's count of presses as the last step saw it
    uint8_t Events = 0;           // MatchEvent bits of the last step
    float GridSize = 100;         // the host's arena, which both play
    float TicksPerStep = 2;       // ClockTicksPerStep of the match's step interval
    int GameState = Playing;      // the screen the match shows: Playing, LeavingPlay, RoundScreen
    ::Match Match;                // both sides driven by players, by the fair rules
};

// The record a match starts from on both machines: the round reset on an arena gridSize across, no
// points, the countdown at 0, paced for steps stepMicros apart.
MatchRecord StartMatch(float gridSize, int64_t stepMicros);

// Ticks of the clock the steps of the present phase stand for.
float PhaseTicks(const MatchRecord& match);

// One game step of the match from both sides' commands (commands[HostSide], commands[GuestSide]):
// the countdown and the race through the one game step (StepMatch), or the round's end and the
// round screen. Plays no sound and signals nothing; Events says what happened.
void RunMatchStep(MatchRecord& match, const StepCommand commands[2]);

// A 64-bit hash of every field of the record and its match, each by its value (floats by their
// bits), never by the bytes of the struct with its padding.
uint64_t NetMatchChecksum(const MatchRecord& match);

// A fingerprint of how this build computes the rules' floating point: a run of the motion law, the
// bounce and the trigonometry the rules use, hashed. Two builds that would drift apart differ here.
uint64_t FloatFingerprint();
