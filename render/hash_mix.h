// The one integer mixer behind the wide picture's fixed pseudo-random choices
// (which grass variant goes where, when a star twinkles, where a cloud
// bulges): an xor-shift, a salt, a multiply and a second xor-shift, in
// wrapping unsigned 32-bit arithmetic. The pictures were made with three sets
// of constants; each stays with the choices made with it, or they change.
#pragma once

#include <cstdint>

struct HashMix {
    unsigned shift_in;
    uint32_t multiplier;
    unsigned shift_out;
};

// Scattering over the sides: grass variants, blobs, star twinkles, cloud-bank bumps.
constexpr HashMix MIX_SCATTER = {13, 0x5BD1E995u, 15};
// The sky beyond the picture: sky metatiles and sprinkled stars.
constexpr HashMix MIX_SKY = {15, 0x2C1B3C6Du, 12};
// Shapes: the bumps of cloud edges and the shooting star's track.
constexpr HashMix MIX_OUTLINE = {15, 0x85EBCA77u, 13};

constexpr uint32_t hash_mix(uint32_t h, HashMix m, uint32_t salt = 0)
{
    h ^= h >> m.shift_in;
    h ^= salt;
    h *= m.multiplier;
    return h ^ (h >> m.shift_out);
}
