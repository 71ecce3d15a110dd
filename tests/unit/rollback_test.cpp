// The rollback session on its own: packets handed over by hand, the clock the test's own.
#include <gtest/gtest.h>

#include <vector>

#include "game_fixture.h"
#include "net/rollback.h"

namespace {

constexpr int64_t Step = 19000;

// A command: what is held, the turn, and the count of presses on the round screen so far.
StepCommand Command(uint8_t flags, int turn = 0, uint8_t presses = 0) {
    StepCommand command;
    command.Flags = flags;
    command.Turn = static_cast<int16_t>(turn);
    command.Presses = presses;
    return command;
}

// The other machine, as far as this one can tell: commands packets written by hand.
struct Remote {
    uint32_t Sequence = 0;
    std::vector<StepCommand> Commands;

    // Sends its commands from first on, acknowledging ack of ours.
    PacketFault SendTo(RollbackSession& session, uint32_t first, uint32_t ack, int64_t now,
                       std::vector<ChecksumEntry> sums = {}, uint32_t present = UINT32_MAX, int lead = 0) {
        Packet packet;
        packet.Type = PacketCommands;
        packet.Sequence = ++Sequence;
        packet.Ack = ack;
        packet.Present = present == UINT32_MAX ? static_cast<uint32_t>(Commands.size()) : present;
        packet.First = first;
        packet.Lead = static_cast<int16_t>(lead);
        packet.CommandCount = static_cast<uint8_t>(Commands.size() - first);
        for (int i = 0; i < packet.CommandCount; ++i) packet.Commands[i] = Commands[first + i];
        packet.ChecksumCount = static_cast<uint8_t>(sums.size());
        for (size_t i = 0; i < sums.size(); ++i) packet.Checksums[i] = sums[i];
        uint8_t bytes[MaxPacketBytes];
        size_t size = EncodePacket(packet, bytes);
        return ReceiveSessionPacket(session, bytes, size, now);
    }
};

// One machine's straight run of the same commands.
MatchRecord StraightRun(const std::vector<StepCommand>& host, const std::vector<StepCommand>& guest, size_t steps) {
    MatchRecord match = StartMatch(100, Step);
    for (size_t step = 0; step < steps; ++step) {
        StepCommand commands[2] = {host[step], guest[step]};
        RunMatchStep(match, commands);
    }
    return match;
}

class RollbackTest : public GameTest {
protected:
    RollbackSession Session;
    int64_t Now = 0;

    void Start(int side = HostSide, int delay = 0) { StartSession(Session, side, 100, Step, delay, Now); }

    // The match as if its countdown had run out: between two humans nothing moves before.
    void SkipCountdown() {
        MatchRecord& first = Session.Records[Session.Present % RollbackSteps];
        first.Phase = MatchRacing;
        first.Match.IntroClock = CountdownClock;
    }

    // One step with this local command given first: time goes on until the step has run (a
    // session that hears nothing new from its frozen remote takes itself for ahead and slows), or
    // for two steps' time when it stalls.
    void StepWith(StepCommand command) {
        GiveLocalInput(Session, command.Turn, command.Flags, false);
        uint32_t before = Session.Present;
        for (int quarter = 0; quarter < 8 && Session.Present == before; ++quarter) {
            Now += Step / 4;
            AdvanceSession(Session, Now);
        }
    }

    std::vector<StepCommand> LocalCommands() const {
        std::vector<StepCommand> commands;
        for (uint32_t step = 0; step < Session.LocalNext; ++step) commands.push_back(Session.LocalCommands[step % CommandRing]);
        return commands;
    }
};

// The remote command is guessed as the last one known, turning by nothing; when the true ones
// arrive and differ, the present is what a straight run of the true commands gives.
TEST_F(RollbackTest, GuessesThenCorrectsToTheStraightRun) {
    Start();
    Remote guest;
    guest.Commands = {Command(StepThrust, 1), Command(StepThrust | StepLeft, 2, 1)};
    for (int i = 0; i < 2; ++i) StepWith(Command(StepThrust));
    // Steps 0 and 1 ran with no command known; the true ones differ.
    ASSERT_EQ(guest.SendTo(Session, 0, 0, Now), PacketGood);
    for (int i = 0; i < 6; ++i) StepWith(Command(StepThrust | StepRight, i));
    ASSERT_EQ(Session.Present, 8u);
    // Steps 2..7 ran on the last known command: its held controls and its count of presses (no new
    // press), no turn.
    for (uint32_t step = 2; step < 8; ++step) EXPECT_EQ(Session.UsedRemote[step], Command(StepThrust | StepLeft, 0, 1));
    std::vector<StepCommand> guessed = guest.Commands;
    guessed.resize(8, Command(StepThrust | StepLeft, 0, 1));
    EXPECT_EQ(NetMatchChecksum(PresentMatch(Session)), NetMatchChecksum(StraightRun(LocalCommands(), guessed, 8)));
    EXPECT_EQ(Session.Counts.Rollbacks, 1u);
    EXPECT_EQ(Session.Counts.RerunSteps, 2u);

    // The truth for steps 2..5 differs from step 3 on.
    guest.Commands.push_back(Command(StepThrust | StepLeft, 0, 1));
    guest.Commands.push_back(Command(StepBrake, -4, 1));
    guest.Commands.push_back(Command(0, 0, 1));
    guest.Commands.push_back(Command(0, 0, 2));
    ASSERT_EQ(guest.SendTo(Session, 2, 8, Now), PacketGood);
    EXPECT_EQ(ConfirmedSteps(Session), 3u);  // the steps from 3 on are to be run again
    Now += 1000;
    AdvanceSession(Session, Now);
    EXPECT_EQ(Session.Counts.Rollbacks, 2u);
    EXPECT_EQ(Session.Counts.RerunSteps, 7u);  // and now steps 3..7
    EXPECT_EQ(ConfirmedSteps(Session), 6u);
    std::vector<StepCommand> truth = guest.Commands;
    truth.resize(8, Command(0, 0, 2));  // steps 6 and 7: the last known, its count of presses kept
    EXPECT_EQ(NetMatchChecksum(PresentMatch(Session)), NetMatchChecksum(StraightRun(LocalCommands(), truth, 8)));

    // A command that only confirms the guess runs nothing again.
    guest.Commands.push_back(Command(0, 0, 2));
    ASSERT_EQ(guest.SendTo(Session, 6, 8, Now), PacketGood);
    Now += 1000;
    AdvanceSession(Session, Now);
    EXPECT_EQ(Session.Counts.Rollbacks, 2u);
}

TEST_F(RollbackTest, TheGuestsCommandsDriveTheComputerOnTheHost) {
    Start(GuestSide);
    SkipCountdown();
    Remote host;
    host.Commands = {Command(StepThrust), Command(StepThrust)};
    StepWith(Command(StepBrake | StepLeft));
    StepWith(Command(StepBrake | StepLeft));
    ASSERT_EQ(host.SendTo(Session, 0, 0, Now), PacketGood);
    Now += 1000;
    AdvanceSession(Session, Now);
    const MatchRecord& present = PresentMatch(Session);
    EXPECT_EQ(present.Match.Vehicles[RedSide].Heading, -4);
    EXPECT_EQ(present.Match.Vehicles[BlueSide].Heading, -180);
    EXPECT_FLOAT_EQ(present.Match.Vehicles[BlueSide].Thrust.Magnitude, 2 * ThrustStep);
}

// The local command acts in its own step; with an input delay, that many steps later.
TEST_F(RollbackTest, TheLocalCommandActsInItsStepOrAfterTheDelay) {
    for (int delay = 0; delay <= MaxInputDelay; ++delay) {
        Now = 0;
        Start(HostSide, delay);
        SkipCountdown();
        StepWith(Command(StepLeft));
        StepWith(Command(0));
        StepWith(Command(0));
        StepWith(Command(0));
        // Step `delay` turned by 2 (the first command); the steps before it had none.
        std::vector<StepCommand> local = LocalCommands();
        ASSERT_GE(local.size(), 4u + delay);
        for (int step = 0; step < delay; ++step) EXPECT_EQ(local[step], StepCommand()) << delay;
        EXPECT_EQ(local[delay], Command(StepLeft)) << delay;
        EXPECT_EQ(PresentMatch(Session).Match.Vehicles[BlueSide].Heading, -182) << delay;
        EXPECT_EQ(Session.LocalNext, 4u + delay);
    }
}

// The turn of every frame since the last step goes into the step; held controls as last given.
TEST_F(RollbackTest, FramesAreFoldedIntoTheStep) {
    Start();
    GiveLocalInput(Session, 3, StepThrust, false);
    GiveLocalInput(Session, 4, StepThrust, true);
    GiveLocalInput(Session, -2, StepBrake, false);
    Now += Step;
    AdvanceSession(Session, Now);
    EXPECT_EQ(Session.LocalCommands[0], Command(StepBrake, 5, 1));
    // A frame late by three steps runs three, the turn and the press in the first only.
    GiveLocalInput(Session, 9, StepThrust, true);
    Now += 3 * Step;
    AdvanceSession(Session, Now);
    EXPECT_EQ(Session.Present, 4u);
    EXPECT_EQ(Session.LocalCommands[1], Command(StepThrust, 9, 2));
    EXPECT_EQ(Session.LocalCommands[2], Command(StepThrust, 0, 2));
    EXPECT_EQ(Session.LocalCommands[3], Command(StepThrust, 0, 2));
    // Very late: at most MaxCatchUpSteps a call, the rest in the next.
    Now += 10 * Step;
    AdvanceSession(Session, Now);
    EXPECT_EQ(Session.Present, 4u + MaxCatchUpSteps);
}

// Without the other machine's commands the session runs at most MaxPredictedSteps ahead, then
// waits; the commands let it go on.
TEST_F(RollbackTest, StallsWhenTheOtherMachineIsTooFarBehind) {
    Start();
    Remote guest;
    for (int i = 0; i < 40; ++i) StepWith(Command(StepThrust));
    EXPECT_EQ(Session.Present, static_cast<uint32_t>(MaxPredictedSteps));
    EXPECT_GT(Session.Counts.Stalls, 0u);
    guest.Commands.assign(10, Command(0));
    ASSERT_EQ(guest.SendTo(Session, 0, 0, Now), PacketGood);
    for (int i = 0; i < 20; ++i) StepWith(Command(StepThrust));
    EXPECT_EQ(Session.Present, static_cast<uint32_t>(10 + MaxPredictedSteps));
    EXPECT_EQ(ConfirmedSteps(Session), 10u);
}

// Every unacknowledged command goes out again until the other machine acknowledges it.
TEST_F(RollbackTest, PacketsCarryEveryCommandNotAcknowledged) {
    Start();
    Remote guest;
    for (int i = 0; i < 5; ++i) StepWith(Command(StepThrust, i));
    uint8_t bytes[MaxPacketBytes];
    Packet sent;
    ASSERT_EQ(DecodePacket(bytes, BuildCommandsPacket(Session, bytes, Now), sent), PacketGood);
    EXPECT_EQ(sent.First, 0u);
    EXPECT_EQ(sent.CommandCount, 5);
    EXPECT_EQ(sent.Commands[4], Command(StepThrust, 4));
    guest.Commands.assign(2, Command(0));
    ASSERT_EQ(guest.SendTo(Session, 0, 3, Now), PacketGood);
    ASSERT_EQ(DecodePacket(bytes, BuildCommandsPacket(Session, bytes, Now), sent), PacketGood);
    EXPECT_EQ(sent.First, 3u);
    EXPECT_EQ(sent.CommandCount, 2);
    EXPECT_EQ(sent.Ack, 2u);
    EXPECT_EQ(sent.Sequence, 2u);
    EXPECT_FALSE(SessionPacketDue(Session, Now));
    EXPECT_TRUE(SessionPacketDue(Session, Now + Step));
}

// The other machine's checksum of a step may arrive before this one has confirmed and summed that
// step: it is kept, and compared once the step is summed here.
TEST_F(RollbackTest, AChecksumThatArrivesEarlyIsComparedOnceTheStepIsSummed) {
    // Both machines' true sum of the record before step 8, from a straight run of the commands.
    std::vector<StepCommand> thrust(12, Command(StepThrust));
    const uint64_t truth = NetMatchChecksum(StraightRun(thrust, thrust, 8));
    for (bool same : {true, false}) {
        SCOPED_TRACE(same ? "the same sum" : "another sum");
        Now = 0;
        Start();
        Remote guest;
        for (int i = 0; i < 10; ++i) StepWith(Command(StepThrust));
        // Nothing of the guest's is known: nothing is confirmed yet, its sum of step 8 comes first.
        ASSERT_LT(ConfirmedSteps(Session), 8u);
        guest.Commands.clear();
        ASSERT_EQ(guest.SendTo(Session, 0, 10, Now, {{8, same ? truth : truth ^ 1}}, 0), PacketGood);
        EXPECT_EQ(Session.Counts.ChecksumsCompared, 0u);
        EXPECT_EQ(Session.End, SessionRunning);
        // Its commands follow: step 8 is confirmed and summed, and the sums are compared.
        guest.Commands.assign(10, Command(StepThrust));
        ASSERT_EQ(guest.SendTo(Session, 0, 10, Now), PacketGood);
        Now += 1000;
        AdvanceSession(Session, Now);
        uint64_t sum = 0;
        ASSERT_TRUE(ConfirmedChecksum(Session, 8, sum));
        EXPECT_EQ(sum, truth);
        EXPECT_EQ(Session.Counts.ChecksumsCompared, 1u);
        EXPECT_EQ(Session.End, same ? SessionRunning : SessionDesynced);
    }
}

// Confirmed records' checksums are compared; one that differs ends the match, never silently.
TEST_F(RollbackTest, ADifferentChecksumEndsTheMatch) {
    for (bool same : {true, false}) {
        Now = 0;
        Start();
        Remote guest;
        guest.Commands.assign(12, Command(StepThrust));
        for (int i = 0; i < 12; ++i) StepWith(Command(StepThrust));
        ASSERT_EQ(guest.SendTo(Session, 0, 12, Now), PacketGood);
        Now += 1000;
        AdvanceSession(Session, Now);
        uint64_t sum = 0;
        ASSERT_TRUE(ConfirmedChecksum(Session, 8, sum));
        guest.Commands.push_back(Command(StepThrust));
        ASSERT_EQ(guest.SendTo(Session, 12, 12, Now, {{8, same ? sum : sum ^ 1}}), PacketGood);
        EXPECT_EQ(Session.Counts.ChecksumsCompared, 1u);
        EXPECT_EQ(Session.End, same ? SessionRunning : SessionDesynced);
        if (!same) {
            EXPECT_STREQ(SessionEndText(Session.End), "The match was stopped: the two games no longer agree.");
            StepWith(Command(StepThrust));
            EXPECT_EQ(Session.Present, 12u);  // an ended session runs nothing more
            EXPECT_FALSE(SessionPacketDue(Session, Now + 10 * Step));
        }
    }
}

// The other machine gone: a goodbye, or silence for PeerSilenceMicros.
TEST_F(RollbackTest, TheOtherPlayerLeaves) {
    Start();
    Remote guest;
    guest.Commands.assign(1, Command(0));
    ASSERT_EQ(guest.SendTo(Session, 0, 0, Now), PacketGood);
    Now += PeerSilenceMicros - 1000;
    AdvanceSession(Session, Now);
    EXPECT_EQ(Session.End, SessionRunning);
    Now += 1000;
    AdvanceSession(Session, Now);
    EXPECT_EQ(Session.End, SessionPeerLeft);
    EXPECT_STREQ(SessionEndText(Session.End), "The other player has left.");

    // A goodbye says why: the player left, or the checksums differed there.
    for (uint8_t reason : {GoodbyeLeft, GoodbyeDisagreed}) {
        Now = 0;
        Start();
        Packet goodbye;
        goodbye.Type = PacketGoodbye;
        goodbye.Reason = reason;
        uint8_t bytes[MaxPacketBytes];
        ASSERT_EQ(ReceiveSessionPacket(Session, bytes, EncodePacket(goodbye, bytes), Now), PacketGood);
        EXPECT_EQ(Session.End, reason == GoodbyeLeft ? SessionPeerLeft : SessionDesynced);
        // The goodbye this side would send back tells the same.
        Packet answer;
        ASSERT_EQ(DecodePacket(bytes, BuildGoodbyePacket(Session, bytes), answer), PacketGood);
        EXPECT_EQ(answer.Reason, reason);
    }
}

// Garbage, replays, contradictions and impossible acknowledgements are counted and change nothing.
TEST_F(RollbackTest, BadPacketsAreCountedAndChangeNothing) {
    Start();
    Remote guest;
    for (int i = 0; i < 4; ++i) StepWith(Command(StepThrust));
    guest.Commands.assign(3, Command(StepLeft));
    ASSERT_EQ(guest.SendTo(Session, 0, 2, Now), PacketGood);

    // The same packet again (its sequence number is not new).
    guest.Sequence -= 1;
    EXPECT_EQ(guest.SendTo(Session, 0, 2, Now), FaultReplayed);
    // An acknowledgement of commands never sent.
    EXPECT_EQ(guest.SendTo(Session, 0, 50, Now), FaultBadValue);
    // A hello in the middle of the match.
    Packet hello = MakeHello();
    uint8_t bytes[MaxPacketBytes];
    EXPECT_EQ(ReceiveSessionPacket(Session, bytes, EncodePacket(hello, bytes), Now), FaultReplayed);
    // Noise.
    const uint8_t noise[] = {'Q', 'V', PacketVersion, 4, 0xFF};
    EXPECT_EQ(ReceiveSessionPacket(Session, noise, sizeof noise, Now), FaultTruncated);
    EXPECT_EQ(ReceiveSessionPacket(Session, noise, 0, Now), FaultTruncated);
    EXPECT_EQ(Session.RemoteNext, 3u);
    EXPECT_EQ(Session.RemoteAck, 2u);

    // Commands that contradict ones received: the rest of that packet is not taken.
    guest.Commands[1] = Command(StepRight);
    guest.Commands.push_back(Command(0));
    EXPECT_EQ(guest.SendTo(Session, 0, 2, Now), PacketGood);
    EXPECT_EQ(Session.RemoteNext, 3u);
    EXPECT_EQ(Session.Counts.Faults[FaultReplayed], 3u);
    EXPECT_EQ(Session.Counts.Faults[FaultBadValue], 1u);
    EXPECT_EQ(Session.Counts.Faults[FaultTruncated], 2u);
    EXPECT_EQ(Session.End, SessionRunning);
}

// The machine that runs ahead of the other (its lead over the other's present as last heard,
// against the other's lead over ours) stretches its steps until they are level.
TEST_F(RollbackTest, TheMachineAheadSlowsDown) {
    for (int behind : {0, 6}) {
        Now = 0;
        Start();
        Remote guest;
        for (int i = 0; i < 8; ++i) StepWith(Command(0));
        // The guest's present is ours (level), or 6 steps behind it, and it hears ours so.
        guest.Commands.assign(2, Command(0));
        uint32_t before = Session.Present;
        uint32_t slowedBefore = Session.Counts.SlowedSteps;
        Now = Session.NextStepDue - Step;
        for (int i = 0; i < 8; ++i) {
            uint32_t present = Session.Present - static_cast<uint32_t>(behind);
            ASSERT_EQ(guest.SendTo(Session, 0, 2, Now, {}, present, -behind), PacketGood);
            Now += Step;
            AdvanceSession(Session, Now);
        }
        if (behind > 0) {
            EXPECT_GT(Session.Counts.SlowedSteps, slowedBefore);
            EXPECT_LT(Session.Present - before, 8u);
        } else {
            EXPECT_EQ(Session.Counts.SlowedSteps, slowedBefore);
            EXPECT_EQ(Session.Present - before, 8u);
        }
    }
}

// Sounds and the round's end are reported from confirmed steps only, each once.
TEST_F(RollbackTest, EventsComeFromConfirmedStepsOnce) {
    Start();
    Remote guest;
    // Both vehicles put touching before the first step.
    Session.Records[0].Match.Vehicles[BlueSide].X = 0.5f;
    Session.Records[0].Match.Vehicles[RedSide].X = 0;
    Session.Records[0].Match.Vehicles[RedSide].Z = 0.3f;
    for (int i = 0; i < 3; ++i) StepWith(Command(0));
    EXPECT_TRUE(PresentMatch(Session).Events == 0);
    ConfirmedEvent event;
    EXPECT_FALSE(TakeConfirmedEvent(Session, event));  // predicted, not yet confirmed
    guest.Commands.assign(3, Command(0));
    ASSERT_EQ(guest.SendTo(Session, 0, 3, Now), PacketGood);
    Now += 1000;
    AdvanceSession(Session, Now);
    ASSERT_TRUE(TakeConfirmedEvent(Session, event));
    EXPECT_EQ(event.Step, 0u);
    EXPECT_EQ(event.Events, EventBounce);
    EXPECT_FALSE(TakeConfirmedEvent(Session, event));
    // A rerun of confirmed steps cannot happen; a later packet reports nothing again.
    guest.Commands.push_back(Command(0));
    ASSERT_EQ(guest.SendTo(Session, 0, 3, Now), PacketGood);
    Now += 1000;
    AdvanceSession(Session, Now);
    EXPECT_FALSE(TakeConfirmedEvent(Session, event));
}

}  // namespace
