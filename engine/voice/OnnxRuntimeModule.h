#pragma once

#include "engine/core/StreamForward.h"
#include "engine/voice/IDnnModuleLoader.h"
#include "engine/voice/OnnxRuntimeModelSet.h"

namespace nwsinger2 {

class LabelAnalyzer;
class LabelPatternPool;

// The runtime of voices that carry their networks as ONNX models. Every call
// reads the next record of the voice stream, in the order the module manager
// asks: compiler data for each label compiler, a model set for each processor.
class OnnxRuntimeModule : public IDnnModuleLoader {
public:
    // Runs the first model of its set on one input and one output.
    class Processor : public IDnnManager::IProcessor {
    public:
        bool Run(const float* input, uint64_t inputCount, float* output, uint64_t outputCount) override;
        // The first model has one input and one output of exactly these sizes.
        bool AcceptsSegment(uint64_t inputCount, uint64_t outputCount) const override;
        OnnxRuntimeModelSet& GetModelSet() { return models_; }

    private:
        OnnxRuntimeModelSet models_;
    };

    OnnxRuntimeModule(IInputStream& stream, const LabelAnalyzer& format, LabelPatternPool& patterns)
        : stream_(stream), format_(format), patterns_(patterns) {}

    void Unload() override {}
    std::unique_ptr<IDnnLabelCompiler> CreateLabelCompiler() override;
    // The key does not matter: the next model set of the stream is the module's.
    // Null when the set holds no model.
    std::unique_ptr<IDnnManager::IProcessor> CreateProcessor(const DnnModuleKey& key) override;

private:
    IInputStream& stream_;
    const LabelAnalyzer& format_;
    LabelPatternPool& patterns_;
};

}  // namespace nwsinger2
