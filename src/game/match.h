// One match as a value, and the one game step that every mode runs on it: one player against the
// computer, two players on one machine, two machines, and the attract demos. The step reads the
// match, the two sides' commands and the arena, and nothing else: no device, no clock, no setting.
// Nothing here includes a library header.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr double Pi = 3.14159265358979323846;
constexpr float MaxSpeed = 0.9f;          // speed limit of both vehicles
constexpr float ThrustStep = 2e-05f;      // thrust ramp and friction per game step
constexpr float VehicleDiameter = 3.5f;   // two vehicles touch at half of this
constexpr float BarrierDiameter = 1.5f;   // a vehicle's circle for the barrier test

// The two sides of a match: blue is the one-player game's player, red the computer's vehicle or
// the second human's.
enum MatchSide : int { BlueSide = 0, RedSide = 1 };
constexpr int MatchSides = 2;

// Who fills a side's command.
enum SideDriver : uint8_t {
    DrivenByPlayer = 0,   // a human, at this machine or at the other one
    DrivenByComputer,     // the computer's code (opponent/opponent.h)
    DrivenByDemo,         // a recorded demo: places and headings, no controls
};

// The rules a match is played by: the design's for one player against the computer (the bounce
// pushes the player away from the computer; keys and thrust act during the countdown, which only
// a match's first round has), and fair ones between two humans (the bounce moves both, the
// vehicles start facing each other, nothing moves before "GO!", every round has its countdown).
enum MatchRules : uint8_t { DesignRules = 0, FairRules };

struct ThrustVector {
    float X = 0, Z = 0;     // the vector, valid right after SetThrustVector
    float Magnitude = 0;    // grows while thrusting
    float Heading = 0;      // degrees; the heading the vector was last built from
};

struct Vehicle {
    float X = 0, Z = 0;     // floor position; the arena centre is (0, 0)
    float Heading = 0;      // degrees, never wrapped; points along (cos, sin) in (X, Z)
    ThrustVector Thrust;
    struct {
        float X = 0, Z = 0; // distance per game step
    } Velocity;
};

// How a match stands after a round: going on, won by one side, or drawn (both left the arena as
// often as each other in three rounds).
enum MatchOutcome : int16_t { MatchGoesOn = 0, BlueWinsMatch, RedWinsMatch, MatchDrawn };

// The round that ended last, as the round screen tells it. The match's counts cannot: a round that
// decides the match has already set them back to 0.
struct RoundOutcome {
    int RoundNumber = 0;            // the round that ended, 1..3; 0 before any has
    int Points[MatchSides] = {};    // the match's points as that round left them
    MatchOutcome Match = MatchGoesOn;
    bool Scored[MatchSides] = {};   // the other side left the arena; both when both left in one step
};

enum OpponentMode : uint8_t { Circling = 0, Stopping };

// The computer's memory between its decisions, and its switches, which it sets only in some
// decisions and which its next step acts on.
struct OpponentRecord {
    ThrustVector Target;            // the point steered at, rebuilt while circling
    OpponentMode Mode = Circling;
    bool Restart = false;           // latched by braking almost at rest: full thrust until above 0.45
    bool Thrust = false, Brake = false;
};

// One match and its round in progress. Plain data: copied whole to keep a mode's match aside, to
// save and restore a step of a network match; its fields are listed once, in ForEachMatchField.
// It holds no padding (the small fields come last, in fours), so that a test can tell that the list
// covers every byte.
struct Match {
    Vehicle Vehicles[MatchSides];
    float IntroClock = 0;           // arena build-up and countdown in ticks, 0..301
    int Points[MatchSides] = {};    // rounds won in this match
    int MatchesWon[MatchSides] = {};
    int RoundNumber = 0;            // rounds played in this match
    int RippleRadius[4] = {};       // the rings under the vehicles
    RoundOutcome LastRound;         // kept until the next round ends
    OpponentRecord Opponent;        // the computer's, while it drives the red side
    bool Thrust[MatchSides] = {};   // what each side's command held in the last step
    bool Brake[MatchSides] = {};
    SideDriver Drivers[MatchSides] = {DrivenByPlayer, DrivenByComputer};
    MatchRules Rules = DesignRules;
    bool Started = false;           // play has begun: a later start resumes the round
};

// Every field of a match, each visited once with its name: visit(name, field). Nested records
// (Vehicle, RoundOutcome, OpponentRecord) are visited field by field. The one list that the
// checksum, the network record and the tests walk.
template <typename M, typename Visit>
void ForEachMatchField(M& match, Visit visit);

// One side's command for one game step. A human's comes from the input layer (or the other machine),
// the computer's from its code, a demo's from its record.
struct StepCommand {
    int32_t Turn = 0;       // whole degrees of the mouse and the stick since the last step
    uint8_t Flags = 0;      // StepFlag bits
    // Presses on the round screen so far, counted round from 255 to 0: a press is a change of the
    // count, so a guessed, repeated or lost command can neither add one nor lose one.
    uint8_t Presses = 0;
    float Aim = 0;          // StepAim and StepPlace: the heading given outright
    float X = 0, Z = 0;     // StepPlace: the position given outright
};
enum StepFlag : uint8_t {
    StepThrust = 1,         // held
    StepBrake = 2,          // held
    StepLeft = 4,           // held: 2 degrees a step, as the arrow keys turn
    StepRight = 8,
    StepAim = 32,           // the computer's heading, which takes effect at once
    StepPlace = 64,         // a demo record's position and heading
    StepAway = 128,         // the side's human has left for the menu: no control acts, no round ends
};
// The flags a command from the other machine may carry.
constexpr uint8_t NetStepFlags = StepThrust | StepBrake | StepLeft | StepRight;

inline bool operator==(const StepCommand& a, const StepCommand& b) {
    return a.Turn == b.Turn && a.Flags == b.Flags && a.Presses == b.Presses && a.Aim == b.Aim && a.X == b.X &&
           a.Z == b.Z;
}
inline bool operator!=(const StepCommand& a, const StepCommand& b) { return !(a == b); }

// The arena a match is played on.
struct Arena {
    float GridSize = 100;   // the barrier's diameter
};

// What a step did that must be heard, felt or shown once.
enum MatchEvent : uint8_t {
    EventBounce = 1,           // the vehicles touched: "Bounce.wav"
    EventBlueOut = 2,          // the blue vehicle reached the barrier
    EventRedOut = 4,           // the red vehicle reached the barrier
    EventRoundEnded = 8,       // LastRound holds the result
    EventRoundStarted = 16,    // network play: both pressed, the next round starts
};

// The countdown's clock stops at 301; the mouse steers, and between two humans anything moves,
// above 300.
constexpr float CountdownClock = 301;
inline bool CountdownOver(float introClock) { return introClock > 300; }

// The rules between two humans when both sides are driven by players, the design's otherwise.
MatchRules RulesFor(const SideDriver (&drivers)[MatchSides]);

// Sets who drives each side and the rules that follow from it. Called when a mode starts its play.
void SetDrivers(Match& match, SideDriver blue, SideDriver red);

// One game step: the drivers' outright places and headings and the turns since the last step, the
// bounce, the barrier test with the round's scoring, the ripples, the steering keys, then thrust,
// motion and brake of blue and of red. Returns the MatchEvent bits of what happened.
uint8_t StepMatch(Match& match, const StepCommand commands[MatchSides], const Arena& arena);

// The first part of StepMatch alone, on its own: the places, headings and turns the commands give,
// as the step's rules then see them. Read by the demo recorder.
void TakeStepCommands(Match& match, const StepCommand commands[MatchSides]);

// Start positions (facing each other under fair rules), zero motion, the computer's memory and
// switches, the ripples. Points, matches and the clock stay.
void ResetRound(Match& match, const Arena& arena);

// Scores a round that ended with blue and/or red outside: points, the match's decision, LastRound.
void ScoreRound(Match& match, bool blueOut, bool redOut);

// The rings under the vehicles grow by one, back to 0 at 255. Once per game step.
void AdvanceRipples(int (&radius)[4]);

// Stores the heading (degrees) and rebuilds X and Z from the Magnitude.
void SetThrustVector(ThrustVector& thrust, float heading);

// One game step of one vehicle: thrust, speed and direction, limit, velocity, move, friction, brake.
void StepVehicle(Vehicle& vehicle, bool thrusting, bool braking, float timeScale = 1.0f);

// True when the two centres (difference dx, dz) are more than diameter / 2 apart.
bool VehiclesApart(float dx, float dz, float diameter);

// The offset from red at which a touching blue is put: (dx, dz) stretched in steps of 0.001 to at
// least diameter / 2.
void PushApart(float dx, float dz, float diameter, float& ox, float& oz);

// True when either vehicle, a circle of the diameter, reaches the barrier of an arena gridSize
// across. A position of (0, 0) stands for no vehicle. Also used by the scene.
bool VehicleOutside(float ax, float az, float bx, float bz, float diameter, float gridSize);

// Touching vehicles bounce: velocities exchanged, and apart again: blue pushed away from red by
// the design's rules, both moved by half the overlap by the fair ones. True when they touched.
bool BounceVehicles(Match& match);

// Bearing of (dx, dz) in degrees: 0 when either is exactly 0, otherwise atan2(dz, dx).
float Bearing(float dx, float dz);

// A 64-bit hash of every field of the match (ForEachMatchField), each by its value (floats by their
// bits), never by the bytes of the struct with its padding.
uint64_t MatchChecksum(const Match& match);

// ---- The field list

template <typename V, typename Visit>
void ForEachVehicleField(V& vehicle, Visit visit) {
    visit("X", vehicle.X);
    visit("Z", vehicle.Z);
    visit("Heading", vehicle.Heading);
    visit("Thrust.X", vehicle.Thrust.X);
    visit("Thrust.Z", vehicle.Thrust.Z);
    visit("Thrust.Magnitude", vehicle.Thrust.Magnitude);
    visit("Thrust.Heading", vehicle.Thrust.Heading);
    visit("Velocity.X", vehicle.Velocity.X);
    visit("Velocity.Z", vehicle.Velocity.Z);
}

template <typename M, typename Visit>
void ForEachMatchField(M& match, Visit visit) {
    for (int side = 0; side < MatchSides; ++side) {
        const char* name = side == BlueSide ? "Blue." : "Red.";
        ForEachVehicleField(match.Vehicles[side], [&](const char*, auto& field) { visit(name, field); });
    }
    visit("IntroClock", match.IntroClock);
    visit("Points", match.Points);
    visit("MatchesWon", match.MatchesWon);
    visit("RoundNumber", match.RoundNumber);
    visit("RippleRadius", match.RippleRadius);
    visit("LastRound.RoundNumber", match.LastRound.RoundNumber);
    visit("LastRound.Points", match.LastRound.Points);
    visit("LastRound.Match", match.LastRound.Match);
    visit("LastRound.Scored", match.LastRound.Scored);
    visit("Opponent.Target.X", match.Opponent.Target.X);
    visit("Opponent.Target.Z", match.Opponent.Target.Z);
    visit("Opponent.Target.Magnitude", match.Opponent.Target.Magnitude);
    visit("Opponent.Target.Heading", match.Opponent.Target.Heading);
    visit("Opponent.Mode", match.Opponent.Mode);
    visit("Opponent.Restart", match.Opponent.Restart);
    visit("Opponent.Thrust", match.Opponent.Thrust);
    visit("Opponent.Brake", match.Opponent.Brake);
    visit("Thrust", match.Thrust);
    visit("Brake", match.Brake);
    visit("Drivers", match.Drivers);
    visit("Rules", match.Rules);
    visit("Started", match.Started);
}
