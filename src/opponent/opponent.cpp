// The computer opponent: circles a target point round the arena centre at full thrust, brakes to a
// standstill near top speed, and begins again.
#include "opponent/opponent.h"

#include <cmath>

namespace {

// Thrust until just below the limit; brake until almost at rest.
constexpr float StopAbove = MaxSpeed * 0.99f;
constexpr float RestBelow = 0.0001f;
// Braking below this speed latches a restart, which holds full thrust until above half the limit.
constexpr float RestartBelow = ThrustStep * 10;
constexpr float RestartUntil = MaxSpeed * 0.5f;

// The target: near the centre while the vehicle is out beyond 0.3 of the radius, otherwise far out;
// always 45 degrees further round than the vehicle. Returns the heading towards it.
float SteerAtTarget(OpponentRecord& opponent, float grid, float x, float z, float r, float speed) {
    float k = ((MaxSpeed - speed) / MaxSpeed) * 0.2f + 0.7f;
    float distance = 0;
    if (r > 0 && r > grid * 0.5f * 0.3f) {
        distance = k * grid / (9 * r);
    } else {
        distance = k * grid * 0.5f;
    }
    opponent.Target.Magnitude = distance;
    SetThrustVector(opponent.Target, Bearing(x, z) + 45);
    return Bearing(opponent.Target.X - x, opponent.Target.Z - z);
}

}  // namespace

void RunOpponent(Match& match, const Arena& arena, StepCommand& command) {
    OpponentRecord& opponent = match.Opponent;
    const Vehicle& computer = match.Vehicles[RedSide];
    float x = computer.X, z = computer.Z;
    float r = std::sqrt(x * x + z * z);
    float speed = std::sqrt(computer.Velocity.X * computer.Velocity.X + computer.Velocity.Z * computer.Velocity.Z);

    if (opponent.Mode == Circling) {
        // The heading takes effect at once: the step's thrust is built from it.
        command.Aim = SteerAtTarget(opponent, arena.GridSize, x, z, r, speed);
        command.Flags |= StepAim;
        opponent.Brake = false;
        opponent.Thrust = true;
        if (speed > StopAbove) {
            opponent.Mode = Stopping;
            opponent.Target.Magnitude = 0;
        }
    }
    // The heading stays as the last circling decision left it.
    if (opponent.Mode == Stopping) {
        if (speed >= RestBelow) {
            opponent.Brake = true;
            opponent.Thrust = false;
        } else {
            opponent.Mode = Circling;
            opponent.Brake = false;
        }
    }

    if (speed < RestartBelow && opponent.Brake) opponent.Restart = true;
    if (opponent.Restart) {
        if (speed > RestartUntil) opponent.Restart = false;
        opponent.Brake = false;
        opponent.Thrust = true;
    }
    command.Flags = static_cast<uint8_t>(command.Flags & ~(StepThrust | StepBrake));
    if (opponent.Thrust) command.Flags |= StepThrust;
    if (opponent.Brake) command.Flags |= StepBrake;
}
