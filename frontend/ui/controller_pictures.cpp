/*
 * Writes each controller down as an ordered list of steps, later ones painting over earlier ones,
 * and decides how a step is painted in a given frame. The lists are built once and hold nothing
 * that depends on the settings. A ring step names only an action or a button, and step_paint turns
 * that into a colour, or into nothing, when asked. A new button assignment or cursor position
 * therefore needs no new list.
 */
#include "frontend/ui/controller_pictures.h"

#include <SDL.h>

#include "frontend/input/pad_actions.h"

namespace {

// These are indices into SETUP_ACTION_LIST and are compared with the page's cursor, so they must
// follow the order of that table.
enum : int { ACTION_JUMP = 0, ACTION_PICKUP = 1, ACTION_START = 2, ACTION_SELECT = 3 };

constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t BLACK = 0x000000;

// How far an action's ring reaches beyond its button, in design units.
constexpr float RING = 2.6f;
constexpr float RING_ALPHA = 0.95f;

// y0 and y1 are heights in the whole drawing, not offsets within the shape: a button at y with
// radius r passes y - r and y + r.
Paint gradient(uint32_t top, uint32_t bottom, float y0, float y1, float grow = 0.0f)
{
    return {grow, top, bottom, y0, y1, 1.0f};
}

Shape circle(float x, float y, float r) { return {SHAPE_CIRCLE, x, y, r, r, 0.0f}; }
Shape box(float x, float y, float hx, float hy, float corner) { return {SHAPE_BOX, x, y, hx, hy, corner}; }
Shape ellipse(float x, float y, float rx, float ry) { return {SHAPE_ELLIPSE, x, y, rx, ry, 0.0f}; }

// A drawing being written down step by step.
struct Steps {
    std::vector<PadStep> list;

    void fill(const Shape& shape, const Paint& paint)
    {
        // The two -1 values mark the step as fixed, so step_paint hands back its paint unchanged.
        list.push_back({StepKind::shape, shape, paint, 0.0f, nullptr, -1, -1, false});
    }
    void text(float x, float y, const char* text, uint32_t colour, float size)
    {
        // The size goes in as both radii because the text's height is read from rx. Only the
        // pointer to the text is kept, so it must outlive the list, as string literals do.
        list.push_back({StepKind::text, {SHAPE_BOX, x, y, size, size, 0.0f}, flat_paint(colour), 0.0f, text, -1, -1,
                        false});
    }
    // The coloured ring of `action` (or of the action `button` plays) around
    // `shape`, and over it the white blink.
    void ring(const Shape& shape, int action, int button, bool may_blink = true)
    {
        // The colour is the action's, known only when drawn.
        const Paint paint = flat_paint(WHITE, RING_ALPHA, RING);
        // Callers add the ring before the button's body, so only the part beyond the edge stays
        // visible: a button of radius 5.2 gets a ring reaching 7.8. The blink step follows the
        // coloured one in order to cover it.
        list.push_back({StepKind::shape, shape, paint, 0.0f, nullptr, action, button, false});
        if (may_blink)
            list.push_back({StepKind::shape, shape, paint, 0.0f, nullptr, action, button, true});
    }

    // The order is ring, dark edge, body, highlight, label. A null label leaves the text step out,
    // as for the small back and start buttons.
    void round_button(int button, float x, float y, float r, uint32_t colour, const char* label,
                      uint32_t label_colour)
    {
        ring(circle(x, y, r), -1, button);
        fill(circle(x, y + 0.6f, r), flat_paint(BLACK, 0.55f, 0.6f));
        fill(circle(x, y, r), gradient(mix(colour, WHITE, 0.25f), mix(colour, BLACK, 0.45f), y - r, y + r));
        fill(ellipse(x, y - 0.45f * r, 0.62f * r, 0.32f * r), flat_paint(WHITE, 0.35f));
        if (label)
            text(x, y + 0.3f, label, label_colour, 1.1f * r);
    }

    void stick(int button, float x, float y)
    {
        // The dark well comes before the ring, which would otherwise be hidden: the ring reaches
        // 7.6 + 2.6 = 10.2, just inside the well's 10.4.
        fill(circle(x, y, 10.4f), gradient(0x060607, 0x1E2024, y - 10, y + 10));
        ring(circle(x, y, 7.6f), -1, button);
        fill(circle(x, y + 0.8f, 7.8f), flat_paint(BLACK, 0.6f));
        fill(circle(x, y, 7.6f), gradient(0x4E5258, 0x1C1E22, y - 8, y + 8));
        fill(circle(x, y, 5.4f), gradient(0x16181B, 0x34373C, y - 5, y + 5));
        fill(ellipse(x, y - 3.2f, 3.6f, 1.4f), flat_paint(WHITE, 0.12f));
    }
};

std::vector<PadStep> nes_pad()
{
    Steps d;
    // Boxes take a centre and half sizes, so the body that follows spans x 0 to 120 and y 0 to 52.
    // This black one lies 1.5 lower and shows only along the bottom.
    d.fill(box(60, 27.5f, 60, 26, 3), flat_paint(BLACK, 0.5f));
    d.fill(box(60, 26, 60, 26, 3), gradient(0xE4E4E4, 0xA8A8A8, 0, 52));
    d.fill(box(60, 26, 59, 25, 2.5f), gradient(0xD0D0D0, 0xB4B4B4, 0, 52));
    d.fill(box(60, 29, 55, 18, 1.5f), gradient(0x262626, 0x0E0E0E, 11, 47));
    for (float y : {16.3f, 22.5f, 28.7f})
        d.fill(box(60, y, 18, 1.8f, 0.8f), flat_paint(0x7A7A7A));
    d.fill(box(60, 38, 18, 5.5f, 1.5f), gradient(0xB8B8B8, 0x989898, 32, 44));
    // The d-pad's raised rim, then the cross and its hub.
    d.fill(box(23, 29.5f, 11, 4, 1.2f), flat_paint(0x5A5A5A, 1.0f, 0.9f));
    d.fill(box(23, 29.5f, 4, 11, 1.2f), flat_paint(0x5A5A5A, 1.0f, 0.9f));
    // Both rim arms are already down by now. Drawn arm by arm instead, the upright arm's rim would
    // cut across the level arm.
    d.fill(box(23, 29.5f, 11, 4, 1.2f), gradient(0x2E2E2E, 0x080808, 25, 34));
    d.fill(box(23, 29.5f, 4, 11, 1.2f), gradient(0x2E2E2E, 0x080808, 18, 41));
    d.fill(circle(23, 29.5f, 2.2f), gradient(0x080808, 0x262626, 27, 32));

    const struct {
        float x;
        int action;
    } small[] = {{52, ACTION_SELECT}, {68, ACTION_START}};
    for (const auto& b : small) {
        const Shape button = box(b.x, 38.8f, 5, 1.8f, 1.8f);
        // These buttons name their action directly, so their rings appear whatever the player has
        // assigned on the real controller.
        d.ring(button, b.action, -1);
        d.fill(button, gradient(0x303030, 0x101010, 37, 41));
    }
    d.text(52, 34.5f, "SELECT", 0xB01818, 2.6f);
    d.text(68, 34.5f, "START", 0xB01818, 2.6f);

    const struct {
        float x;
        int action;
        const char* label;
    } round[] = {{89, ACTION_PICKUP, "B"}, {105, ACTION_JUMP, "A"}};
    for (const auto& b : round) {
        d.fill(box(b.x, 29, 7.5f, 7.5f, 1.5f), gradient(0xBDBDBD, 0x9A9A9A, 21, 37));
        d.ring(circle(b.x, 29, 5.6f), b.action, -1);
        d.fill(circle(b.x, 29.6f, 5.6f), flat_paint(BLACK, 0.55f, 0.6f));
        d.fill(circle(b.x, 29, 5.6f), gradient(0xD54E54, 0x6E0B0F, 23.4f, 34.6f));
        // The same proportions as round_button's highlight, worked out for radius 5.6: 29 - 0.45 *
        // 5.6 = 26.48, 0.62 * 5.6 = 3.472 and 0.32 * 5.6 = 1.792.
        d.fill(ellipse(b.x, 26.48f, 3.472f, 1.792f), flat_paint(WHITE, 0.35f));
        d.text(b.x + 5, 41.5f, b.label, 0xC8141C, 5);
    }
    return d.list;
}

std::vector<PadStep> modern_pad()
{
    Steps d;
    for (float x : {38.0f, 112.0f})
        d.fill(box(x, 7, 12, 6, 5), gradient(0x34373C, 0x16181B, 1, 13));
    const struct {
        float x;
        int button;
    } bumpers[] = {{35, SDL_CONTROLLER_BUTTON_LEFTSHOULDER}, {115, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}};
    // Shoulder and guide rings stay steady; only the buttons on the faces blink.
    for (const auto& b : bumpers)
        d.ring(box(b.x, 13.5f, 20, 4.5f, 4.5f), -1, b.button, false);
    for (const auto& b : bumpers)
        d.fill(box(b.x, 13.5f, 20, 4.5f, 4.5f), gradient(0x5C6067, 0x24262A, 9, 18));

    // Shoulder parts come before the silhouette so that the body covers whatever of them lies
    // inside its outline. This first silhouette is the shadow, dropped by 1.6; the next one is the
    // body in place.
    d.list.push_back({StepKind::silhouette, {}, flat_paint(BLACK, 0.55f, 0.6f), 1.6f, nullptr, -1, -1, false});
    d.list.push_back({StepKind::silhouette, {}, gradient(0x3C3F45, 0x111214, 12, 92), 0.0f, nullptr, -1, -1, false});
    d.list.push_back({StepKind::rim, {}, flat_paint(WHITE), 0.0f, nullptr, -1, -1, false});
    d.fill(ellipse(75, 22, 40, 7), flat_paint(WHITE, 0.05f));

    d.stick(SDL_CONTROLLER_BUTTON_LEFTSTICK, 39, 34);
    d.fill(circle(57, 58, 9.6f), gradient(0x0A0B0C, 0x24262A, 48, 68));
    // The d-pad's directions move the cursor and never take an action's ring.
    const struct {
        Shape arm;
        // The top and bottom of the arm, for its gradient: 58 - 3 = 55 and 58 + 3 = 61 for the
        // level one.
        float y0, y1;
    } arms[] = {{box(57, 58, 8, 3, 1.4f), 55, 61}, {box(57, 58, 3, 8, 1.4f), 50, 66}};
    for (const auto& a : arms) {
        d.fill(a.arm, flat_paint(BLACK, 0.5f, 0.5f));
        d.fill(a.arm, gradient(0x5E6269, 0x26282C, a.y0, a.y1));
    }
    d.stick(SDL_CONTROLLER_BUTTON_RIGHTSTICK, 94, 58);
    d.round_button(SDL_CONTROLLER_BUTTON_BACK, 63, 34, 2.8f, 0x2A2C30, nullptr, 0);
    d.round_button(SDL_CONTROLLER_BUTTON_START, 87, 34, 2.8f, 0x2A2C30, nullptr, 0);

    d.ring(circle(75, 20, 6), -1, SDL_CONTROLLER_BUTTON_GUIDE, false);
    d.fill(circle(75, 20, 6), gradient(0x2E3136, 0x16181B, 14, 26));
    d.fill(circle(75, 20, 4.4f), gradient(0xF4F4F4, 0xBDBDBD, 15.6f, 24.4f));
    d.fill(circle(75, 20, 3.2f), flat_paint(0x1C1E22));
    d.fill(circle(75, 20, 2.4f), gradient(0xE8E8E8, 0xB8B8B8, 17.6f, 22.4f));
    d.text(75, 20.2f, "X", 0x1C1E22, 3.2f);

    const struct {
        int button;
        float x, y;
        uint32_t colour;
        const char* label;
    } face[] = {
        {SDL_CONTROLLER_BUTTON_Y, 112, 24, 0xE8B400, "Y"},
        {SDL_CONTROLLER_BUTTON_X, 102, 34, 0x1F6FE0, "X"},
        {SDL_CONTROLLER_BUTTON_B, 122, 34, 0xD52A2A, "B"},
        {SDL_CONTROLLER_BUTTON_A, 112, 44, 0x2FAE3C, "A"},
    };
    // Neighbouring face buttons are about 14.1 apart, while a ring's 7.8 and a body's 5.2 add up
    // to 13. A later button's ring can thus meet an earlier ring but does not reach the earlier
    // body.
    for (const auto& f : face)
        d.round_button(f.button, f.x, f.y, 5.2f, f.colour, f.label, WHITE);
    return d.list;
}

} // namespace

const std::vector<PadStep>& nes_pad_steps()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<PadStep> steps = nes_pad();
    return steps;
}

const std::vector<PadStep>& modern_pad_steps()
{
    static const std::vector<PadStep> steps = modern_pad();
    return steps;
}

// When the answer is false, `paint` is left as it was and must not be used.
bool step_paint(const PadStep& step, const PadMarks& marks, Paint& paint)
{
    if (step_is_fixed(step)) {
        paint = step.paint;
        return true;
    }
    // The button is looked up on every call, so a ring follows a changed assignment. A button that
    // plays no action gives a negative number and gets no ring.
    const int action = step.button >= 0 ? action_for_button(step.button) : step.action;
    // With the cursor on a row below the actions, such as Back, no action matches it and no ring
    // blinks.
    if (action < 0 || (step.blink && !marks.blinking(action)))
        return false;
    // The blink ring has full alpha, so the coloured ring of the same size beneath it does not
    // show through.
    paint = step.blink ? flat_paint(WHITE, 1.0f, RING) : flat_paint(SETUP_ACTION_LIST[action].colour, RING_ALPHA, RING);
    return true;
}
