// Rounds and matches: the start of a round and the scoring when one ends at the barrier.
#include "game/game.h"
#include "opponent/opponent.h"
#include "shell/platform.h"
#include "shell/settings.h"

namespace {

// Both counts start again once a match is decided (or drawn).
void StartNewMatch() {
    Game.PlayerPoints = 0;
    Game.ComputerPoints = 0;
    Game.RoundNumber = 0;
}

}  // namespace

void ResetRound() {
    float radius = Settings.GridSize * 0.5f;
    Game.Player = Vehicle();
    Game.Player.X = radius * 0.4f;
    Game.Player.Heading = -180;
    Game.Computer = Vehicle();
    Game.Computer.X = -radius * 0.4f;
    Game.Computer.Heading = 180;
    ResetOpponent();
    Game.RippleRadius[0] = 0;
    Game.RippleRadius[1] = -64;
    Game.RippleRadius[2] = -128;
    Game.RippleRadius[3] = -191;
}

void EndRound() {
    ScoreRound();
    // The player's own vehicle met the barrier; with two players the red vehicle is player 2's own.
    if (Game.LastRound.ComputerScored) SignalImpact(BarrierTouch, 0);
    if (Game.LastRound.PlayerScored && Game.TwoPlayers) SignalImpact(BarrierTouch, 1);
    if (Game.RecordDemo) WriteDemoEndMarker();
    Game.NextState = RoundScreen;
    Game.GameState = LeavingPlay;
}

void ScoreRound() {
    Game.RoundNumber += 1;
    float grid = Settings.GridSize;
    // The vehicle that stayed inside wins the round; when both left, both score.
    const bool computerScores = VehicleOutside(Game.Player.X, Game.Player.Z, 0, 0, BarrierDiameter, grid);
    const bool playerScores = VehicleOutside(0, 0, Game.Computer.X, Game.Computer.Z, BarrierDiameter, grid);
    if (computerScores) Game.ComputerPoints += 1;
    if (playerScores) Game.PlayerPoints += 1;

    RoundOutcome& result = Game.LastRound;
    result = RoundOutcome();
    result.RoundNumber = Game.RoundNumber;
    result.PlayerScored = playerScores;
    result.ComputerScored = computerScores;
    result.PlayerPoints = Game.PlayerPoints;
    result.ComputerPoints = Game.ComputerPoints;

    if (Game.RoundNumber == 2 && Game.PlayerPoints != Game.ComputerPoints) {
        if (Game.PlayerPoints > Game.ComputerPoints) {
            Game.PlayerMatches += 1;
            result.Match = PlayerWinsMatch;
        } else {
            Game.ComputerMatches += 1;
            result.Match = ComputerWinsMatch;
        }
        StartNewMatch();
    }
    if (Game.RoundNumber == 3) {
        result.Match = MatchDrawn;
        if (Game.PlayerPoints > Game.ComputerPoints) {
            Game.PlayerMatches += 1;
            result.Match = PlayerWinsMatch;
        }
        if (Game.PlayerPoints < Game.ComputerPoints) {
            Game.ComputerMatches += 1;
            result.Match = ComputerWinsMatch;
        }
        StartNewMatch();
    }
}
