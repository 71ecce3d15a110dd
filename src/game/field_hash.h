// FNV-1a over values, each written out byte by byte in a fixed order (floats by their bits), so
// that a record's hash never depends on its padding or on the machine's byte order. Shared by the
// match's checksum and the network record's.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

struct FieldHasher {
    uint64_t Value = 1469598103934665603ull;
    void Byte(uint8_t byte) {
        Value ^= byte;
        Value *= 1099511628211ull;
    }
    void U32(uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) Byte(static_cast<uint8_t>(value >> shift));
    }
    void U64(uint64_t value) {
        U32(static_cast<uint32_t>(value));
        U32(static_cast<uint32_t>(value >> 32));
    }
    // A number, a switch, a float by its bits, or an array of them, element by element.
    template <typename T>
    void Field(const T& value) {
        if constexpr (std::is_array_v<T>) {
            for (const auto& element : value) Field(element);
        } else if constexpr (std::is_same_v<T, float>) {
            uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            U32(bits);
        } else if constexpr (std::is_same_v<T, bool>) {
            Byte(value ? 1 : 0);
        } else {
            static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "a record holds numbers");
            U32(static_cast<uint32_t>(value));
        }
    }
};
