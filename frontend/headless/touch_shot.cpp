/*
 * Draws a picture and the touch controls into a memory surface, tries three finger presses and
 * saves the result as a BMP. The picture's placement is worked out once and serves both the
 * drawing and the touch layout, so the controls are laid out around the picture as shown. The
 * presses go through touch_event and leave the shared input state changed afterwards. A press that
 * differs from the expected bits shows in the log, not in the return value.
 */
#include "frontend/headless/touch_shot.h"

#include <SDL.h>


#include "frontend/input/input.h"
#include "frontend/input/touch_layout.h"
#include "frontend/ui/touch_overlay.h"
#include "present/bmp_file.h"
#include "present/placement.h"

namespace {

// Where the three fingers land, as fractions of the surface, and what each
// must press: the d-pad's upper right, A, and Menu.
const struct {
    float x, y;
    int want;
} FINGERS[] = {{0.1683f, 0.636f, TOUCH_UP | TOUCH_RIGHT}, {0.93475f, 0.715f, TOUCH_A}, {0.964f, 0.08f, TOUCH_MENU}};

// The picture placed as the window places it, over black.
bool show_picture(SDL_Renderer* renderer, const uint32_t* picture, int width, int height, const SDL_Rect& place)
{
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture)
        return false;
    SDL_UpdateTexture(texture, nullptr, picture, width * 4);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &place);
    SDL_DestroyTexture(texture);
    return true;
}

} // namespace

bool write_touch_shot(const char* path, const uint32_t* picture, int width, int height, int picture_width,
                      FILE* log)
{
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, TOUCH_SHOT_WIDTH, TOUCH_SHOT_HEIGHT, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    bool written = false;
    const SDL_Rect place = picture_placement(TOUCH_SHOT_WIDTH, TOUCH_SHOT_HEIGHT, picture_width);
    if (renderer && show_picture(renderer, picture, width, height, place)) {
        create_touch_textures(renderer);
        input.touch_visible = true;
        const TouchLayout layout = touch_layout(TOUCH_SHOT_WIDTH, TOUCH_SHOT_HEIGHT, place, picture_width);
        int got[3];
        // The ids differ and no finger is lifted, so all three hold a slot at once. touch_event
        // returns just the newly pressed bits, so a later result does not repeat an earlier
        // finger's. The first finger lands near pixel 269, 458: 0.1683 * 1600 and 0.636 * 720.
        for (int i = 0; i < 3; ++i)
            got[i] = touch_event(SDL_FINGERDOWN, i + 1, FINGERS[i].x, FINGERS[i].y, layout);
        fprintf(log, "touch test: dpad=%d (want %d) a=%d (want %d) menu=%d (want %d)\n", got[0], FINGERS[0].want,
                got[1], FINGERS[1].want, got[2], FINGERS[2].want);
        draw_touch_overlay(renderer, layout);
        SDL_RenderPresent(renderer);
        destroy_touch_textures();
        // The surface's rows are packed: 1600 words of 0xAARRGGBB, the top
        // byte ignored by the file.
        written = SDL_LockSurface(surface) == 0 &&
                  write_bmp(path, static_cast<const uint32_t*>(surface->pixels), TOUCH_SHOT_WIDTH, TOUCH_SHOT_HEIGHT);
        SDL_UnlockSurface(surface);
    }
    // The renderer draws into the surface, so it must go first.
    if (renderer)
        SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return written;
}
