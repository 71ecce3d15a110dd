// quorvane-udp-relay: the tests' UDP relay as a program, for scripts that put a delaying, losing
// link between two real games on one machine. It listens on 127.0.0.1 (a free port unless told one)
// and forwards to 127.0.0.1:TARGET and back, each datagram delayed, jittered, dropped or doubled as
// asked, the same each way. Loopback only: it neither binds nor sends anywhere else.
//
//   quorvane-udp-relay --target PORT [--port PORT] [--delay MS] [--jitter MS] [--loss PERCENT]
//                      [--duplicate PERCENT] [--seed N]
//
// Its port is the first line on standard output. It runs until SIGTERM or SIGINT, or until its
// standard input closes when that is a pipe, a socket or a terminal (a script holding the other end
// ends it by closing it), then says on standard error what went through.
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/udp_relay.h"

namespace {

volatile sig_atomic_t StopAsked = 0;

void OnStopSignal(int) { StopAsked = 1; }

// A whole decimal number from low to high, nothing else.
bool ParseNumber(const char* text, long low, long high, long& value) {
    if (text == nullptr || *text == '\0' || std::strlen(text) > 9) return false;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
    }
    value = std::strtol(text, nullptr, 10);
    return value >= low && value <= high;
}

int Usage(const char* problem) {
    std::fprintf(stderr,
                 "quorvane-udp-relay: %s\n"
                 "usage: quorvane-udp-relay --target PORT [--port PORT] [--delay MS] [--jitter MS]\n"
                 "                          [--loss PERCENT] [--duplicate PERCENT] [--seed N]\n",
                 problem);
    return 2;
}

// Standard input is watched for its end only when something can close it: a pipe, a socket or a
// terminal. /dev/null or a file would end the relay at once.
bool StdinWatched() {
    struct stat info;
    if (fstat(STDIN_FILENO, &info) != 0) return false;
    return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || isatty(STDIN_FILENO);
}

}  // namespace

int main(int argc, char** argv) {
    struct Option {
        const char* Name;
        long Low, High;
        long Value;
        bool Given;
    } options[] = {
        {"--target", 1, 65535, 0, false},   {"--port", 0, 65535, 0, false},   {"--delay", 0, 10000, 0, false},
        {"--jitter", 0, 10000, 0, false},   {"--loss", 0, 100, 0, false},     {"--duplicate", 0, 100, 0, false},
        {"--seed", 0, 999999999, 1, false},
    };
    for (int i = 1; i < argc; ++i) {
        Option* found = nullptr;
        for (Option& option : options) {
            if (std::strcmp(argv[i], option.Name) == 0) found = &option;
        }
        if (found == nullptr) return Usage((std::string("unknown argument ") + argv[i]).c_str());
        if (i + 1 >= argc || !ParseNumber(argv[i + 1], found->Low, found->High, found->Value)) {
            return Usage((std::string(found->Name) + " takes a whole number from " + std::to_string(found->Low) +
                          " to " + std::to_string(found->High))
                             .c_str());
        }
        found->Given = true;
        ++i;
    }
    if (!options[0].Given) return Usage("--target PORT is needed");

    RelayConditions conditions;
    conditions.DelayMs = static_cast<int>(options[2].Value);
    conditions.JitterMs = static_cast<int>(options[3].Value);
    conditions.LossPercent = static_cast<int>(options[4].Value);
    conditions.DuplicatePercent = static_cast<int>(options[5].Value);
    conditions.Seed = static_cast<uint64_t>(options[6].Value);

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);

    UdpRelay relay;
    if (!relay.Start(static_cast<int>(options[0].Value), conditions, static_cast<int>(options[1].Value))) {
        std::fprintf(stderr, "quorvane-udp-relay: cannot listen on 127.0.0.1:%ld: %s\n", options[1].Value,
                     std::strerror(errno));
        return 1;
    }
    std::printf("%d\n", relay.Port());
    std::fflush(stdout);

    const bool watchStdin = StdinWatched();
    while (!StopAsked) {
        pollfd in = {STDIN_FILENO, POLLIN, 0};
        if (!watchStdin) {
            poll(nullptr, 0, 200);
            continue;
        }
        if (poll(&in, 1, 200) <= 0) continue;
        if (in.revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[256];
            ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) break;
        }
    }
    relay.Stop();
    std::fprintf(stderr, "quorvane-udp-relay: %llu datagrams forwarded, %llu dropped; %llu bytes to the host, %llu back\n",
                 static_cast<unsigned long long>(relay.Forwarded()), static_cast<unsigned long long>(relay.Dropped()),
                 static_cast<unsigned long long>(relay.BytesToHost()),
                 static_cast<unsigned long long>(relay.BytesToGuest()));
    return 0;
}
