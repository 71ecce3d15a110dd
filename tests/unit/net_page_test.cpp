// The network page's logic (addresses typed, remembered and validated, the [Network] settings),
// the command line, and a network match run through a scripted link: the one-player game comes back
// untouched after it, Escape says goodbye, a silent peer brings the message and the main menu.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/network_match.h"
#include "game_fixture.h"
#include "net/rollback.h"
#include "opponent/opponent.h"
#include "render/hud.h"
#include "shell/net_play.h"

namespace fs = std::filesystem;

namespace {

TEST(NetPage, RememberedAddressesAreTheLastFiveNewestFirstWithoutRepeats) {
    std::vector<std::string> recent;
    for (const char* address : {"a", "b", "c", "d", "e", "f"}) RememberAddress(recent, address);
    EXPECT_EQ(recent, (std::vector<std::string>{"f", "e", "d", "c", "b"}));
    RememberAddress(recent, "C");  // the same address, case-blind, moves up and is not doubled
    EXPECT_EQ(recent, (std::vector<std::string>{"C", "f", "e", "d", "b"}));
    RememberAddress(recent, "C");
    EXPECT_EQ(recent.size(), 5u);
}

TEST(NetPage, TypedAddressesArePrintableAndBounded) {
    struct Case {
        std::string Text;
        bool Valid;
    } cases[] = {
        {"127.0.0.1", true},
        {"127.0.0.1:28734", true},
        {"[::1]:28734", true},
        {"host-name.example", true},
        {"", false},
        {"a b", false},
        {"127.0.0.1\n[Game]", false},
        {"caf\xC3\xA9", false},
        {std::string("a\0b", 3), false},
        {std::string(MaxTypedAddress, 'a'), true},
        {std::string(MaxTypedAddress + 1, 'a'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(TypedAddressValid(c.Text), c.Valid) << c.Text;
}

TEST(NetPage, CommandLineTakesHostAndJoinAndRefusesTheRest) {
    struct Case {
        std::vector<std::string> Args;
        bool Good;
        int Mode, Port;
        std::string Address;
    } cases[] = {
        {{}, true, NetCommandNone, 0, ""},
        {{"--host"}, true, NetCommandHost, 0, ""},
        {{"--host", "30000"}, true, NetCommandHost, 30000, ""},
        {{"--host", "65535"}, true, NetCommandHost, 65535, ""},
        {{"--join", "127.0.0.1"}, true, NetCommandJoin, 0, "127.0.0.1"},
        {{"--join", "127.0.0.1:4000"}, true, NetCommandJoin, 0, "127.0.0.1:4000"},
        {{"--join", "[::1]:4000"}, true, NetCommandJoin, 0, "[::1]:4000"},
        {{"--host", "0"}, false, 0, 0, ""},
        {{"--host", "65536"}, false, 0, 0, ""},
        {{"--host", "+80"}, false, 0, 0, ""},
        {{"--host", "0x50"}, false, 0, 0, ""},  // decimal ports only: not port 80
        {{"--host", "080"}, false, 0, 0, ""},
        {{"--host", "8e1"}, false, 0, 0, ""},
        {{"--host", "port"}, false, 0, 0, ""},
        {{"--join"}, false, 0, 0, ""},
        {{"--join", "127.0.0.1:0"}, false, 0, 0, ""},
        {{"--join", "127.0.0.1:99999"}, false, 0, 0, ""},
        {{"--join", "a b"}, false, 0, 0, ""},
        {{"--join", std::string(MaxTypedAddress + 1, 'a')}, false, 0, 0, ""},
        {{"--host", "--join", "127.0.0.1"}, false, 0, 0, ""},
        {{"--fullscreen"}, false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& arg : c.Args) joined += arg + " ";
        NetCommandLine command;
        std::string error;
        EXPECT_EQ(ParseNetCommandLine(c.Args, command, error), c.Good) << joined;
        if (!c.Good) {
            EXPECT_FALSE(error.empty()) << joined;
            continue;
        }
        EXPECT_EQ(command.Mode, c.Mode) << joined;
        EXPECT_EQ(command.Port, c.Port) << joined;
        EXPECT_EQ(command.Address, c.Address) << joined;
    }
}

// ---- Settings and the page on the null platform

class NetPageGame : public GameTest {
protected:
    fs::path Dir;

    void SetUp() override {
        GameTest::SetUp();
        Dir = fs::path(::testing::TempDir()) / ("net_page_" + std::to_string(::getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        SettingsPath = (Dir / "quorvane.INI").string();
        Link = Scripted();
        NetService = NetLinkService();
        NetService.Host = [](NetLink& link, const std::string&, int port, float grid, uint32_t step, std::string&) {
            Link.HostedPort = port;
            Link.HostedGrid = grid;
            Link.HostedStep = step;
            link.IsHost = true;
            return true;
        };
        NetService.Join = [](NetLink& link, const NetAddress& address, std::string&) {
            Link.Joined = address;
            Link.JoinCalls += 1;
            link.IsHost = false;
            return true;
        };
        NetService.Poll = [](NetLink&, NetEvent& event, int) {
            if (Link.Events.empty()) return false;
            event = Link.Events.front();
            Link.Events.pop_front();
            return true;
        };
        NetService.Send = [](NetLink&, const uint8_t* data, size_t size, bool) {
            Link.Sent += 1;
            Link.Outbox.push_back(std::vector<uint8_t>(data, data + size));
        };
        NetService.Close = [](NetLink&, bool goodbye, uint8_t reason) {
            Link.Closes += 1;
            Link.Goodbye = goodbye;
            Link.GoodbyeReason = reason;
        };
    }
    // A fresh game for another pass of a test, its settings still in the test's own folder.
    void Restart() {
        ResetEverything();
        SettingsPath = (Dir / "quorvane.INI").string();
        Link = Scripted();
    }
    void TearDown() override {
        NetService = NetLinkService();
        fs::remove_all(Dir);
    }

    // Characters as the platform gives them, one WM_CHAR each; U'\b' stands for the Backspace key.
    void Type(const std::u32string& typed) {
        for (char32_t c : typed) {
            if (c == U'\b') Press(8);
            else Send(WM_CHAR, static_cast<uint32_t>(c));
        }
    }

    // The page's line that starts with prefix, or "(none)".
    static std::string LineStarting(const std::string& prefix) {
        for (const NetPageLine& line : NetworkPageLines())
            if (line.Text.rfind(prefix, 0) == 0) return line.Text;
        return "(none)";
    }

    // The page open on its rows, as the main menu's "Network" opens it.
    void OpenPage() {
        ToMainMenu();
        OpenNetworkPage();
        Game.GameState = NetworkPage;
        Frame();
    }

    void WriteFile(const std::string& text) {
        std::ofstream out(SettingsPath, std::ios::binary);
        out << text;
    }

    void ToMainMenu() {
        StartGame();
        FramesWhile(TitleFade);
        ASSERT_EQ(Game.GameState, MainMenu);
    }

    static NetEvent Started(float grid, uint32_t stepMicros) {
        NetEvent event;
        event.Kind = NetStarted;
        event.Start = MakeStart(grid, stepMicros);
        return event;
    }

    // What the scripted link did and has to give.
    struct Scripted {
        int HostedPort = 0;
        float HostedGrid = 0;
        uint32_t HostedStep = 0;
        NetAddress Joined;
        int JoinCalls = 0;
        std::deque<NetEvent> Events;
        int Sent = 0;
        std::vector<std::vector<uint8_t>> Outbox;
        int Closes = 0;
        bool Goodbye = false;
        uint8_t GoodbyeReason = 0;
    };
    static Scripted Link;
};
NetPageGame::Scripted NetPageGame::Link;

TEST_F(NetPageGame, SettingsRoundTripThroughTheOneWriterAndBadValuesFallBack) {
    WriteFile("[Display]\r\nX=800\r\n");
    ReadSettings();
    EXPECT_EQ(NetSettings.Port, DefaultNetPort);
    EXPECT_EQ(NetSettings.Delay, 0);
    EXPECT_TRUE(NetSettings.Recent.empty());

    NetSettings.Port = 31000;
    NetSettings.Delay = 2;
    NetSettings.Recent = {"10.0.0.2:4000", "127.0.0.1"};
    ASSERT_TRUE(WriteNetworkSettings());
    NetSettings = NetworkSettings();
    ReadSettings();
    EXPECT_EQ(NetSettings.Port, 31000);
    EXPECT_EQ(NetSettings.Delay, 2);
    EXPECT_EQ(NetSettings.Recent, (std::vector<std::string>{"10.0.0.2:4000", "127.0.0.1"}));
    EXPECT_EQ(Settings.ScreenWidth, 800);  // the file's other keys are kept

    WriteFile("[Network]\nPORT=70000\nDELAY=4\nADDRESS1=a b\nADDRESS2=ok.example\nADDRESS3=ok.example\nADDRESS4=" +
              std::string(MaxTypedAddress + 1, 'x') + "\n");
    ReadSettings();
    EXPECT_EQ(NetSettings.Port, DefaultNetPort);
    EXPECT_EQ(NetSettings.Delay, 0);
    EXPECT_EQ(NetSettings.Recent, (std::vector<std::string>{"ok.example"}));
}

TEST_F(NetPageGame, JoinTypesAnAddressRemembersItAndPicksRememberedOnesWithUpAndDown) {
    WriteFile("[Network]\nADDRESS1=10.0.0.9\nADDRESS2=10.0.0.8:5000\n");
    ReadSettings();
    ToMainMenu();
    for (int i = 0; i < NetworkRow; ++i) {
        Press(VK_DOWN);
        Frame();
    }
    ASSERT_EQ(Game.MenuItem, NetworkRow);
    ASSERT_STREQ(MainMenuTexts[Game.MenuItem], "Network");
    Press(VK_RETURN);
    Frame();
    FramesWhile(MenuFadeOut);
    ASSERT_EQ(Game.GameState, NetworkPage);

    EXPECT_FALSE(NullPlatform.TextInput);  // no text comes on the page's rows
    Type(U"99");
    Press(VK_DOWN);
    Frame();
    Press(VK_RETURN);  // "Join a game": the newest remembered address is in the field
    Frame();
    EXPECT_TRUE(NullPlatform.TextInput);
    EXPECT_EQ(LineStarting("Address: "), "Address: 10.0.0.9_");  // nothing typed before counts
    Press(VK_DOWN);    // the one before it
    Frame();
    EXPECT_EQ(LineStarting("Address: "), "Address: 10.0.0.8:5000_");

    Type(std::u32string(14, U'\b') + U"127.0.0.1:4100");  // Backspace empties it
    Frame();
    EXPECT_EQ(LineStarting("Address: "), "Address: 127.0.0.1:4100_");
    Press(VK_RETURN);
    Frame();
    EXPECT_FALSE(NullPlatform.TextInput);  // joining: no field
    ASSERT_EQ(Link.JoinCalls, 1);
    EXPECT_EQ(Link.Joined.Host, "127.0.0.1");
    EXPECT_EQ(Link.Joined.Port, 4100);
    // Not remembered until it has led to a match: an address that never answers is not offered again.
    EXPECT_EQ(NetSettings.Recent, (std::vector<std::string>{"10.0.0.9", "10.0.0.8:5000"}));
    Link.Events.push_back(Started(100, 31250));
    Frame();
    ASSERT_TRUE(NetworkPlayActive());
    EXPECT_EQ(NetSettings.Recent, (std::vector<std::string>{"127.0.0.1:4100", "10.0.0.9", "10.0.0.8:5000"}));
    std::string value;
    ASSERT_TRUE(ReadProfileString(SettingsPath, "Network", "ADDRESS1", value));
    EXPECT_EQ(value, "127.0.0.1:4100");

    Press(VK_ESCAPE);  // leaves the match
    Frame();
    EXPECT_EQ(Link.Closes, 1);
    EXPECT_TRUE(Link.Goodbye);
}

TEST_F(NetPageGame, PortAndDelayAreSetOnThePageAndHostWaitsOnThatPort) {
    OpenPage();
    Press(VK_DOWN);
    Frame();
    Press(VK_DOWN);
    Frame();
    Press(VK_RETURN);  // "Port=": typed, digits only, five at most
    Frame();
    EXPECT_TRUE(NullPlatform.TextInput);
    EXPECT_EQ(LineStarting("Port="), "Port=_");
    Type(U"3a1:9\b99 9");
    Frame();
    EXPECT_EQ(LineStarting("Port="), "Port=31999_");
    Type(U"7");
    Press('8');  // a key without its character types nothing
    Frame();
    EXPECT_EQ(LineStarting("Port="), "Port=31999_");
    Press(VK_RETURN);
    Frame();
    EXPECT_FALSE(NullPlatform.TextInput);
    EXPECT_EQ(NetSettings.Port, 31999);
    Press(VK_DOWN);  // "Input delay=": Right four times stops at the largest
    Frame();
    for (int i = 0; i < 4; ++i) {
        Press(VK_RIGHT);
        Frame();
    }
    EXPECT_EQ(NetSettings.Delay, MaxInputDelay);
    for (int i = 0; i < 3; ++i) {
        Press(VK_UP);
        Frame();
    }
    Press(VK_RETURN);  // "Host a game"
    Frame();
    EXPECT_EQ(Link.HostedPort, 31999);
    std::string value;
    ASSERT_TRUE(ReadProfileString(SettingsPath, "Network", "PORT", value));
    EXPECT_EQ(value, "31999");
    ASSERT_TRUE(ReadProfileString(SettingsPath, "Network", "DELAY", value));
    EXPECT_EQ(value, "3");
}

// The address field takes the characters as the keyboard's layout typed them (':' and the
// brackets of an IPv6 address included), in order with Backspace, up to its limit; what an
// address cannot hold is ignored, and a key's own key down types nothing beside its character.
TEST_F(NetPageGame, TheAddressFieldTakesTypedCharactersAndIgnoresWhatAnAddressCannotHold) {
    OpenPage();
    Press(VK_DOWN);
    Frame();
    Press(VK_RETURN);  // "Join a game", nothing remembered: an empty field
    Frame();
    ASSERT_EQ(LineStarting("Address: "), "Address: _");
    ASSERT_TRUE(NullPlatform.TextInput);
    const std::string longest(MaxTypedAddress, 'a');
    struct Case {
        const char* Name;
        std::u32string Typed;
        std::string Field;
    } cases[] = {
        {"an IPv6 address and port", U"[::1]:28734", "[::1]:28734"},
        {"a colon and a semicolon as typed", U"h:1;2", "h:1;2"},
        {"capitals kept", U"Host-2.Example", "Host-2.Example"},
        {"spaces, controls, DEL and beyond ASCII ignored", U"10. \t0\r.0\x7f\u00e9.1\u263a\U0001F600", "10.0.0.1"},
        {"Backspace in order, on an empty field too", U"ab\bc\b\b\bd", "d"},
        {"the limit", std::u32string(MaxTypedAddress + 6, U'a'), longest},
        {"room again after a Backspace", std::u32string(MaxTypedAddress, U'a') + U"\bbc", longest.substr(1) + "b"},
    };
    for (const Case& c : cases) {
        Type(std::u32string(MaxTypedAddress + 1, U'\b'));
        Type(c.Typed);
        Frame();
        EXPECT_EQ(LineStarting("Address: "), "Address: " + c.Field + "_") << c.Name;
    }

    Type(std::u32string(MaxTypedAddress + 1, U'\b'));
    for (int key : {int{'A'}, int{'1'}, 190, 186, 219, 97, 110}) Press(key);  // keys alone type nothing
    KeyDown('1');
    Send(WM_CHAR, '1');  // the key down and its character: one character
    KeyUp('1');
    Frame();
    EXPECT_EQ(LineStarting("Address: "), "Address: 1_");

    Press(VK_ESCAPE);  // back to the rows: text input ends, and what is typed now goes nowhere
    Frame();
    EXPECT_FALSE(NullPlatform.TextInput);
    EXPECT_EQ(LineStarting("Address: "), "(none)");
    Type(U"2");
    Press(VK_RETURN);
    Frame();
    EXPECT_TRUE(NullPlatform.TextInput);
    EXPECT_EQ(LineStarting("Address: "), "Address: _");
    Press(VK_ESCAPE);
    Frame();
    Press(VK_ESCAPE);  // the main menu
    Frame();
    EXPECT_EQ(Game.GameState, MainMenu);
    EXPECT_FALSE(NullPlatform.TextInput);
}

// A network match leaves the game of one or two players as it found it: the match of the mode last
// played, the other mode's match waiting beside it, and the computer's driving of each. What
// belongs to the program and changed meanwhile stays changed: the window's mode after Alt+Enter.
class NetPageRestore : public NetPageGame, public ::testing::WithParamInterface<bool> {};

TEST_P(NetPageRestore, OneAndTwoPlayerMatchesComeBackUntouchedAfterANetworkMatch) {
    const bool twoPlayers = GetParam();
    {
        ToMainMenu();
        // The mode not played last waits in OtherMatch with a round of its own.
        SwitchMatch(!twoPlayers);
        Game.Match.Started = true;
        Game.Match.Vehicles[BlueSide].X = -11.5f;
        Game.Match.Points[BlueSide] = 1;
        Game.Match.RoundNumber = 1;
        Game.Match.IntroClock = 450;
        Game.Match.Opponent.Mode = Stopping;
        Game.Match.Opponent.Target.X = 4.5f;
        SwitchMatch(twoPlayers);
        Game.Match.Started = true;
        Game.Match.Vehicles[BlueSide].X = 7.5f;
        Game.Match.Vehicles[RedSide].Z = -3.25f;
        Game.Match.Points[BlueSide] = 2;
        Game.Match.Points[RedSide] = 1;
        Game.Match.RoundNumber = 3;
        Game.Match.MatchesWon[BlueSide] = 4;
        Game.Match.IntroClock = 301;
        Game.Match.LastRound.RoundNumber = 3;
        Game.Match.Opponent.Restart = true;
        Game.Match.Opponent.Target.Z = -2.5f;
        Settings.GridSize = 100;
        const GameRecord before = Game;

        NetCommandLine command;
        command.Mode = NetCommandHost;
        RequestNetworkStart(command);
        Link.Events.push_back(Started(80, 31250));
        Frame();
        ASSERT_TRUE(NetworkPlayActive());
        EXPECT_EQ(Link.HostedPort, DefaultNetPort);
        EXPECT_EQ(Settings.GridSize, 80);
        EXPECT_TRUE(MatchNames.Network);
        // The network match is seen whole, never split for two players.
        EXPECT_FALSE(SecondPlayerHere());
        for (int i = 0; i < 200; ++i) Frame();
        // The match has its own start: the countdown from 0, no points.
        EXPECT_EQ(Game.Match.Points[BlueSide], 0);
        EXPECT_GT(Game.Match.IntroClock, 0);
        EXPECT_LT(Game.Match.IntroClock, 301);
        EXPECT_GT(Link.Sent, 0);
        // Alt+Enter in the match: a window now.
        ASSERT_TRUE(Game.OpenedMode.FullScreen);
        Send(WM_SYSKEYDOWN, VK_RETURN);
        EXPECT_FALSE(Settings.FullScreen);
        EXPECT_FALSE(Game.OpenedMode.FullScreen);

        Press(VK_ESCAPE);
        Frame();
        EXPECT_FALSE(NetworkPlayActive());
        EXPECT_EQ(Link.Closes, 1);
        EXPECT_TRUE(Link.Goodbye);
        EXPECT_EQ(Link.GoodbyeReason, GoodbyeLeft);
        EXPECT_EQ(Game.GameState, MainMenu);
        EXPECT_EQ(Settings.GridSize, 100);
        EXPECT_FALSE(MatchNames.Network);
        EXPECT_EQ(SecondPlayerHere(), twoPlayers);
        EXPECT_EQ(Game.Match.Vehicles[BlueSide].X, before.Match.Vehicles[BlueSide].X);
        EXPECT_EQ(Game.Match.Vehicles[RedSide].Z, before.Match.Vehicles[RedSide].Z);
        EXPECT_EQ(Game.Match.Points[BlueSide], 2);
        EXPECT_EQ(Game.Match.Points[RedSide], 1);
        EXPECT_EQ(Game.Match.RoundNumber, 3);
        EXPECT_EQ(Game.Match.MatchesWon[BlueSide], 4);
        EXPECT_EQ(Game.Match.IntroClock, 301);
        EXPECT_EQ(Game.Match.LastRound.RoundNumber, 3);
        EXPECT_TRUE(Game.Match.Started);
        EXPECT_FALSE(Game.OpenedMode.FullScreen) << "the window as Alt+Enter left it";
        // Both matches whole, the computer's memory of each included.
        EXPECT_EQ(MatchChecksum(Game.Match), MatchChecksum(before.Match));
        EXPECT_EQ(MatchChecksum(Game.OtherMatch), MatchChecksum(before.OtherMatch));

        // The other mode's match is still there to be switched to.
        SwitchMatch(!twoPlayers);
        EXPECT_TRUE(Game.Match.Started);
        EXPECT_EQ(Game.Match.Vehicles[BlueSide].X, -11.5f);
        EXPECT_EQ(Game.Match.Points[BlueSide], 1);
        EXPECT_EQ(Game.Match.RoundNumber, 1);
        EXPECT_EQ(Game.Match.IntroClock, 450);
        EXPECT_EQ(Game.Match.Opponent.Mode, Stopping);
        EXPECT_EQ(Game.Match.Opponent.Target.X, 4.5f);
    }
}
INSTANTIATE_TEST_SUITE_P(LastPlayed, NetPageRestore, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "TwoPlayers" : "OnePlayer";
                         });

// The network countdown keeps one-player play's time whatever the step interval: 301 ticks of the
// 64-a-second clock (4.70 s) until the mouse steers, its four beeps each once, though a step of three
// or four ticks passes over some of their values; and the fade after a round lasts one-player's 100
// ticks. The other machine is a rollback session of the test's own that thrusts once the countdown
// is over.
TEST_F(NetPageGame, TheCountdownAndTheRoundsFadeTakeOnePlayersTimeAtEveryStepInterval) {
    const double countdownSeconds = 301.0 / ClockTicksPerSecond, fadeSeconds = 100.0 / ClockTicksPerSecond;
    // The step intervals of TIME 0.01, 0.019 (the default), 0.04 and 0.05: 1, 2, 3 and 4 ticks.
    for (const int64_t stepMicros : {15625, 31250, 46875, 62500}) {
        SCOPED_TRACE(testing::Message() << "step " << stepMicros << " us");
        const double stepSeconds = static_cast<double>(stepMicros) / 1e6;
        Restart();
        ToMainMenu();
        NetCommandLine command;
        command.Mode = NetCommandHost;
        RequestNetworkStart(command);
        Link.Events.push_back(Started(100, static_cast<uint32_t>(stepMicros)));
        Frame();
        ASSERT_TRUE(NetworkPlayActive());
        const int64_t start = InputMicroseconds();
        RollbackSession peer;
        StartSession(peer, GuestSide, 100, stepMicros, 0, start);
        NullPlatform.SoundLog.clear();

        // 8 ms frames, so that every step is drawn.
        int64_t steers = -1, roundOver = -1, roundScreen = -1;
        for (int frames = 0; Game.GameState != RoundScreen && frames < 20000; ++frames) {
            const int64_t now = InputMicroseconds();
            for (const std::vector<uint8_t>& packet : Link.Outbox) ReceiveSessionPacket(peer, packet.data(), packet.size(), now);
            Link.Outbox.clear();
            // Thrust once the countdown is over, into the barrier.
            GiveLocalInput(peer, 0, PresentMatch(peer).Phase == MatchRacing ? StepThrust : 0, false);
            AdvanceSession(peer, now);
            if (SessionPacketDue(peer, now)) {
                NetEvent event;
                event.Kind = NetPacket;
                event.Size = BuildCommandsPacket(peer, event.Data, now);
                Link.Events.push_back(event);
            }
            Frame(8);
            if (steers < 0 && Game.Match.IntroClock > 300) steers = InputMicroseconds();
            if (roundOver < 0 && Game.GameState == LeavingPlay) roundOver = InputMicroseconds();
            if (roundScreen < 0 && Game.GameState == RoundScreen) roundScreen = InputMicroseconds();
        }
        ASSERT_GE(steers, 0);
        ASSERT_GE(roundOver, 0);
        ASSERT_GE(roundScreen, 0);
        // Within a step and a frame of one-player's time.
        const double slack = stepSeconds + 0.008;
        EXPECT_NEAR(static_cast<double>(steers - start) / 1e6, countdownSeconds, slack);
        EXPECT_NEAR(static_cast<double>(roundScreen - roundOver) / 1e6, fadeSeconds, slack);
        int beeps = 0;
        for (const std::string& sound : NullPlatform.SoundLog) beeps += sound == "PlayPositionalEffect beep.wav";
        EXPECT_EQ(beeps, 4);
        Press(VK_ESCAPE);
        Frame();
    }
}

// The other machine, played by a rollback session of the test's own over a perfect link, thrusts
// straight ahead: the two start facing each other, so it rams this side's vehicle out of the arena.
// The other player wins the round either way, and each side tells it from its own seat.
TEST_F(NetPageGame, EachSideSeesItsOwnWinAndTheRoundScreenWaitsForBoth) {
    for (int localSide : {HostSide, GuestSide}) {
        SCOPED_TRACE(localSide == HostSide ? "host" : "guest");
        Restart();
        ToMainMenu();
        NetCommandLine command;
        command.Mode = localSide == HostSide ? NetCommandHost : NetCommandJoin;
        command.Address = "127.0.0.1";
        RequestNetworkStart(command);
        Link.Events.push_back(Started(100, 31250));
        Frame();
        if (localSide == GuestSide) Frame();
        ASSERT_TRUE(NetworkPlayActive());
        RollbackSession peer;
        StartSession(peer, 1 - localSide, 100, 31250, 0, InputMicroseconds());

        bool peerPresses = false;
        auto exchange = [&]() {
            const int64_t now = InputMicroseconds();
            for (const std::vector<uint8_t>& packet : Link.Outbox) ReceiveSessionPacket(peer, packet.data(), packet.size(), now);
            Link.Outbox.clear();
            GiveLocalInput(peer, 0, peerPresses ? 0 : StepThrust, peerPresses);
            AdvanceSession(peer, now);
            if (SessionPacketDue(peer, now)) {
                NetEvent event;
                event.Kind = NetPacket;
                event.Size = BuildCommandsPacket(peer, event.Data, now);
                Link.Events.push_back(event);
            }
        };
        // Enter held through the round's end: a key held into the round screen is no press there.
        KeyDown(VK_RETURN);
        int frames = 0;
        while (Game.GameState != RoundScreen && frames < 20000) {
            exchange();
            Frame(16);
            ++frames;
        }
        ASSERT_EQ(Game.GameState, RoundScreen);
        EXPECT_EQ(RoundResultLines(Game.Match.LastRound).Round, "The other player wins the round");
        EXPECT_EQ(Game.Match.Points[BlueSide], 0);  // this player's, seen from their own seat
        EXPECT_EQ(Game.Match.Points[RedSide], 1);
        EXPECT_EQ(HudScoreTexts(Game).Points, "You 0  The other player 1");

        // A press before the screen has shown for its second is none: it was meant for the round.
        Press(VK_SPACE);
        for (int i = 0; i < 5; ++i) {
            exchange();
            Frame(16);
        }
        EXPECT_FALSE(MatchNames.Waiting);
        for (int i = 0; i < 200 && !RoundScreenTakesPress(); ++i) {
            exchange();
            Frame(16);
        }
        for (int i = 0; i < 40; ++i) {
            exchange();
            Frame(16);
        }
        EXPECT_FALSE(MatchNames.Waiting) << "the Enter held into the round screen counted as a press";
        KeyUp(VK_RETURN);
        if (localSide == HostSide) {
            // This player presses: the screen waits for the other one, then the next round starts.
            Press(VK_SPACE);
            for (int i = 0; i < 20 && !MatchNames.Waiting; ++i) {
                exchange();
                Frame(16);
            }
            EXPECT_TRUE(MatchNames.Waiting);
            EXPECT_FALSE(MatchNames.OtherReady);
            EXPECT_EQ(Game.GameState, RoundScreen);
            peerPresses = true;
        } else {
            // The other player presses first: this one is told, and its own press starts the round.
            peerPresses = true;
            for (int i = 0; i < 40 && !MatchNames.OtherReady; ++i) {
                exchange();
                Frame(16);
            }
            EXPECT_TRUE(MatchNames.OtherReady);
            EXPECT_FALSE(MatchNames.Waiting);
            EXPECT_EQ(Game.GameState, RoundScreen);
            Press(VK_SPACE);
        }
        for (int i = 0; i < 200 && Game.GameState == RoundScreen; ++i) {
            exchange();
            Frame(16);
        }
        EXPECT_EQ(Game.GameState, Playing);
        EXPECT_FALSE(MatchNames.Waiting || MatchNames.OtherReady);
        EXPECT_EQ(Game.Match.RoundNumber, 1);
        Press(VK_ESCAPE);
        Frame();
        EXPECT_FALSE(NetworkPlayActive());
    }
}

// The lines each machine says when a round ends, from the same result: the host's "You win" is the
// guest's "The other player wins", a draw is a draw on both, and a match decided says so once.
TEST(NetPage, RoundEndLinesTellEachSideItsOwnResult) {
    struct Case {
        RoundOutcome Round;   // from the host's side, as the match keeps it
        std::vector<std::string> Host, Guest;
    } cases[] = {
        {{1, {1, 0}, MatchGoesOn, {true, false}},
         {"round 1: You win the round; You 1  The other player 0"},
         {"round 1: The other player wins the round; You 0  The other player 1"}},
        {{2, {2, 0}, BlueWinsMatch, {true, false}},
         {"round 2: You win the round; You 2  The other player 0", "the match: You win the match, 2 rounds to 0"},
         {"round 2: The other player wins the round; You 0  The other player 2",
          "the match: The other player wins the match, 2 rounds to 0"}},
        {{3, {1, 2}, RedWinsMatch, {false, true}},
         {"round 3: The other player wins the round; You 1  The other player 2",
          "the match: The other player wins the match, 2 rounds to 1"},
         {"round 3: You win the round; You 2  The other player 1", "the match: You win the match, 2 rounds to 1"}},
        {{3, {2, 2}, MatchDrawn, {true, true}},
         {"round 3: You both touched the barrier; You 2  The other player 2", "the match: The match is drawn, 2 rounds each"},
         {"round 3: You both touched the barrier; You 2  The other player 2", "the match: The match is drawn, 2 rounds each"}},
        {{0, {0, 0}, MatchGoesOn, {false, false}}, {}, {}},
    };
    MatchNames = MatchView();  // the one-player screens' names: the lines use the network's all the same
    for (const Case& c : cases) {
        SCOPED_TRACE("round " + std::to_string(c.Round.RoundNumber));
        EXPECT_EQ(RoundEndLines(c.Round, false), c.Host);
        EXPECT_EQ(RoundEndLines(c.Round, true), c.Guest);
    }
    EXPECT_FALSE(MatchNames.Network);
    EXPECT_EQ(OtherSideName(), std::string("Computer"));
}

TEST_F(NetPageGame, ASilentPeerEndsTheMatchWithTheMessageThenTheMainMenu) {
    ToMainMenu();
    NetCommandLine command;
    command.Mode = NetCommandJoin;
    command.Address = "127.0.0.1";
    RequestNetworkStart(command);
    Frame();
    ASSERT_EQ(Link.JoinCalls, 1);
    Link.Events.push_back(Started(100, 31250));
    Frame();
    ASSERT_TRUE(NetworkPlayActive());
    EXPECT_TRUE(MatchNames.Guest);

    // Nothing arrives: within the silence limit and a frame the match is over.
    int frames = 0;
    while (NetworkPlayActive() && frames < 1000) {
        Frame(16);
        ++frames;
    }
    EXPECT_FALSE(NetworkPlayActive());
    EXPECT_LE(frames * 16, PeerSilenceMicros / 1000 + 100);
    EXPECT_FALSE(Link.Goodbye);
    bool told = false;
    for (const NetPageLine& line : NetworkPageLines()) told = told || line.Text == "The other player has left.";
    EXPECT_TRUE(told);
    ASSERT_EQ(Game.GameState, NetworkPage);
    frames = 0;
    while (Game.GameState == NetworkPage && frames < 1000) {
        Frame(16);
        ++frames;
    }
    EXPECT_EQ(Game.GameState, MainMenu);
}

// What the command line asks that the link refuses at once ends the game as a bad argument does:
// the reason said once, status 2.
TEST_F(NetPageGame, ACommandLineStartTheLinkRefusesEndsWithStatus2AndOneLine) {
    struct Case {
        int Mode;
        const char* Address;
        const char* Reason;
    };
    const Case cases[] = {
        {NetCommandHost, "", "The port 4000 is in use or cannot be had."},
        {NetCommandJoin, "[::1]:4000", "This game's network library reaches IPv4 addresses only."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Reason);
        Restart();
        static std::string reason;
        reason = c.Reason;
        NetService.Host = [](NetLink&, const std::string&, int, float, uint32_t, std::string& why) {
            why = reason;
            return false;
        };
        NetService.Join = [](NetLink&, const NetAddress&, std::string& why) {
            why = reason;
            return false;
        };
        ToMainMenu();
        NetCommandLine command;
        command.Mode = c.Mode;
        command.Port = 4000;
        command.Address = c.Address;
        RequestNetworkStart(command);
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < 5 && !Loop.QuitRequested; ++i) Frame();
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(Loop.QuitRequested);
        EXPECT_EQ(Loop.ExitStatus, 2);
        size_t lines = 0;
        for (size_t at = said.find(c.Reason); at != std::string::npos; at = said.find(c.Reason, at + 1)) ++lines;
        EXPECT_EQ(lines, 1u) << said;
    }
}

TEST_F(NetPageGame, AGuestRefusedForAnotherVersionIsToldWhy) {
    ToMainMenu();
    NetCommandLine command;
    command.Mode = NetCommandJoin;
    command.Address = "127.0.0.1:4000";
    RequestNetworkStart(command);
    NetEvent refused;
    refused.Kind = NetRefused;
    refused.Reason = RefuseRulesDiffer;
    Link.Events.push_back(refused);
    Frame();
    Frame();
    EXPECT_FALSE(NetworkPlayActive());
    bool told = false;
    for (const NetPageLine& line : NetworkPageLines()) told = told || line.Text == RefuseText(RefuseRulesDiffer);
    EXPECT_TRUE(told);
}

}  // namespace
