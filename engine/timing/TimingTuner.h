#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/labels/LabelAnalyzer.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/synthesizer/ITimingInfoGetter.h"
#include "engine/voice/LabelPatternPool.h"

namespace nwsinger2 {

// Pulls a predicted timing shift toward a basic gap chosen by label pattern:
// the tuned value is gap + (1 - tune) x reproducibility x (value - gap). A
// phoneme that matches no pattern has the gap 0.
class TimingTuner : public IRandomAccessParameter<double> {
public:
    // Neither is owned; the timing maps the source's positions to phonemes.
    TimingTuner(IRandomAccessParameter<double>* source, ITimingInfoGetter* timing, uint64_t valueIndex);
    ~TimingTuner() override { Clear(); }

    const ILabel* GetLabel() override { return source_->GetLabel(); }
    bool Open() override { return source_->Open(); }
    void Close() override { source_->Close(); }
    int64_t Seek(int32_t offset, int32_t origin) override { return source_->Seek(offset, origin); }
    uint64_t GetPosition() override { return source_->GetPosition(); }
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

    // Entries "pattern:gap". False at the first entry that is not one pattern
    // and one number, or whose pattern holds a context value longer than any
    // label's (the pairs before it stay).
    bool SetBasicTimingGaps(const std::vector<std::string>& entries);
    // Within [0, 1]; false keeps the old value.
    bool SetTimingReproducibility(double reproducibility);
    // Within [-1, 1]; false keeps the old value.
    bool SetTimingTune(double tune);
    double GetTimingTune() const { return tune_; }
    double GetTimingReproducibility() const { return reproducibility_; }
    uint64_t GetGapCount() const { return gaps_.size(); }
    void Clear();

private:
    LabelAnalyzer analyzer_;
    LabelPatternPool pool_;
    IRandomAccessParameter<double>* source_;
    ITimingInfoGetter* timing_;
    uint64_t valueIndex_;
    double reproducibility_ = 1.0;
    double tune_ = 0.0;
    std::vector<std::pair<uint32_t, double>> gaps_;
};

}  // namespace nwsinger2
