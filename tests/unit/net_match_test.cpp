// Two rollback sessions play a whole scripted match through a simulated link: at every delay and
// loss both end with the same result, and every confirmed record on both sides is the record of
// one machine's straight run of the same commands. The link's clock is the test's own, so a
// match of a minute takes a fraction of a second.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "net_sim.h"

namespace {

class NetMatchTest : public GameTest {};

void ExpectSameMatch(const SimResult& result, const std::string& name) {
    EXPECT_EQ(result.EndHost, SessionRunning) << name;
    EXPECT_EQ(result.EndGuest, SessionRunning) << name;
    ASSERT_GT(result.DecidedAt, 0u) << name << ": the match was not decided";
    EXPECT_GT(result.Compared, result.DecidedAt) << name;
    EXPECT_EQ(result.Mismatches, 0u) << name;
    // The same result on both machines, the reference's.
    for (const MatchRecord* side : {&result.Host, &result.Guest}) {
        EXPECT_EQ(side->LastRound.Match, result.Reference.LastRound.Match) << name;
        EXPECT_EQ(side->PlayerMatches, result.Reference.PlayerMatches) << name;
        EXPECT_EQ(side->ComputerMatches, result.Reference.ComputerMatches) << name;
    }
    EXPECT_NE(result.Reference.LastRound.Match, MatchGoesOn) << name;
    // Sounds and round ends heard once each, at the same steps on both machines.
    ASSERT_EQ(result.HostEvents.size(), result.ReferenceEvents.size()) << name;
    ASSERT_EQ(result.GuestEvents.size(), result.ReferenceEvents.size()) << name;
    for (size_t i = 0; i < result.ReferenceEvents.size(); ++i) {
        EXPECT_EQ(result.HostEvents[i].Step, result.ReferenceEvents[i].Step) << name;
        EXPECT_EQ(result.HostEvents[i].Events, result.ReferenceEvents[i].Events) << name;
        EXPECT_EQ(result.GuestEvents[i].Step, result.ReferenceEvents[i].Step) << name;
        EXPECT_EQ(result.GuestEvents[i].Events, result.ReferenceEvents[i].Events) << name;
        // A round's end carries its result: what each side tells its player.
        const RoundOutcome& want = result.ReferenceEvents[i].Round;
        for (const ConfirmedEvent* event : {&result.HostEvents[i], &result.GuestEvents[i]}) {
            EXPECT_EQ(event->Round.RoundNumber, want.RoundNumber) << name;
            EXPECT_EQ(event->Round.PlayerScored, want.PlayerScored) << name;
            EXPECT_EQ(event->Round.ComputerScored, want.ComputerScored) << name;
            EXPECT_EQ(event->Round.PlayerPoints, want.PlayerPoints) << name;
            EXPECT_EQ(event->Round.ComputerPoints, want.ComputerPoints) << name;
            EXPECT_EQ(event->Round.Match, want.Match) << name;
        }
    }
    // The link's faults are all a sequenced channel drops (late and repeated packets), never garbage.
    for (const SessionCounts* counts : {&result.HostCounts, &result.GuestCounts}) {
        EXPECT_EQ(counts->Faults[FaultGarbage] + counts->Faults[FaultTruncated] + counts->Faults[FaultBadValue] +
                      counts->Faults[FaultOversized],
                  0u)
            << name;
        EXPECT_GT(counts->ChecksumsCompared, 10u) << name;
    }
}

TEST_F(NetMatchTest, AWholeMatchAgreesAtEveryDelayAndLoss) {
    for (int delay : {0, 50, 150}) {
        for (int loss : {0, 5, 15}) {
            LinkConditions link;
            link.DelayMs = delay;
            link.JitterMs = delay / 5;
            link.LossPercent = loss;
            link.DuplicatePercent = loss / 5;
            SimMatch match(link, static_cast<uint64_t>(delay * 100 + loss));
            SimResult result = match.Play();
            std::string name = std::to_string(delay) + " ms, " + std::to_string(loss) + " % loss";
            ExpectSameMatch(result, name);
            // Corrections happened wherever commands came late.
            EXPECT_GT(result.HostCounts.Rollbacks + result.GuestCounts.Rollbacks, 0u) << name;
            // With no input delay each step's local command is the one given in the frame that ran it.
            EXPECT_EQ(match.Side(HostSide).LateLocalSteps + match.Side(GuestSide).LateLocalSteps, 0u) << name;
            // Under 10 KB a second each way, the packets' own bytes.
            double seconds = static_cast<double>(result.Micros) / 1e6;
            EXPECT_LT(static_cast<double>(result.BytesHostToGuest) / seconds, 10000) << name;
            EXPECT_LT(static_cast<double>(result.BytesGuestToHost) / seconds, 10000) << name;
        }
    }
}

// Input delays, duplicates and heavy reordering: the same agreement.
TEST_F(NetMatchTest, InputDelayDuplicatesAndReorderingAgreeToo) {
    struct Case {
        int Delay, Jitter, Loss, Duplicate, HostInputDelay, GuestInputDelay;
    };
    const Case cases[] = {
        {50, 0, 5, 0, 2, 0},
        {20, 60, 10, 30, 3, 1},
    };
    for (const Case& c : cases) {
        LinkConditions link;
        link.DelayMs = c.Delay;
        link.JitterMs = c.Jitter;
        link.LossPercent = c.Loss;
        link.DuplicatePercent = c.Duplicate;
        SimMatch match(link, 99, c.HostInputDelay, c.GuestInputDelay);
        SimResult result = match.Play();
        std::string name = "jitter " + std::to_string(c.Jitter) + ", input delays " + std::to_string(c.HostInputDelay) +
                           "/" + std::to_string(c.GuestInputDelay);
        ExpectSameMatch(result, name);
        // An input delay holds each local command back by its steps.
        EXPECT_GT(match.Side(HostSide).LateLocalSteps, 0u) << name;
    }
}

}  // namespace
