// The network match's packets: a small versioned binary format, written and read here only.
// Everything that arrives from the network passes DecodePacket, which accepts exactly the packets
// this build writes and refuses anything else by kind, never reading past what arrived.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/network_match.h"

// Every packet starts with these: 'Q', 'V', the format's version and the packet's type.
constexpr uint8_t PacketMagic0 = 'Q', PacketMagic1 = 'V';
constexpr uint8_t PacketVersion = 2;

enum PacketType : uint8_t {
    PacketHello = 1,     // guest to host, reliable: the guest's rules and floating point
    PacketStart = 2,     // host to guest, reliable: accepted; the match's arena and pace; the clocks start
    PacketRefuse = 3,    // reliable: why a guest is not played with
    PacketCommands = 4,  // both ways, unreliable sequenced: commands not yet acknowledged, ack, checksums
    PacketGoodbye = 5,   // reliable: the player has left the match
};

enum GoodbyeReason : uint8_t {
    GoodbyeLeft = 0,         // the player left the match
    GoodbyeDisagreed = 1,    // a confirmed checksum differed here: the match is stopped on both sides
};

enum RefuseReason : uint8_t {
    RefuseRulesDiffer = 1,   // another version of the rules
    RefuseFloatsDiffer = 2,  // the same rules computed differently: the match would drift apart
    RefuseBusy = 3,          // the host already plays with a guest
};

// The most commands one packet carries: more than a second of steps not acknowledged means the
// sender has stalled long before.
constexpr int MaxPacketCommands = 64;
// Confirmed checksums carried per packet, the newest ones: each is sent several times.
constexpr int MaxPacketChecksums = 4;
// The largest packet written; anything longer is refused before it is read.
constexpr size_t MaxPacketBytes = 4 + 19 + MaxPacketCommands * 4 + 1 + MaxPacketChecksums * 12;
// The largest lead a side may report, in steps: far more than the rings hold.
constexpr int MaxLead = 1000;

// The step interval a host may ask for, in microseconds, and the arena sizes.
constexpr uint32_t MinStepMicros = 1000, MaxStepMicros = 1000000;
constexpr float MaxMatchGridSize = 10000;

struct ChecksumEntry {
    uint32_t Step = 0;       // the record before this step, confirmed
    uint64_t Sum = 0;        // its NetMatchChecksum
};

// One packet as read or to be written. Only the fields of its Type mean anything.
struct Packet {
    uint8_t Type = 0;
    // Hello and Start.
    uint32_t Rules = 0;
    uint64_t Fingerprint = 0;
    // Start.
    float GridSize = 0;
    uint32_t StepMicros = 0;
    // Refuse and Goodbye.
    uint8_t Reason = 0;
    // Commands.
    uint32_t Sequence = 0;   // one more for every commands packet sent
    uint32_t Ack = 0;        // the sender has the receiver's commands for every step below this
    uint32_t Present = 0;    // steps the sender has run
    uint32_t First = 0;      // the step of Commands[0]
    int16_t Lead = 0;        // the sender's present minus the receiver's present as the sender last heard it
    uint8_t CommandCount = 0;
    StepCommand Commands[MaxPacketCommands];
    uint8_t ChecksumCount = 0;
    ChecksumEntry Checksums[MaxPacketChecksums];
};

// Why a packet was refused.
enum PacketFault : int {
    PacketGood = 0,
    FaultGarbage,      // not our magic, another format version or an unknown type
    FaultTruncated,    // shorter than its type and counts say
    FaultOversized,    // longer than any packet, longer than its type says, or counts above their limits
    FaultBadValue,     // a field out of its range: a turn, unknown flags, a step past the limits, a size
    FaultReplayed,     // an old or repeated commands packet, or commands that contradict ones received
    FaultCount
};

// Writes the packet into out (at least MaxPacketBytes); returns its length.
size_t EncodePacket(const Packet& packet, uint8_t* out);

// Reads a packet; PacketGood with packet filled, or the fault, with packet unspecified.
PacketFault DecodePacket(const uint8_t* data, size_t size, Packet& packet);
