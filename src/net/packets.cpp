// The packets' bytes: little-endian fields in a fixed order after a four-byte header.
#include "net/packets.h"

#include <cmath>
#include <cstring>

namespace {

// Turns a Packet into bytes and back, EncodePacket through Writer and DecodePacket through Reader.
// Both sides must handle the same fields in the same order and widths, and the sizes below must
// follow any change of layout. Neither cursor checks bounds: decoding tests the length before each
// part, while encoding relies on the room its caller provides. Only PacketGood means that the
// decoded fields are complete and within range.
constexpr size_t HeaderBytes = 4;
constexpr size_t HelloBytes = HeaderBytes + 4 + 8;
constexpr size_t StartBytes = HelloBytes + 4 + 4;
constexpr size_t ReasonBytes = HeaderBytes + 1;
// 4 + 16 + 2 + 1 = 23 bytes, ending with the command count; the commands and the checksum count
// come after it.
constexpr size_t CommandsHeadBytes = HeaderBytes + 4 * 4 + 2 + 1;

// Appends to a buffer it does not own; Size is the number of bytes written so far.
class Writer {
public:
    explicit Writer(uint8_t* out) : out_(out) {}
    void U8(uint8_t value) { out_[size_++] = value; }
    void U16(uint16_t value) {
        U8(static_cast<uint8_t>(value));
        U8(static_cast<uint8_t>(value >> 8));
    }
    void U32(uint32_t value) {
        // Shifting sends the lowest byte first whatever the host's byte order: 0x01020304 goes out
        // as 04 03 02 01.
        for (int shift = 0; shift < 32; shift += 8) U8(static_cast<uint8_t>(value >> shift));
    }
    void U64(uint64_t value) {
        U32(static_cast<uint32_t>(value));
        U32(static_cast<uint32_t>(value >> 32));
    }
    void Float(float value) {
        uint32_t bits = 0;
        // Copying the bit pattern carries the float across exactly, with no rounding.
        std::memcpy(&bits, &value, sizeof bits);
        U32(bits);
    }
    size_t Size() const { return size_; }

private:
    uint8_t* out_;
    size_t size_ = 0;
};

// Reads only within the bytes it was given: the caller has checked the length before each part.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    size_t Left() const { return size_ - at_; }
    uint8_t U8() { return data_[at_++]; }
    uint16_t U16() {
        // The low byte is read in its own statement because the operands of | have no fixed order
        // of evaluation; U64 does the same with its halves.
        uint16_t low = U8();
        return static_cast<uint16_t>(low | (U8() << 8));
    }
    uint32_t U32() {
        uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8) value |= static_cast<uint32_t>(U8()) << shift;
        return value;
    }
    uint64_t U64() {
        uint64_t low = U32();
        return low | (static_cast<uint64_t>(U32()) << 32);
    }
    float Float() {
        uint32_t bits = U32();
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Refusal reasons are tested as a range, so a new one must lie between the two ends; any other
// type is judged by the goodbye reasons.
bool KnownReason(uint8_t type, uint8_t reason) {
    if (type == PacketRefuse) return reason >= RefuseRulesDiffer && reason <= RefuseBusy;
    return reason == GoodbyeLeft || reason == GoodbyeDisagreed;
}

PacketFault FixedLength(size_t size, size_t expected) {
    if (size < expected) return FaultTruncated;
    if (size > expected) return FaultOversized;
    return PacketGood;
}

// The reader already stands past the header, but size still counts the whole packet, as
// CommandsHeadBytes does.
PacketFault DecodeCommands(Reader& in, size_t size, Packet& packet) {
    if (size < CommandsHeadBytes) return FaultTruncated;
    packet.Sequence = in.U32();
    packet.Ack = in.U32();
    packet.Present = in.U32();
    packet.First = in.U32();
    packet.Lead = static_cast<int16_t>(in.U16());
    packet.CommandCount = in.U8();
    // This must come before the loop, since the count decides how many entries of Commands are
    // written.
    if (packet.CommandCount > MaxPacketCommands) return FaultOversized;
    // The extra byte is the checksum count after the commands: 3 commands need at least 13 bytes
    // left.
    if (in.Left() < packet.CommandCount * 4u + 1) return FaultTruncated;
    // The last step named must be a step number too.
    if (packet.First > UINT32_MAX - MaxPacketCommands) return FaultBadValue;
    if (packet.Lead > MaxLead || packet.Lead < -MaxLead) return FaultBadValue;
    for (int i = 0; i < packet.CommandCount; ++i) {
        StepCommand& command = packet.Commands[i];
        command.Turn = static_cast<int16_t>(in.U16());
        command.Flags = in.U8();
        command.Presses = in.U8();
        if (command.Turn > MaxStepTurn || command.Turn < -MaxStepTurn) return FaultBadValue;
        // A flag bit outside NetStepFlags refuses the whole packet rather than being masked off.
        if (command.Flags & ~NetStepFlags) return FaultBadValue;
    }
    packet.ChecksumCount = in.U8();
    if (packet.ChecksumCount > MaxPacketChecksums) return FaultOversized;
    size_t sums = packet.ChecksumCount * 12u;
    // The rest must match exactly: 2 checksums need 24 bytes, and a single byte more is a fault
    // too.
    if (in.Left() < sums) return FaultTruncated;
    if (in.Left() > sums) return FaultOversized;
    for (int i = 0; i < packet.ChecksumCount; ++i) {
        packet.Checksums[i].Step = in.U32();
        packet.Checksums[i].Sum = in.U64();
    }
    return PacketGood;
}

}  // namespace

// Returns the number of bytes written. An unknown type yields the header alone, which DecodePacket
// refuses as garbage.
size_t EncodePacket(const Packet& packet, uint8_t* out) {
    Writer out8(out);
    out8.U8(PacketMagic0);
    out8.U8(PacketMagic1);
    out8.U8(PacketVersion);
    out8.U8(packet.Type);
    switch (packet.Type) {
    case PacketHello:
    case PacketStart:
        out8.U32(packet.Rules);
        out8.U64(packet.Fingerprint);
        if (packet.Type == PacketStart) {
            out8.Float(packet.GridSize);
            out8.U32(packet.StepMicros);
        }
        break;
    case PacketRefuse:
    case PacketGoodbye:
        out8.U8(packet.Reason);
        break;
    case PacketCommands: {
        out8.U32(packet.Sequence);
        out8.U32(packet.Ack);
        out8.U32(packet.Present);
        out8.U32(packet.First);
        // A negative lead travels as two's complement: -2 goes out as 0xFFFE, and the decoder's
        // cast to int16_t restores it.
        out8.U16(static_cast<uint16_t>(packet.Lead));
        // The limited count is both sent and looped over, so the count byte matches the entries
        // that follow; those beyond the limit are dropped without notice.
        int count = packet.CommandCount > MaxPacketCommands ? MaxPacketCommands : packet.CommandCount;
        out8.U8(static_cast<uint8_t>(count));
        for (int i = 0; i < count; ++i) {
            out8.U16(static_cast<uint16_t>(packet.Commands[i].Turn));
            out8.U8(packet.Commands[i].Flags);
            out8.U8(packet.Commands[i].Presses);
        }
        int sums = packet.ChecksumCount > MaxPacketChecksums ? MaxPacketChecksums : packet.ChecksumCount;
        out8.U8(static_cast<uint8_t>(sums));
        for (int i = 0; i < sums; ++i) {
            out8.U32(packet.Checksums[i].Step);
            out8.U64(packet.Checksums[i].Sum);
        }
        break;
    }
    default:
        break;
    }
    return out8.Size();
}

PacketFault DecodePacket(const uint8_t* data, size_t size, Packet& packet) {
    if (size > MaxPacketBytes) return FaultOversized;
    // An empty packet counts as truncated, while 1 to 3 bytes cannot hold a header and count as
    // garbage.
    if (size < HeaderBytes) return size == 0 ? FaultTruncated : FaultGarbage;
    Reader in(data, size);
    if (in.U8() != PacketMagic0 || in.U8() != PacketMagic1 || in.U8() != PacketVersion) return FaultGarbage;
    // Cleared only once the header matches, so earlier faults leave the caller's packet untouched
    // and later ones can leave it partly filled.
    packet = Packet();
    packet.Type = in.U8();
    switch (packet.Type) {
    case PacketHello:
    case PacketStart: {
        PacketFault fault = FixedLength(size, packet.Type == PacketHello ? HelloBytes : StartBytes);
        if (fault != PacketGood) return fault;
        packet.Rules = in.U32();
        packet.Fingerprint = in.U64();
        if (packet.Type == PacketStart) {
            packet.GridSize = in.Float();
            packet.StepMicros = in.U32();
            // NaN and infinity are caught first; zero and negative sizes then fail the second
            // test.
            if (!std::isfinite(packet.GridSize) || !(packet.GridSize > 0) || packet.GridSize > MaxMatchGridSize) {
                return FaultBadValue;
            }
            if (packet.StepMicros < MinStepMicros || packet.StepMicros > MaxStepMicros) return FaultBadValue;
        }
        return PacketGood;
    }
    case PacketRefuse:
    case PacketGoodbye: {
        PacketFault fault = FixedLength(size, ReasonBytes);
        if (fault != PacketGood) return fault;
        packet.Reason = in.U8();
        return KnownReason(packet.Type, packet.Reason) ? PacketGood : FaultBadValue;
    }
    case PacketCommands:
        return DecodeCommands(in, size, packet);
    default:
        return FaultGarbage;
    }
}
