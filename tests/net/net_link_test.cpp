// Two ends of a match over real ENet on loopback, in real time, in one process: a peer whose cable
// is pulled; a second guest; another version; a goodbye. Whole matches through the relay's delay
// and loss, an end to a process, are relay_match_test.cpp's. Every address here is 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "game_fixture.h"
#include "net_end.h"
#include "udp_relay.h"

namespace {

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
