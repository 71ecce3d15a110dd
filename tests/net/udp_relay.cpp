/*
 * Passes UDP datagrams between a guest and a host on loopback, spoiling the link as its conditions
 * ask. Start opens one socket for each side and hands both to a thread running Run, which draws
 * each datagram's fate on arrival and holds it in a queue ordered by delivery time. Stop ends that
 * thread before closing the sockets. The counters, the cut flag and the running flag are atomics,
 * as both threads use them.
 */
#include "udp_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <vector>

namespace {

int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

sockaddr_in Loopback(int port) {
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

// On failure the sockets already open stay open until the next Stop, which a new Start and the
// destructor both call.
bool UdpRelay::Start(int hostPort, RelayConditions conditions, int listenPort) {
    Stop();
    conditions_ = conditions;
    hostPort_ = hostPort;
    guestSide_ = socket(AF_INET, SOCK_DGRAM, 0);
    hostSide_ = socket(AF_INET, SOCK_DGRAM, 0);
    if (guestSide_ < 0 || hostSide_ < 0) return false;
    sockaddr_in own = Loopback(listenPort);
    sockaddr_in any = Loopback(0);
    if (bind(guestSide_, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0) return false;
    if (bind(hostSide_, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) return false;
    sockaddr_in host = Loopback(hostPort);
    // Connecting lets Run use plain send, and makes the kernel pass on only datagrams that come
    // from the host's address.
    if (connect(hostSide_, reinterpret_cast<sockaddr*>(&host), sizeof host) != 0) return false;
    sockaddr_in bound;
    socklen_t length = sizeof bound;
    // With listenPort 0 the system picks the port at bind, so the real number has to be read back.
    if (getsockname(guestSide_, reinterpret_cast<sockaddr*>(&bound), &length) != 0) return false;
    port_ = ntohs(bound.sin_port);
    running_ = true;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void UdpRelay::Stop() {
    // Run sleeps at most 5 ms per poll, so the join is short. Datagrams still queued are lost with
    // it.
    running_ = false;
    if (thread_.joinable()) thread_.join();
    if (guestSide_ >= 0) close(guestSide_);
    if (hostSide_ >= 0) close(hostSide_);
    guestSide_ = hostSide_ = -1;
}

void UdpRelay::Run() {
    struct Datagram {
        bool ToHost;
        uint64_t Arrival;    // the order it came to the relay in, its way
        std::vector<uint8_t> Bytes;
    };
    uint64_t arrivals[2] = {0, 0};      // [toHost]
    uint64_t delivered[2] = {0, 0};     // the latest arrival delivered so far, plus one
    std::multimap<int64_t, Datagram> due;
    uint64_t random = conditions_.Seed * 0x9E3779B97F4A7C15ull + 1;
    auto below = [&random](int n) {
        random = random * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((random >> 33) % static_cast<uint64_t>(n));
    };
    sockaddr_in guest;
    bool guestKnown = false;
    uint8_t buffer[65536];

    while (running_) {
        int64_t now = NowMicros();
        int wait = 5;
        if (!due.empty()) {
            // Rounded down to whole milliseconds: due in 3400 us waits 3, due in 20000 us is
            // capped at 5, overdue waits 0.
            int64_t until = (due.begin()->first - now) / 1000;
            wait = until < 0 ? 0 : (until < wait ? static_cast<int>(until) : wait);
        }
        pollfd sockets[2] = {{guestSide_, POLLIN, 0}, {hostSide_, POLLIN, 0}};
        poll(sockets, 2, wait);
        for (int side = 0; side < 2; ++side) {
            if (!(sockets[side].revents & POLLIN)) continue;
            sockaddr_in from;
            socklen_t length = sizeof from;
            ssize_t size = recvfrom(sockets[side].fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (size < 0) continue;
            bool toHost = side == 0;
            if (toHost) {
                guest = from;
                guestKnown = true;
            }
            // Draws run from 0 to 99, so 5 percent loses on 0 to 4, 0 never loses and 100 always
            // does.
            if (cut_ || below(100) < conditions_.LossPercent) {
                dropped_ += 1;
                continue;
            }
            int copies = below(100) < conditions_.DuplicatePercent ? 2 : 1;
            if (copies == 2) duplicated_ += 1;
            // Only datagrams that survive the loss draw take a number, and both copies of a
            // doubled one share it.
            uint64_t arrival = arrivals[toHost]++;
            for (int i = 0; i < copies; ++i) {
                // Drawn for each copy, so the two can arrive apart. A JitterMs of 20 gives 0 to
                // 20000 us.
                int64_t jitter = conditions_.JitterMs > 0 ? below(conditions_.JitterMs * 1000 + 1) : 0;
                due.emplace(NowMicros() + conditions_.DelayMs * 1000 + jitter,
                            Datagram{toHost, arrival, std::vector<uint8_t>(buffer, buffer + size)});
            }
        }
        // Read again so that a datagram queued above with no delay leaves in this same pass.
        now = NowMicros();
        while (!due.empty() && due.begin()->first <= now) {
            Datagram datagram = due.begin()->second;
            due.erase(due.begin());
            if (cut_) continue;
            uint64_t& latest = delivered[datagram.ToHost];
            // If arrival 1 goes out first, latest becomes 2; arrival 0 then gives 1 < 2 and
            // counts. A copy right after its twin compares equal and does not.
            if (datagram.Arrival + 1 < latest) reordered_ += 1;
            if (datagram.Arrival + 1 > latest) latest = datagram.Arrival + 1;
            if (datagram.ToHost) {
                send(hostSide_, datagram.Bytes.data(), datagram.Bytes.size(), 0);
                bytesToHost_ += datagram.Bytes.size();
            } else if (guestKnown) {
                sendto(guestSide_, datagram.Bytes.data(), datagram.Bytes.size(), 0, reinterpret_cast<sockaddr*>(&guest),
                       sizeof guest);
                bytesToGuest_ += datagram.Bytes.size();
            }
            forwarded_ += 1;
        }
    }
}
