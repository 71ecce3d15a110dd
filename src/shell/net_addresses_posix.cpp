// This machine's addresses for the hosting page: every IPv4 address of an interface that is up,
// the loopback last (a player on the same machine joins 127.0.0.1).
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "shell/net_play.h"

std::vector<std::string> LocalAddresses() {
    std::vector<std::string> outside, loopback;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {"127.0.0.1"};
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || !(entry->ifa_flags & IFF_UP))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) == nullptr) continue;
        ((entry->ifa_flags & IFF_LOOPBACK) ? loopback : outside).push_back(text);
    }
    freeifaddrs(list);
    // A few are enough for one line of the page.
    if (outside.size() > 3) outside.resize(3);
    for (const std::string& address : loopback) outside.push_back(address);
    return outside;
}
