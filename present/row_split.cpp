#include "present/row_split.h"

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <thread>

namespace {

constexpr int RUNS = 16; // per picture: few enough to cost nothing, enough to even out a late start

// The helper thread sleeps on `wake_` between pictures and never spins.
class Helper {
public:
    Helper() : thread_([this] { run(); }) {}
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    ~Helper()
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            quit_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    void split(RowBand band, const void* job, int rows)
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            band_ = band;
            job_ = job;
            rows_ = rows;
            run_rows_ = (rows + RUNS - 1) / RUNS;
            next_run_.store(0, std::memory_order_relaxed);
            offered_ = true;
            done_ = false;
        }
        wake_.notify_one();
        take_runs(0);

        std::unique_lock<std::mutex> hold(lock_);
        if (offered_) {
            offered_ = false; // the helper never came: nothing of this picture is left for it
            return;
        }
        finished_.wait(hold, [this] { return done_; });
    }

    int64_t cpu_nanoseconds()
    {
        clockid_t clock;
        timespec t{};
        if (pthread_getcpuclockid(thread_.native_handle(), &clock) != 0 || clock_gettime(clock, &t) != 0)
            return 0;
        return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
    }

private:
    void take_runs(int worker)
    {
        for (int run; (run = next_run_.fetch_add(1, std::memory_order_relaxed)) * run_rows_ < rows_;) {
            const int first = run * run_rows_;
            band_(job_, first, first + run_rows_ < rows_ ? first + run_rows_ : rows_, worker);
        }
    }

    void run()
    {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            wake_.wait(hold, [this] { return quit_ || offered_; });
            if (quit_)
                return;
            offered_ = false;
            hold.unlock();
            take_runs(1);
            hold.lock();
            done_ = true;
            finished_.notify_one();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_, finished_;
    // The picture: set under the lock before it is offered, only read while both work on it.
    RowBand band_ = nullptr;
    const void* job_ = nullptr;
    int rows_ = 0, run_rows_ = 1;
    std::atomic<int> next_run_{0};
    bool offered_ = false; // a picture is waiting for the helper to join in
    bool done_ = false;    // the helper has joined in and found nothing more to take
    bool quit_ = false;
    std::thread thread_; // last, so it starts after the rest is set up
};

// Started on first use and stopped at exit; null on one core or when no
// thread can be started.
Helper* helper()
{
    static Helper* const made = []() -> Helper* {
        if (std::thread::hardware_concurrency() < 2)
            return nullptr;
        try {
            static Helper h;
            return &h;
        } catch (const std::system_error&) {
            return nullptr;
        }
    }();
    return made;
}

std::atomic<bool> helper_allowed{true};

} // namespace

void allow_helper_thread(bool allowed) { helper_allowed.store(allowed, std::memory_order_relaxed); }

void split_rows(RowBand band, const void* job, int rows)
{
    Helper* h = helper_allowed.load(std::memory_order_relaxed) ? helper() : nullptr;
    if (h && rows >= 2)
        h->split(band, job, rows);
    else
        band(job, 0, rows, 0);
}

int64_t helper_cpu_nanoseconds()
{
    Helper* h = helper();
    return h ? h->cpu_nanoseconds() : 0;
}
