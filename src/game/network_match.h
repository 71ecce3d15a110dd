// A match between two machines: the part of the game record that the network step reads and
// writes, one step of it from both players' commands, and the record saved, restored and
// checksummed per step for the rollback session (net/rollback.h). Both machines run exactly this
// from the same commands, so it reads no device, no clock and no setting but the match's own.
#pragma once

#include <cstdint>

#include "game/game.h"

// Changes whenever the step's rules or the record's meaning change: machines of different rules
// refuse each other at the handshake.
constexpr uint32_t RulesVersion = 2;

// The host drives the Player (blue), the guest the Computer (red).
enum MatchSide : int { HostSide = 0, GuestSide = 1 };

// One player's command for one game step.
struct StepCommand {
    int16_t Turn = 0;      // whole degrees of the mouse and the stick, folded from the frames since the last step
    uint8_t Flags = 0;     // StepFlag bits
};
enum StepFlag : uint8_t {
    StepThrust = 1,        // held
    StepBrake = 2,         // held
    StepLeft = 4,          // held: 2 degrees a step, as the arrow keys turn
    StepRight = 8,
    StepContinue = 16,     // pressed on the round screen since the last step
};
constexpr uint8_t StepFlagMask = 31;
// The largest turn a step command may carry: ten turns of the vehicle.
constexpr int MaxStepTurn = 3600;

inline bool operator==(const StepCommand& a, const StepCommand& b) { return a.Turn == b.Turn && a.Flags == b.Flags; }
inline bool operator!=(const StepCommand& a, const StepCommand& b) { return !(a == b); }

// Where a match stands, by steps: the build-up and countdown (first round only), the race, the
// scene fading out after a round, the round screen until both players have pressed.
enum MatchPhase : int { MatchCountdown = 0, MatchRacing, MatchRoundOver, MatchWaiting };

// The match keeps the one-player game's time: its countdown, its fade and the round screen's
// brightening count ticks of the 64-a-second clock, and each step stands for the ticks of its
// interval (2 at the default 32 steps a second).
// The countdown of the first round: IntroClock counts the ticks up to 301, and the mouse steers
// above 300, as in one-player play.
constexpr int CountdownClock = 301;
// The fade-out after a round, in ticks (one level of 100 a tick); presses count only on the round
// screen after it.
constexpr int RoundOverTicks = 100;
// The round screen brightens by 15 a tick up to 255.
constexpr int RoundScreenRise = 15;

// The clock's ticks in one step of the interval the start message carries. Both machines derive it
// from the same whole number of microseconds, so they agree to the bit.
float ClockTicksPerStep(int64_t stepMicros);

// What a step did that must be heard or felt once: the session reports it from confirmed steps.
enum MatchEvent : uint8_t {
    EventBounce = 1,           // the vehicles touched: "Bounce.wav"
    EventHostOut = 2,          // the host's vehicle (Player) reached the barrier
    EventGuestOut = 4,         // the guest's vehicle (Computer) reached the barrier
    EventRoundEnded = 8,       // LastRound holds the result
    EventRoundStarted = 16,    // both pressed: the next round starts from the start positions
};

// Everything the network step reads and writes. Plain data: copied whole to save and restore a
// step, hashed field by field (MatchChecksum) to compare two machines.
struct MatchRecord {
    uint32_t Step = 0;            // steps run since the start signal
    int Phase = MatchCountdown;
    int PhaseSteps = 0;           // steps since the phase began
    bool Ready[2] = {};           // each side has pressed on the round screen
    uint8_t Events = 0;           // MatchEvent bits of the last step
    float GridSize = 100;         // the host's arena, which both play
    float TicksPerStep = 2;       // ClockTicksPerStep of the match's step interval

    // The game record's fields, as the network step leaves them.
    int GameState = Playing;
    int NextState = MainMenu;
    float IntroClock = 0;
    Vehicle Player, Computer;
    bool OpponentThrust = false, OpponentBrake = false;   // the guest's controls, for its engine sounds
    bool PlayerThrust = false, PlayerBrake = false;       // the host's
    int PlayerPoints = 0, ComputerPoints = 0, RoundNumber = 0;
    int PlayerMatches = 0, ComputerMatches = 0;
    int RippleRadius[4] = {};
    RoundOutcome LastRound;
};

// The record a match starts from on both machines: the round reset on an arena gridSize across, no
// points, the countdown at 0, paced for steps stepMicros apart.
MatchRecord StartMatch(float gridSize, int64_t stepMicros);

// Ticks of the clock the steps of the present phase stand for.
float PhaseTicks(const MatchRecord& match);

// One game step of the match from both sides' commands (commands[HostSide], commands[GuestSide]):
// countdown, collision, barrier and scoring, ripples, turning, thrust, motion and brake, or the
// round's end and the round screen. Plays no sound and signals nothing; Events says what happened.
// Uses the game record as its working place and leaves the match there.
void RunMatchStep(MatchRecord& match, const StepCommand commands[2]);

// Copies the match into the game record, for the screens to show, and back.
void RestoreMatch(const MatchRecord& match);
void SaveMatch(MatchRecord& match);

// A 64-bit hash of every field of the match, each by its value (floats by their bits), never by
// the bytes of the struct with its padding.
uint64_t MatchChecksum(const MatchRecord& match);

// A fingerprint of how this build computes the rules' floating point: a run of the motion law, the
// bounce and the trigonometry the rules use, hashed. Two builds that would drift apart differ here.
uint64_t FloatFingerprint();
