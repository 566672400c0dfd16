#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/synthesizer/ITimingInfoGetter.h"
#include "engine/vocoder/IVocoderFilter.h"

namespace nwsinger2 {

// Turns excitation frames into waveform frames through a synthesis filter
// driven by one filter-parameter vector and one alpha per frame. A filter
// with one frame of latency is primed with the first excitation frame and
// flushed with a silent frame at the end of the timed region, so the output
// is aligned with the frames either way.
class Vocoder : public IRandomAccessParameter<double> {
public:
    // timing may be null when the filter has no latency.
    Vocoder(IVocoderFilter& filter, IRandomAccessParameter<double>& excitation,
            IRandomAccessParameter<double>& filterParameters, IRandomAccessParameter<double>& alpha, uint64_t dimension,
            ITimingInfoGetter* timing);

    const ILabel* GetLabel() override { return excitation_.GetLabel(); }
    bool Open() override;
    void Close() override;
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return position_; }
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

    // Filters count caller samples in place as the part of `frame` that starts
    // at sample `begin` of a frame of frameLength samples; later calls for the
    // same frame continue where the previous one stopped. Returns the count,
    // or 0 when nothing could be filtered (a filter with latency among them).
    uint64_t ReadPartOfFrameWithGivenExcitation(uint64_t frame, uint64_t begin, uint64_t count, uint64_t frameLength,
                                                double* samples);

private:
    uint64_t ReadFilterParameters(uint64_t count);
    bool Prime(uint64_t frameLength);
    void FilterFrame(const double* parameters, double alpha, uint64_t frameLength, double* samples);
    void ResetState();

    IVocoderFilter& filter_;
    IRandomAccessParameter<double>& excitation_;
    IRandomAccessParameter<double>& filterParameters_;
    IRandomAccessParameter<double>& alpha_;
    ITimingInfoGetter* timing_;
    uint64_t dimension_;
    uint64_t position_ = 0;
    uint64_t latency_;
    bool primed_ = false;
    bool ended_ = false;
    std::vector<double> primeBuffer_;
    std::vector<double> parameterBuffer_;
    std::vector<double> alphaBuffer_;
    int64_t partialFrame_ = -1;
    std::vector<double> savedParameters_;
    std::vector<double> savedAlpha_;
};

}  // namespace nwsinger2
