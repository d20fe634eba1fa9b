// What bounds a run of the match loop from outside: how long the whole run may
// take, and a cancel that another thread may give while the run goes on.
#pragma once

#include <atomic>
#include <chrono>

class RunControl {
public:
    // Each start position is bounded by the engine's limits, but a subject may
    // hold many positions that each run up to them; the budget is the backstop
    // for those. A result page's rows take far less.
    static constexpr std::chrono::milliseconds defaultBudget{10'000};

    RunControl() = default;
    // A copy takes the budget and whether runs are cancelled.
    RunControl(const RunControl& other) : budget_(other.budget_), cancelled_(other.cancelled()) {}
    RunControl& operator=(const RunControl& other) {
        budget_ = other.budget_;
        cancelled_.store(other.cancelled());
        return *this;
    }

    std::chrono::milliseconds budget() const { return budget_; }
    // Set it while no run goes on.
    void setBudget(std::chrono::milliseconds budget) { budget_ = budget; }

    // From any thread: the run going on ends where it looks at its budget,
    // and runs started later end at once, until allow. Whoever starts a run on
    // a worker allows runs first, so a cancel that comes before the run starts
    // is not lost.
    void cancel() { cancelled_.store(true); }
    void allow() { cancelled_.store(false); }
    bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

private:
    std::chrono::milliseconds budget_ = defaultBudget;
    std::atomic<bool> cancelled_{false};
};
