// PLACEHOLDER: deleted when the game rules land.
#include "game/game.h"
#include "opponent/opponent.h"
GameRecord Game;
OpponentRecord Opponent;
float Bearing(float, float) { return 0; }
bool UpdateGame() { return true; }
void AnimationTick() {}
void ApplyStartValues() {}
void ApplyReloadValues() {}
void ResetRound() {}
void CloseDemoWriter() {}
void RunOpponent() {}
void ResetOpponent() {}
