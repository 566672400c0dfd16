#pragma once

#include <vector>

#include "engine/core/StatusCode.h"

namespace nwsinger2 {

class DnnModel;

// Pushes any number of frames through one model, a segment at a time. The last
// short segment is padded with copies of its last frame, and only its own
// frames are kept. One engine serves one reader at a time.
class DnnEngine {
public:
    virtual ~DnnEngine() = default;

    StatusCode Set(DnnModel* model);
    void Clear() { model_ = nullptr; }
    DnnModel* GetModel() const { return model_; }

    // input holds whole frames of the model's input dimension; output is resized
    // to as many frames of its output dimension. 6 without a model or with input
    // dimension 0; 5 for a partial frame, or more frames than a model that cannot
    // be split takes; 1 when a run fails (output then holds the earlier segments).
    StatusCode Run(const std::vector<float>& input, std::vector<float>& output);

private:
    DnnModel* model_ = nullptr;
    std::vector<float> inputScratch_;
    std::vector<float> outputScratch_;
};

}  // namespace nwsinger2
