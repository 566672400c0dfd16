#pragma once

#include <cstdint>
#include <vector>

#include "engine/controller/SynthesisNotifiers.h"

namespace nwsinger2 {

// Collects a job's samples in the caller's vector, which nobody else may
// touch while the job writes to it.
class WaveformBufferNotifier : public ISynthesisNotifier {
public:
    explicit WaveformBufferNotifier(std::vector<double>* buffer = nullptr) : buffer_(buffer) {}

    void SetBuffer(std::vector<double>* buffer) { buffer_ = buffer; }
    bool HasBuffer() const { return buffer_ != nullptr; }

    // Empties the vector; its capacity is kept.
    void Begin(uint64_t frequency) override;
    void End(const StatusCode&) override {}
    uint64_t Write(const std::vector<double>& samples) override;
    // Appends the samples times gain, with no copy in between.
    void WriteScaled(const std::vector<double>& samples, double gain);
    // Reserves the whole job at once: growing by doubling would, while it
    // copies, hold up to three times the song.
    void Expect(uint64_t samples) override;

private:
    std::vector<double>* buffer_;
};

}  // namespace nwsinger2
