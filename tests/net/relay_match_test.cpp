// Whole matches between two processes over real ENet, through the UDP relay at every delay and loss
// of the table: each end is a process of its own (forked from the test) that plays the scripted
// match until its confirmed record says the match was decided, then, told by the test, reports
// the commands it fixed, the checksums of the records it confirmed and the events it heard. The
// test relays between them and checks both against one machine's straight run of the same
// commands. Every address here is 127.0.0.1; the ports are the system's choice.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "game_fixture.h"
#include "net_end.h"
#include "udp_relay.h"
#include "unit/net_match_checks.h"

namespace {

// An end plays for this long at most before it reports what it has; the test waits this much
// more for the reports, then kills what is left. A match of the scripted players takes some 16 s.
constexpr int64_t EndPlaysMicros = 100000000;
constexpr int64_t ReportsWaitMicros = 20000000;

// ---- The pipes between the test and an end: frames of a tag, a length and the bytes.

enum FrameTag : uint8_t {
    TagPort = 1,     // to the test: the host's port; to the guest: the relay's port to join
    TagDecided,      // to the test: this end's confirmed record says the match was decided
    TagStop,         // to an end: report and leave
    TagReport,       // to the test: a Report, then the commands, checksums and events
    TagFailed,       // to the test: the end could not play, with the reason
};

bool WriteAll(int fd, const void* data, size_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool SendFrame(int fd, uint8_t tag, const void* data, uint32_t size) {
    uint8_t head[5] = {tag, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                       static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)};
    return WriteAll(fd, head, sizeof head) && WriteAll(fd, data, size);
}

// The bytes come in as they may, whole frames go out.
struct FrameReader {
    std::vector<uint8_t> Bytes;
    bool Closed = false;

    // Takes what the pipe holds (call when poll says it is readable).
    void Fill(int fd) {
        uint8_t buffer[65536];
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (got <= 0) {
            Closed = true;
            return;
        }
        Bytes.insert(Bytes.end(), buffer, buffer + got);
    }

    bool Next(uint8_t& tag, std::vector<uint8_t>& payload) {
        if (Bytes.size() < 5) return false;
        uint32_t size = Bytes[1] | Bytes[2] << 8 | Bytes[3] << 16 | static_cast<uint32_t>(Bytes[4]) << 24;
        if (Bytes.size() < 5 + static_cast<size_t>(size)) return false;
        tag = Bytes[0];
        payload.assign(Bytes.begin() + 5, Bytes.begin() + 5 + size);
        Bytes.erase(Bytes.begin(), Bytes.begin() + 5 + size);
        return true;
    }
};

// What an end reports, followed by its commands, checksums and events. Both processes are one
// build, so plain data goes as its bytes.
struct Report {
    RollbackSession Decision;    // the session when its confirmed record first said decided (or at the end)
    bool Decided = false;
    bool LinkGone = false;       // the link itself reported the other side gone
    SessionCounts Counts;        // as the end left
    uint32_t LateLocalSteps = 0;
    uint32_t Commands = 0, Sums = 0, Events = 0;
};
static_assert(std::is_trivially_copyable<Report>::value, "a report goes through the pipe as its bytes");

void AppendBytes(std::vector<uint8_t>& out, const void* data, size_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// ---- An end's process.

[[noreturn]] void Fail(int toTest, const std::string& reason) {
    SendFrame(toTest, TagFailed, reason.data(), static_cast<uint32_t>(reason.size()));
    _exit(1);
}

// Plays one end until the test says stop, the session or the link ends, or its time is up; then
// reports and leaves. Never returns into the test's code.
[[noreturn]] void RunEnd(int side, int fromTest, int toTest, int64_t until, pid_t test) {
    // Gone with the test, whatever becomes of it (even before this line).
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != test) _exit(1);
    End end;
    end.Side = side;
    end.Play.Side = side;
    // The machines draw at different rates.
    end.Play.FrameMicros = side == HostSide ? 16667 : 13889;
    Report report;
    std::string reason;
    if (side == HostSide) {
        if (!HostMatch(end.Link, "127.0.0.1", 0, 100, 19000, reason)) Fail(toTest, reason);
        int32_t port = NetLocalPort(end.Link);
        SendFrame(toTest, TagPort, &port, sizeof port);
    }
    FrameReader control;
    std::vector<uint8_t> payload;
    bool stop = false;
    while (!stop && NowMicros() < until) {
        if (end.Link.Host != nullptr) end.Pump(NowMicros());
        if (end.Ended()) break;
        // Decided by the newest record whose checksum is written down (a packet may confirm steps
        // before the next frame sums them), so that the report's checksums reach the decision.
        const RollbackSession& session = end.Play.Session;
        uint32_t newest = static_cast<uint32_t>(end.Play.Sums.size()) - 1;
        const MatchRecord& record = session.Records[newest % RollbackSteps];
        if (end.Started && !report.Decided && !end.Play.Sums.empty() && record.Step == newest &&
            record.Match.LastRound.Match != MatchGoesOn) {
            report.Decided = true;
            report.Decision = session;
            SendFrame(toTest, TagDecided, nullptr, 0);
        }
        pollfd wait = {fromTest, POLLIN, 0};
        if (poll(&wait, 1, 1) > 0) {
            control.Fill(fromTest);
            if (control.Closed) break;
        }
        uint8_t tag = 0;
        while (control.Next(tag, payload)) {
            if (tag == TagStop) stop = true;
            if (tag == TagPort && side == GuestSide && payload.size() == sizeof(int32_t)) {
                int32_t port = 0;
                std::memcpy(&port, payload.data(), sizeof port);
                NetAddress address;
                if (!ParseNetAddress("127.0.0.1:" + std::to_string(port), address, reason) ||
                    !JoinMatch(end.Link, address, reason)) {
                    Fail(toTest, reason);
                }
            }
        }
    }
    if (!report.Decided) report.Decision = end.Play.Session;
    report.LinkGone = end.Gone;
    if (end.Link.Host != nullptr) CloseNet(end.Link, true);

    const SimSide& played = end.Play;
    report.Counts = played.Session.Counts;
    report.LateLocalSteps = played.LateLocalSteps;
    report.Commands = static_cast<uint32_t>(played.Commands.size());
    report.Sums = static_cast<uint32_t>(played.Sums.size());
    report.Events = static_cast<uint32_t>(played.Events.size());
    std::vector<uint8_t> out;
    AppendBytes(out, &report, sizeof report);
    AppendBytes(out, played.Commands.data(), played.Commands.size() * sizeof(StepCommand));
    AppendBytes(out, played.Sums.data(), played.Sums.size() * sizeof(uint64_t));
    AppendBytes(out, played.Events.data(), played.Events.size() * sizeof(ConfirmedEvent));
    _exit(SendFrame(toTest, TagReport, out.data(), static_cast<uint32_t>(out.size())) ? 0 : 1);
}

// Reads a report back into the side it describes; false when its length does not add up.
bool ReadReport(const std::vector<uint8_t>& bytes, SimSide& side, Report& report) {
    if (bytes.size() < sizeof report) return false;
    std::memcpy(&report, bytes.data(), sizeof report);
    size_t expected = sizeof report + report.Commands * sizeof(StepCommand) + report.Sums * sizeof(uint64_t) +
                      report.Events * sizeof(ConfirmedEvent);
    if (bytes.size() != expected) return false;
    const uint8_t* at = bytes.data() + sizeof report;
    side.Session = report.Decision;
    side.Session.Counts = report.Counts;
    side.Commands.resize(report.Commands);
    std::memcpy(side.Commands.data(), at, report.Commands * sizeof(StepCommand));
    at += report.Commands * sizeof(StepCommand);
    side.Sums.resize(report.Sums);
    std::memcpy(side.Sums.data(), at, report.Sums * sizeof(uint64_t));
    at += report.Sums * sizeof(uint64_t);
    side.Events.resize(report.Events);
    std::memcpy(side.Events.data(), at, report.Events * sizeof(ConfirmedEvent));
    side.LateLocalSteps = report.LateLocalSteps;
    return true;
}

// ---- The test's side.

struct EndProcess {
    pid_t Pid = -1;
    int ToEnd = -1, FromEnd = -1;
    FrameReader Reader;
    bool Decided = false;
    bool Told = false;           // stop sent
    std::vector<uint8_t> Report;
    std::string Failure;
    bool Exited = false;
    int Status = 0;
};

struct Condition {
    int DelayMs, LossPercent;
};

void PrintTo(const Condition& condition, std::ostream* out) {
    *out << condition.DelayMs << " ms each way, " << condition.LossPercent << " % loss";
}

std::string ConditionName(const ::testing::TestParamInfo<Condition>& info) {
    return "Delay" + std::to_string(info.param.DelayMs) + "msLoss" + std::to_string(info.param.LossPercent) + "pc";
}

class RelayMatchTest : public GameTest, public ::testing::WithParamInterface<Condition> {
protected:
    EndProcess Ends[2];
    UdpRelay Relay;

    void SetUp() override {
        GameTest::SetUp();
        // A write to an end that has died fails rather than ending the test.
        previousPipe_ = signal(SIGPIPE, SIG_IGN);
    }

    void TearDown() override {
        Relay.Stop();
        // Whatever happened above: no end outlives the case, none is left unreaped.
        for (EndProcess& end : Ends) {
            if (end.Pid > 0 && !end.Exited) {
                kill(end.Pid, SIGKILL);
                waitpid(end.Pid, &end.Status, 0);
                end.Exited = true;
            }
            for (int* fd : {&end.ToEnd, &end.FromEnd}) {
                if (*fd >= 0) close(*fd);
                *fd = -1;
            }
        }
        signal(SIGPIPE, previousPipe_);
        GameTest::TearDown();
    }

    bool Spawn(int side, int64_t until) {
        int toEnd[2], fromEnd[2];
        if (pipe2(toEnd, O_CLOEXEC) != 0) return false;
        if (pipe2(fromEnd, O_CLOEXEC) != 0) {
            close(toEnd[0]);
            close(toEnd[1]);
            return false;
        }
        std::fflush(nullptr);
        pid_t test = getpid();
        pid_t pid = fork();
        if (pid < 0) {
            for (int fd : {toEnd[0], toEnd[1], fromEnd[0], fromEnd[1]}) close(fd);
            return false;
        }
        if (pid == 0) {
            // The other end's pipes are the test's, not this end's.
            for (EndProcess& other : Ends) {
                if (other.ToEnd >= 0) close(other.ToEnd);
                if (other.FromEnd >= 0) close(other.FromEnd);
            }
            close(toEnd[1]);
            close(fromEnd[0]);
            RunEnd(side, toEnd[0], fromEnd[1], until, test);
        }
        close(toEnd[0]);
        close(fromEnd[1]);
        Ends[side].Pid = pid;
        Ends[side].ToEnd = toEnd[1];
        Ends[side].FromEnd = fromEnd[0];
        return true;
    }

    void Tell(int side, uint8_t tag, const void* data = nullptr, uint32_t size = 0) {
        EndProcess& end = Ends[side];
        if (end.ToEnd >= 0 && !end.Told) SendFrame(end.ToEnd, tag, data, size);
        if (tag == TagStop) end.Told = true;
    }

    // Waits for both ends to leave, until deadline; then kills what is left. Reaps both.
    void Reap(int64_t deadline) {
        for (EndProcess& end : Ends) {
            while (end.Pid > 0 && !end.Exited) {
                pid_t done = waitpid(end.Pid, &end.Status, WNOHANG);
                if (done == end.Pid) {
                    end.Exited = true;
                } else if (NowMicros() >= deadline) {
                    kill(end.Pid, SIGKILL);
                    waitpid(end.Pid, &end.Status, 0);
                    end.Exited = true;
                } else {
                    poll(nullptr, 0, 5);
                }
            }
        }
    }

private:
    void (*previousPipe_)(int) = SIG_DFL;
};

// Both machines confirm every step of a whole decided match exactly as one machine runs it, and
// both end with that match's result; each player's own command acts in the step it was given.
TEST_P(RelayMatchTest, BothEndsAgreeWithOneMachineOverAWholeMatch) {
    const Condition condition = GetParam();
    RelayConditions relay;
    relay.DelayMs = condition.DelayMs;
    relay.JitterMs = condition.DelayMs * 2 / 5;   // packets overtake each other
    relay.LossPercent = condition.LossPercent;
    relay.DuplicatePercent = 1 + condition.LossPercent / 5;
    relay.Seed = static_cast<uint64_t>(condition.DelayMs * 100 + condition.LossPercent + 1);
    std::string name = std::to_string(condition.DelayMs) + " ms, " + std::to_string(condition.LossPercent) + " % loss";

    const int64_t started = NowMicros();
    const int64_t deadline = started + EndPlaysMicros + ReportsWaitMicros;
    // Both forked before the relay's thread starts.
    ASSERT_TRUE(Spawn(HostSide, started + EndPlaysMicros));
    ASSERT_TRUE(Spawn(GuestSide, started + EndPlaysMicros));

    int64_t relayed = 0, decided = 0;
    std::vector<uint8_t> payload;
    while (NowMicros() < deadline && !(Ends[HostSide].Reader.Closed && Ends[GuestSide].Reader.Closed)) {
        pollfd pipes[2];
        for (int side : {HostSide, GuestSide}) {
            pipes[side] = {Ends[side].Reader.Closed ? -1 : Ends[side].FromEnd, POLLIN, 0};
        }
        poll(pipes, 2, 20);
        for (int side : {HostSide, GuestSide}) {
            EndProcess& end = Ends[side];
            if (pipes[side].revents != 0) end.Reader.Fill(end.FromEnd);
            uint8_t tag = 0;
            while (end.Reader.Next(tag, payload)) {
                if (tag == TagPort && side == HostSide && payload.size() == sizeof(int32_t)) {
                    int32_t port = 0;
                    std::memcpy(&port, payload.data(), sizeof port);
                    ASSERT_TRUE(Relay.Start(port, relay));
                    relayed = NowMicros();
                    int32_t relayPort = Relay.Port();
                    Tell(GuestSide, TagPort, &relayPort, sizeof relayPort);
                } else if (tag == TagDecided) {
                    end.Decided = true;
                } else if (tag == TagReport) {
                    end.Report = payload;
                } else if (tag == TagFailed) {
                    end.Failure.assign(payload.begin(), payload.end());
                }
            }
            // One end gone before both had the result: the other has nothing more to wait for.
            if (end.Reader.Closed) Tell(1 - side, TagStop);
        }
        if (Ends[HostSide].Decided && Ends[GuestSide].Decided && decided == 0) {
            decided = NowMicros();
            Tell(HostSide, TagStop);
            Tell(GuestSide, TagStop);
        }
    }
    Reap(deadline);
    SimSide played[2];
    Report reports[2];
    // Both ends' stories first: the one that stopped first is the one that explains a failure.
    bool readable[2] = {false, false};
    for (int side : {HostSide, GuestSide}) {
        const EndProcess& end = Ends[side];
        const char* which = side == HostSide ? "host" : "guest";
        EXPECT_TRUE(end.Failure.empty()) << which << ": " << end.Failure;
        EXPECT_TRUE(WIFEXITED(end.Status) && WEXITSTATUS(end.Status) == 0)
            << which << (WIFSIGNALED(end.Status) ? " was ended by signal " : " left with status ")
            << (WIFSIGNALED(end.Status) ? WTERMSIG(end.Status) : WEXITSTATUS(end.Status)) << " (" << name << ")";
        readable[side] = ReadReport(end.Report, played[side], reports[side]);
        EXPECT_TRUE(readable[side]) << which << "'s report";
        if (!readable[side]) continue;
        int ended = reports[side].Decision.End;
        EXPECT_TRUE(reports[side].Decided)
            << which << ": no decided match (" << name << "); "
            << (reports[side].LinkGone ? "the link said the other side was gone"
                                       : ended == SessionRunning ? "stopped while the session ran"
                                                                 : std::string("the session ended: ") + SessionEndText(ended));
    }
    for (int side : {HostSide, GuestSide}) {
        ASSERT_TRUE(readable[side] && reports[side].Decided) << (side == HostSide ? "host" : "guest") << " (above)";
    }

    SimResult result = CompareWithStraightRun(played[HostSide], played[GuestSide]);
    ExpectSameMatch(result, name);
    // With no input delay each step's local command is the one given in the frame that ran it.
    EXPECT_EQ(played[HostSide].LateLocalSteps + played[GuestSide].LateLocalSteps, 0u) << name;
    const SessionCounts& host = result.HostCounts;
    const SessionCounts& guest = result.GuestCounts;
    // Commands came late and corrections happened, at every delay (a frame of the other machine
    // is a step's part late even at 0 ms).
    EXPECT_GT(host.Rollbacks + guest.Rollbacks, 0u) << name;
    if (relay.JitterMs > 0) {
        EXPECT_GT(Relay.Reordered(), 0u) << name << ": the relay never reordered";
    }
    if (relay.LossPercent > 0) {
        EXPECT_GT(Relay.Dropped(), 0u) << name;
    }

    // What goes over the wire, ENet's headers and acknowledgements included, each way.
    double seconds = static_cast<double>(decided - relayed) / 1e6;
    double toHost = static_cast<double>(Relay.BytesToHost()) / seconds;
    double toGuest = static_cast<double>(Relay.BytesToGuest()) / seconds;
    std::printf("relay %d ms, %d %% loss: %.0f bytes/s to the host, %.0f to the guest; rollbacks %u/%u, "
                "steps run again %u/%u, at most %u/%u at once\n",
                condition.DelayMs, condition.LossPercent, toHost, toGuest, host.Rollbacks, guest.Rollbacks,
                host.RerunSteps, guest.RerunSteps, host.MostRerunSteps, guest.MostRerunSteps);
    std::printf("  decided at step %u after %.1f s of play; datagrams dropped %llu, doubled %llu, reordered %llu; "
                "steps compared %u\n",
                result.DecidedAt, seconds, static_cast<unsigned long long>(Relay.Dropped()),
                static_cast<unsigned long long>(Relay.Duplicated()), static_cast<unsigned long long>(Relay.Reordered()),
                result.Compared);
    EXPECT_LT(toHost, 10000) << name;
    EXPECT_LT(toGuest, 10000) << name;
}

INSTANTIATE_TEST_SUITE_P(DelayAndLoss, RelayMatchTest,
                         ::testing::Values(Condition{0, 0}, Condition{0, 5}, Condition{0, 15}, Condition{50, 0},
                                           Condition{50, 5}, Condition{50, 15}, Condition{150, 0}, Condition{150, 5},
                                           Condition{150, 15}),
                         ConditionName);

}  // namespace
