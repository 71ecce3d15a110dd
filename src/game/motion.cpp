// The motion law of both vehicles: a thrust that ramps up while held, a hard speed limit, a very
// small friction and a strong brake.
#include <cmath>

#include "game/match.h"

namespace {

double Radians(double degrees) { return degrees * Pi / 180.0; }

// Velocity along a direction (radians) at a speed; trigonometry in double, stored as float.
void SetVelocity(Vehicle& vehicle, float direction, float speed) {
    vehicle.Velocity.X = static_cast<float>(std::cos(static_cast<double>(direction)) * speed);
    vehicle.Velocity.Z = static_cast<float>(std::sin(static_cast<double>(direction)) * speed);
}

}  // namespace

void SetThrustVector(ThrustVector& thrust, float heading) {
    thrust.Heading = heading;
    thrust.X = static_cast<float>(std::cos(Radians(heading)) * thrust.Magnitude);
    thrust.Z = static_cast<float>(std::sin(Radians(heading)) * thrust.Magnitude);
}

void StepVehicle(Vehicle& vehicle, bool thrusting, bool braking, float timeScale) {
    ThrustVector& thrust = vehicle.Thrust;
    if (thrusting) {
        thrust.Magnitude += ThrustStep;
        SetThrustVector(thrust, vehicle.Heading);
        vehicle.Velocity.X += thrust.X * timeScale;
        vehicle.Velocity.Z += thrust.Z * timeScale;
    } else if (thrust.Magnitude > 0) {
        thrust.Magnitude -= ThrustStep;
    } else {
        thrust.Magnitude = 0;
    }

    float vx = vehicle.Velocity.X, vz = vehicle.Velocity.Z;
    float speed = std::sqrt(vx * vx + vz * vz);
    // Along an axis the direction falls back to 0, as every bearing in the game does.
    float direction = (vx == 0 || vz == 0) ? 0.0f : static_cast<float>(std::atan2(vz, vx));
    if (speed > MaxSpeed) speed = MaxSpeed;

    SetVelocity(vehicle, direction, speed);
    vehicle.X += vehicle.Velocity.X * timeScale;
    vehicle.Z += vehicle.Velocity.Z * timeScale;

    // Friction is not clamped at zero: a vehicle at rest twitches by one thrust step.
    SetVelocity(vehicle, direction, speed - ThrustStep * timeScale);

    if (braking) {
        if (thrust.Magnitude < 0) thrust.Magnitude = 0;
        float braked = speed - ThrustStep * 800 * timeScale;
        if (braked < 0) braked = 0;
        SetVelocity(vehicle, direction, braked);
    }
}
