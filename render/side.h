// Left and right of the wide frame's centred picture: which side band, and
// which edge of the picture beside it.
#pragma once

#include <cstdint>

enum class Side : uint8_t { left, right };

constexpr Side BOTH_SIDES[2] = {Side::left, Side::right};
