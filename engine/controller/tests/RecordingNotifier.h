#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/controller/SynthesisNotifiers.h"

namespace nwsinger2::testing {

// Keeps every call it receives, in order, and answers Write with a set
// length (the block's own length unless told otherwise). Safe to read from
// another thread through Snapshot.
class RecordingNotifier : public ISynthesisNotifier {
public:
    struct Record {
        std::vector<std::string> calls;
        std::vector<double> samples;
        uint64_t frequency = 0;
        int endCode = -1;
    };

    void Begin(uint64_t frequency) override {
        std::lock_guard<std::mutex> lock(mutex_);
        record_.calls.push_back("Begin");
        record_.frequency = frequency;
    }
    void End(const StatusCode& status) override {
        std::lock_guard<std::mutex> lock(mutex_);
        record_.calls.push_back("End");
        record_.endCode = status.GetCode();
    }
    void Stopped() override {
        std::lock_guard<std::mutex> lock(mutex_);
        record_.calls.push_back("Stopped");
    }
    uint64_t Write(const std::vector<double>& samples) override {
        std::lock_guard<std::mutex> lock(mutex_);
        record_.calls.push_back("Write");
        record_.samples.insert(record_.samples.end(), samples.begin(), samples.end());
        if (writesBeforeStop_ > 0 && --writesBeforeStop_ == 0) return 0;
        return answer_ != 0 ? answer_ : samples.size();
    }

    // The answer to every Write; 0 keeps the block's own length.
    void AnswerWrites(uint64_t answer) { answer_ = answer; }
    // The n-th Write answers 0.
    void StopAtWrite(int n) { writesBeforeStop_ = n; }

    Record Snapshot() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return record_;
    }

private:
    mutable std::mutex mutex_;
    Record record_;
    uint64_t answer_ = 0;
    int writesBeforeStop_ = 0;
};

}  // namespace nwsinger2::testing
