#pragma once

#include <cstdint>

#include "engine/synthesizer/IRandomAccessParameter.h"

namespace nwsinger2 {

// A node over one input whose label, opening and position are the input's.
template <typename T>
class SingleInputNode : public IRandomAccessParameter<T> {
public:
    explicit SingleInputNode(IRandomAccessParameter<T>* input) : input_(input) {}

    const ILabel* GetLabel() override { return input_->GetLabel(); }
    bool Open() override { return input_->Open(); }
    void Close() override { input_->Close(); }
    int64_t Seek(int32_t offset, int32_t origin) override { return input_->Seek(offset, origin); }
    uint64_t GetPosition() override { return input_->GetPosition(); }

protected:
    IRandomAccessParameter<T>* input_;
};

}  // namespace nwsinger2
