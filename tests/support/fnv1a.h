// FNV-1a over bytes: the tests' fingerprint of a memory block, so a long run's
// pictures, samples and state compare as a few numbers.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint64_t FNV1A_START = 0xcbf29ce484222325ull;

inline uint64_t fnv1a(const void* data, size_t size, uint64_t hash = FNV1A_START)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}
