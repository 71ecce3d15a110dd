// What two machines that played one match must agree on, checked against one machine's straight
// run of their commands (CompareWithStraightRun): the same decided result, every confirmed record,
// the sounds and round ends of the confirmed steps, and no packet of the link taken for garbage.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "net_sim.h"

inline void ExpectSameMatch(const SimResult& result, const std::string& name) {
    EXPECT_EQ(result.EndHost, SessionRunning) << name;
    EXPECT_EQ(result.EndGuest, SessionRunning) << name;
    EXPECT_EQ(result.Mismatches, 0u) << name << ": the first at step " << result.FirstMismatch;
    ASSERT_GT(result.DecidedAt, 0u) << name << ": the match was not decided";
    EXPECT_GT(result.Compared, result.DecidedAt) << name;
    // The same result on both machines, the reference's.
    for (const MatchRecord* side : {&result.Host, &result.Guest}) {
        EXPECT_EQ(side->Match.LastRound.Match, result.Reference.Match.LastRound.Match) << name;
        EXPECT_EQ(side->Match.MatchesWon[BlueSide], result.Reference.Match.MatchesWon[BlueSide]) << name;
        EXPECT_EQ(side->Match.MatchesWon[RedSide], result.Reference.Match.MatchesWon[RedSide]) << name;
    }
    EXPECT_NE(result.Reference.Match.LastRound.Match, MatchGoesOn) << name;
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
            EXPECT_EQ(event->Round.Scored[BlueSide], want.Scored[BlueSide]) << name;
            EXPECT_EQ(event->Round.Scored[RedSide], want.Scored[RedSide]) << name;
            EXPECT_EQ(event->Round.Points[BlueSide], want.Points[BlueSide]) << name;
            EXPECT_EQ(event->Round.Points[RedSide], want.Points[RedSide]) << name;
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
