#include "frontend/ui/pad_plan.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// The canvas a step is drawn on: the silhouette's shadow has its origin moved.
Canvas step_canvas(const Canvas& c, const PadStep& step)
{
    Canvas at = c;
    at.oy += step.drop * c.scale;
    return at;
}

void step_coverage(const Canvas& c, const PadStep& step, Coverage& out)
{
    switch (step.kind) {
    case StepKind::shape: shape_coverage(c, step.shape, step.paint.grow, out); break;
    case StepKind::silhouette: silhouette_coverage(step_canvas(c, step), step.paint.grow, out); break;
    case StepKind::rim: rim_coverage(c, out); break;
    case StepKind::text: {
        // Only marks the pixels the text may reach.
        const TextBox box = scaled_text_box(c, step.shape.cx, step.shape.cy, step.text, step.shape.rx);
        const int left = std::max(box.left, 0), right = std::min(box.left + box.width, c.width) - 1;
        for (int i = std::max(box.top, 0); i < std::min(box.top + box.height, c.height); ++i)
            if (left <= right)
                out.runs.push_back({i, left, right, COVERED});
        break;
    }
    }
}

// Whether a step paints its wholly covered pixels over anything beneath, the
// same in every frame.
bool step_hides(const PadStep& step)
{
    return step_is_fixed(step) && step.kind != StepKind::text && step.paint.alpha >= 1.0f;
}

// Appends to `out` the parts of run `r` where keep(j) holds. A part's
// fractions start `value_base` further on than the run's.
template <typename Keep>
void keep_parts(const CoverageRun& r, int value_base, Keep keep, std::vector<CoverageRun>& out)
{
    for (int j = r.left; j <= r.right;) {
        if (!keep(j)) {
            ++j;
            continue;
        }
        const int from = j;
        while (j <= r.right && keep(j))
            ++j;
        out.push_back({r.row, from, j - 1, r.value == COVERED ? COVERED : value_base + r.value + (from - r.left)});
    }
}

// Works out the plan for canvas `c`. The fixed colours are learnt by painting
// them on the canvas, which the caller then paints over.
void build(Canvas& c, const std::vector<PadStep>& steps, PadPlan& plan)
{
    std::vector<Coverage> each(steps.size());
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (size_t k = 0; k < steps.size(); ++k) {
        step_coverage(c, steps[k], each[k]);
        for (const CoverageRun& r : each[k].runs) {
            left = std::min(left, r.left);
            right = std::max(right, r.right);
            top = std::min(top, r.row);
            bottom = std::max(bottom, r.row);
        }
    }
    plan = PadPlan{};
    plan.built = true;
    plan.width = c.width;
    plan.height = c.height;
    plan.scale = c.scale;
    plan.ox = c.ox;
    plan.oy = c.oy;
    plan.step_end.assign(steps.size(), 0);
    if (right < 0)
        return;

    // For each pixel: the last step that paints it whole and opaque, its
    // owner (-1 for none); the first step from the owner on whose look can
    // change from frame to frame (or that is text); and whether any step
    // reaches it.
    const int w = right - left + 1;
    const size_t area = size_t(w) * size_t(bottom - top + 1);
    std::vector<int16_t> owner(area, -1), first_changing(area, INT16_MAX);
    std::vector<uint8_t> reached(area, 0);
    auto at = [&](int row, int j) { return size_t(row - top) * w + size_t(j - left); };
    for (size_t k = 0; k < steps.size(); ++k)
        for (const CoverageRun& r : each[k].runs) {
            const size_t from = at(r.row, r.left), to = at(r.row, r.right) + 1;
            std::fill(reached.begin() + from, reached.begin() + to, 1);
            if (r.value == COVERED && step_hides(steps[k]))
                std::fill(owner.begin() + from, owner.begin() + to, int16_t(k));
        }
    // Text is drawn whole each frame, even where a later step hides it, so
    // it counts wherever it reaches.
    for (size_t k = 0; k < steps.size(); ++k) {
        const bool text = steps[k].kind == StepKind::text;
        if (step_is_fixed(steps[k]) && !text)
            continue;
        for (const CoverageRun& r : each[k].runs)
            for (int j = r.left; j <= r.right; ++j) {
                const size_t p = at(r.row, j);
                if ((text || owner[p] <= int(k)) && first_changing[p] > int(k))
                    first_changing[p] = int16_t(k);
            }
    }

    // A step is painted each frame where no later step owns the pixel and,
    // on an owned pixel, from the first changing step on. Before that an
    // owned pixel looks the same every frame: its fixed colour.
    std::vector<std::vector<CoverageRun>> fixed_runs(steps.size());
    for (size_t k = 0; k < steps.size(); ++k) {
        if (steps[k].kind == StepKind::text) {
            plan.step_end[k] = plan.coverage.runs.size();
            continue;
        }
        const int base = int(plan.coverage.values.size());
        plan.coverage.values.insert(plan.coverage.values.end(), each[k].values.begin(), each[k].values.end());
        for (const CoverageRun& r : each[k].runs) {
            auto seen = [&](int j) {
                const size_t p = at(r.row, j);
                return owner[p] <= int(k) && (owner[p] < 0 || first_changing[p] <= int(k));
            };
            auto fixed = [&](int j) {
                const size_t p = at(r.row, j);
                return owner[p] >= 0 && owner[p] <= int(k) && first_changing[p] > int(k);
            };
            keep_parts(r, base, seen, plan.coverage.runs);
            keep_parts(r, base, fixed, fixed_runs[k]);
        }
        plan.step_end[k] = plan.coverage.runs.size();
    }

    for (int i = top; i <= bottom; ++i) {
        const CoverageRun row{i, left, right, COVERED};
        keep_parts(row, 0, [&](int j) { return reached[at(i, j)] && owner[at(i, j)] < 0; }, plan.beneath);
        keep_parts(row, 0, [&](int j) { return owner[at(i, j)] >= 0; }, plan.fixed);
    }

    for (size_t k = 0; k < steps.size(); ++k) {
        const Canvas on = step_canvas(c, steps[k]);
        paint_runs(on, fixed_runs[k].data(), fixed_runs[k].data() + fixed_runs[k].size(),
                   plan.coverage.values.data(), steps[k].paint);
    }
    for (CoverageRun& r : plan.fixed) {
        r.value = int(plan.fixed_colours.size());
        const uint32_t* row = c.pixels + size_t(r.row) * size_t(c.width);
        plan.fixed_colours.insert(plan.fixed_colours.end(), row + r.left, row + r.right + 1);
    }
}

bool made_for(const PadPlan& plan, const Canvas& c)
{
    return plan.built && plan.width == c.width && plan.height == c.height && plan.scale == c.scale &&
           plan.ox == c.ox && plan.oy == c.oy;
}

} // namespace

void draw_pad(Canvas& canvas, const std::vector<PadStep>& steps, const PadMarks& marks, PadPlan& plan,
              const Backdrop* backdrop)
{
    if (!made_for(plan, canvas))
        build(canvas, steps, plan);
    if (backdrop)
        for (const CoverageRun& r : plan.beneath) {
            const uint32_t* source = backdrop->image + size_t(backdrop->rows[r.row]) * size_t(backdrop->width);
            uint32_t* out = canvas.pixels + size_t(r.row) * size_t(canvas.width);
            for (int j = r.left; j <= r.right; ++j)
                out[j] = source[backdrop->columns[j]];
        }
    for (const CoverageRun& r : plan.fixed)
        std::memcpy(canvas.pixels + size_t(r.row) * size_t(canvas.width) + r.left, plan.fixed_colours.data() + r.value,
                    sizeof(uint32_t) * size_t(r.right - r.left + 1));
    const CoverageRun* runs = plan.coverage.runs.data();
    for (size_t k = 0; k < steps.size(); ++k) {
        const PadStep& step = steps[k];
        Paint paint;
        if (!step_paint(step, marks, paint))
            continue;
        if (step.kind == StepKind::text) {
            draw_scaled_text(canvas, step.shape.cx, step.shape.cy, step.text, paint.top, step.shape.rx);
            continue;
        }
        const Canvas at = step_canvas(canvas, step);
        paint_runs(at, runs + (k ? plan.step_end[k - 1] : 0), runs + plan.step_end[k], plan.coverage.values.data(),
                   paint);
    }
}
