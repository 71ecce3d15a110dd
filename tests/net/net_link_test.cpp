// Two ends of a match over real ENet on loopback, in real time: through the UDP relay with delay,
// jitter, loss and duplicates; a peer whose cable is pulled; a second guest; another version; a
// goodbye. Every address here is 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "game_fixture.h"
#include "net/transport.h"
#include "udp_relay.h"
#include "unit/net_sim.h"

namespace {

int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One machine: its link, its session once started, and what it has seen.
struct End {
    NetLink Link;
    SimSide Play;
    int Side = HostSide;
    bool Started = false;
    bool Gone = false;
    uint8_t Refused = 0;
    int64_t EndedAt = 0;    // when the session ended or the link went, microseconds

    // Takes every event waiting, then runs a frame when one is due.
    void Pump(int64_t now) {
        NetEvent event;
        while (PollNet(Link, event, 0)) {
            if (event.Kind == NetStarted) {
                StartSession(Play.Session, Side, event.Start.GridSize, event.Start.StepMicros, 0, now);
                Play.Side = Side;
                Play.NextFrame = now;
                Started = true;
            } else if (event.Kind == NetPacket && Started) {
                ReceiveSessionPacket(Play.Session, event.Data, event.Size, now);
            } else if (event.Kind == NetRefused) {
                Refused = event.Reason;
            } else if (event.Kind == NetGone) {
                Gone = true;
                if (EndedAt == 0) EndedAt = now;
            }
        }
        if (!Started || Play.Session.End != SessionRunning || now < Play.NextFrame) return;
        Play.NextFrame += Play.FrameMicros;
        RollbackSession& session = Play.Session;
        ScriptedInput(Play);
        AdvanceSession(session, now);
        if (session.End != SessionRunning) {
            EndedAt = now;
            return;
        }
        while (Play.Commands.size() < session.LocalNext) {
            Play.Commands.push_back(session.LocalCommands[Play.Commands.size() % CommandRing]);
        }
        uint64_t sum = 0;
        while (Play.Sums.size() <= ConfirmedSteps(session) &&
               ConfirmedChecksum(session, static_cast<uint32_t>(Play.Sums.size()), sum)) {
            Play.Sums.push_back(sum);
        }
        if (SessionPacketDue(session, now)) {
            uint8_t bytes[MaxPacketBytes];
            SendNet(Link, bytes, BuildCommandsPacket(session, bytes, now), false);
        }
    }

    bool Ended() const { return Gone || (Started && Play.Session.End != SessionRunning); }
};

class NetLinkTest : public GameTest {
protected:
    End Host, Guest;
    UdpRelay Relay;

    void SetUp() override {
        GameTest::SetUp();
        Host.Side = HostSide;
        Guest.Side = GuestSide;
        Guest.Play.FrameMicros = 13889;
        std::string reason;
        ASSERT_TRUE(HostMatch(Host.Link, "127.0.0.1", 0, 100, 19000, reason)) << reason;
        ASSERT_GT(NetLocalPort(Host.Link), 0);
    }

    void TearDown() override {
        Relay.Stop();
        CloseNet(Host.Link, false);
        CloseNet(Guest.Link, false);
        HelloToSend = MakeHello;
        GameTest::TearDown();
    }

    void Join(End& end, int port) {
        NetAddress address;
        std::string reason;
        ASSERT_TRUE(ParseNetAddress("127.0.0.1:" + std::to_string(port), address, reason)) << reason;
        ASSERT_TRUE(JoinMatch(end.Link, address, reason)) << reason;
    }

    // Pumps both ends (and any more) until done says so or seconds have passed; false on time out.
    template <typename Done>
    bool PumpUntil(double seconds, Done done, std::vector<End*> ends = {}) {
        ends.push_back(&Host);
        ends.push_back(&Guest);
        int64_t deadline = NowMicros() + static_cast<int64_t>(seconds * 1e6);
        while (NowMicros() < deadline) {
            for (End* end : ends) end->Pump(NowMicros());
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

// A match through 50 ms each way, jitter, 5 % loss and duplicates: every confirmed record on both
// machines is one machine's straight run of the same commands.
TEST_F(NetLinkTest, TwoMachinesAgreeThroughADelayingLosingRelay) {
    RelayConditions conditions;
    conditions.DelayMs = 50;
    conditions.JitterMs = 10;
    conditions.LossPercent = 5;
    conditions.DuplicatePercent = 2;
    ASSERT_TRUE(Relay.Start(NetLocalPort(Host.Link), conditions));
    Join(Guest, Relay.Port());
    ASSERT_TRUE(PumpUntil(30, [&] { return Host.Started && Guest.Started; }));
    int64_t started = NowMicros();
    // About six seconds of play: the countdown and the first steps of the race.
    const size_t steps = 330;
    ASSERT_TRUE(PumpUntil(60, [&] {
        return Host.Ended() || Guest.Ended() || (Host.Play.Sums.size() > steps && Guest.Play.Sums.size() > steps);
    }));
    double seconds = static_cast<double>(NowMicros() - started) / 1e6;
    ASSERT_FALSE(Host.Ended());
    ASSERT_FALSE(Guest.Ended());

    MatchRecord reference = StartMatch(100, 19000);
    for (size_t step = 0; step <= steps; ++step) {
        ASSERT_EQ(Host.Play.Sums[step], MatchChecksum(reference)) << "step " << step;
        ASSERT_EQ(Guest.Play.Sums[step], MatchChecksum(reference)) << "step " << step;
        StepCommand commands[2] = {Host.Play.Commands[step], Guest.Play.Commands[step]};
        RunMatchStep(reference, commands);
    }
    const SessionCounts& host = Host.Play.Session.Counts;
    const SessionCounts& guest = Guest.Play.Session.Counts;
    EXPECT_GT(host.Rollbacks + guest.Rollbacks, 0u);
    EXPECT_GT(host.ChecksumsCompared, 20u);
    EXPECT_GT(guest.ChecksumsCompared, 20u);
    // What goes over the wire, ENet's headers and acknowledgements included, each way.
    double toHost = static_cast<double>(Relay.BytesToHost()) / seconds;
    double toGuest = static_cast<double>(Relay.BytesToGuest()) / seconds;
    std::printf("relay 50 ms, 5 %% loss: %.0f bytes/s to the host, %.0f to the guest; rollbacks %u/%u, "
                "steps run again %u/%u, at most %u/%u at once\n",
                toHost, toGuest, host.Rollbacks, guest.Rollbacks, host.RerunSteps, guest.RerunSteps,
                host.MostRerunSteps, guest.MostRerunSteps);
    EXPECT_LT(toHost, 10000);
    EXPECT_LT(toGuest, 10000);
}

// The cable pulled mid-match: both sides end with "The other player has left." within 5 s.
TEST_F(NetLinkTest, APeerGoneIsNoticedWithinFiveSeconds) {
    ASSERT_TRUE(Relay.Start(NetLocalPort(Host.Link), RelayConditions()));
    Join(Guest, Relay.Port());
    ASSERT_TRUE(PumpUntil(30, [&] { return Host.Play.Sums.size() > 20 && Guest.Play.Sums.size() > 20; }));
    Relay.Cut();
    int64_t cut = NowMicros();
    ASSERT_TRUE(PumpUntil(20, [&] { return Host.Ended() && Guest.Ended(); }));
    for (const End* end : {&Host, &Guest}) {
        double seconds = static_cast<double>(end->EndedAt - cut) / 1e6;
        EXPECT_LT(seconds, 5.0) << (end == &Host ? "host" : "guest");
        // The session's silence watch or the link's: either way the player left.
        if (!end->Gone) {
            EXPECT_EQ(end->Play.Session.End, SessionPeerLeft);
        }
    }
    EXPECT_STREQ(SessionEndText(SessionPeerLeft), "The other player has left.");
}

TEST_F(NetLinkTest, AGoodbyeEndsTheMatchOnTheOtherSide) {
    Join(Guest, NetLocalPort(Host.Link));
    ASSERT_TRUE(PumpUntil(30, [&] { return Host.Play.Sums.size() > 5 && Guest.Play.Sums.size() > 5; }));
    CloseNet(Guest.Link, true);
    ASSERT_TRUE(PumpUntil(20, [&] { return Host.Ended(); }));
    EXPECT_TRUE(Host.Gone || Host.Play.Session.End == SessionPeerLeft);
}

// A second guest while a match is on is told so; the match goes on.
TEST_F(NetLinkTest, ASecondGuestIsRefused) {
    Join(Guest, NetLocalPort(Host.Link));
    ASSERT_TRUE(PumpUntil(30, [&] { return Host.Started && Guest.Started; }));
    End second;
    second.Side = GuestSide;
    Join(second, NetLocalPort(Host.Link));
    ASSERT_TRUE(PumpUntil(30, [&] { return second.Refused != 0; }, {&second}));
    EXPECT_EQ(second.Refused, RefuseBusy);
    EXPECT_FALSE(second.Started);
    uint32_t before = Host.Play.Session.Present;
    ASSERT_TRUE(PumpUntil(30, [&] { return Host.Play.Session.Present > before + 20; }, {&second}));
    EXPECT_FALSE(Host.Ended());
    EXPECT_FALSE(Guest.Ended());
    CloseNet(second.Link, false);
}

Packet HelloOfAnotherVersion() {
    Packet hello = MakeHello();
    hello.Rules = RulesVersion + 1;
    return hello;
}

// Another version of the rules is refused, with the reason on both sides.
TEST_F(NetLinkTest, AnotherVersionIsRefusedOnBothSides) {
    HelloToSend = HelloOfAnotherVersion;
    Join(Guest, NetLocalPort(Host.Link));
    ASSERT_TRUE(PumpUntil(30, [&] { return Host.Refused != 0 && Guest.Refused != 0; }));
    EXPECT_EQ(Host.Refused, RefuseRulesDiffer);
    EXPECT_EQ(Guest.Refused, RefuseRulesDiffer);
    EXPECT_FALSE(Host.Started);
    EXPECT_STREQ(RefuseText(RefuseRulesDiffer), "The other player's game is a different version.");
    // The host waits on for a guest of its own version.
    HelloToSend = MakeHello;
    End next;
    next.Side = GuestSide;
    Join(next, NetLocalPort(Host.Link));
    ASSERT_TRUE(PumpUntil(30, [&] { return Host.Started && next.Started; }, {&next}));
    CloseNet(next.Link, false);
}

// ENet 1.3 speaks IPv4 only: an IPv6 address is read and then refused with a reason, never sent to.
TEST_F(NetLinkTest, AnIPv6AddressIsRefusedWithAReason) {
    NetAddress address;
    std::string reason;
    ASSERT_TRUE(ParseNetAddress("[::1]:" + std::to_string(NetLocalPort(Host.Link)), address, reason));
    EXPECT_FALSE(JoinMatch(Guest.Link, address, reason));
    EXPECT_NE(reason.find("IPv4"), std::string::npos);
}

}  // namespace
