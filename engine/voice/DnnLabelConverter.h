#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/synthesizer/ITimingInfoGetter.h"

namespace nwsinger2 {

class FixedLengthStringList;
class IDnnLabelCompiler;

// Completes the frames of its source with a model's label features: each
// frame gets the features of its phoneme's contexts and its position in the
// timing, either the whole feature vector or chosen ranges of it (feature j
// always at element j). Elements outside the compiled features keep what the
// source wrote. The compiler's Compile must give what its CompileContext and
// then its CompilePosition give, which frames of one phoneme rely on.
class DnnLabelConverter : public IRandomAccessParameter<double> {
public:
    DnnLabelConverter(const IDnnLabelCompiler* compiler, IRandomAccessParameter<double>* source,
                      ITimingInfoGetter* timing)
        : compiler_(compiler), source_(source), timing_(timing) {}

    void PushBackRange(uint64_t begin, uint64_t end) { ranges_.emplace_back(begin, end); }
    void Clear() { ranges_.clear(); }

    const ILabel* GetLabel() override;
    bool Open() override { return source_->Open(); }
    void Close() override {}
    int64_t Seek(int32_t offset, int32_t origin) override { return source_->Seek(offset, origin); }
    uint64_t GetPosition() override { return source_->GetPosition(); }
    // Ends early where the timing ends or a compile fails, with the source
    // standing at the first frame not completed.
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    bool Compile(const FixedLengthStringList& contexts, const ITimingInfoGetter::TimingInfo& record,
                 double* row) const;
    // The context features of compiledRow, a frame of the same phoneme, and
    // the positions of this one.
    bool CompileFromRow(const double* compiledRow, const ITimingInfoGetter::TimingInfo& record, double* row,
                        uint64_t size) const;

    const IDnnLabelCompiler* compiler_;
    IRandomAccessParameter<double>* source_;
    ITimingInfoGetter* timing_;
    std::vector<std::pair<uint64_t, uint64_t>> ranges_;
};

}  // namespace nwsinger2
