// The packet format: what is written reads back the same; anything else is refused by its kind,
// whatever its length, without reading past what arrived.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "net/packets.h"
#include "net/transport.h"

namespace {

// Encodes into a buffer of the largest packet's size, then shrinks it to the length EncodePacket
// returns. The tests therefore hold exactly the bytes that would be sent and can cut, lengthen or
// overwrite them.
std::vector<uint8_t> Encode(const Packet& packet) {
    std::vector<uint8_t> bytes(MaxPacketBytes);
    bytes.resize(EncodePacket(packet, bytes.data()));
    return bytes;
}

// Fills both lists to their limits, which gives a packet of exactly MaxPacketBytes. The fixed byte
// offsets in the malformed cases hold only while the command list is full.
Packet FullCommands() {
    Packet packet;
    packet.Type = PacketCommands;
    packet.Sequence = 77;
    packet.Ack = 1234;
    packet.Present = 1240;
    packet.First = 1200;
    // Negative, so that the sign has to survive the trip through two bytes.
    packet.Lead = -7;
    packet.CommandCount = MaxPacketCommands;
    for (int i = 0; i < MaxPacketCommands; ++i) {
        // Even entries carry their own index, odd ones the lowest turn the decoder still accepts.
        // A swapped entry, a lost sign or a limit set one too tight shows up in the comparison.
        packet.Commands[i].Turn = static_cast<int16_t>(i % 2 ? -MaxStepTurn : i);
        // The mask keeps only flags that may come from the other machine. Any other bit would make
        // this packet a bad value.
        packet.Commands[i].Flags = static_cast<uint8_t>(i & NetStepFlags);
    }
    packet.ChecksumCount = MaxPacketChecksums;
    // The steps run 1200, 1192, 1184 and so on. The sum's eight bytes all differ and its last
    // digits move with the index, so a wrong byte order or a mixed-up entry is noticed.
    for (int i = 0; i < MaxPacketChecksums; ++i) packet.Checksums[i] = {static_cast<uint32_t>(1200 - 8 * i), 0xFEDCBA9876543210ull + i};
    return packet;
}

TEST(Packets, EveryTypeReadsBackAsWritten) {
    Packet hello;
    hello.Type = PacketHello;
    hello.Rules = 7;
    hello.Fingerprint = 0x0123456789ABCDEFull;
    // Copied from the hello, so the start carries the same rules and fingerprint besides its own
    // arena and pace.
    Packet start = hello;
    start.Type = PacketStart;
    start.GridSize = 100;
    start.StepMicros = 19000;
    Packet refuse;
    refuse.Type = PacketRefuse;
    refuse.Reason = RefuseBusy;
    Packet goodbye;
    goodbye.Type = PacketGoodbye;
    Packet commands = FullCommands();
    Packet empty;
    empty.Type = PacketCommands;

    // Every field is compared for every type. A field that a type does not carry must therefore
    // come back as a fresh Packet has it.
    for (const Packet& sent : {hello, start, refuse, goodbye, commands, empty}) {
        std::vector<uint8_t> bytes = Encode(sent);
        ASSERT_LE(bytes.size(), MaxPacketBytes);
        Packet read;
        ASSERT_EQ(DecodePacket(bytes.data(), bytes.size(), read), PacketGood) << int(sent.Type);
        EXPECT_EQ(read.Type, sent.Type);
        EXPECT_EQ(read.Rules, sent.Rules);
        EXPECT_EQ(read.Fingerprint, sent.Fingerprint);
        EXPECT_EQ(read.GridSize, sent.GridSize);
        EXPECT_EQ(read.StepMicros, sent.StepMicros);
        EXPECT_EQ(read.Reason, sent.Reason);
        EXPECT_EQ(read.Sequence, sent.Sequence);
        EXPECT_EQ(read.Ack, sent.Ack);
        EXPECT_EQ(read.Present, sent.Present);
        EXPECT_EQ(read.First, sent.First);
        EXPECT_EQ(read.Lead, sent.Lead);
        // The counts must agree before the loop, which compares only as many entries as were sent.
        ASSERT_EQ(read.CommandCount, sent.CommandCount);
        for (int i = 0; i < sent.CommandCount; ++i) EXPECT_EQ(read.Commands[i], sent.Commands[i]);
        ASSERT_EQ(read.ChecksumCount, sent.ChecksumCount);
        for (int i = 0; i < sent.ChecksumCount; ++i) {
            EXPECT_EQ(read.Checksums[i].Step, sent.Checksums[i].Step);
            EXPECT_EQ(read.Checksums[i].Sum, sent.Checksums[i].Sum);
        }
    }
    // The fullest packet is the largest there is.
    EXPECT_EQ(Encode(commands).size(), MaxPacketBytes);
}

// Every cut of every packet is refused: short ones as truncated.
TEST(Packets, EveryTruncationIsRefused) {
    // The values are valid ones, so the cut is the only thing wrong with each packet.
    Packet start;
    start.Type = PacketStart;
    start.GridSize = 100;
    start.StepMicros = 19000;
    Packet refuse;
    refuse.Type = PacketRefuse;
    refuse.Reason = RefuseRulesDiffer;
    for (const Packet& sent : {start, refuse, FullCommands()}) {
        std::vector<uint8_t> bytes = Encode(sent);
        // Runs from nothing up to one byte short of the whole. At length 0 the cut vector is empty
        // and its data pointer may be null, so the decoder has to go by the length first.
        for (size_t length = 0; length < bytes.size(); ++length) {
            // Copied to a buffer of exactly that length, so that a read past it is a sanitizer's error.
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(length));
            Packet read;
            PacketFault fault = DecodePacket(cut.data(), cut.size(), read);
            EXPECT_NE(fault, PacketGood) << "type " << int(sent.Type) << " cut to " << length;
            // With fewer than 4 bytes the header itself is incomplete and any refusal will do.
            // From 4 on the header is intact, so only truncation fits.
            if (length >= 4) {
                EXPECT_EQ(fault, FaultTruncated) << "type " << int(sent.Type) << " cut to " << length;
            }
        }
    }
}

TEST(Packets, MalformedPacketsAreRefusedByKind) {
    struct Case {
        const char* What;
        // Changes the encoded bytes in place, their number included.
        std::function<void(std::vector<uint8_t>&)> Spoil;
        PacketFault Expected;
    };
    // Offsets in a commands packet: header 4, sequence, ack, present, first (4 each), lead (2),
    // count at 22, the commands from 23 (turn low, turn high, flags, presses), then the checksums' count.
    const size_t leadAt = 20, countAt = 22, firstCommand = 23;
    // Each command takes 4 bytes, so the checksums' count follows directly after the full list.
    const size_t sumsCountAt = firstCommand + 4 * MaxPacketCommands;
    // Numbers are stored low byte first: 0x11, 0x0E is 3601, one more than ten turns of 360, and
    // 0xE9, 0x03 is a lead of 1001. Four 0xFF bytes make the highest first step, from which
    // counting on would wrap to 0. The cut to 30 bytes after firstCommand leaves seven whole
    // commands and half of an eighth, though the count still promises the full list.
    const std::vector<Case> cases = {
        {"another magic", [](auto& b) { b[0] = 'X'; }, FaultGarbage},
        {"another format version", [](auto& b) { b[2] = PacketVersion + 1; }, FaultGarbage},
        {"an unknown type", [](auto& b) { b[3] = 99; }, FaultGarbage},
        {"one byte more", [](auto& b) { b.push_back(0); }, FaultOversized},
        {"beyond any packet", [](auto& b) { b.resize(MaxPacketBytes + 1); }, FaultOversized},
        {"a count above the limit", [&](auto& b) { b[countAt] = MaxPacketCommands + 1; }, FaultOversized},
        {"a checksum count above the limit", [&](auto& b) { b[sumsCountAt] = MaxPacketChecksums + 1; }, FaultOversized},
        {"a count larger than what came", [&](auto& b) { b[countAt] = MaxPacketCommands; b.resize(firstCommand + 30); }, FaultTruncated},
        {"a turn past ten turns", [&](auto& b) { b[firstCommand] = 0x11; b[firstCommand + 1] = 0x0E; }, FaultBadValue},
        // The flags a command of this machine's own may hold (a heading or a place given outright, a
        // player away), and none, never come from the other machine.
        {"a heading given outright", [&](auto& b) { b[firstCommand + 2] = 0x20; }, FaultBadValue},
        {"a place given outright", [&](auto& b) { b[firstCommand + 2] = 0x40; }, FaultBadValue},
        {"a player away", [&](auto& b) { b[firstCommand + 2] = 0x80 | StepThrust; }, FaultBadValue},
        {"a first step at the end of the numbers", [](auto& b) { b[16] = b[17] = b[18] = b[19] = 0xFF; }, FaultBadValue},
        {"a lead past any ring", [&](auto& b) { b[leadAt] = 0xE9; b[leadAt + 1] = 0x03; }, FaultBadValue},
    };
    for (const Case& c : cases) {
        // A fresh encoding for each case, so that one spoiling never adds to another.
        std::vector<uint8_t> bytes = Encode(FullCommands());
        c.Spoil(bytes);
        Packet read;
        EXPECT_EQ(DecodePacket(bytes.data(), bytes.size(), read), c.Expected) << c.What;
    }
}

TEST(Packets, TheStartsArenaPaceAndReasonsAreChecked) {
    struct Case {
        float GridSize;
        uint32_t StepMicros;
        PacketFault Expected;
    };
    // The first row is the good baseline, and each later row changes one value of it. NaN needs
    // its own row because every ordered comparison with it is false, so a test for "too small or
    // too large" alone would let it pass.
    const Case cases[] = {
        {100, 19000, PacketGood},
        {0, 19000, FaultBadValue},
        {-5, 19000, FaultBadValue},
        {std::numeric_limits<float>::quiet_NaN(), 19000, FaultBadValue},
        {std::numeric_limits<float>::infinity(), 19000, FaultBadValue},
        {MaxMatchGridSize * 2, 19000, FaultBadValue},
        {100, 0, FaultBadValue},
        {100, MaxStepMicros + 1, FaultBadValue},
    };
    for (const Case& c : cases) {
        Packet start;
        start.Type = PacketStart;
        start.GridSize = c.GridSize;
        start.StepMicros = c.StepMicros;
        // The encoder has to write the bad values as they are, since the check under test is the
        // decoder's.
        std::vector<uint8_t> bytes = Encode(start);
        Packet read;
        EXPECT_EQ(DecodePacket(bytes.data(), bytes.size(), read), c.Expected) << c.GridSize << " " << c.StepMicros;
    }
    // Values on both sides of the known reasons: 0 below them, 4 and 255 above.
    for (uint8_t reason : {0, 4, 255}) {
        Packet refuse;
        refuse.Type = PacketRefuse;
        refuse.Reason = reason;
        std::vector<uint8_t> bytes = Encode(refuse);
        Packet read;
        EXPECT_EQ(DecodePacket(bytes.data(), bytes.size(), read), FaultBadValue) << int(reason);
    }
}

TEST(NetAddress, AddressesAsPlayersTypeThem) {
    struct Case {
        const char* Text;
        bool Good;
        const char* Host;
        int Port;
        bool IPv6;
    };
    // Without a port the default is taken. An IPv6 address needs brackets before a port can
    // follow, because its own colons would be ambiguous; bare, it is all host. Brackets around a
    // name are refused, and a port must be digits only, from 1 to 65535. In the refused rows the
    // last three values are mere fillers.
    const Case cases[] = {
        {"127.0.0.1", true, "127.0.0.1", DefaultNetPort, false},
        {"127.0.0.1:4000", true, "127.0.0.1", 4000, false},
        {"localhost:65535", true, "localhost", 65535, false},
        {"[::1]:4000", true, "::1", 4000, true},
        {"[::1]", true, "::1", DefaultNetPort, true},
        {"::1", true, "::1", DefaultNetPort, true},
        {"127.0.0.1:0", false, "", 0, false},
        {"127.0.0.1:65536", false, "", 0, false},
        {"127.0.0.1:", false, "", 0, false},
        {"127.0.0.1:12ab", false, "", 0, false},
        {"[::1", false, "", 0, false},
        {"[::1]4000", false, "", 0, false},
        {"[localhost]:4000", false, "", 0, false},
        {"", false, "", 0, false},
        {":4000", false, "", 0, false},
        {"host name", false, "", 0, false},
        {"a/b", false, "", 0, false},
    };
    for (const Case& c : cases) {
        NetAddress address;
        std::string reason;
        ASSERT_EQ(ParseNetAddress(c.Text, address, reason), c.Good) << c.Text;
        if (!c.Good) {
            // A refusal has to come with a reason. The address is not looked at afterwards, so
            // nothing is promised about what it holds.
            EXPECT_FALSE(reason.empty()) << c.Text;
            continue;
        }
        // The host comes back without its brackets: "[::1]:4000" gives "::1".
        EXPECT_EQ(address.Host, c.Host) << c.Text;
        EXPECT_EQ(address.Port, c.Port) << c.Text;
        EXPECT_EQ(address.IPv6, c.IPv6) << c.Text;
    }
}

}  // namespace
