// Touching vehicles bounce; a vehicle that reaches the barrier is out.
#include <cmath>

#include "audio/audio.h"
#include "game/game.h"
#include "shell/platform.h"
#include "shell/settings.h"

bool VehiclesApart(float dx, float dz, float diameter) {
    return diameter / 2 < std::sqrt(dx * dx + dz * dz);
}

void PushApart(float dx, float dz, float diameter, float& ox, float& oz) {
    float length = std::sqrt(dx * dx + dz * dz);
    while (length < diameter / 2) length += 0.001f;
    // Along an axis (or on the same point) the angle falls back to 0: the Player goes to +X.
    double angle = (dx == 0 || dz == 0) ? 0.0 : std::atan2(static_cast<double>(dz), static_cast<double>(dx));
    ox = static_cast<float>(std::cos(angle) * length);
    oz = static_cast<float>(std::sin(angle) * length);
}

bool VehicleOutside(float ax, float az, float bx, float bz, float diameter, float gridSize) {
    if (gridSize / 2 < std::sqrt(ax * ax + az * az) + diameter / 2) return true;
    return gridSize / 2 < std::sqrt(bx * bx + bz * bz) + diameter / 2;
}

bool EitherVehicleOutside() {
    return VehicleOutside(Game.Player.X, Game.Player.Z, Game.Computer.X, Game.Computer.Z, BarrierDiameter,
                          Settings.GridSize);
}

void CollideVehicles() {
    if (!BounceVehicles()) return;
    PlayEffect("Bounce.wav");
    // The player feels a bump in play; a demo only shows one.
    if (Game.GameState == Playing) SignalImpact(VehicleBump);
}

bool BounceVehicles() {
    float dx = Game.Player.X - Game.Computer.X;
    float dz = Game.Player.Z - Game.Computer.Z;
    if (VehiclesApart(dx, dz, VehicleDiameter)) return false;
    float ox = 0, oz = 0;
    PushApart(dx, dz, VehicleDiameter, ox, oz);
    // The Computer stays put; the Player is pushed away from it.
    Game.Player.X = Game.Computer.X + ox;
    Game.Player.Z = Game.Computer.Z + oz;
    auto playerVelocity = Game.Player.Velocity;
    Game.Player.Velocity = Game.Computer.Velocity;
    Game.Computer.Velocity = playerVelocity;
    return true;
}
