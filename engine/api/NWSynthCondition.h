#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nwsinger2 {

class INWNotifier;
class NWSynthConditionImpl;

// One synthesis request: the time range, where the samples go and who is
// told. Nothing pointed to is owned; the buffer and the notifier must outlive
// an asynchronous synthesis, the condition itself need not.
class NWSynthCondition {
public:
    NWSynthCondition();
    ~NWSynthCondition();
    NWSynthCondition(const NWSynthCondition&) = delete;
    NWSynthCondition& operator=(const NWSynthCondition&) = delete;

    // Seconds; unset means from the start, respectively to the end. A
    // negative time throws std::invalid_argument and keeps the previous one.
    void SetBeginTime(double seconds);
    void SetEndTime(double seconds);
    // Reads only parameters already prefetched: a block may come back short
    // instead of waiting. For playback.
    void SetNonBlocking();
    void SetWaveformBuffer(std::vector<double>* buffer);
    // Also writes the samples to a WAV file: format 0 16-bit, 1 24-bit PCM,
    // 2 32-bit float.
    void SetOutputFile(const std::string& path, int format);
    void SetNotifier(INWNotifier* notifier);

    NWSynthConditionImpl& GetImpl() { return *impl_; }

private:
    std::unique_ptr<NWSynthConditionImpl> impl_;
};

}  // namespace nwsinger2
