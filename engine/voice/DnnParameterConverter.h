#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/synthesizer/ITimingInfoGetter.h"

namespace nwsinger2 {

class DnnEngine;

// Runs a model on the frames of its source: the columns [inputOffset,
// inputOffset + inputDimension) of each source frame are the model input, and
// the model's outputs are the frames delivered. All frames of one read go to
// the model in one run, padded to a multiple of frameMultiple with copies of
// the last frame. Non-finite outputs arrive as 0.0. Holds no frame memory
// between reads.
class DnnParameterConverter : public IRandomAccessParameter<double> {
public:
    DnnParameterConverter(DnnEngine* engine, IRandomAccessParameter<double>* source, ITimingInfoGetter* timing,
                          uint64_t inputOffset, uint64_t inputDimension, uint64_t outputDimension,
                          uint64_t frameMultiple, const std::string& name = "");

    const std::string& GetName() const { return name_; }

    const ILabel* GetLabel() override { return source_->GetLabel(); }
    bool Open() override;
    void Close() override { ReleaseBuffers(); }
    int64_t Seek(int32_t offset, int32_t origin) override { return source_->Seek(offset, origin); }
    uint64_t GetPosition() override { return source_->GetPosition(); }
    // A failed model run delivers nothing and puts the source back.
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    void ReleaseBuffers();

    DnnEngine* engine_;
    IRandomAccessParameter<double>* source_;
    uint64_t inputOffset_;
    uint64_t inputDimension_;
    uint64_t outputDimension_;
    uint64_t frameMultiple_;
    std::string name_;
    std::vector<double> sourceFrames_;
    std::vector<float> inputValues_;
    std::vector<float> outputValues_;
};

}  // namespace nwsinger2
