// The computer opponent: one decision per frame for the Computer's heading, thrust and brake.
#pragma once

#include "game/game.h"

enum OpponentMode { Circling, Stopping };

struct OpponentRecord {
    OpponentMode Mode = Circling;
    ThrustVector Target;     // the point steered at, rebuilt while circling
    bool Restart = false;    // latched by braking almost at rest: full thrust until above 0.45
};
extern OpponentRecord Opponent;
// The computer's state of the match not in play: it belongs to the one-player match and waits here
// while two players play (SwitchMatch).
extern OpponentRecord WaitingOpponent;

// Sets Game.Computer.Heading, Game.OpponentThrust and Game.OpponentBrake. Called by UpdateGame in
// every frame of Playing, countdown included.
void RunOpponent();

// Back to circling with no target, no restart and both switches off. Called by ResetRound.
void ResetOpponent();
