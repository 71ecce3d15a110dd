// The network link of a match over ENet (transport_enet.cpp): a host waits on a port for one
// guest, a guest joins an address; the handshake compares rules and floating point; then commands
// go unreliable and sequenced, the start and the goodbye reliable. The address parsing is plain
// text work (address.cpp) and needs no library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "net/packets.h"

// The port a host waits on unless told another.
constexpr int DefaultNetPort = 28734;

struct NetAddress {
    std::string Host;     // an IPv4 or IPv6 literal, or a name
    int Port = DefaultNetPort;
    bool IPv6 = false;    // written as a literal with colons
};

// Reads "HOST", "HOST:PORT", "[V6]", "[V6]:PORT" or a bare IPv6 literal ("::1"). False with a
// reason when the text is none of those or the port is not 1..65535.
bool ParseNetAddress(const std::string& text, NetAddress& address, std::string& reason);

enum NetEventKind : int {
    NetNothing = 0,
    NetStarted,      // the handshake is done: Start holds the match's arena and step interval
    NetRefused,      // the other side refused (Reason), or this host refused a guest of another build
    NetPacket,       // a packet for the session: Data, Size
    NetGone,         // the other machine left, was lost, or could not be reached
};

struct NetEvent {
    int Kind = NetNothing;
    Packet Start;
    uint8_t Reason = 0;
    uint8_t Data[MaxPacketBytes];
    size_t Size = 0;
};

// One end of a match's link: the ENet host and the other player's peer. Plain data; a game has one,
// a test may have both ends.
struct _ENetHost;
struct _ENetPeer;
struct NetLink {
    _ENetHost* Host = nullptr;
    _ENetPeer* Peer = nullptr;   // the other player, once connected
    bool IsHost = false;
    bool Started = false;        // the handshake is done
    float GridSize = 100;        // the host's arena and step interval, sent in the start
    uint32_t StepMicros = 19000;
    uint32_t HandshakeFaults[FaultCount] = {};  // packets refused before the start, by fault
};

// Waits for a guest on port (0: any free port, see NetLocalPort) at bindHost ("" for every
// address of this machine). False with a reason when the port cannot be had.
bool HostMatch(NetLink& link, const std::string& bindHost, int port, float gridSize, uint32_t stepMicros,
               std::string& reason);

// Joins a host; the handshake follows in PollNet. False with a reason when the address cannot be used.
bool JoinMatch(NetLink& link, const NetAddress& address, std::string& reason);

// Sends, receives and answers the handshake for up to waitMs; the next event, or NetNothing.
// Guests beyond the first are refused (RefuseBusy) here, never reported.
bool PollNet(NetLink& link, NetEvent& event, int waitMs);

// Sends a packet to the other machine: reliably (start, goodbye) or on the unreliable sequenced channel.
void SendNet(NetLink& link, const uint8_t* data, size_t size, bool reliable);

// Says goodbye with the reason (when sayGoodbye and started), lets the disconnection leave, and
// closes everything.
void CloseNet(NetLink& link, bool sayGoodbye, uint8_t reason = GoodbyeLeft);

// The port this end's host is bound to.
int NetLocalPort(const NetLink& link);

// Test hooks: the hello a guest sends (a different build pretended) and how long a silent peer is
// waited for before it is given up.
extern Packet (*HelloToSend)();
extern uint32_t NetPeerTimeoutMs;
