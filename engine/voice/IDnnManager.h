#pragma once

#include <cstdint>

#include "engine/voice/DnnModuleKind.h"

namespace nwsinger2 {

class DnnModel;
class IDnnLabelCompiler;

// The models and label compilers of a DNN voice, by module kind and id. A
// lookup with an id that is not present falls back to id 0.
class IDnnManager {
public:
    // Runs one model of a runtime on caller-owned float32 buffers.
    class IProcessor {
    public:
        virtual ~IProcessor() = default;
        // One segment; each count is the number of floats in its buffer. False
        // when the model fails or the sizes are not the model's.
        virtual bool Run(const float* input, uint64_t inputCount, float* output, uint64_t outputCount) = 0;
        // False when the model is known not to take buffers of these sizes; a
        // runtime that cannot tell accepts them.
        virtual bool AcceptsSegment(uint64_t inputCount, uint64_t outputCount) const = 0;
    };

    virtual ~IDnnManager() = default;
    virtual void Clear() = 0;
    virtual DnnModel* GetModel(DnnModuleKind kind, int32_t id) const = 0;
    virtual DnnModel* FindModel(DnnModuleKind kind, int32_t id) const = 0;
    virtual IDnnLabelCompiler* GetLabelCompiler(DnnModuleKind kind, int32_t id) const = 0;
};

}  // namespace nwsinger2
