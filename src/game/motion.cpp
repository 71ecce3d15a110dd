// Vehicle control and motion: the motion law of both vehicles, the player's steering and buttons,
// and the engine sounds placed where the computer's vehicle is.
#include <cmath>

#include "audio/audio.h"
#include "game/game.h"
#include "shell/commands.h"
#include "shell/platform.h"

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

bool PlayerThrustButton() { return ActionHeld(ThrustAction, 0); }
bool PlayerBrakeButton() { return ActionHeld(BrakeAction, 0); }

void SteerByMouse() {
    // Whole degrees: what is left of a degree waits for the next frame's travel.
    Game.Player.Heading += TakeTurn(0);
    if (Game.TwoPlayers) Game.Computer.Heading += TakeTurn(1);
}

void TurnByArrowKeys() {
    if (ActionHeld(SteerLeftAction, 0)) Game.Player.Heading -= 2;
    if (ActionHeld(SteerRightAction, 0)) Game.Player.Heading += 2;
    if (!Game.TwoPlayers) return;
    if (ActionHeld(SteerLeftAction, 1)) Game.Computer.Heading -= 2;
    if (ActionHeld(SteerRightAction, 1)) Game.Computer.Heading += 2;
}

void TakeSecondPlayerButtons() {
    Game.OpponentThrust = ActionHeld(ThrustAction, 1);
    Game.OpponentBrake = ActionHeld(BrakeAction, 1);
}

namespace {

// With two players there is no one place to listen from: each engine is its own player's, heard as
// the one-player game lets the player hear their own, unplaced on the effects channel at the same
// level: the hover, one more hover grain while thrusting (what the replay of the last sound gives
// the player's own engine while the computer does not thrust), the brake's grain while braking.
// Neither player's engine then stands under the other's however far apart the vehicles are, and
// the positional channel keeps only the countdown beep.
void PlayOwnEngine(bool thrusting, bool braking) {
    PlayEffect("Hover.wav");
    if (thrusting) PlayEffect("Hover.wav");
    if (braking) PlayEffect("Brake.wav");
}

}  // namespace

void UpdateEngineSounds() {
    int32_t now = MillisecondClock();
    if (static_cast<double>(now - Game.LastSoundTime) * 0.001 < 0.001) return;
    Game.LastSoundTime = MillisecondClock();
    if (Game.TwoPlayers) {
        PlayOwnEngine(PlayerThrustButton(), PlayerBrakeButton());
        PlayOwnEngine(Game.OpponentThrust, Game.OpponentBrake);
        return;
    }

    float dx = Game.Player.X - Game.Computer.X;
    float dz = Game.Player.Z - Game.Computer.Z;
    float distance = std::sqrt(dx * dx + dz * dz);
    float angle = Bearing(dx, dz) + Game.Player.Heading + 90;
    SetEffectPosition(distance, angle);

    // ReplayEffect repeats whichever engine sound was loaded last in this sequence.
    PlayPositionalEffect("Hover.wav");
    ReplayEffect();
    if (Game.OpponentThrust) PlayPositionalEffect("accel.wav");
    if (PlayerThrustButton()) ReplayEffect();
    if (Game.OpponentBrake) PlayPositionalEffect("Brake.wav");
    if (PlayerBrakeButton()) ReplayEffect();
}
