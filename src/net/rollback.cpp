// Rollback: guess, correct, run again; confirm, checksum, compare; keep both machines level.
#include "net/rollback.h"

namespace {

MatchRecord& RecordBefore(RollbackSession& session, uint32_t step) { return session.Records[step % RollbackSteps]; }

// The other player's command for a step: the true one once received, otherwise the last one
// received with its held controls and its count of presses (so no press is guessed), turning by
// nothing: a mouse's flick is a moment, and guessing it again turns the vehicle the wrong way.
StepCommand RemoteCommandFor(const RollbackSession& session, uint32_t step) {
    if (step < session.RemoteNext) return session.RemoteCommands[step % CommandRing];
    if (session.RemoteNext == 0) return StepCommand();
    StepCommand guess = session.RemoteCommands[(session.RemoteNext - 1) % CommandRing];
    guess.Turn = 0;
    return guess;
}

// Runs step (the record before it must be in place) and keeps the record after it.
void RunStep(RollbackSession& session, uint32_t step) {
    StepCommand commands[2];
    StepCommand remote = RemoteCommandFor(session, step);
    commands[session.LocalSide] = session.LocalCommands[step % CommandRing];
    commands[1 - session.LocalSide] = remote;
    session.UsedRemote[step % CommandRing] = remote;
    MatchRecord match = RecordBefore(session, step);
    RunMatchStep(match, commands);
    RecordBefore(session, step + 1) = match;
}

void Rerun(RollbackSession& session) {
    if (session.RerunFrom >= session.Present) return;
    uint32_t steps = session.Present - session.RerunFrom;
    for (uint32_t step = session.RerunFrom; step < session.Present; ++step) RunStep(session, step);
    session.Counts.Rollbacks += 1;
    session.Counts.RerunSteps += steps;
    if (steps > session.Counts.MostRerunSteps) session.Counts.MostRerunSteps = steps;
    session.RerunFrom = session.Present;
}

void CompareSums(RollbackSession& session, const ChecksumEntry& remote) {
    const ChecksumEntry& local = session.LocalSums[remote.Step % CommandRing];
    if (local.Step != remote.Step || remote.Step >= session.SummedThrough) return;
    session.Counts.ChecksumsCompared += 1;
    if (local.Sum != remote.Sum && session.End == SessionRunning) session.End = SessionDesynced;
}

// Records before min(RemoteNext, Present) + 1 depend only on commands both machines have: sum each
// once, hand out the events of the step that made it, and compare with the other machine's sums.
void Confirm(RollbackSession& session) {
    uint32_t through = ConfirmedSteps(session);
    for (uint32_t step = session.SummedThrough; step <= through; ++step) {
        const MatchRecord& record = RecordBefore(session, step);
        ChecksumEntry& entry = session.LocalSums[step % CommandRing];
        entry.Step = step;
        entry.Sum = NetMatchChecksum(record);
        if (step > 0 && record.Events != 0) {
            ConfirmedEvent& event = session.Events[session.EventsWritten % EventQueueSize];
            event.Step = step - 1;
            event.Events = record.Events;
            event.Round = (record.Events & EventRoundEnded) ? record.Match.LastRound : RoundOutcome();
            session.EventsWritten += 1;
            // A caller that takes none keeps only the newest.
            if (session.EventsWritten - session.EventsRead > EventQueueSize) {
                session.EventsRead = session.EventsWritten - EventQueueSize;
            }
        }
        session.SummedThrough = step + 1;
        for (const ChecksumEntry& remote : session.RemoteSums) {
            if (remote.Step == step && step % ChecksumEvery == 0) CompareSums(session, remote);
        }
    }
}

// The step's own local command: what was given since the last one.
void FixLocalCommands(RollbackSession& session) {
    while (session.LocalNext <= session.Present + static_cast<uint32_t>(session.InputDelay)) {
        session.LocalCommands[session.LocalNext % CommandRing] = session.Pending;
        session.LocalNext += 1;
        session.Pending.Turn = 0;
    }
}

int LocalLead(const RollbackSession& session) {
    int64_t lead = static_cast<int64_t>(session.Present) - static_cast<int64_t>(session.RemotePresent);
    return static_cast<int>(lead > MaxLead ? MaxLead : (lead < -MaxLead ? -MaxLead : lead));
}

bool MayRunStep(const RollbackSession& session) {
    if (session.Present - session.RemoteNext >= static_cast<uint32_t>(MaxPredictedSteps) &&
        session.Present >= session.RemoteNext) {
        return false;
    }
    // Every unacknowledged command must still fit one packet.
    return session.LocalNext + 1 - session.RemoteAck <= static_cast<uint32_t>(MaxPacketCommands);
}

void TakeCommands(RollbackSession& session, const Packet& packet) {
    for (int i = 0; i < packet.CommandCount; ++i) {
        uint32_t step = packet.First + static_cast<uint32_t>(i);
        const StepCommand& command = packet.Commands[i];
        if (step < session.RemoteNext) {
            // Sent again for redundancy; it must say what it said before.
            if (session.RemoteNext - step <= static_cast<uint32_t>(CommandRing - RollbackSteps) &&
                session.RemoteCommands[step % CommandRing] != command) {
                session.Counts.Faults[FaultReplayed] += 1;
                return;
            }
            continue;
        }
        // A gap (never written so) or a step beyond what the rings can hold ends the packet.
        if (step > session.RemoteNext) return;
        if (step >= session.Present + static_cast<uint32_t>(CommandRing - RollbackSteps)) return;
        session.RemoteCommands[step % CommandRing] = command;
        session.RemoteNext = step + 1;
        if (step < session.Present && session.UsedRemote[step % CommandRing] != command && step < session.RerunFrom) {
            session.RerunFrom = step;
        }
    }
}

}  // namespace

Packet MakeHello() {
    Packet hello;
    hello.Type = PacketHello;
    hello.Rules = RulesVersion;
    hello.Fingerprint = FloatFingerprint();
    return hello;
}

uint8_t CheckHello(const Packet& hello) {
    if (hello.Rules != RulesVersion) return RefuseRulesDiffer;
    if (hello.Fingerprint != FloatFingerprint()) return RefuseFloatsDiffer;
    return 0;
}

Packet MakeStart(float gridSize, uint32_t stepMicros) {
    Packet start = MakeHello();
    start.Type = PacketStart;
    start.GridSize = gridSize;
    start.StepMicros = stepMicros;
    return start;
}

const char* SessionEndText(int end) {
    switch (end) {
    case SessionPeerLeft: return "The other player has left.";
    case SessionDesynced: return "The match was stopped: the two games no longer agree.";
    case SessionLeft: return "You have left the match.";
    default: return "";
    }
}

const char* RefuseText(uint8_t reason) {
    switch (reason) {
    case RefuseRulesDiffer: return "The other player's game is a different version.";
    case RefuseFloatsDiffer: return "The other player's game computes differently: the match would not stay the same.";
    case RefuseBusy: return "The other player is already playing with someone.";
    default: return "The other player's game refused the match.";
    }
}

void StartSession(RollbackSession& session, int localSide, float gridSize, int64_t stepMicros, int inputDelay,
                  int64_t now) {
    session = RollbackSession();
    session.LocalSide = localSide == GuestSide ? GuestSide : HostSide;
    session.InputDelay = inputDelay < 0 ? 0 : (inputDelay > MaxInputDelay ? MaxInputDelay : inputDelay);
    session.StepMicros = stepMicros;
    session.Records[0] = StartMatch(gridSize, stepMicros);
    // The steps before the delay's first command go by with none.
    session.LocalNext = static_cast<uint32_t>(session.InputDelay);
    session.NextStepDue = now + stepMicros;
    session.LastHeard = now;
    session.LastSent = now;
    for (ChecksumEntry& entry : session.LocalSums) entry.Step = UINT32_MAX;
    for (ChecksumEntry& entry : session.RemoteSums) entry.Step = UINT32_MAX;
}

void GiveLocalInput(RollbackSession& session, int turn, uint8_t held, bool pressed) {
    int64_t total = static_cast<int64_t>(session.Pending.Turn) + turn;
    if (total > MaxStepTurn) total = MaxStepTurn;
    if (total < -MaxStepTurn) total = -MaxStepTurn;
    session.Pending.Turn = static_cast<int16_t>(total);
    session.Pending.Flags = static_cast<uint8_t>(held & NetStepFlags);
    if (pressed) session.Pending.Presses = static_cast<uint8_t>(session.Pending.Presses + 1);
}

void AdvanceSession(RollbackSession& session, int64_t now) {
    if (session.End != SessionRunning) return;
    if (now - session.LastHeard >= PeerSilenceMicros) {
        session.End = SessionPeerLeft;
        return;
    }
    Rerun(session);
    Confirm(session);
    if (session.End != SessionRunning) return;

    // Each side's lead over the other's present as last heard holds the link's delay and twice
    // their difference: ahead by a step or more, stretch the steps by an eighth until level.
    bool ahead = LocalLead(session) - session.RemoteLead >= 2;
    for (int run = 0; run < MaxCatchUpSteps && now >= session.NextStepDue; ++run) {
        if (!MayRunStep(session)) {
            // No debt piles up while waiting: the pace starts again from now.
            session.Counts.Stalls += 1;
            session.NextStepDue = now;
            break;
        }
        FixLocalCommands(session);
        RunStep(session, session.Present);
        session.Present += 1;
        session.RerunFrom = session.Present;
        session.NextStepDue += session.StepMicros;
        if (ahead) {
            session.NextStepDue += session.StepMicros / 8;
            session.Counts.SlowedSteps += 1;
        }
    }
}

PacketFault ReceiveSessionPacket(RollbackSession& session, const uint8_t* data, size_t size, int64_t now) {
    Packet packet;
    PacketFault fault = DecodePacket(data, size, packet);
    if (fault == PacketGood && packet.Type == PacketCommands) {
        if (packet.Sequence <= session.ReceivedSequence) fault = FaultReplayed;
        // An acknowledgement of commands never sent, or a present behind what it acknowledges.
        else if (packet.Ack > session.LocalNext) fault = FaultBadValue;
    } else if (fault == PacketGood && packet.Type != PacketGoodbye) {
        // The handshake is over: a hello, start or refuse in the match is not ours to take.
        fault = FaultReplayed;
    }
    if (fault != PacketGood) {
        session.Counts.Faults[fault] += 1;
        return fault;
    }
    session.Counts.PacketsAccepted += 1;
    session.LastHeard = now;
    if (packet.Type == PacketGoodbye) {
        if (session.End == SessionRunning) {
            session.End = packet.Reason == GoodbyeDisagreed ? SessionDesynced : SessionPeerLeft;
        }
        return PacketGood;
    }
    session.ReceivedSequence = packet.Sequence;
    if (packet.Ack > session.RemoteAck) session.RemoteAck = packet.Ack;
    session.RemotePresent = packet.Present;
    session.RemoteLead = packet.Lead;
    TakeCommands(session, packet);
    for (int i = 0; i < packet.ChecksumCount; ++i) {
        const ChecksumEntry& remote = packet.Checksums[i];
        if (remote.Step % ChecksumEvery != 0) continue;
        // Each sum comes in several packets: compared once.
        ChecksumEntry& kept = session.RemoteSums[(remote.Step / ChecksumEvery) % 8];
        if (kept.Step == remote.Step && kept.Sum == remote.Sum) continue;
        kept = remote;
        CompareSums(session, remote);
    }
    return PacketGood;
}

bool SessionPacketDue(const RollbackSession& session, int64_t now) {
    if (session.End != SessionRunning) return false;
    return session.Present != session.SentPresent || now - session.LastSent >= session.StepMicros;
}

size_t BuildCommandsPacket(RollbackSession& session, uint8_t* out, int64_t now) {
    Packet packet;
    packet.Type = PacketCommands;
    packet.Sequence = ++session.SendSequence;
    packet.Ack = session.RemoteNext;
    packet.Present = session.Present;
    packet.Lead = static_cast<int16_t>(LocalLead(session));
    uint32_t first = session.RemoteAck;
    if (session.LocalNext - first > static_cast<uint32_t>(MaxPacketCommands)) first = session.LocalNext - MaxPacketCommands;
    packet.First = first;
    packet.CommandCount = static_cast<uint8_t>(session.LocalNext - first);
    for (int i = 0; i < packet.CommandCount; ++i) packet.Commands[i] = session.LocalCommands[(first + i) % CommandRing];
    // The newest confirmed sums, each sent in several packets.
    uint32_t newest = session.SummedThrough == 0 ? 0 : session.SummedThrough - 1;
    uint32_t step = newest - newest % ChecksumEvery;
    while (packet.ChecksumCount < MaxPacketChecksums && session.SummedThrough > 0) {
        const ChecksumEntry& entry = session.LocalSums[step % CommandRing];
        if (entry.Step == step) packet.Checksums[packet.ChecksumCount++] = entry;
        if (step < static_cast<uint32_t>(ChecksumEvery)) break;
        step -= ChecksumEvery;
    }
    session.LastSent = now;
    session.SentPresent = session.Present;
    return EncodePacket(packet, out);
}

size_t BuildGoodbyePacket(const RollbackSession& session, uint8_t* out) {
    Packet goodbye;
    goodbye.Type = PacketGoodbye;
    goodbye.Reason = session.End == SessionDesynced ? GoodbyeDisagreed : GoodbyeLeft;
    return EncodePacket(goodbye, out);
}

const MatchRecord& PresentMatch(const RollbackSession& session) {
    return session.Records[session.Present % RollbackSteps];
}

uint32_t ConfirmedSteps(const RollbackSession& session) {
    uint32_t remote = session.RemoteNext < session.Present ? session.RemoteNext : session.Present;
    return remote < session.RerunFrom ? remote : session.RerunFrom;
}

bool ConfirmedChecksum(const RollbackSession& session, uint32_t step, uint64_t& sum) {
    const ChecksumEntry& entry = session.LocalSums[step % CommandRing];
    if (entry.Step != step || step >= session.SummedThrough) return false;
    sum = entry.Sum;
    return true;
}

bool TakeConfirmedEvent(RollbackSession& session, ConfirmedEvent& event) {
    if (session.EventsRead == session.EventsWritten) return false;
    event = session.Events[session.EventsRead % EventQueueSize];
    session.EventsRead += 1;
    return true;
}
