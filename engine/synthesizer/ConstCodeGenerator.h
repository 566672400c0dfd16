/*
 * Declares a frame source whose code is fixed at construction, with no setter to change it later.
 * Labels come from the holder passed in, which is not owned and must outlive the node, while
 * opening and closing both return the position to 0.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/ILabelHolder.h"
#include "engine/synthesizer/IRandomAccessParameter.h"

namespace nwsinger2 {

// An endless stream that repeats one code vector in every frame.
class ConstCodeGenerator : public IRandomAccessParameter<double> {
public:
    ConstCodeGenerator(ILabelHolder* labelHolder, uint64_t dimension, const std::vector<double>& code);

    const ILabel* GetLabel() override { return labelHolder_->GetLabel(); }
    bool Open() override;
    void Close() override { position_ = 0; }
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return position_; }
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    ILabelHolder* labelHolder_;
    uint64_t dimension_;
    std::vector<double> code_;
    uint64_t position_ = 0;
};

}  // namespace nwsinger2
