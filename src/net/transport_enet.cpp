// The match's link on ENet: channel 0 reliable (hello, start, refuse, goodbye), channel 1
// unreliable and sequenced (commands: a late one is dropped, the next carries it again).
#include <enet/enet.h>

#include <cstdlib>
#include <cstring>

#include "net/rollback.h"
#include "net/transport.h"

Packet (*HelloToSend)() = MakeHello;
uint32_t NetPeerTimeoutMs = 4000;

namespace {

constexpr enet_uint8 ReliableChannel = 0, CommandChannel = 1;
constexpr size_t ChannelCount = 2;

bool StartENet(std::string& reason) {
    static bool started = false;
    if (started) return true;
    if (enet_initialize() != 0) {
        reason = "The network could not be started.";
        return false;
    }
    std::atexit(enet_deinitialize);
    started = true;
    return true;
}

void SendTo(ENetPeer* peer, const Packet& packet) {
    uint8_t bytes[MaxPacketBytes];
    size_t size = EncodePacket(packet, bytes);
    enet_peer_send(peer, ReliableChannel, enet_packet_create(bytes, size, ENET_PACKET_FLAG_RELIABLE));
}

void Refuse(ENetPeer* peer, uint8_t reason) {
    Packet refuse;
    refuse.Type = PacketRefuse;
    refuse.Reason = reason;
    SendTo(peer, refuse);
    enet_peer_disconnect_later(peer, 0);
}

// A silent peer is given up after NetPeerTimeoutMs, whatever ENet's own round-trip estimate.
// ENet gathers a packet's fragments and queues what waits to be read: no more than our largest
// packet and a few hundred of them, whatever the other side sends.
void BoundMemory(ENetHost* host) {
    host->maximumPacketSize = 1024;
    host->maximumWaitingData = 256 * 1024;
}

void WatchPeer(ENetPeer* peer) {
    enet_peer_ping_interval(peer, 250);
    enet_peer_timeout(peer, 0, NetPeerTimeoutMs, NetPeerTimeoutMs);
}

// Once the match runs, the session's own watch decides when the other side is gone: it counts from
// the newest commands packet taken, which arrive every step, after this side has read everything
// waiting. ENet's watch counts from the last acknowledgement of its one reliable message in flight
// (a ping), resent at doubling intervals: on a link of a few hundred milliseconds' round trip that
// loses packets, three lost tries in a row outlast 4 s while the commands flow on, and after a long
// frame of this side's own it gives up before reading the acknowledgements waiting. So in the match
// it only stands behind the session's watch.
constexpr uint32_t MatchLinkTimeoutMs = 30000;

void WatchStartedPeer(ENetPeer* peer) {
    enet_peer_timeout(peer, 0, MatchLinkTimeoutMs, MatchLinkTimeoutMs);
}

// A packet of the handshake, on either side; true when it gives an event.
bool Handshake(NetLink& link, const Packet& packet, NetEvent& event) {
    if (link.IsHost && packet.Type == PacketHello) {
        uint8_t refused = CheckHello(packet);
        if (refused != 0) {
            Refuse(link.Peer, refused);
            link.Peer = nullptr;  // still hosting: another guest may come
            event.Kind = NetRefused;
            event.Reason = refused;
            return true;
        }
        Packet start = MakeStart(link.GridSize, link.StepMicros);
        SendTo(link.Peer, start);
        enet_host_flush(link.Host);
        link.Started = true;
        WatchStartedPeer(link.Peer);
        event.Kind = NetStarted;
        event.Start = start;
        return true;
    }
    if (!link.IsHost && packet.Type == PacketStart) {
        // The host compared already; this side tells its own player the same.
        uint8_t refused = CheckHello(packet);
        if (refused != 0) {
            Refuse(link.Peer, refused);
            event.Kind = NetRefused;
            event.Reason = refused;
            return true;
        }
        link.Started = true;
        WatchStartedPeer(link.Peer);
        event.Kind = NetStarted;
        event.Start = packet;
        return true;
    }
    if (!link.IsHost && packet.Type == PacketRefuse) {
        event.Kind = NetRefused;
        event.Reason = packet.Reason;
        return true;
    }
    link.HandshakeFaults[FaultReplayed] += 1;
    return false;
}

bool Handle(NetLink& link, const ENetEvent& happened, NetEvent& event) {
    switch (happened.type) {
    case ENET_EVENT_TYPE_CONNECT:
        if (link.IsHost) {
            if (link.Peer != nullptr) {
                Refuse(happened.peer, RefuseBusy);
                return false;
            }
            link.Peer = happened.peer;
            WatchPeer(link.Peer);
            return false;
        }
        if (happened.peer == link.Peer) {
            WatchPeer(link.Peer);
            SendTo(link.Peer, HelloToSend());
        }
        return false;
    case ENET_EVENT_TYPE_RECEIVE: {
        ENetPacket* received = happened.packet;
        bool reported = false;
        if (happened.peer == link.Peer) {
            if (link.Started) {
                // The session decodes and counts; only what fits a packet is passed on.
                if (received->dataLength <= MaxPacketBytes) {
                    std::memcpy(event.Data, received->data, received->dataLength);
                    event.Size = received->dataLength;
                    event.Kind = NetPacket;
                    reported = true;
                } else {
                    link.HandshakeFaults[FaultOversized] += 1;
                }
            } else {
                Packet packet;
                PacketFault fault = DecodePacket(received->data, received->dataLength, packet);
                if (fault != PacketGood) {
                    link.HandshakeFaults[fault] += 1;
                } else {
                    reported = Handshake(link, packet, event);
                }
            }
        }
        enet_packet_destroy(received);
        return reported;
    }
    case ENET_EVENT_TYPE_DISCONNECT:
        if (happened.peer != link.Peer) return false;
        link.Peer = nullptr;
        // A host that has not started yet goes on waiting for a guest.
        if (link.IsHost && !link.Started) return false;
        event.Kind = NetGone;
        return true;
    default:
        return false;
    }
}

}  // namespace

bool HostMatch(NetLink& link, const std::string& bindHost, int port, float gridSize, uint32_t stepMicros,
               std::string& reason) {
    CloseNet(link, false);
    if (!StartENet(reason)) return false;
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = static_cast<enet_uint16>(port);
    if (!bindHost.empty() && enet_address_set_host_ip(&address, bindHost.c_str()) != 0) {
        reason = "Not an address of this machine: " + bindHost;
        return false;
    }
    // One guest, and room to tell a second one that the game is taken.
    link.Host = enet_host_create(&address, 2, ChannelCount, 0, 0);
    if (link.Host == nullptr) {
        reason = "The port " + std::to_string(port) + " is in use or cannot be had.";
        return false;
    }
    BoundMemory(link.Host);
    link.IsHost = true;
    link.GridSize = gridSize;
    link.StepMicros = stepMicros;
    return true;
}

bool JoinMatch(NetLink& link, const NetAddress& target, std::string& reason) {
    CloseNet(link, false);
    if (target.IPv6) {
        reason = "This game's network library reaches IPv4 addresses only (for this machine: 127.0.0.1).";
        return false;
    }
    if (!StartENet(reason)) return false;
    ENetAddress address;
    if (enet_address_set_host(&address, target.Host.c_str()) != 0) {
        reason = "No such address: " + target.Host;
        return false;
    }
    address.port = static_cast<enet_uint16>(target.Port);
    link.Host = enet_host_create(nullptr, 1, ChannelCount, 0, 0);
    if (link.Host == nullptr) {
        reason = "The network could not be started.";
        return false;
    }
    BoundMemory(link.Host);
    link.Peer = enet_host_connect(link.Host, &address, ChannelCount, 0);
    if (link.Peer == nullptr) {
        reason = "The network could not be started.";
        CloseNet(link, false);
        return false;
    }
    // Until the host answers, the connection's own attempts time out as a silent peer does.
    enet_peer_timeout(link.Peer, 0, NetPeerTimeoutMs, NetPeerTimeoutMs);
    link.IsHost = false;
    return true;
}

bool PollNet(NetLink& link, NetEvent& event, int waitMs) {
    event.Kind = NetNothing;
    if (link.Host == nullptr) return false;
    ENetEvent happened;
    int wait = waitMs < 0 ? 0 : waitMs;
    while (enet_host_service(link.Host, &happened, static_cast<enet_uint32>(wait)) > 0) {
        wait = 0;
        if (Handle(link, happened, event)) return true;
    }
    return false;
}

void SendNet(NetLink& link, const uint8_t* data, size_t size, bool reliable) {
    if (link.Host == nullptr || link.Peer == nullptr) return;
    enet_uint32 flags = reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    enet_peer_send(link.Peer, reliable ? ReliableChannel : CommandChannel, enet_packet_create(data, size, flags));
    enet_host_flush(link.Host);
}

void CloseNet(NetLink& link, bool sayGoodbye, uint8_t reason) {
    if (link.Host == nullptr) return;
    if (link.Peer != nullptr) {
        if (sayGoodbye && link.Started) {
            Packet goodbye;
            goodbye.Type = PacketGoodbye;
            goodbye.Reason = reason;
            SendTo(link.Peer, goodbye);
        }
        enet_peer_disconnect_later(link.Peer, 0);
        // A short while for the goodbye and the disconnection to leave; the other side's silence
        // watch ends the match there anyway.
        ENetEvent happened;
        for (int i = 0; i < 10; ++i) {
            int result = enet_host_service(link.Host, &happened, 20);
            if (result < 0) break;
            if (result == 0) continue;
            if (happened.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(happened.packet);
            if (happened.type == ENET_EVENT_TYPE_DISCONNECT && happened.peer == link.Peer) break;
        }
    }
    enet_host_destroy(link.Host);
    link = NetLink();
}

int NetLocalPort(const NetLink& link) {
    if (link.Host == nullptr) return 0;
    ENetAddress address;
    if (enet_socket_get_address(link.Host->socket, &address) != 0) return 0;
    return address.port;
}
