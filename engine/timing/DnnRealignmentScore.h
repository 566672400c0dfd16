#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/synthesizer/ITimingInfoGetter.h"
#include "engine/voice/LabelPatternPool.h"

namespace nwsinger2 {

class LabelAnalyzer;

// How strongly each phoneme is the core of its note, from label patterns: one
// row per phoneme, 1 when any core pattern matches its contexts, else 0,
// followed by 0.
class DnnRealignmentScore : public IRandomAccessParameter<double> {
public:
    // Nothing is owned; the timing has one entry per phoneme.
    DnnRealignmentScore(ITimingInfoGetter* timing, const LabelAnalyzer& analyzer, ILabelHolder* labelSource)
        : timing_(timing), pool_(analyzer), labelSource_(labelSource) {}

    // False, keeping no pattern, when the label format cannot read one of
    // them or one holds a context value longer than any label's. Throws
    // std::invalid_argument for an empty pattern.
    bool SetCorePatterns(const std::vector<std::string>& patterns);
    uint64_t GetPatternCount() const { return patternIds_.size(); }

    // Throws when there is no label.
    const ILabel* GetLabel() override;
    bool Open() override {
        position_ = 0;
        return true;
    }
    void Close() override { position_ = 0; }
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return position_; }
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    ITimingInfoGetter* timing_;
    LabelPatternPool pool_;
    ILabelHolder* labelSource_;
    std::vector<uint32_t> patternIds_;
    uint64_t position_ = 0;
};

}  // namespace nwsinger2
