#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/synthesizer/ITimingInfoGetter.h"

namespace nwsinger2 {

class IParameterVectorModifier;

// Passes rows through and lets the voice's modifiers change each one, given
// the contexts of the row's phoneme and the row's state index.
class ParameterModifier : public IRandomAccessParameter<double> {
public:
    // Neither is owned; the timing maps the inner node's positions to states.
    ParameterModifier(IRandomAccessParameter<double>* inner, ITimingInfoGetter* timing)
        : inner_(inner), timing_(timing) {}
    ~ParameterModifier() override { modifiers_.clear(); }

    // Not owned; applied in the order pushed. Throws std::invalid_argument for null.
    void PUshModifier(const IParameterVectorModifier* modifier);

    const ILabel* GetLabel() override { return inner_->GetLabel(); }
    bool Open() override { return inner_->Open(); }
    void Close() override { inner_->Close(); }
    int64_t Seek(int32_t offset, int32_t origin) override { return inner_->Seek(offset, origin); }
    uint64_t GetPosition() override { return inner_->GetPosition(); }
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    IRandomAccessParameter<double>* inner_;
    ITimingInfoGetter* timing_;
    std::vector<const IParameterVectorModifier*> modifiers_;
};

}  // namespace nwsinger2
