/*
 * Gathers a job's blocks in one vector, which is emptied at the start, reserved when a length is
 * expected and then appended to.
 */
#include "engine/controller/WaveformBufferNotifier.h"

namespace nwsinger2 {

void WaveformBufferNotifier::Begin(uint64_t) {
    buffer_->clear();
}

void WaveformBufferNotifier::Expect(uint64_t samples) {
    // A length above max_size would make reserve throw, so it is passed over and the vector grows
    // as it fills.
    if (samples > buffer_->capacity() && samples <= buffer_->max_size()) buffer_->reserve(samples);
}

uint64_t WaveformBufferNotifier::Write(const std::vector<double>& samples) {
    buffer_->insert(buffer_->end(), samples.begin(), samples.end());
    return samples.size();
}

void WaveformBufferNotifier::WriteScaled(const std::vector<double>& samples, double gain) {
    for (const double sample : samples) buffer_->push_back(sample * gain);
}

}  // namespace nwsinger2
