/*
 * Builds label compilers and processors by consuming the shared voice stream, so each creation
 * call moves the stream on for the next one. An unusable record gives a null pointer, while
 * exceptions from reading pass through to the caller. A processor owns its model set but runs
 * model 0 alone.
 */
#include "engine/voice/OnnxRuntimeModule.h"

#include "engine/voice/DnnLabelCompiler.h"

namespace nwsinger2 {

bool OnnxRuntimeModule::Processor::Run(const float* input, uint64_t inputCount, float* output, uint64_t outputCount) {
    return models_.Run(0, {{input, inputCount}}, {{output, outputCount}}) == StatusCode::Success;
}

bool OnnxRuntimeModule::Processor::AcceptsSegment(uint64_t inputCount, uint64_t outputCount) const {
    if (models_.GetSize() == 0) return false;
    const OnnxRuntimeWrapper& model = models_.GetModel(0);
    // Comparing whole lists checks the tensor count too: a model with two inputs of 100 floats
    // does not match {100}.
    return model.GetInputElementCounts() == std::vector<uint64_t>{inputCount} &&
           model.GetOutputElementCounts() == std::vector<uint64_t>{outputCount};
}

std::unique_ptr<IDnnLabelCompiler> OnnxRuntimeModule::CreateLabelCompiler() {
    auto compiler = std::make_unique<DnnLabelCompiler>(format_, patterns_);
    if (compiler->Load(stream_) != StatusCode::Success) return nullptr;
    return compiler;
}

std::unique_ptr<IDnnManager::IProcessor> OnnxRuntimeModule::CreateProcessor(const DnnModuleKey&) {
    auto processor = std::make_unique<Processor>();
    processor->GetModelSet().FromStream(stream_);
    if (processor->GetModelSet().GetSize() == 0) return nullptr;
    return processor;
}

}  // namespace nwsinger2
