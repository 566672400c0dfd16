/*
 * Passes a source's samples through and scales down those close to the end of the timed region. A
 * read pulls the block first, then follows the timing records from the block's end to see how far
 * off the region's end is, and last multiplies the samples in place. No state is carried between
 * reads.
 */
#include "engine/vocoder/FadeOutMaker.h"

#include "engine/core/SynthesizerException.h"

namespace nwsinger2 {

FadeOutMaker::FadeOutMaker(IRandomAccessParameter<double>& source, ITimingInfoGetter& timing)
    : source_(source), timing_(timing) {}

uint64_t FadeOutMaker::Read(uint64_t count, IParameters<double>& out) {
    const uint64_t frames = source_.Read(count, out);
    if (frames == 0 || fadeFrames_ == 0) return frames;
    const uint64_t frameLength = out.GetDimension();
    if (frameLength == 0) throw SynthesizerException("FadeOutMaker::Read() Dimension of vector is zero.");

    // Frames from the end of this block to the end of the timed region,
    // walked phoneme by phoneme until the fade is out of reach.
    uint64_t position = source_.GetPosition();
    uint64_t distance = 0;
    while (distance < fadeFrames_) {
        const ITimingInfoGetter::TimingInfo& record = timing_.GetTimingInfo(position);
        if (!record.IsFilled() || record.frameInPhoneme >= record.phonemeLength) break;
        const uint64_t left = record.phonemeLength - record.frameInPhoneme;
        distance += left;
        position += left;
    }
    if (distance >= fadeFrames_) return frames;

    const double step = 1.0 / static_cast<double>(fadeFrames_);
    const double perSample = step / static_cast<double>(frameLength);
    // Index of the block's last frame within the fade. With 10 fade frames and 3 frames still to
    // come it is 6, so that frame falls from 0.4 towards 0.3. The loop then goes backwards until
    // index 0, whose first sample keeps its full level.
    uint64_t fadeIndex = fadeFrames_ - distance - 1;
    for (uint64_t f = frames; f-- > 0;) {
        double* samples = out.GetVector(f);
        const double start = 1.0 - static_cast<double>(fadeIndex) * step;
        for (uint64_t s = 0; s < frameLength; ++s) samples[s] *= start - static_cast<double>(s) * perSample;
        if (fadeIndex == 0) break;
        --fadeIndex;
    }
    return frames;
}

}  // namespace nwsinger2
