#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/IInterpolationRatio.h"
#include "engine/synthesizer/ILabelHolder.h"
#include "engine/synthesizer/IRandomAccessParameter.h"

namespace nwsinger2 {

// An endless stream of code vectors: one code per ratio, mixed in every frame
// with the ratios given for that frame (a blend of styles or emotions).
class CodeGenerator : public IRandomAccessParameter<double> {
public:
    CodeGenerator(ILabelHolder* labelHolder, IInterpolationRatio* ratio, uint64_t codeDimension);

    // False for an index without a ratio or more values than the dimension;
    // fewer values leave the rest of the code 0.
    bool SetCode(uint64_t index, const std::vector<double>& values);

    const ILabel* GetLabel() override { return labelHolder_->GetLabel(); }
    bool Open() override;
    void Close() override { position_ = 0; }
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return position_; }
    // Writes the first codeDimension values of each frame.
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    ILabelHolder* labelHolder_;
    IInterpolationRatio* ratio_;
    uint64_t codeDimension_;
    std::vector<std::vector<double>> codes_;
    std::vector<double> ratios_;
    uint64_t position_ = 0;
};

}  // namespace nwsinger2
