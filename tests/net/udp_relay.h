// A UDP relay on loopback for the network tests: what the guest sends to the relay's port goes to
// the host's port, and back, each datagram delayed, jittered, dropped or doubled as asked. Jitter
// lets datagrams overtake each other. It binds 127.0.0.1 and sends to 127.0.0.1 only.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

struct RelayConditions {
    int DelayMs = 0;          // each way
    int JitterMs = 0;         // 0..JitterMs more, drawn per datagram
    int LossPercent = 0;
    int DuplicatePercent = 0;
    uint64_t Seed = 1;
};

class UdpRelay {
public:
    UdpRelay() = default;
    ~UdpRelay() { Stop(); }
    UdpRelay(const UdpRelay&) = delete;
    UdpRelay& operator=(const UdpRelay&) = delete;

    // Starts relaying to 127.0.0.1:hostPort from 127.0.0.1:listenPort (0: a free port of its own);
    // false if no socket or the port is taken.
    bool Start(int hostPort, RelayConditions conditions, int listenPort = 0);
    void Stop();
    int Port() const { return port_; }

    // The cable pulled: from now on nothing goes through, either way.
    void Cut() { cut_ = true; }

    uint64_t Forwarded() const { return forwarded_; }
    uint64_t Dropped() const { return dropped_; }
    uint64_t Duplicated() const { return duplicated_; }
    // Datagrams delivered after one that came to the relay later the same way (a copy of a doubled
    // one counts when it is overtaken too).
    uint64_t Reordered() const { return reordered_; }
    // Datagram bytes each way (UDP payloads: ENet's headers included).
    uint64_t BytesToHost() const { return bytesToHost_; }
    uint64_t BytesToGuest() const { return bytesToGuest_; }

private:
    void Run();

    int guestSide_ = -1;      // bound to Port(): the guest sends here
    int hostSide_ = -1;       // connected to the host
    int port_ = 0;
    int hostPort_ = 0;
    RelayConditions conditions_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> cut_{false};
    std::atomic<uint64_t> forwarded_{0}, dropped_{0}, duplicated_{0}, reordered_{0}, bytesToHost_{0}, bytesToGuest_{0};
};
