#include "game/level_timer.h"

#include <cstdio>

void update_level_timer(LevelTimer& t, uint8_t world_map_flag, uint8_t level, uint8_t lives)
{
    // The game writes 1 on the map and 0 in a level; power-on RAM holds
    // other values for the first frame, which count as neither.
    const int flag = world_map_flag == 1;
    t.ended = false;
    if (t.running) {
        ++t.frames;
        // Compared frame to frame, so that a life won before one is lost hides nothing.
        if (lives < t.lives)
            t.life_lost = true;
        if (flag) {
            t.running = false;
            t.ended = t.has_split = true;
            t.since_end = 0;
        }
    } else if (t.previous_flag == 1 && !flag) {
        // The first frame off the map is the level's frame 0.
        t.running = true;
        t.level = level;
        t.frames = 0;
        t.assisted = false;
        t.life_lost = false;
    } else if (t.since_end < UINT32_MAX) {
        ++t.since_end;
    }
    t.previous_flag = flag;
    t.lives = lives;
}

void mark_assisted(LevelTimer& t)
{
    if (t.running)
        t.assisted = true;
}

void note_state_jump(LevelTimer& t)
{
    mark_assisted(t);
    t.previous_flag = -1;
}

uint64_t level_time_hundredths(uint32_t frames) { return uint64_t(double(frames) * 100.0 / NES_FRAMES_PER_SECOND); }

void format_level_time(uint32_t frames, char* text, size_t size)
{
    const uint64_t hundredths = level_time_hundredths(frames);
    std::snprintf(text, size, "%u:%02u.%02u", unsigned(hundredths / 6000), unsigned(hundredths / 100 % 60),
                  unsigned(hundredths % 100));
}
