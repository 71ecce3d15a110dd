// Two rollback sessions play a whole scripted match through a simulated link: at every delay and
// loss both end with the same result, and every confirmed record on both sides is the record of
// one machine's straight run of the same commands. The link's clock is the test's own, so a
// match of a minute takes a fraction of a second.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "net_match_checks.h"

namespace {

class NetMatchTest : public GameTest {};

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
