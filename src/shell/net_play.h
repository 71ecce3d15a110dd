// Network play in the game: the "Network" page (host a game, join one, the port and the input
// delay), `--host` and `--join` on the command line, and the match between two machines run
// through the rollback session (net/rollback.h) with its screens. No library here: the link is
// reached through NetService, which the entry fills with the ENet link (net/transport.h), and the
// machine's addresses through LocalAddresses (net_addresses_posix.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"
#include "net/transport.h"

// ---- The [Network] settings

// Addresses remembered on the join page, newest first.
constexpr int RememberedAddresses = 5;
// The longest address a player may type or the settings may give: a name, a port and brackets.
constexpr size_t MaxTypedAddress = 64;

struct NetworkSettings {
    int Port = DefaultNetPort;          // [Network] PORT: where "Host a game" waits
    int Delay = 0;                      // [Network] DELAY: input delay in steps, 0..MaxInputDelay
    std::vector<std::string> Recent;    // [Network] ADDRESS1..ADDRESS5
};
extern NetworkSettings NetSettings;

// Reads [Network] from the settings file's text into NetSettings: values out of range and addresses
// that are not printable or too long are dropped for the defaults. Called by ReadSettings.
void ReadNetworkSettings(const std::string& profileText);

// Writes PORT, DELAY and the remembered addresses through WriteSettingsEntries. Called by the page
// when a game is hosted or joined and when the page is left.
bool WriteNetworkSettings();

// Puts address first in recent: an equal one (case-blind) moves up, the oldest beyond
// RememberedAddresses goes.
void RememberAddress(std::vector<std::string>& recent, const std::string& address);

// True for 1..MaxTypedAddress printable ASCII characters without spaces.
bool TypedAddressValid(const std::string& text);

// A key went down (repeats included): Backspace rubs out the last character of the page's text
// field while it has one; every other key is left to the menus (what it types comes as a
// character). Called by the window procedure.
void NoteTypedKey(int virtualKey);

// A character was typed (WM_CHAR): kept for the page's text field while it has one, in order with
// Backspace; the field takes what it can hold and ignores the rest. Called by the window procedure.
void NoteTypedCharacter(uint32_t character);

// ---- The command line

enum NetCommandMode : int { NetCommandNone = 0, NetCommandHost, NetCommandJoin };
struct NetCommandLine {
    int Mode = NetCommandNone;
    int Port = 0;            // --host PORT; 0: the [Network] PORT
    std::string Address;     // --join ADDRESS[:PORT], as given
};

// Reads `--host [PORT]` and `--join ADDRESS[:PORT]`; false with a one-line error for anything
// else (an unknown argument, a port outside 1..65535, an address that does not parse, both given).
bool ParseNetCommandLine(const std::vector<std::string>& args, NetCommandLine& command, std::string& error);

// The game goes to the hosting or joining page instead of the main menu once the title has shown.
// Called by main before the game runs.
void RequestNetworkStart(const NetCommandLine& command);

// ---- The link and the machine, as the entry provides them

struct NetLinkService {
    bool (*Host)(NetLink&, const std::string&, int, float, uint32_t, std::string&) = nullptr;
    bool (*Join)(NetLink&, const NetAddress&, std::string&) = nullptr;
    bool (*Poll)(NetLink&, NetEvent&, int) = nullptr;
    void (*Send)(NetLink&, const uint8_t*, size_t, bool) = nullptr;
    void (*Close)(NetLink&, bool, uint8_t) = nullptr;
    int (*LocalPort)(const NetLink&) = nullptr;
    void (*ArenaChanged)() = nullptr;   // the arena's size in Settings changed: rebuild its table
};
// Empty until the entry fills it: the page then says that this build has no network play.
extern NetLinkService NetService;

// This machine's IPv4 addresses for the hosting page, the loopback last.
std::vector<std::string> LocalAddresses();

// ---- The page and the match

// Opens the page on its first row. Called by the main menu's "Network".
void OpenNetworkPage();

// The network page's frame or the network match's frame, when either shows; false otherwise (and
// nothing is done). Either way text input (SetTextInput) is left on only while a field of the page
// is being typed. Called by UpdateGame after BuildCommands, every frame.
bool RunNetworkFrame();

// True while a network match runs: the one-player frame, fades and animation do not run.
bool NetworkPlayActive();

// The animation tick in a network match and on the page. Called by AnimationTick instead of its
// own work while NetworkPlayActive, and on the page for its brightness.
void NetworkAnimationTick();

// What the page shows, top to bottom.
struct NetPageLine {
    std::string Text;
    bool Row = false;        // a row that can be selected
    bool Selected = false;
};
std::vector<NetPageLine> NetworkPageLines();

// A round's result as the other side sees it: the host's Player is the guest's other player.
RoundOutcome OutcomeFromOtherSide(const RoundOutcome& round);

// What the game says on its error output when a round of a network match has ended, in the round
// screen's own words from this player's side (round: from the host's side, as the match keeps it):
// "round 1: The other player wins the round; You 0  The other player 1", and once the round decided
// the match "the match: You win the match, 2 rounds to 0". Both machines say the same, mirrored.
std::vector<std::string> RoundEndLines(const RoundOutcome& round, bool guest);

// Back to no page, no match and the default [Network] settings. Called by the tests' reset.
void ResetNetworkPlay();
