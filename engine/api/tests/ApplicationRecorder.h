/*
 * Logs notifier calls and counts samples and blocks, all under one mutex, so the notifying thread
 * and the test's thread can differ. Each logged call or block wakes the waiting test, which then
 * checks its own condition.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/api/INWNotifier.h"

namespace nwsinger2::testing {

// An application's notifier that keeps what it receives and lets a test wait
// for it; every wait is bounded, so a fault fails the test instead of
// hanging it.
class ApplicationRecorder : public INWNotifier {
public:
    // Upper limit for each wait; a wait returns as soon as its condition holds.
    static constexpr std::chrono::seconds kPatience{20};

    void NotifyBegin(uint64_t samplingFrequency) override {
        // Record takes the mutex itself, and std::mutex is not recursive, so it has to run before
        // the lock below.
        Record("Begin");
        std::lock_guard<std::mutex> lock(mutex_);
        frequency_ = samplingFrequency;
    }
    uint64_t NotifyData(const std::vector<double>& samples) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the last call is compared, so data after another call starts a new "Data" entry.
        if (calls_.empty() || calls_.back() != "Data") calls_.push_back("Data");
        sampleCount_ += samples.size();
        ++blocks_;
        changed_.notify_all();
        // Reports the whole block as taken.
        return samples.size();
    }
    void NotifyEnd(int code) override { Record("End " + std::to_string(code)); }
    void NotifyStopped() override { Record("Stopped"); }

    // Runs of data blocks count as one "Data" call.
    std::vector<std::string> Calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    uint64_t SampleCount() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return sampleCount_;
    }
    uint64_t Frequency() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return frequency_;
    }
    bool Ended() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return ended_;
    }
    bool WaitForBlocks(uint64_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Counts every block since construction, including those that came before the wait; false
        // means the time ran out.
        return changed_.wait_for(lock, kPatience, [&] { return blocks_ >= count; });
    }
    bool WaitForEnd() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return ended_; });
    }

private:
    void Record(const std::string& call) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(call);
        // Matches the prefix, so "End 0" and "End 5" both count as ended, while "Stopped" alone
        // does not release WaitForEnd.
        if (call.rfind("End", 0) == 0) ended_ = true;
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> calls_;
    uint64_t sampleCount_ = 0;
    uint64_t blocks_ = 0;
    uint64_t frequency_ = 0;
    bool ended_ = false;
};

}  // namespace nwsinger2::testing
