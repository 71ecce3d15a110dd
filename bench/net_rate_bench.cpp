// Frames a second of a network match: this process hosts through the game's own network page and
// draws the match in its window, the guest is a second process (this program again, headless: a
// rollback session over ENet with scripted commands) joining through the tests' relay at 50 ms each
// way with jitter and 5 % loss. Both vehicles move: the guest's script, and the host's thrust and
// arrow keys set as a player holds them.
#include <fcntl.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "bench.h"
#include "game/game.h"
#include "net/rollback.h"
#include "net/transport.h"
#include "net/udp_relay.h"
#include "render/hud.h"
#include "render/render.h"
#include "shell/input.h"
#include "shell/main_loop.h"
#include "shell/net_play.h"
#include "shell/platform.h"
#include "unit/net_sim.h"

namespace {

// These apply to the relay, which runs inside the guest process. The delay counts for each
// direction, so a round trip takes about 100 ms before jitter.
constexpr int RelayDelayMs = 50;
constexpr int RelayJitterMs = 8;
constexpr int RelayLossPercent = 5;
// The guest gives up by itself after this long, whatever happens to its parent.
constexpr int64_t GuestLimitMicros = 180000000;

// The steady clock never jumps when the system time is set, so deadlines and frame times can be
// taken from differences.
int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double Seconds() { return static_cast<double>(NowMicros()) / 1e6; }

// A UDP port free on the loopback now.
int FreeUdpPort() {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // Binding to port 0 lets the system choose a free port, and getsockname tells which one it
    // was. The socket is closed again before the return, so the port is free for the host to bind.
    // A result of 0 means failure.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

// Hands the key straight to the game's window procedure, so it takes the same path as a real key
// press without needing keyboard focus.
void SendKey(unsigned id, int virtualKey) {
    Message message;
    message.Id = id;
    message.WParam = static_cast<uint32_t>(virtualKey);
    WindowProc(message);
}

// The guest process: its pid and the pipe whose closing ends it.
struct Guest {
    // -1 means there is no process or pipe, which is how StartGuest reports failure and what
    // StopGuest checks.
    pid_t Pid = -1;
    int Pipe = -1;
};

// Starts this same executable with --network-guest. The guest reads the pipe as its standard
// input, and this process keeps the writing end and never writes to it, so the guest sees the end
// of input once that end closes, even if this process dies.
Guest StartGuest(int hostPort) {
    Guest guest;
    int ends[2];
    if (pipe(ends) != 0) return guest;
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return guest;
    // readlink does not end the path with a zero, and the size passed to it leaves room for this
    // one.
    self[length] = '\0';
    const std::string port = std::to_string(hostPort);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(ends[0], STDIN_FILENO);
        close(ends[0]);
        // The guest must not keep a writing end itself, or its standard input would never reach
        // the end.
        close(ends[1]);
        execl(self, self, "--network-guest", port.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers and buffered output that the
        // child copied from its parent.
        _exit(127);
    }
    close(ends[0]);
    if (pid < 0) {
        close(ends[1]);
        return guest;
    }
    // Keeps the writing end out of programs started later. A guest of a later stretch would
    // otherwise hold this pipe open and the first would not notice its closing.
    fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    guest.Pid = pid;
    guest.Pipe = ends[1];
    return guest;
}

// Closes its pipe and waits for it to end (it says goodbye first), killing it after a while.
void StopGuest(Guest& guest) {
    if (guest.Pipe >= 0) close(guest.Pipe);
    guest.Pipe = -1;
    if (guest.Pid <= 0) return;
    const double until = Seconds() + 10;
    int status = 0;
    // 0 means the guest is still running. Its pid, or an error, ends the loop.
    while (waitpid(guest.Pid, &status, WNOHANG) == 0) {
        if (Seconds() > until) {
            kill(guest.Pid, SIGKILL);
            // Collects the killed process so that it does not stay behind as a zombie.
            waitpid(guest.Pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    guest.Pid = -1;
}

// The host player's hands: thrust most of the time, a turn left and a turn right every two seconds.
void HoldHostControls(double t) {
    // The time within the current two-second cycle. At t = 5.6 it is 1.6, so the right arrow is
    // down and thrust is let go.
    const double phase = t - 2.0 * static_cast<int>(t / 2.0);
    Input.LeftButtonDown = phase < 1.4;
    Input.KeyTable[VK_LEFT] = phase >= 0.5 && phase < 0.8;
    Input.KeyTable[VK_RIGHT] = phase >= 1.5 && phase < 1.75;
}

// The input state is global, so a control left down would go on steering in whatever is played
// next.
void ReleaseHostControls() {
    Input.LeftButtonDown = false;
    Input.KeyTable[VK_LEFT] = 0;
    Input.KeyTable[VK_RIGHT] = 0;
}

}  // namespace

// Puts the relay in front of the host's port and joins through the relay's own port, so the
// traffic passes the simulated delay and loss. The loop then takes in packets, watches standard
// input and advances the session once per frame time, all without drawing.
int RunNetworkGuest(int hostPort) {
    signal(SIGPIPE, SIG_IGN);
    UdpRelay relay;
    RelayConditions conditions;
    conditions.DelayMs = RelayDelayMs;
    conditions.JitterMs = RelayJitterMs;
    conditions.LossPercent = RelayLossPercent;
    conditions.Seed = static_cast<uint64_t>(hostPort);
    if (!relay.Start(hostPort, conditions)) {
        std::fprintf(stderr, "network guest: the relay could not start\n");
        return 1;
    }
    NetLink link;
    NetAddress address;
    std::string reason;
    if (!ParseNetAddress("127.0.0.1:" + std::to_string(relay.Port()), address, reason) ||
        !JoinMatch(link, address, reason)) {
        std::fprintf(stderr, "network guest: %s\n", reason.c_str());
        return 1;
    }
    SimSide play;
    play.Side = GuestSide;
    // Microseconds per frame, about 60 frames a second.
    play.FrameMicros = 16667;
    const int64_t begun = NowMicros();
    bool started = false, gone = false, parentGone = false;
    int64_t startedAt = 0;
    while (!gone && !parentGone && NowMicros() - begun < GuestLimitMicros) {
        const int64_t now = NowMicros();
        NetEvent event;
        // Everything that has arrived is taken in before the session advances, so the step below
        // works with the newest commands of the host.
        while (PollNet(link, event, 0)) {
            if (event.Kind == NetStarted) {
                StartSession(play.Session, GuestSide, event.Start.GridSize, event.Start.StepMicros, 0, now);
                // Makes the first frame due in this same pass.
                play.NextFrame = now;
                started = true;
                startedAt = now;
            } else if (event.Kind == NetPacket && started) {
                ReceiveSessionPacket(play.Session, event.Data, event.Size, now);
            } else if (event.Kind == NetGone || event.Kind == NetRefused) {
                gone = true;
            }
        }
        pollfd in = {STDIN_FILENO, POLLIN, 0};
        // A zero timeout keeps the loop from waiting here. When the host closes the pipe, poll
        // reports it and read returns 0, which counts as the parent being gone.
        if (poll(&in, 1, 0) > 0) {
            char byte;
            if (read(STDIN_FILENO, &byte, 1) <= 0) parentGone = true;
        }
        if (started && play.Session.End == SessionRunning && now >= play.NextFrame) {
            // The next time is counted from the planned one and not from now, so a late frame is
            // made up in the following passes and the average rate holds.
            play.NextFrame += play.FrameMicros;
            ScriptedInput(play);
            AdvanceSession(play.Session, now);
            ConfirmedEvent confirmed;
            // The confirmed events are taken out and dropped, because nothing is shown or played
            // here.
            while (TakeConfirmedEvent(play.Session, confirmed)) {
            }
            if (SessionPacketDue(play.Session, now)) {
                uint8_t bytes[MaxPacketBytes];
                SendNet(link, bytes, BuildCommandsPacket(play.Session, bytes, now), false);
            }
        }
        if (started && play.Session.End != SessionRunning) gone = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The second argument is true only if the match had begun and the host is not already gone.
    CloseNet(link, started && !gone, GoodbyeLeft);
    const SessionCounts& counts = play.Session.Counts;
    const double seconds = started ? static_cast<double>(NowMicros() - startedAt) / 1e6 : 0;
    std::fprintf(stderr,
                 "network guest: %.1f s of match, %u steps, %u rollbacks (%u steps run again, at most %u at once), "
                 "%u stalls; relay %llu datagrams, %llu dropped, %.0f / %.0f bytes/s to the host / back\n",
                 seconds, play.Session.Present, counts.Rollbacks, counts.RerunSteps, counts.MostRerunSteps,
                 counts.Stalls, static_cast<unsigned long long>(relay.Forwarded()),
                 static_cast<unsigned long long>(relay.Dropped()),
                 seconds > 0 ? static_cast<double>(relay.BytesToHost()) / seconds : 0,
                 seconds > 0 ? static_cast<double>(relay.BytesToGuest()) / seconds : 0);
    // Stopped after CloseNet, since the goodbye also travels through the relay, and after its
    // counters have been printed.
    relay.Stop();
    return started ? 0 : 1;
}

// Hosts through the game's own menu state and main loop, so the counted frames include everything
// the game does in a pass. Each LoopPass drives both the network and the drawing, which is why
// even the waits in here keep calling it.
bool RunNetworkStretch(double seconds, double quarter, std::vector<int>& counts, NetworkStretch& figures) {
    NetService.Host = HostMatch;
    NetService.Join = JoinMatch;
    NetService.Poll = PollNet;
    NetService.Send = SendNet;
    NetService.Close = CloseNet;
    NetService.LocalPort = NetLocalPort;
    NetService.ArenaChanged = BuildArenaTable;

    const int port = FreeUdpPort();
    if (port == 0) return false;
    SetDrivers(Game.Match, DrivenByPlayer, DrivenByComputer);
    Game.GameState = MainMenu;
    Game.MenuBrightness = 255;
    NetCommandLine command;
    command.Mode = NetCommandHost;
    command.Port = port;
    RequestNetworkStart(command);
    Guest guest = StartGuest(port);
    if (guest.Pid < 0) return false;

    // The handshake and the start, not counted.
    const double deadline = Seconds() + 30;
    while (!NetworkPlayActive() && Seconds() < deadline) LoopPass();
    // The wait above ends either with a running match or at the deadline, and this tells the two
    // apart.
    if (!NetworkPlayActive()) {
        std::fprintf(stderr, "the network match did not start within 30 s\n");
        StopGuest(guest);
        return false;
    }
    figures.Matches += 1;

    // Copies of both vehicles at the start, against which movement is judged later.
    const Vehicle hostStart = Game.Match.Vehicles[BlueSide], guestStart = Game.Match.Vehicles[RedSide];
    bool hostMoved = false, guestMoved = false, keyDown = false, onRoundScreen = false;
    const double start = Seconds();
    // One counter per whole quarter: 10 seconds at 0.25 give 40.
    counts.assign(static_cast<size_t>(seconds / quarter), 0);
    for (double now = start; now - start < seconds && NetworkPlayActive(); now = Seconds()) {
        // Compared after the pass, so a pass that presented nothing is not counted as a frame.
        const int before = PresentedFrames();
        HoldHostControls(now - start);
        // The host's key on the round screen, down for one pass and up on the next.
        if (keyDown) {
            SendKey(WM_KEYUP, VK_SPACE);
            keyDown = false;
        } else if (Game.GameState == RoundScreen && !MatchNames.Waiting) {
            SendKey(WM_KEYDOWN, VK_SPACE);
            keyDown = true;
        }
        LoopPass();
        if (Game.GameState == Playing) {
            // Positions are compared only in play, so a vehicle placed elsewhere for another
            // screen does not count as moved. Once true, the flag stays true.
            hostMoved = hostMoved || Game.Match.Vehicles[BlueSide].X != hostStart.X || Game.Match.Vehicles[BlueSide].Z != hostStart.Z;
            guestMoved = guestMoved || Game.Match.Vehicles[RedSide].X != guestStart.X || Game.Match.Vehicles[RedSide].Z != guestStart.Z;
        }
        // Counts entering the round screen, not the passes spent on it.
        if (Game.GameState == RoundScreen && !onRoundScreen) figures.RoundScreens += 1;
        onRoundScreen = Game.GameState == RoundScreen;
        // A frame at 3.1 seconds with quarters of 0.25 falls into counter 12. The last pass can
        // end after the stretch, and its frame is then left out by the size check.
        const size_t at = static_cast<size_t>((Seconds() - start) / quarter);
        if (PresentedFrames() != before && at < counts.size()) ++counts[at];
    }
    const bool whole = Seconds() - start >= seconds;
    if (!whole) std::fprintf(stderr, "the network match ended after %.1f s of %.1f\n", Seconds() - start, seconds);
    // The figures add up over several stretches, so the caller has to pass the same object each
    // time.
    figures.WholeStretches += whole ? 1 : 0;
    figures.HostMoved = figures.HostMoved || hostMoved;
    figures.GuestMoved = figures.GuestMoved || guestMoved;

    // The host leaves with Escape: a goodbye to the guest, the main menu here.
    ReleaseHostControls();
    // The stretch may end between the key's two passes, and the key must not stay down.
    if (keyDown) SendKey(WM_KEYUP, VK_SPACE);
    SendKey(WM_KEYDOWN, VK_ESCAPE);
    LoopPass();
    SendKey(WM_KEYUP, VK_ESCAPE);
    const double leave = Seconds() + 10;
    while (NetworkPlayActive() && Seconds() < leave) LoopPass();
    // The guest is ended only after the host had its chance to leave, so that it normally goes by
    // the host's goodbye and not by its closed pipe.
    StopGuest(guest);
    return whole && !NetworkPlayActive();
}
