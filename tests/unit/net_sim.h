// Two rollback sessions playing a scripted match through a simulated link on a clock of the test's
// own: delay, jitter, loss, duplicates and the reordering that jitter brings, in microseconds that
// cost nothing to wait. The recorded commands of both sides then replay the match on one machine.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "game/network_match.h"
#include "net/rollback.h"

struct LinkConditions {
    int DelayMs = 0;         // each way
    int JitterMs = 0;        // added to the delay, 0..JitterMs, so packets overtake each other
    int LossPercent = 0;     // unreliable packets dropped
    int DuplicatePercent = 0;
};

// A small generator of its own, so that a case plays the same on every run.
struct SimRandom {
    uint64_t State;
    explicit SimRandom(uint64_t seed) : State(seed * 2654435761u + 1) {}
    uint32_t Next() {
        State = State * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(State >> 33);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

struct SimSide {
    RollbackSession Session;
    int Side = HostSide;
    int64_t FrameMicros = 16667;
    int64_t NextFrame = 0;
    bool Started = false;
    uint32_t Frame = 0;
    std::vector<StepCommand> Commands;        // the local command of every step, as fixed
    std::vector<uint64_t> Sums;               // the checksum of every confirmed record, by step
    std::vector<ConfirmedEvent> Events;
    std::vector<double> AdvanceMicros;        // the wall time of each frame's AdvanceSession
    uint32_t LateLocalSteps = 0;              // steps run whose local command an earlier frame gave
};

// A player of the scripted match: steers a little every frame, changes what it holds every so
// often, presses now and then (which counts on the round screen).
inline void ScriptedInput(SimSide& side) {
    uint32_t frame = side.Frame++;
    SimRandom pick(frame / 23 * 2 + static_cast<uint32_t>(side.Side) + 7);
    uint8_t held = 0;
    if (pick.Below(100) < 80) held |= StepThrust;
    if (pick.Below(100) < 6) held |= StepBrake;
    int steer = pick.Below(5);
    if (steer == 0) held |= StepLeft;
    if (steer == 1) held |= StepRight;
    SimRandom turn(frame * 3 + static_cast<uint32_t>(side.Side));
    GiveLocalInput(side.Session, turn.Below(7) - 3, held, frame % 40 == 0);
}

// What both sides ran, checked against one machine's straight run.
struct SimResult {
    uint32_t Compared = 0;        // steps whose records were compared on both sides and the reference
    uint32_t Mismatches = 0;
    uint32_t FirstMismatch = 0;   // the first step whose checksums differed, when any did
    uint32_t DecidedAt = 0;       // the step after which the reference match was decided
    MatchRecord Host, Guest;      // each side's newest confirmed record
    MatchRecord Reference;        // the reference's record right after the match was decided
    std::vector<ConfirmedEvent> HostEvents, GuestEvents, ReferenceEvents;
    SessionCounts HostCounts, GuestCounts;
    uint64_t BytesHostToGuest = 0, BytesGuestToHost = 0;
    int64_t Micros = 0;
    int EndHost = SessionRunning, EndGuest = SessionRunning;
};

// One frame of a side at now: the scripted input, the session's steps, and what the frame fixed
// and confirmed written down (commands, checksums, events). Returns the length of the commands
// packet to send now, built in out (MaxPacketBytes), or 0 when none is due or the session ended.
inline size_t PlayFrame(SimSide& side, int64_t now, uint8_t* out) {
    ScriptedInput(side);
    RollbackSession& session = side.Session;
    uint32_t fixedBefore = session.LocalNext, presentBefore = session.Present;
    auto before = std::chrono::steady_clock::now();
    AdvanceSession(session, now);
    side.AdvanceMicros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - before).count());
    if (session.End != SessionRunning) return 0;
    for (uint32_t step = presentBefore; step < session.Present; ++step) {
        if (step < fixedBefore) side.LateLocalSteps += 1;
    }
    while (side.Commands.size() < session.LocalNext) {
        side.Commands.push_back(session.LocalCommands[side.Commands.size() % CommandRing]);
    }
    uint32_t confirmed = ConfirmedSteps(session);
    while (side.Sums.size() <= confirmed) {
        uint64_t sum = 0;
        if (!ConfirmedChecksum(session, static_cast<uint32_t>(side.Sums.size()), sum)) break;
        side.Sums.push_back(sum);
    }
    ConfirmedEvent event;
    while (TakeConfirmedEvent(session, event)) side.Events.push_back(event);
    if (!SessionPacketDue(session, now)) return 0;
    return BuildCommandsPacket(session, out, now);
}

// The side's newest confirmed record, and whether it says the match was decided (or the session
// has ended, when nothing more will be confirmed).
inline const MatchRecord& ConfirmedRecord(const RollbackSession& session) {
    return session.Records[ConfirmedSteps(session) % RollbackSteps];
}
inline bool SideDecided(const SimSide& side) {
    return side.Session.End != SessionRunning || ConfirmedRecord(side.Session).Match.LastRound.Match != MatchGoesOn;
}

// One machine's straight run of the commands both sides fixed, compared at every step with the
// checksums both sides confirmed; the results are each side's newest confirmed record and the
// reference's right after the match was decided.
inline SimResult CompareWithStraightRun(const SimSide& hostSide, const SimSide& guestSide) {
    SimResult result;
    result.EndHost = hostSide.Session.End;
    result.EndGuest = guestSide.Session.End;
    result.HostCounts = hostSide.Session.Counts;
    result.GuestCounts = guestSide.Session.Counts;
    result.HostEvents = hostSide.Events;
    result.GuestEvents = guestSide.Events;
    const std::vector<uint64_t>& host = hostSide.Sums;
    const std::vector<uint64_t>& guest = guestSide.Sums;
    size_t steps = host.size() < guest.size() ? host.size() : guest.size();
    const std::vector<StepCommand>& hostCommands = hostSide.Commands;
    const std::vector<StepCommand>& guestCommands = guestSide.Commands;

    // One machine, the same commands, no network.
    MatchRecord reference = StartMatch(100, 19000);
    for (size_t step = 0; step < steps; ++step) {
        result.Compared += 1;
        uint64_t sum = NetMatchChecksum(reference);
        if (sum != host[step] || sum != guest[step]) {
            if (result.Mismatches == 0) result.FirstMismatch = static_cast<uint32_t>(step);
            result.Mismatches += 1;
        }
        if (step + 1 == steps || step >= hostCommands.size() || step >= guestCommands.size()) break;
        StepCommand commands[2] = {hostCommands[step], guestCommands[step]};
        RunMatchStep(reference, commands);
        if (reference.Events != 0) {
            ConfirmedEvent event{static_cast<uint32_t>(step), reference.Events, RoundOutcome()};
            if (reference.Events & EventRoundEnded) event.Round = reference.Match.LastRound;
            result.ReferenceEvents.push_back(event);
        }
        if (result.DecidedAt == 0 && reference.Match.LastRound.Match != MatchGoesOn) {
            result.DecidedAt = static_cast<uint32_t>(step);
            result.Reference = reference;
        }
    }
    result.Host = ConfirmedRecord(hostSide.Session);
    result.Guest = ConfirmedRecord(guestSide.Session);
    // Only events of the steps the reference ran are compared.
    auto within = [&](std::vector<ConfirmedEvent>& events) {
        while (!events.empty() && events.back().Step + 2 > steps) events.pop_back();
    };
    within(result.HostEvents);
    within(result.GuestEvents);
    within(result.ReferenceEvents);
    return result;
}

class SimMatch {
public:
    SimMatch(LinkConditions conditions, uint64_t seed, int hostDelay = 0, int guestDelay = 0)
        : conditions_(conditions), random_(seed) {
        sides_[HostSide].Side = HostSide;
        sides_[GuestSide].Side = GuestSide;
        delays_[HostSide] = hostDelay;
        delays_[GuestSide] = guestDelay;
        // The machines draw at different rates.
        sides_[HostSide].FrameMicros = 16667;
        sides_[GuestSide].FrameMicros = 13889;
    }

    // Plays until both sides have confirmed the step after which the match was decided (or the
    // time limit), then compares.
    SimResult Play(int64_t limitMicros = 180000000) {
        // The host starts when it sends the start; the guest when the start arrives.
        Start(HostSide, 0);
        startArrives_ = Delay();
        while (now_ < limitMicros) {
            if (!sides_[GuestSide].Started && now_ >= startArrives_) Start(GuestSide, now_);
            Deliver();
            for (SimSide& side : sides_) {
                if (side.Started && now_ >= side.NextFrame) RunFrame(side);
            }
            // A second more once both have seen the end, so that the reference runs past it.
            if (finishedAt_ < 0 && Finished()) finishedAt_ = now_;
            if (finishedAt_ >= 0 && now_ - finishedAt_ >= 1000000) break;
            now_ += 500;
        }
        return Compare();
    }

    SimSide& Side(int side) { return sides_[side]; }

private:
    struct InFlight {
        int To;
        std::vector<uint8_t> Bytes;
    };

    int64_t Delay() {
        int64_t jitter = conditions_.JitterMs > 0 ? random_.Below(conditions_.JitterMs * 1000 + 1) : 0;
        return conditions_.DelayMs * 1000 + jitter;
    }

    void Start(int which, int64_t now) {
        SimSide& side = sides_[which];
        StartSession(side.Session, which, 100, 19000, delays_[which], now);
        side.Started = true;
        side.NextFrame = now;
    }

    void Send(int from, const uint8_t* bytes, size_t size) {
        if (random_.Below(100) < conditions_.LossPercent) return;
        int copies = random_.Below(100) < conditions_.DuplicatePercent ? 2 : 1;
        for (int i = 0; i < copies; ++i) {
            flight_.emplace(now_ + Delay(), InFlight{1 - from, std::vector<uint8_t>(bytes, bytes + size)});
        }
        (from == HostSide ? bytesHostToGuest_ : bytesGuestToHost_) += size;
    }

    void Deliver() {
        while (!flight_.empty() && flight_.begin()->first <= now_) {
            InFlight packet = flight_.begin()->second;
            flight_.erase(flight_.begin());
            SimSide& to = sides_[packet.To];
            if (!to.Started) continue;  // nothing was listening yet: as a sequenced channel drops it
            ReceiveSessionPacket(to.Session, packet.Bytes.data(), packet.Bytes.size(), now_);
        }
    }

    void RunFrame(SimSide& side) {
        side.NextFrame += side.FrameMicros;
        uint8_t bytes[MaxPacketBytes];
        size_t size = PlayFrame(side, now_, bytes);
        if (size > 0) Send(side.Side, bytes, size);
    }

    bool Finished() const { return SideDecided(sides_[HostSide]) && SideDecided(sides_[GuestSide]); }

    SimResult Compare() {
        SimResult result = CompareWithStraightRun(sides_[HostSide], sides_[GuestSide]);
        result.Micros = now_;
        result.BytesHostToGuest = bytesHostToGuest_;
        result.BytesGuestToHost = bytesGuestToHost_;
        return result;
    }

    LinkConditions conditions_;
    SimRandom random_;
    SimSide sides_[2];
    int delays_[2] = {};
    std::multimap<int64_t, InFlight> flight_;
    int64_t now_ = 0;
    int64_t startArrives_ = 0;
    int64_t finishedAt_ = -1;
    uint64_t bytesHostToGuest_ = 0, bytesGuestToHost_ = 0;
};
