// The computer opponent: one decision per frame for the red vehicle's heading, thrust and brake,
// made from the match it reads and kept in the match's OpponentRecord.
#pragma once

#include "game/match.h"

// Decides for the red side: its memory and switches in match.Opponent, and the command of its next
// step (the heading, which takes effect at once, and the switches). Called by the play frame in
// every frame of Playing while the computer drives red, countdown included.
void RunOpponent(Match& match, const Arena& arena, StepCommand& command);
