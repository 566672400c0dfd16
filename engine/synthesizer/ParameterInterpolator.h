#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/IInterpolationRatio.h"
#include "engine/synthesizer/IRandomAccessParameter.h"

namespace nwsinger2 {

// Mixes its generators frame by frame with the weights the ratio gives for
// that frame, one weight per generator. The first generator answers for label
// and position.
class ParameterInterpolator : public IRandomAccessParameter<double> {
public:
    explicit ParameterInterpolator(IInterpolationRatio* ratio) : ratio_(ratio) {}
    ~ParameterInterpolator() override { Clear(); }

    void PushBackGenerator(IRandomAccessParameter<double>* generator);
    void Clear();

    const ILabel* GetLabel() override;
    bool Open() override;
    void Close() override;
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override;
    // Stops at the first frame without ratios or where a generator ends,
    // leaving every generator there.
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    IInterpolationRatio* ratio_;
    std::vector<IRandomAccessParameter<double>*> generators_;
    std::vector<double> ratios_;
    std::vector<double> scratch_;
};

}  // namespace nwsinger2
