#pragma once

#include "engine/synthesizer/ILabelHolder.h"

namespace nwsinger2 {

// Where the graph's root nodes find the synthesizer's label (not owned).
class LabelHolder : public ILabelHolder {
public:
    const ILabel* GetLabel() override { return label_; }
    void SetLabel(const ILabel* label) { label_ = label; }

private:
    const ILabel* label_ = nullptr;
};

}  // namespace nwsinger2
