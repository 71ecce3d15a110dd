// Touching vehicles bounce; a vehicle that reaches the barrier is out.
#include <cmath>

#include "game/match.h"

bool VehiclesApart(float dx, float dz, float diameter) {
    return diameter / 2 < std::sqrt(dx * dx + dz * dz);
}

void PushApart(float dx, float dz, float diameter, float& ox, float& oz) {
    float length = std::sqrt(dx * dx + dz * dz);
    while (length < diameter / 2) length += 0.001f;
    // Along an axis (or on the same point) the angle falls back to 0: blue goes to +X.
    double angle = (dx == 0 || dz == 0) ? 0.0 : std::atan2(static_cast<double>(dz), static_cast<double>(dx));
    ox = static_cast<float>(std::cos(angle) * length);
    oz = static_cast<float>(std::sin(angle) * length);
}

bool VehicleOutside(float ax, float az, float bx, float bz, float diameter, float gridSize) {
    if (gridSize / 2 < std::sqrt(ax * ax + az * az) + diameter / 2) return true;
    return gridSize / 2 < std::sqrt(bx * bx + bz * bz) + diameter / 2;
}

bool BounceVehicles(Match& match) {
    Vehicle& blue = match.Vehicles[BlueSide];
    Vehicle& red = match.Vehicles[RedSide];
    float dx = blue.X - red.X;
    float dz = blue.Z - red.Z;
    if (VehiclesApart(dx, dz, VehicleDiameter)) return false;
    float ox = 0, oz = 0;
    PushApart(dx, dz, VehicleDiameter, ox, oz);
    if (match.Rules == FairRules) {
        // Between two humans neither is the wall: each moves by half of what separates them, so
        // the two end the pushed-out length apart about their midpoint.
        const float moveX = (red.X + ox - blue.X) * 0.5f;
        const float moveZ = (red.Z + oz - blue.Z) * 0.5f;
        blue.X += moveX;
        blue.Z += moveZ;
        red.X -= moveX;
        red.Z -= moveZ;
    } else {
        // Red stays put; blue is pushed away from it.
        blue.X = red.X + ox;
        blue.Z = red.Z + oz;
    }
    auto blueVelocity = blue.Velocity;
    blue.Velocity = red.Velocity;
    red.Velocity = blueVelocity;
    return true;
}
