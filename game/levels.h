// The game's level numbers (the value at RAM_LEVEL) that the player treats in
// a way of its own, each named for what the level is in the game. Where a use
// cares for a reason of its own, it says so where it reads the name.
#pragma once

#include <cstdint>

// The first level. Its world map has small scenery at the screen's edges and
// no rows that run on beyond them.
constexpr int LEVEL_FIRST = 0x00;

// $44..$4B: levels whose objects come in from beyond the screen's sides.
constexpr int LEVEL_SIDE_ENTRIES_FIRST = 0x44;
// A one-screen arena under a cloud bank.
constexpr int LEVEL_ARENA = 0x46;
// A room with white clouds running off its sides.
constexpr int LEVEL_CLOUD_ROOM = 0x47;
// A room in front of a sunburst; the last level whose objects come in from the sides.
constexpr int LEVEL_SUNBURST_ROOM = 0x4B;

// The night scene: a picture whose room is its backdrop.
constexpr int LEVEL_NIGHT = 0x54;

// $55..$5B: the one-colour screens, each one picture on a single colour.
constexpr int LEVEL_ONE_COLOUR_FIRST = 0x55;
// The last one-colour screen, with star sprites on it.
constexpr int LEVEL_STAR_SCREEN = 0x5B;

// The slider, the last level of the game.
constexpr int LEVEL_SLIDER = 0x5C;
constexpr int LEVEL_COUNT = LEVEL_SLIDER + 1;

// What a level number is to the player choosing it. The game shows its world
// map under the number of the level the player is in, so no number is a map
// of its own.
enum class LevelKind : uint8_t {
    level,  // a scrolling level
    room,   // one screen, the night scene among them
    arena,  // one screen fought over
    screen, // a picture on one colour
};

inline bool objects_enter_from_the_sides(int level)
{
    return level >= LEVEL_SIDE_ENTRIES_FIRST && level <= LEVEL_SUNBURST_ROOM;
}

inline bool level_is_one_colour_screen(int level)
{
    return level >= LEVEL_ONE_COLOUR_FIRST && level <= LEVEL_STAR_SCREEN;
}

// The first four one-colour screens show a figure: light-skinned on the first
// and third, dark-skinned on the second and fourth.
enum class FigureSkin : uint8_t { none, light, dark };

inline FigureSkin one_colour_screen_figure(int level)
{
    const int screen = level - LEVEL_ONE_COLOUR_FIRST;
    if (screen < 0 || screen > 3)
        return FigureSkin::none;
    return screen % 2 == 0 ? FigureSkin::light : FigureSkin::dark;
}

// $44..$4B are rooms, the arena among them; the one-colour screens and the
// night scene stand alone; every other number is a scrolling level as far as
// the player knows.
inline LevelKind level_kind(int level)
{
    if (level == LEVEL_ARENA)
        return LevelKind::arena;
    if (objects_enter_from_the_sides(level) || level == LEVEL_NIGHT)
        return LevelKind::room;
    if (level_is_one_colour_screen(level))
        return LevelKind::screen;
    return LevelKind::level;
}
