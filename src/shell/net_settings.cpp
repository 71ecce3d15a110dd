// The [Network] settings and the addresses a player types: read with the other settings, written
// through the one settings writer. Kept apart from the page so that the settings alone need nothing
// of the match.
#include <utility>

#include "net/rollback.h"
#include "shell/net_play.h"
#include "shell/settings.h"

// Turns the settings text into NetSettings and NetSettings back into entries. Both directions
// number the address keys from 1 in list order, so the order of Recent carries over from one run
// to the next. TypedAddressValid filters what is read, while RememberAddress takes its address as
// given.
NetworkSettings NetSettings;

void ReadNetworkSettings(const std::string& profileText) {
    std::vector<std::pair<std::string, std::string>> keys = {{"Network", "PORT"}, {"Network", "DELAY"}};
    for (int i = 1; i <= RememberedAddresses; ++i) keys.push_back({"Network", "ADDRESS" + std::to_string(i)});
    std::vector<std::string> values;
    std::vector<bool> found;
    FindProfileValues(profileText, keys, values, found);
    // Starts from the defaults, so a missing or refused key resets its setting instead of keeping
    // the previous value.
    NetworkSettings settings;
    long number = 0;
    if (found[0] && ParseProfileInteger(values[0], number) && number >= 1 && number <= 65535)
        settings.Port = static_cast<int>(number);
    if (found[1] && ParseProfileInteger(values[1], number) && number >= 0 && number <= MaxInputDelay)
        settings.Delay = static_cast<int>(number);
    for (int i = 0; i < RememberedAddresses; ++i) {
        // PORT and DELAY hold indices 0 and 1, so ADDRESS1 is at 2 and ADDRESS5 at 6.
        const size_t k = static_cast<size_t>(i + 2);
        // A refused slot leaves no gap: without a valid ADDRESS2, ADDRESS3 becomes the second
        // entry.
        if (!found[k] || !TypedAddressValid(values[k])) continue;
        bool seen = false;
        for (const std::string& kept : settings.Recent) seen = seen || kept == values[k];
        if (!seen) settings.Recent.push_back(values[k]);
    }
    NetSettings = settings;
}

bool WriteNetworkSettings() {
    std::vector<ProfileEntry> entries = {{"Network", "PORT", std::to_string(NetSettings.Port)},
                                         {"Network", "DELAY", std::to_string(NetSettings.Delay)}};
    for (int i = 0; i < RememberedAddresses; ++i) {
        // Slots past the list's end get an empty value, which TypedAddressValid refuses when read
        // back.
        std::string value = i < static_cast<int>(NetSettings.Recent.size()) ? NetSettings.Recent[i] : std::string();
        entries.push_back({"Network", "ADDRESS" + std::to_string(i + 1), value});
    }
    return WriteSettingsEntries(entries);
}

void RememberAddress(std::vector<std::string>& recent, const std::string& address) {
    auto same = [&address](const std::string& kept) {
        if (kept.size() != address.size()) return false;
        for (size_t i = 0; i < kept.size(); ++i) {
            char a = kept[i], b = address[i];
            if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
            if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
            if (a != b) return false;
        }
        return true;
    };
    // Built apart, since address may refer to an element of recent: "b" put into a, B, c gives b,
    // a, c.
    std::vector<std::string> next = {address};
    for (const std::string& kept : recent) {
        if (!same(kept) && static_cast<int>(next.size()) < RememberedAddresses) next.push_back(kept);
    }
    recent = next;
}

bool TypedAddressValid(const std::string& text) {
    if (text.empty() || text.size() > MaxTypedAddress) return false;
    for (char c : text) {
        // Bytes above 127 fail either way: negative where char is signed, beyond '~' where it is
        // not.
        if (c <= ' ' || c > '~') return false;
    }
    return true;
}

