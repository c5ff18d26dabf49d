/*
 * Turns frame counts and elapsed time into progress text and writes it to a stream, guarding
 * against a zero time and an unknown total before dividing.
 */
#include "frontend/headless/video_progress.h"

namespace {

constexpr int BAR_WIDTH = 30;

} // namespace

std::string video_progress_line(int64_t done, int64_t total, double seconds)
{
    const double fps = seconds > 0 ? double(done) / seconds : 0;
    char text[160];
    if (total <= 0) {
        snprintf(text, sizeof text, "%lld frames, %.0f fps", static_cast<long long>(done), fps);
        return text;
    }
    // Clamping done to total keeps the padding width from going negative. With 50 of 200 frames,
    // 30 * 50 / 200 gives 7 marks and 23 blanks.
    const int filled = int(BAR_WIDTH * (done < total ? done : total) / total);
    // 3000 frames left at 40 fps make 75 seconds, shown as 1:15.
    const double left = fps > 0 && done < total ? double(total - done) / fps : 0;
    snprintf(text, sizeof text, "[%.*s%*s] %lld/%lld frames, %.0f fps, %d:%02d left", filled,
             "##############################", BAR_WIDTH - filled, "", static_cast<long long>(done),
             static_cast<long long>(total), fps, int(left) / 60, int(left) % 60);
    return text;
}

void report_video_progress(FILE* out, bool terminal, bool finished, int64_t done, int64_t total, double seconds,
                           const char* path)
{
    if (terminal)
        fprintf(out, "\r%s%s", video_progress_line(done, total, seconds).c_str(), finished ? "\n" : "");
    else if (finished)
        fprintf(out, "video: %lld frames in %.1f s (%.0f fps) -> %s\n", static_cast<long long>(done), seconds,
                seconds > 0 ? double(done) / seconds : 0.0, path);
    // The bar has no newline until the end, so a buffered stream could hold it back.
    fflush(out);
}
