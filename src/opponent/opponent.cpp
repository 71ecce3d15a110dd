// The computer opponent: circles a target point round the arena centre at full thrust, brakes to a
// standstill near top speed, and begins again.
#include "opponent/opponent.h"

#include <cmath>

#include "shell/settings.h"

OpponentRecord Opponent;
OpponentRecord WaitingOpponent;

namespace {

// Thrust until just below the limit; brake until almost at rest.
constexpr float StopAbove = MaxSpeed * 0.99f;
constexpr float RestBelow = 0.0001f;
// Braking below this speed latches a restart, which holds full thrust until above half the limit.
constexpr float RestartBelow = ThrustStep * 10;
constexpr float RestartUntil = MaxSpeed * 0.5f;

// The target: near the centre while the vehicle is out beyond 0.3 of the radius, otherwise far out;
// always 45 degrees further round than the vehicle.
void SteerAtTarget(float x, float z, float r, float speed) {
    float grid = Settings.GridSize;
    float k = ((MaxSpeed - speed) / MaxSpeed) * 0.2f + 0.7f;
    float distance = 0;
    if (r > 0 && r > grid * 0.5f * 0.3f) {
        distance = k * grid / (9 * r);
    } else {
        distance = k * grid * 0.5f;
    }
    Opponent.Target.Magnitude = distance;
    SetThrustVector(Opponent.Target, Bearing(x, z) + 45);
    Game.Computer.Heading = Bearing(Opponent.Target.X - x, Opponent.Target.Z - z);
}

}  // namespace

void RunOpponent() {
    const Vehicle& computer = Game.Computer;
    float x = computer.X, z = computer.Z;
    float r = std::sqrt(x * x + z * z);
    float speed = std::sqrt(computer.Velocity.X * computer.Velocity.X + computer.Velocity.Z * computer.Velocity.Z);

    if (Opponent.Mode == Circling) {
        SteerAtTarget(x, z, r, speed);
        Game.OpponentBrake = false;
        Game.OpponentThrust = true;
        if (speed > StopAbove) {
            Opponent.Mode = Stopping;
            Opponent.Target.Magnitude = 0;
        }
    }
    // The heading stays as the last circling decision left it.
    if (Opponent.Mode == Stopping) {
        if (speed >= RestBelow) {
            Game.OpponentBrake = true;
            Game.OpponentThrust = false;
        } else {
            Opponent.Mode = Circling;
            Game.OpponentBrake = false;
        }
    }

    if (speed < RestartBelow && Game.OpponentBrake) Opponent.Restart = true;
    if (Opponent.Restart) {
        if (speed > RestartUntil) Opponent.Restart = false;
        Game.OpponentBrake = false;
        Game.OpponentThrust = true;
    }
}

void ResetOpponent() {
    Opponent.Mode = Circling;
    Opponent.Target.Magnitude = 0;
    Opponent.Restart = false;
    Game.OpponentBrake = false;
    Game.OpponentThrust = false;
}
