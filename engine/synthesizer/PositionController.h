#pragma once

#include <cstdint>

#include "engine/synthesizer/ILabelHolder.h"
#include "engine/synthesizer/ITimingInfoGetter.h"
#include "engine/synthesizer/IRandomAccessParameter.h"

namespace nwsinger2 {

// A stream without values: it only walks with the timing, so that a node
// that needs a position and a length (a generator, a gate) can sit on it.
// A read ends short where the timing ends and writes nothing.
class PositionController : public IRandomAccessParameter<double> {
public:
    PositionController(ILabelHolder* labelSource, ITimingInfoGetter* timing)
        : labelSource_(labelSource), timing_(timing) {}

    const ILabel* GetLabel() override { return labelSource_->GetLabel(); }
    bool Open() override;
    void Close() override { position_ = 0; }
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return position_; }
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    ILabelHolder* labelSource_;
    ITimingInfoGetter* timing_;
    uint64_t position_ = 0;
};

}  // namespace nwsinger2
