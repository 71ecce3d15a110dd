// Addresses as a player types them: a host with or without its port, IPv6 literals in brackets.
#include <cctype>

#include "net/transport.h"

namespace {

// Turns typed text into a host and an optional port, checking form only and looking nothing up.
// ParseNetAddress picks the form from a leading bracket and the number of colons, hands a port to
// ParsePort, then puts the host through HostCharacters whichever form it had. The result is built
// in a local and copied out at the end, so a failure sets the reason and leaves the caller's
// address as it was.
bool ParsePort(const std::string& text, int& port) {
    // Five digits at most keep the value at 99999 or less, so the sum cannot overflow before the
    // range check.
    if (text.empty() || text.size() > 5) return false;
    int value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return false;
    port = value;
    return true;
}

// Letters, digits, dots, hyphens (names and IPv4), or hex digits, colons and dots (IPv6).
bool HostCharacters(const std::string& host, bool ipv6) {
    if (host.empty() || host.size() > 253) return false;
    for (char c : host) {
        // The cast is needed because isxdigit and isalnum are undefined for negative char values.
        unsigned char u = static_cast<unsigned char>(c);
        bool ok = ipv6 ? (std::isxdigit(u) || c == ':' || c == '.') : (std::isalnum(u) || c == '.' || c == '-');
        if (!ok) return false;
    }
    return true;
}

}  // namespace

bool ParseNetAddress(const std::string& text, NetAddress& address, std::string& reason) {
    NetAddress parsed;
    std::string rest;
    if (!text.empty() && text[0] == '[') {
        size_t close = text.find(']');
        if (close == std::string::npos) {
            reason = "An IPv6 address in brackets needs its closing ']'.";
            return false;
        }
        parsed.Host = text.substr(1, close - 1);
        parsed.IPv6 = true;
        rest = text.substr(close + 1);
        // With nothing after the bracket, Port keeps its initial value; "[::1]:" fails because its
        // port is empty.
        if (!rest.empty()) {
            if (rest[0] != ':' || !ParsePort(rest.substr(1), parsed.Port)) {
                reason = "The port must be a number from 1 to 65535.";
                return false;
            }
        }
    } else {
        size_t colon = text.find(':');
        if (colon != std::string::npos && text.find(':', colon + 1) != std::string::npos) {
            // Two colons or more: a bare IPv6 literal, which cannot carry a port.
            parsed.Host = text;
            parsed.IPv6 = true;
        } else if (colon != std::string::npos) {
            parsed.Host = text.substr(0, colon);
            if (!ParsePort(text.substr(colon + 1), parsed.Port)) {
                reason = "The port must be a number from 1 to 65535.";
                return false;
            }
        } else {
            parsed.Host = text;
        }
    }
    // The colon test rejects "[1234]", whose characters would all pass as hex digits.
    if (!HostCharacters(parsed.Host, parsed.IPv6) || (parsed.IPv6 && parsed.Host.find(':') == std::string::npos)) {
        reason = "Not an address: " + text;
        return false;
    }
    address = parsed;
    return true;
}
