// The packet decoder and the rollback session on any bytes from the network: nothing is read past
// what arrived, a packet taken writes back to exactly its bytes, and a session fed the rest stays
// within its bounds.
#include <cstring>

#include "net/packets.h"
#include "net/rollback.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's length, so that a read past it is the sanitizer's to see.
    uint8_t* bytes = new uint8_t[size ? size : 1];
    if (size) std::memcpy(bytes, data, size);
    Packet packet;
    if (DecodePacket(bytes, size, packet) == PacketGood) {
        uint8_t again[MaxPacketBytes];
        size_t length = EncodePacket(packet, again);
        if (length != size || std::memcmp(again, bytes, size) != 0) __builtin_trap();
    }

    // The same bytes as a stream of packets, each prefixed by one length byte, into a session
    // that steps between them.
    static RollbackSession session;
    StartSession(session, GuestSide, 100, 19000, 1, 0);
    int64_t now = 0;
    size_t at = 0;
    while (at < size) {
        size_t length = bytes[at++];
        if (length > size - at) length = size - at;
        ReceiveSessionPacket(session, bytes + at, length, now);
        at += length;
        now += 7000;
        GiveLocalInput(session, static_cast<int>(length) - 128, static_cast<uint8_t>(length), length & 1);
        AdvanceSession(session, now);
        uint8_t out[MaxPacketBytes];
        if (SessionPacketDue(session, now)) BuildCommandsPacket(session, out, now);
        if (session.Present - ConfirmedSteps(session) > static_cast<uint32_t>(RollbackSteps)) __builtin_trap();
        if (session.LocalNext - session.RemoteAck > static_cast<uint32_t>(MaxPacketCommands)) __builtin_trap();
    }
    delete[] bytes;
    return 0;
}
