// The rollback session of a network match: steps the match from both players' commands at the
// step interval, the local command in its own step (or a few steps later, by the input delay), the
// other player's guessed as the last one known until it arrives; when it arrives and differs, the
// record of that step is restored and the steps since run again. No library and no clock of its
// own: the caller hands it the time, the local input and the packets, and sends what it builds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/network_match.h"
#include "net/packets.h"

// Records kept, one per step: the present may run at most RollbackSteps - 2 steps past the first
// step whose remote command is unknown; further, the session stalls until commands arrive.
constexpr int RollbackSteps = 16;
constexpr int MaxPredictedSteps = RollbackSteps - 2;
// Commands kept per side, by step; also the checksums of confirmed steps kept for comparing.
constexpr int CommandRing = 64;
// Confirmed records whose checksums are exchanged: every this many steps.
constexpr int ChecksumEvery = 8;
// Steps run in one AdvanceSession at most when the frames come late; the rest follow in the next.
constexpr int MaxCatchUpSteps = 4;
// The other machine is taken for gone after this long without a packet from it.
constexpr int64_t PeerSilenceMicros = 4000000;
// The input delay a player may set, in steps.
constexpr int MaxInputDelay = 3;

enum SessionEnd : int {
    SessionRunning = 0,
    SessionPeerLeft,     // a goodbye arrived, or nothing for PeerSilenceMicros, or the link closed
    SessionDesynced,     // a confirmed checksum differed: the machines no longer play the same match
    SessionLeft,         // this player left
};

// What a confirmed step did (MatchEvent bits), reported once; with EventRoundEnded, the round's
// result as the step left it (from the host's side: blue is the host's vehicle).
struct ConfirmedEvent {
    uint32_t Step = 0;
    uint8_t Events = 0;
    RoundOutcome Round;
};
constexpr int EventQueueSize = 64;

struct SessionCounts {
    uint32_t Faults[FaultCount] = {};  // packets refused, by fault
    uint32_t PacketsAccepted = 0;
    uint32_t Rollbacks = 0;            // corrections that restored a record
    uint32_t RerunSteps = 0;           // steps run again, all together
    uint32_t MostRerunSteps = 0;       // the most run again at once
    uint32_t Stalls = 0;               // steps due that waited for the other machine
    uint32_t SlowedSteps = 0;          // steps stretched because this machine was ahead
    uint32_t ChecksumsCompared = 0;
};

struct RollbackSession {
    int LocalSide = HostSide;
    int InputDelay = 0;
    int End = SessionRunning;
    int64_t StepMicros = 19000;

    MatchRecord Records[RollbackSteps];   // [s % RollbackSteps]: the match before step s
    uint32_t Present = 0;                 // steps run; Records[Present % RollbackSteps] is the present
    uint32_t RerunFrom = 0;               // the first step to run again; Present when none

    StepCommand LocalCommands[CommandRing];   // by step
    StepCommand RemoteCommands[CommandRing];
    StepCommand UsedRemote[CommandRing];      // what each step run assumed of the other player
    uint32_t LocalNext = 0;               // local commands fixed for every step below this
    uint32_t RemoteNext = 0;              // remote commands received for every step below this
    uint32_t RemoteAck = 0;               // the other machine has ours for every step below this
    uint32_t RemotePresent = 0;           // the other machine's present, as last heard
    int RemoteLead = 0;                   // its present minus ours as it last heard it, as it told

    // The local command of the step to come: turns added up, controls as last held, presses kept.
    StepCommand Pending;

    // Checksums of confirmed records: ours by step, and the other machine's awaiting ours.
    ChecksumEntry LocalSums[CommandRing];
    ChecksumEntry RemoteSums[8];
    uint32_t SummedThrough = 0;           // records before this step have been confirmed and summed

    ConfirmedEvent Events[EventQueueSize];
    uint32_t EventsWritten = 0, EventsRead = 0;

    int64_t NextStepDue = 0;              // microseconds on the caller's clock
    int64_t LastHeard = 0;
    int64_t LastSent = 0;
    uint32_t SentPresent = 0;             // Present when the last packet was built
    uint32_t SendSequence = 0;
    uint32_t ReceivedSequence = 0;        // the newest commands packet taken; 0 before any

    SessionCounts Counts;
};

// A hello for the host: this build's rules and floating point.
Packet MakeHello();

// The host's answer to a hello: 0 to play, or the RefuseReason.
uint8_t CheckHello(const Packet& hello);

// The host's start: the match's arena and step interval, its rules and floating point.
Packet MakeStart(float gridSize, uint32_t stepMicros);

// The text a player is shown when the match ends or a join is refused.
const char* SessionEndText(int end);
const char* RefuseText(uint8_t reason);

// Starts the match at now (microseconds): both machines call it when the start is sent or received.
void StartSession(RollbackSession& session, int localSide, float gridSize, int64_t stepMicros, int inputDelay,
                  int64_t now);

// This frame's local input: the frame's turn in whole degrees (added to the step's), the controls
// held (StepThrust, StepBrake, StepLeft, StepRight) and whether a press was given. Called once a
// frame before AdvanceSession.
void GiveLocalInput(RollbackSession& session, int turn, uint8_t held, bool pressed);

// Runs again what a late command changed, confirms what both commands fix, and runs the steps due
// by now (at most MaxCatchUpSteps). Called once a frame.
void AdvanceSession(RollbackSession& session, int64_t now);

// Takes one packet from the other machine: commands, acknowledgement, checksums, goodbye. A packet
// that is refused is counted by its fault and changes nothing. Returns the packet's fault.
PacketFault ReceiveSessionPacket(RollbackSession& session, const uint8_t* data, size_t size, int64_t now);

// True when a commands packet should go now: a step has run since the last, or a step interval has
// passed (acknowledgements keep flowing while stalled).
bool SessionPacketDue(const RollbackSession& session, int64_t now);

// The commands packet to send now: every local command not yet acknowledged, the acknowledgement,
// the present and the newest confirmed checksums. Returns its length in out (MaxPacketBytes).
size_t BuildCommandsPacket(RollbackSession& session, uint8_t* out, int64_t now);

// The goodbye that tells the other machine how this session ended: GoodbyeDisagreed when the
// checksums differed here, GoodbyeLeft otherwise. Returns its length in out (MaxPacketBytes). Sent
// reliably.
size_t BuildGoodbyePacket(const RollbackSession& session, uint8_t* out);

// The present match, guesses included: what the screens show.
const MatchRecord& PresentMatch(const RollbackSession& session);

// The steps whose both commands are known and have been run with them: the records before every
// step up to this one (this one's included) are final.
uint32_t ConfirmedSteps(const RollbackSession& session);

// The checksum of the confirmed record before step, if still kept.
bool ConfirmedChecksum(const RollbackSession& session, uint32_t step, uint64_t& sum);

// The next event of a confirmed step not yet taken.
bool TakeConfirmedEvent(RollbackSession& session, ConfirmedEvent& event);
