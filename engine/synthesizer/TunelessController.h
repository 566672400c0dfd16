#pragma once

#include <cstdint>
#include <vector>

#include "engine/labels/LabelContextExtractor.h"
#include "engine/synthesizer/IParameterCacheReleaser.h"
#include "engine/synthesizer/ITimingInfoGetter.h"
#include "engine/synthesizer/PastParameterCache.h"

namespace nwsinger2 {

// Draws the log F0 towards the pitch of the current note by a weight from a
// second stream (one value per frame). The weight is scaled by how steady the
// pitch is over about 40 frames around the frame, so glides and vibrato keep
// their shape while steady stretches land on the note. Frames of phonemes
// without a note, and frames past the timing, pass through.
class TunelessController : public IRandomAccessParameter<double>, public IParameterCacheReleaser {
public:
    TunelessController(IRandomAccessParameter<double>* pitch, IRandomAccessParameter<double>* weight,
                       ITimingInfoGetter* timing, const LabelContextExtractor& noteExtractor, uint64_t pitchWidth,
                       uint64_t column);

    const ILabel* GetLabel() override;
    bool Open() override;
    void Close() override;
    int64_t Seek(int32_t offset, int32_t origin) override { return past_.Seek(offset, origin); }
    uint64_t GetPosition() override { return past_.GetPosition(); }
    uint64_t Read(uint64_t count, IParameters<double>& out) override;
    void ReleaseCache() override { past_.ReleaseCache(); }

private:
    double Steered(uint64_t t, uint64_t before, uint64_t count, uint64_t after, uint64_t width, double note,
                   double weight) const;

    PastParameterCache past_;
    IRandomAccessParameter<double>* weightSource_;
    ITimingInfoGetter* timing_;
    LabelContextExtractor extractor_;
    uint64_t column_;
    double varianceFloor_ = 0.0001;
    std::vector<double> window_;
    std::vector<double> weightBuffer_;
};

}  // namespace nwsinger2
