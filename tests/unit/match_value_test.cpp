// The match as a value: its one list of fields covers every byte and every field counts in the
// checksum; the rules' version goes with a pinned sum of a scripted match; the fair rules between
// two humans and the design's for one player against the computer, side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "game/match.h"
#include "game/network_match.h"

namespace {

// Each single value the list visits (an array's elements one by one), with where it lies.
struct Leaf {
    std::string Name;
    size_t Offset = 0, Size = 0;
};

template <typename T>
void AddLeaves(const char* name, const T& field, const Match& base, std::vector<Leaf>& leaves) {
    if constexpr (std::is_array_v<T>) {
        for (size_t i = 0; i < std::extent_v<T>; ++i)
            AddLeaves((std::string(name) + "[" + std::to_string(i) + "]").c_str(), field[i], base, leaves);
    } else {
        const auto* at = reinterpret_cast<const unsigned char*>(&field);
        leaves.push_back({name, static_cast<size_t>(at - reinterpret_cast<const unsigned char*>(&base)), sizeof field});
    }
}

std::vector<Leaf> Leaves(const Match& match) {
    std::vector<Leaf> leaves;
    ForEachMatchField(match, [&](const char* name, const auto& field) { AddLeaves(name, field, match, leaves); });
    return leaves;
}

// The value changed so that it reads differently: a float by a little, a number by one, a switch
// turned.
template <typename T>
void Change(T& value) {
    if constexpr (std::is_same_v<T, bool>) value = !value;
    else if constexpr (std::is_floating_point_v<T>) value = std::nextafter(value, 1e30f);
    else if constexpr (std::is_enum_v<T>) value = static_cast<T>(static_cast<int>(value) + 1);
    else value = static_cast<T>(value + 1);
}

template <typename T>
void ChangeLeaf(T& field, size_t& index, size_t wanted) {
    if constexpr (std::is_array_v<T>) {
        for (auto& element : field) ChangeLeaf(element, index, wanted);
    } else {
        if (index++ == wanted) Change(field);
    }
}

Match SomeMatch() {
    Match match;
    SetDrivers(match, DrivenByPlayer, DrivenByComputer);
    Arena arena;
    ResetRound(match, arena);
    return match;
}

TEST(MatchValue, TheFieldListCoversEveryByteOnce) {
    const Match match = SomeMatch();
    std::vector<Leaf> leaves = Leaves(match);
    std::sort(leaves.begin(), leaves.end(), [](const Leaf& a, const Leaf& b) { return a.Offset < b.Offset; });
    size_t covered = 0;
    for (const Leaf& leaf : leaves) {
        EXPECT_EQ(leaf.Offset, covered) << leaf.Name << ": a field the list misses lies before it, or padding";
        covered = std::max(covered, leaf.Offset + leaf.Size);
    }
    EXPECT_EQ(covered, sizeof(Match)) << "a field the list misses lies at the end, or padding";
}

TEST(MatchValue, EveryFieldTheListVisitsCountsInTheChecksum) {
    const Match base = SomeMatch();
    const uint64_t sum = MatchChecksum(base);
    const std::vector<Leaf> leaves = Leaves(base);
    ASSERT_GT(leaves.size(), 40u);
    for (size_t wanted = 0; wanted < leaves.size(); ++wanted) {
        Match changed = base;
        size_t index = 0;
        ForEachMatchField(changed, [&](const char*, auto& field) { ChangeLeaf(field, index, wanted); });
        EXPECT_NE(MatchChecksum(changed), sum) << leaves[wanted].Name;
    }
    // And the network record's own fields around it.
    const MatchRecord record = StartMatch(100, 31250);
    MatchRecord other = record;
    other.Match.MatchesWon[RedSide] += 1;
    EXPECT_NE(NetMatchChecksum(other), NetMatchChecksum(record));
}

// A network match of scripted commands to its end, summed. A change of the rules changes the sum:
// then RulesVersion goes up (machines of other rules refuse each other) and its sum is pinned here.
TEST(MatchValue, TheRulesVersionGoesWithTheRulesItNames) {
    struct Pinned {
        uint32_t Version;
        uint64_t Sum;
    };
    const Pinned pinned = {4, 0x49735ea91364b32full};
    MatchRecord match = StartMatch(100, 31250);
    for (uint32_t step = 0; step < 3000; ++step) {
        StepCommand commands[2];
        commands[HostSide].Flags = static_cast<uint8_t>((step % 90 < 60 ? StepThrust : StepBrake) | (step % 7 == 0 ? StepLeft : 0));
        commands[HostSide].Turn = step % 13 == 0 ? 3 : 0;
        commands[GuestSide].Flags = static_cast<uint8_t>((step % 50 < 35 ? StepThrust : 0) | (step % 11 == 0 ? StepRight : 0));
        commands[GuestSide].Turn = step % 17 == 0 ? -4 : 0;
        // A press every 40 steps on each side.
        commands[HostSide].Presses = commands[GuestSide].Presses = static_cast<uint8_t>(step / 40);
        RunMatchStep(match, commands);
    }
    EXPECT_GT(match.Match.RoundNumber + match.Match.MatchesWon[BlueSide] + match.Match.MatchesWon[RedSide], 0)
        << "the script plays rounds to their end";
    EXPECT_EQ(RulesVersion, pinned.Version);
    EXPECT_EQ(NetMatchChecksum(match), pinned.Sum)
        << std::hex << "the rules changed: raise RulesVersion and pin 0x" << NetMatchChecksum(match) << " with it";
}

}  // namespace
