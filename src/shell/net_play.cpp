// The "Network" page, the command line's --host and --join, and the network match's frames: the
// link polled, the local player's command given, the rollback session advanced, and the present
// shown from this player's side.
#include "shell/net_play.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "audio/audio.h"
#include "game/game.h"
#include "game/network_match.h"
#include "net/rollback.h"
#include "render/hud.h"
#include "shell/commands.h"
#include "shell/main_loop.h"
#include "shell/platform.h"
#include "shell/settings.h"

NetLinkService NetService;

namespace {

constexpr int VK_BACK_KEY = 8;
// Backspace among the typed characters: no character a field takes.
constexpr uint32_t TypedBackspace = 8;
// At most this many characters and Backspaces are kept from one frame to the next.
constexpr size_t MaxTypedPerFrame = 256;

// Rows of the page's menu.
enum PageRow : int { HostRow = 0, JoinRow, PortRow, DelayRow, BackRow, PageRows };

enum PageMode : int {
    PageMenu = 0,     // the rows
    PageEditPort,     // typing the port
    PageJoinEntry,    // typing an address, the remembered ones under it
    PageHosting,      // waiting for a player
    PageJoining,      // waiting for the host's answer
    PageMessage,      // a message until a key or its time
    PageMatch,        // the match runs
};

// How long a message stays before the page (or the main menu) comes back by itself.
constexpr int64_t MessageMicros = 4000000;

struct NetPlay {
    int Mode = PageMenu;
    int Row = HostRow;
    std::string Field;                 // the text being typed
    int RecentRow = -1;                // the remembered address chosen with Up/Down; -1: typed
    std::string Status;                // one line under the page's rows: errors, refusals
    std::string Message;
    int64_t MessageUntil = 0;
    bool MessageToMenu = false;        // the message leads to the main menu, not the page
    std::vector<std::string> Addresses;
    std::string Target;                // the address being joined, as shown

    NetLink Link;
    RollbackSession Session;
    bool Guest = false;
    // The match of the mode last played as it stood when the match began, put back when it ends.
    // Nothing else of the game record: what changed meanwhile (the window's mode after Alt+Enter,
    // say) belongs to the program and stays.
    ::Match SavedMatch;
    float SavedGridSize = 100;
    uint32_t ShownStep = 0;

    bool Requested = false;            // the command line asked for hosting or joining
    NetCommandLine Request;

    std::vector<uint32_t> Typed;       // characters and Backspaces since the last frame, in order
};

NetPlay Net;

int64_t NowMicros() { return InputMicroseconds(); }

bool HaveLink() { return NetService.Host && NetService.Join && NetService.Poll && NetService.Send && NetService.Close; }

void Say(const std::string& line) { std::fprintf(stderr, "quorvane: %s\n", line.c_str()); }

void ShowMessage(const std::string& text, bool toMenu) {
    Net.Mode = PageMessage;
    Net.Message = text;
    Net.MessageUntil = NowMicros() + MessageMicros;
    Net.MessageToMenu = toMenu;
    Game.GameState = NetworkPage;
    Say(text);
}

void SaveSettingsQuietly() {
    if (!WriteNetworkSettings()) Say("the network settings could not be written to " + SettingsPath);
}

// The match steps at the one-player game's own pace: a step every whole number of clock ticks.
uint32_t StepMicrosFromSettings() {
    double micros = 1e6 / static_cast<double>(GameStepsPerSecond(Settings.StepInterval));
    if (!(micros >= MinStepMicros)) micros = MinStepMicros;
    if (micros > MaxStepMicros) micros = MaxStepMicros;
    return static_cast<uint32_t>(micros);
}

void StartHosting(int port) {
    if (!HaveLink()) {
        Net.Status = "This build has no network play.";
        return;
    }
    std::string reason;
    if (!NetService.Host(Net.Link, "", port, Settings.GridSize, StepMicrosFromSettings(), reason)) {
        Net.Mode = PageMenu;
        Net.Status = reason;
        Say(reason);
        return;
    }
    Net.Mode = PageHosting;
    Net.Status.clear();
    Net.Addresses = LocalAddresses();
    Game.GameState = NetworkPage;
    Say("waiting for a player on port " + std::to_string(port));
}

void StartJoining(const std::string& text) {
    if (!HaveLink()) {
        Net.Status = "This build has no network play.";
        return;
    }
    NetAddress address;
    std::string reason;
    if (!TypedAddressValid(text) || !ParseNetAddress(text, address, reason)) {
        if (reason.empty()) reason = "Not an address.";
        Net.Status = reason;
        Say(reason);
        return;
    }
    if (!NetService.Join(Net.Link, address, reason)) {
        Net.Status = reason;
        Say(reason);
        return;
    }
    Net.Mode = PageJoining;
    Net.Status.clear();
    Net.Target = text;
    Game.GameState = NetworkPage;
    Say("joining " + text);
}

void CancelLink() {
    if (NetService.Close) NetService.Close(Net.Link, false, GoodbyeLeft);
    Net.Link = NetLink();
}

void SetArenaSize(float gridSize) {
    if (Settings.GridSize == gridSize) return;
    Settings.GridSize = gridSize;
    if (NetService.ArenaChanged) NetService.ArenaChanged();
}

// The match begins on both machines at the start: the game of one or two players is put aside.
void BeginMatch(const Packet& start) {
    Net.Guest = !Net.Link.IsHost;
    // Only an address that led to a match is worth offering again.
    if (Net.Guest && !Net.Target.empty()) {
        RememberAddress(NetSettings.Recent, Net.Target);
        SaveSettingsQuietly();
    }
    SettlePendingCommands();
    Net.SavedMatch = Game.Match;
    Net.SavedGridSize = Settings.GridSize;
    SetArenaSize(start.GridSize);
    StartSession(Net.Session, Net.Guest ? GuestSide : HostSide, start.GridSize, start.StepMicros, NetSettings.Delay,
                 NowMicros());
    Net.Mode = PageMatch;
    Net.ShownStep = 0;
    MatchNames.Network = true;
    MatchNames.Guest = Net.Guest;
    StopAllSounds();
    RestartEffectPath();
    Game.HasPlayed = true;
    Say(std::string("the match has started; you drive the ") + (Net.Guest ? "red" : "blue") + " vehicle");
}

// The one-player and two-player matches come back exactly as the match found them; the caller
// says which page shows next, which shows no scene.
void EndMatch() {
    StopAllSounds();
    Game.Match = Net.SavedMatch;
    Game.NextState = MainMenu;
    Game.MenuBrightness = 255;
    Game.FadeLevel = 0;
    Game.FadeFactor = 0;
    Game.HasPlayed = true;  // a network match is play: no attract demo after it
    SetArenaSize(Net.SavedGridSize);
    MatchNames = MatchView();
    Net.Session = RollbackSession();
}

void LeaveMatch(int end) {
    uint8_t reason = end == SessionDesynced ? GoodbyeDisagreed : GoodbyeLeft;
    if (NetService.Close) NetService.Close(Net.Link, end != SessionPeerLeft, reason);
    Net.Link = NetLink();
    EndMatch();
    if (end == SessionLeft) {
        Game.GameState = MainMenu;
        Game.MenuBrightness = 0;
        Game.IdleStart = MillisecondClock();
        Net.Mode = PageMenu;
        Say("you left the match");
        return;
    }
    ShowMessage(SessionEndText(end), true);
}

// The guest sees the match from the red vehicle: its own in blue's place, so that the cameras, the
// hints and the round screen, which follow blue, follow it.
void ShowFromGuestSide() {
    ::Match& match = Game.Match;
    std::swap(match.Vehicles[BlueSide], match.Vehicles[RedSide]);
    std::swap(match.Points[BlueSide], match.Points[RedSide]);
    std::swap(match.MatchesWon[BlueSide], match.MatchesWon[RedSide]);
    std::swap(match.Thrust[BlueSide], match.Thrust[RedSide]);
    std::swap(match.Brake[BlueSide], match.Brake[RedSide]);
    match.LastRound = OutcomeFromOtherSide(match.LastRound);
}

// The present match into the game record for the scene, the hints and the sounds.
void ShowPresent() {
    const MatchRecord& match = PresentMatch(Net.Session);
    Game.Match = match.Match;
    Game.GameState = match.GameState;
    MatchNames.Waiting = match.Phase == MatchWaiting && match.Ready[Net.Guest ? GuestSide : HostSide];
    MatchNames.OtherReady = match.Phase == MatchWaiting && match.Ready[Net.Guest ? HostSide : GuestSide];
    if (Net.Guest) ShowFromGuestSide();
    switch (match.Phase) {
    case MatchRoundOver: {
        // The scene fades out over the steps the vehicles stand still.
        float level = 100.0f - PhaseTicks(match) * (100.0f / RoundOverTicks);
        Game.FadeLevel = level < 0 ? 0 : level;
        Game.MenuBrightness = 0;
        break;
    }
    case MatchWaiting:
        Game.FadeLevel = 100;
        Game.MenuBrightness = std::min(255.0f, PhaseTicks(match) * RoundScreenRise);
        break;
    default:
        Game.FadeLevel = 100;
        break;
    }
    Game.FadeFactor = Game.FadeLevel * 0.01f;
}

// What confirmed steps did, heard and felt once.
void PlayConfirmedEvents() {
    ConfirmedEvent event;
    const uint8_t ownOut = Net.Guest ? EventRedOut : EventBlueOut;
    while (TakeConfirmedEvent(Net.Session, event)) {
        if (event.Events & EventBounce) {
            PlayEffect("Bounce.wav");
            SignalImpact(VehicleBump);
        }
        if (event.Events & ownOut) SignalImpact(BarrierTouch);
        if (event.Events & EventRoundEnded) {
            for (const std::string& line : RoundEndLines(event.Round, Net.Guest)) Say(line);
        }
    }
}

void PollMatchLink(int64_t now) {
    NetEvent event;
    while (NetService.Poll(Net.Link, event, 0)) {
        if (event.Kind == NetPacket) ReceiveSessionPacket(Net.Session, event.Data, event.Size, now);
        if (event.Kind == NetGone && Net.Session.End == SessionRunning) Net.Session.End = SessionPeerLeft;
    }
}

void RunMatchFrame() {
    if (TakeMenuAction(MenuBack)) {
        LeaveMatch(SessionLeft);
        PresentFrame();
        return;
    }
    const int64_t now = NowMicros();
    PollMatchLink(now);

    uint8_t held = 0;
    if (ActionHeld(ThrustAction)) held |= StepThrust;
    if (ActionHeld(BrakeAction)) held |= StepBrake;
    if (ActionHeld(SteerLeftAction)) held |= StepLeft;
    if (ActionHeld(SteerRightAction)) held |= StepRight;
    // A press begun on the round screen (the press rule gives it as Any), never a key held into it.
    const bool pressed = Game.GameState == RoundScreen && TakeMenuAction(MenuAny);
    GiveLocalInput(Net.Session, TakeTurn(), held, pressed);
    AdvanceSession(Net.Session, now);
    if (SessionPacketDue(Net.Session, now)) {
        uint8_t bytes[MaxPacketBytes];
        size_t size = BuildCommandsPacket(Net.Session, bytes, now);
        NetService.Send(Net.Link, bytes, size, false);
    }
    // The session ends by itself on silence, a goodbye or a disagreement.
    if (Net.Session.End != SessionRunning) {
        LeaveMatch(Net.Session.End);
        PresentFrame();
        return;
    }
    PlayConfirmedEvents();
    ShowPresent();
    if (Game.GameState == Playing && CountdownOver(Game.Match.IntroClock)) {
        // This player's own engine follows the controls at once; the other's the present step.
        const ::Match& match = Game.Match;
        const EngineState own{ActionHeld(ThrustAction), ActionHeld(BrakeAction)};
        const EngineState other{match.Thrust[RedSide], match.Brake[RedSide]};
        UpdateEngineSounds(match.Vehicles[BlueSide], match.Vehicles[RedSide], own, other, false);
    }
    PresentFrame();
}

// Waiting for a guest or for the host's answer: the handshake's events.
void PollWaiting() {
    NetEvent event;
    while (NetService.Poll(Net.Link, event, 0)) {
        switch (event.Kind) {
        case NetStarted:
            BeginMatch(event.Start);
            return;
        case NetRefused:
            if (Net.Link.IsHost) {
                // Still hosting: another player may come.
                Net.Status = std::string("A player was refused: ") + RefuseText(event.Reason);
                Say(Net.Status);
            } else {
                CancelLink();
                ShowMessage(RefuseText(event.Reason), false);
                return;
            }
            break;
        case NetGone: {
            const bool host = Net.Link.IsHost;
            CancelLink();
            ShowMessage(host ? "The other player has left." : "The host could not be reached.", false);
            return;
        }
        default:
            break;
        }
    }
}

// A text field is being typed: the address or the port.
bool TypingField() { return Game.GameState == NetworkPage && (Net.Mode == PageJoinEntry || Net.Mode == PageEditPort); }

void NoteTyped(uint32_t typed) {
    if (!TypingField() || Net.Typed.size() >= MaxTypedPerFrame) return;
    Net.Typed.push_back(typed);
}

std::vector<uint32_t> TakeTyped() {
    std::vector<uint32_t> typed;
    typed.swap(Net.Typed);
    return typed;
}

// What was typed since the last frame into field, in order: Backspace removes the last character;
// a character is added while the field has room, if it is one the field holds (an address:
// printable ASCII without spaces; a port: digits).
void EditField(std::string& field, size_t limit, bool digitsOnly) {
    for (uint32_t typed : TakeTyped()) {
        if (typed == TypedBackspace) {
            if (!field.empty()) field.pop_back();
            continue;
        }
        const bool held = digitsOnly ? typed >= '0' && typed <= '9' : typed > ' ' && typed <= '~';
        if (!held || field.size() >= limit) continue;
        field.push_back(static_cast<char>(typed));
    }
}

void LeavePage() {
    SaveSettingsQuietly();
    Net.Mode = PageMenu;
    Game.MenuBrightness = 0;
    Game.GameState = MainMenu;
    Game.IdleStart = MillisecondClock();
}

void RunPageMenu() {
    if (TakeMenuAction(MenuBack)) {
        LeavePage();
        return;
    }
    if (TakeMenuAction(MenuDown) && Net.Row < PageRows - 1) {
        Net.Row += 1;
        PlayEffect("Mbeep.wav");
    }
    if (TakeMenuAction(MenuUp) && Net.Row > 0) {
        Net.Row -= 1;
        PlayEffect("Mbeep.wav");
    }
    int change = 0;
    if (TakeMenuAction(MenuRight)) change = 1;
    if (TakeMenuAction(MenuLeft)) change = -1;
    if (change != 0 && Net.Row == PortRow) {
        NetSettings.Port = (NetSettings.Port - 1 + change + 65535) % 65535 + 1;
    }
    if (change != 0 && Net.Row == DelayRow) {
        NetSettings.Delay += change;
        if (NetSettings.Delay < 0) NetSettings.Delay = 0;
        if (NetSettings.Delay > MaxInputDelay) NetSettings.Delay = MaxInputDelay;
    }
    if (!TakeMenuAction(MenuChoose)) return;
    Net.Status.clear();
    switch (Net.Row) {
    case HostRow:
        SaveSettingsQuietly();
        StartHosting(NetSettings.Port);
        break;
    case JoinRow:
        Net.Mode = PageJoinEntry;
        Net.Field = NetSettings.Recent.empty() ? std::string() : NetSettings.Recent[0];
        Net.RecentRow = NetSettings.Recent.empty() ? -1 : 0;
        TakeTyped();
        break;
    case PortRow:
        Net.Mode = PageEditPort;
        Net.Field.clear();
        TakeTyped();
        break;
    case BackRow:
        LeavePage();
        break;
    default:
        break;
    }
}

void RunPortEntry() {
    if (TakeMenuAction(MenuBack)) {
        Net.Mode = PageMenu;
        return;
    }
    EditField(Net.Field, 5, true);
    if (!TakeMenuAction(MenuChoose)) return;
    long port = 0;
    if (!ParseProfileInteger(Net.Field, port) || port < 1 || port > 65535) {
        Net.Status = "The port must be a number from 1 to 65535.";
    } else {
        NetSettings.Port = static_cast<int>(port);
        Net.Status.clear();
        SaveSettingsQuietly();
    }
    Net.Mode = PageMenu;
}

void RunJoinEntry() {
    if (TakeMenuAction(MenuBack)) {
        Net.Mode = PageMenu;
        return;
    }
    const int count = static_cast<int>(NetSettings.Recent.size());
    int move = 0;
    if (TakeMenuAction(MenuDown)) move = 1;
    if (TakeMenuAction(MenuUp)) move = -1;
    if (move != 0 && count > 0) {
        int row = Net.RecentRow + move;
        if (row < 0) row = 0;
        if (row > count - 1) row = count - 1;
        Net.RecentRow = row;
        Net.Field = NetSettings.Recent[row];
        PlayEffect("Mbeep.wav");
    }
    std::string before = Net.Field;
    EditField(Net.Field, MaxTypedAddress, false);
    if (Net.Field != before) Net.RecentRow = -1;
    if (TakeMenuAction(MenuChoose)) StartJoining(Net.Field);
}

void RunWaitingPage() {
    if (TakeMenuAction(MenuBack)) {
        CancelLink();
        Net.Mode = PageMenu;
        Say("stopped waiting");
        return;
    }
    PollWaiting();
}

void RunMessagePage() {
    if (TakeMenuAction(MenuAny) || TakeMenuAction(MenuChoose) || TakeMenuAction(MenuBack) ||
        NowMicros() >= Net.MessageUntil) {
        Net.Message.clear();
        if (Net.MessageToMenu) {
            LeavePage();
        } else {
            Net.Mode = PageMenu;
        }
    }
}

void StartRequested() {
    Net.Requested = false;
    OpenNetworkPage();
    Game.GameState = NetworkPage;
    Game.MenuBrightness = 255;
    bool started = false;
    if (Net.Request.Mode == NetCommandHost) {
        if (Net.Request.Port != 0) NetSettings.Port = Net.Request.Port;
        Net.Row = HostRow;
        StartHosting(Net.Request.Port != 0 ? Net.Request.Port : NetSettings.Port);
        started = Net.Mode == PageHosting;
    } else {
        Net.Row = JoinRow;
        StartJoining(Net.Request.Address);
        started = Net.Mode == PageJoining;
    }
    // What the command line asked cannot be done at all (a port in use, an address the link cannot
    // reach): the reason has been said once; the game ends as for a bad argument.
    if (!started) {
        Loop.ExitStatus = 2;
        Loop.QuitRequested = true;
    }
}

std::string PortText(int port) { return std::to_string(port); }

}  // namespace

void NoteTypedKey(int virtualKey) {
    if (virtualKey == VK_BACK_KEY) NoteTyped(TypedBackspace);
}

void NoteTypedCharacter(uint32_t character) {
    if (character != TypedBackspace) NoteTyped(character);
}

// ---- Command line

bool ParseNetCommandLine(const std::vector<std::string>& args, NetCommandLine& command, std::string& error) {
    NetCommandLine parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--host" || arg == "--join") {
            if (parsed.Mode != NetCommandNone) {
                error = "give --host or --join once, not both";
                return false;
            }
            const bool hasValue = i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0;
            if (arg == "--host") {
                parsed.Mode = NetCommandHost;
                if (hasValue) {
                    // Decimal digits only: "0x50" or "080" read as another number would host elsewhere.
                    const std::string& value = args[++i];
                    long port = 0;
                    const bool digits = !value.empty() && value[0] != '0' &&
                                        value.find_first_not_of("0123456789") == std::string::npos;
                    if (value.size() > 5 || !digits || !ParseProfileInteger(value, port) || port < 1 || port > 65535) {
                        error = "--host takes a port from 1 to 65535, not \"" + value.substr(0, 16) + "\"";
                        return false;
                    }
                    parsed.Port = static_cast<int>(port);
                }
            } else {
                if (!hasValue) {
                    error = "--join needs an address: --join ADDRESS[:PORT]";
                    return false;
                }
                const std::string& value = args[++i];
                NetAddress address;
                std::string reason;
                if (!TypedAddressValid(value)) {
                    error = "--join: not an address (at most 64 printable characters)";
                    return false;
                }
                if (!ParseNetAddress(value, address, reason)) {
                    error = "--join: " + reason;
                    return false;
                }
                parsed.Address = value;
                parsed.Mode = NetCommandJoin;
            }
            continue;
        }
        error = "unknown argument \"" + arg.substr(0, 32) + "\"; use --host [PORT] or --join ADDRESS[:PORT]";
        return false;
    }
    command = parsed;
    return true;
}

void RequestNetworkStart(const NetCommandLine& command) {
    Net.Requested = command.Mode != NetCommandNone;
    Net.Request = command;
}

// ---- Page and match

void OpenNetworkPage() {
    Net.Mode = PageMenu;
    Net.Row = HostRow;
    Net.Status.clear();
    Net.Typed.clear();
}

bool NetworkPlayActive() { return Net.Mode == PageMatch; }

namespace {

bool RunPageOrMatchFrame() {
    if (Net.Requested && Game.GameState == MainMenu) StartRequested();
    if (Net.Mode == PageMatch) {
        RunMatchFrame();
        return true;
    }
    if (Game.GameState != NetworkPage) return false;
    Game.FadeLevel = 0;
    Game.FadeFactor = 0;
    switch (Net.Mode) {
    case PageMenu: RunPageMenu(); break;
    case PageEditPort: RunPortEntry(); break;
    case PageJoinEntry: RunJoinEntry(); break;
    case PageHosting:
    case PageJoining: RunWaitingPage(); break;
    case PageMessage: RunMessagePage(); break;
    default: break;
    }
    if (Net.Mode == PageMatch) ShowPresent();
    PresentFrame();
    return true;
}

}  // namespace

bool RunNetworkFrame() {
    const bool ran = RunPageOrMatchFrame();
    // Text comes only while a field is typed: no input method shows anywhere else in the game.
    SetTextInput(TypingField());
    return ran;
}

void NetworkAnimationTick() {
    if (Net.Mode == PageMatch) {
        Game.BarrierWavePhase += 1;
        return;
    }
    Game.MenuBrightness += 5 * FrameTimer.TimeScale;
    if (Game.MenuBrightness > 255) Game.MenuBrightness = 255;
}

std::vector<NetPageLine> NetworkPageLines() {
    std::vector<NetPageLine> lines;
    auto text = [&lines](const std::string& line) { lines.push_back({line, false, false}); };
    switch (Net.Mode) {
    case PageMenu:
    case PageEditPort: {
        const char* rows[PageRows] = {"Host a game", "Join a game", nullptr, nullptr, "Back"};
        for (int row = 0; row < PageRows; ++row) {
            std::string line;
            if (row == PortRow)
                line = Net.Mode == PageEditPort ? "Port=" + Net.Field + "_" : "Port=" + PortText(NetSettings.Port);
            else if (row == DelayRow) line = "Input delay=" + std::to_string(NetSettings.Delay);
            else line = rows[row];
            lines.push_back({line, true, row == Net.Row});
        }
        break;
    }
    case PageJoinEntry:
        text("Join a game");
        text("Address: " + Net.Field + "_");
        for (int i = 0; i < static_cast<int>(NetSettings.Recent.size()); ++i)
            lines.push_back({NetSettings.Recent[i], true, i == Net.RecentRow});
        break;
    case PageHosting: {
        text("Waiting for a player");
        std::string addresses;
        for (const std::string& address : Net.Addresses) addresses += (addresses.empty() ? "" : "  ") + address;
        text("This machine: " + (addresses.empty() ? std::string("(no address)") : addresses));
        text("Port " + PortText(NetService.LocalPort ? NetService.LocalPort(Net.Link) : NetSettings.Port));
        text("(Escape cancels)");
        break;
    }
    case PageJoining:
        text("Joining " + Net.Target);
        text("(Escape cancels)");
        break;
    case PageMessage:
        text(Net.Message);
        text("(Press any key)");
        break;
    default:
        break;
    }
    if (!Net.Status.empty() && Net.Mode != PageMessage) text(Net.Status);
    return lines;
}

RoundOutcome OutcomeFromOtherSide(const RoundOutcome& round) {
    RoundOutcome other = round;
    std::swap(other.Scored[BlueSide], other.Scored[RedSide]);
    std::swap(other.Points[BlueSide], other.Points[RedSide]);
    if (round.Match == BlueWinsMatch) other.Match = RedWinsMatch;
    else if (round.Match == RedWinsMatch) other.Match = BlueWinsMatch;
    return other;
}

std::vector<std::string> RoundEndLines(const RoundOutcome& round, bool guest) {
    std::vector<std::string> lines;
    if (round.RoundNumber <= 0) return lines;
    const RoundOutcome own = guest ? OutcomeFromOtherSide(round) : round;
    // The round screen's words for a network match, whatever the screens show now.
    MatchView network;
    network.Network = true;
    const ResultLines result = RoundResultLines(own, network);
    lines.push_back("round " + std::to_string(own.RoundNumber) + ": " + result.Round + "; You " +
                    std::to_string(own.Points[BlueSide]) + "  The other player " + std::to_string(own.Points[RedSide]));
    if (!result.Match.empty()) lines.push_back("the match: " + result.Match);
    return lines;
}

void ResetNetworkPlay() {
    Net = NetPlay();
    NetSettings = NetworkSettings();
    MatchNames = MatchView();
}
