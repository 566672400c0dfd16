#pragma once

#include <cstdint>
#include <vector>

#include "engine/voice/OnnxRuntimeApi.h"

namespace nwsinger2 {

// One ONNX Runtime session built from model bytes in memory, run on float32
// buffers that the caller owns. Every tensor must have a fixed shape, so the
// size of every buffer is known once the model is loaded.
//
// Not safe for concurrent Run calls; callers serialise them.
class OnnxRuntimeWrapper {
public:
    struct InputBuffer {
        const float* data;
        uint64_t count;  // floats
    };
    struct OutputBuffer {
        float* data;
        uint64_t count;  // floats
    };

    // Models this large are used where they lie instead of being copied by the runtime.
    static constexpr uint64_t kModelBytesKeptFrom = 134217728;

    // Raises Ort::Exception when the runtime cannot be used.
    OnnxRuntimeWrapper();
    virtual ~OnnxRuntimeWrapper();
    OnnxRuntimeWrapper(const OnnxRuntimeWrapper&) = delete;
    OnnxRuntimeWrapper& operator=(const OnnxRuntimeWrapper&) = delete;

    // Takes the model bytes. threads is the intra-op thread count (-1 or more).
    // No bytes or a thread count below -1: false, and the wrapper is left as it
    // was. Otherwise the previous session goes first; a model with a free
    // dimension (or a non-tensor value) in any input or output gives false and
    // runtime errors raise Ort::Exception, both leaving the wrapper empty.
    bool Load(std::vector<uint8_t> bytes, int32_t threads, bool allowSpinning);

    // One buffer per model input and output, in the model's order, each holding
    // exactly its tensor's element count. False without a session; wrong buffer
    // counts or sizes raise std::invalid_argument before anything runs.
    bool Run(const std::vector<InputBuffer>& inputs, const std::vector<OutputBuffer>& outputs);

    void Release();

    bool IsLoaded() const { return session_ != nullptr; }
    uint64_t GetInputCount() const { return inputCount_; }
    uint64_t GetOutputCount() const { return outputCount_; }
    const std::vector<uint64_t>& GetInputElementCounts() const { return inputs_.elementCounts; }
    const std::vector<uint64_t>& GetOutputElementCounts() const { return outputs_.elementCounts; }
    const std::vector<std::vector<int64_t>>& GetInputShapes() const { return inputs_.shapes; }
    const std::vector<std::vector<int64_t>>& GetOutputShapes() const { return outputs_.shapes; }
    // True while the session uses the wrapper's own copy of the model bytes.
    bool KeepsModelBytes() const { return !modelBytes_.empty(); }

    // -1 not yet known, 0 sessions cannot share an arena, 1 they do.
    static int GetSharedArenaState();

private:
    struct OwnedName {
        char* text;
        ort::Allocator* allocator;
    };
    // What the session says of its inputs, or of its outputs, in the model's order.
    struct TensorList {
        std::vector<OwnedName> names;  // freed through their allocator
        std::vector<const char*> namePointers;
        std::vector<std::vector<int64_t>> shapes;
        std::vector<uint64_t> elementCounts;
    };
    using CountSlot = ort::Status* (*ort::Api::*)(const ort::Session*, size_t*);
    using NameSlot = ort::Status* (*ort::Api::*)(const ort::Session*, size_t, ort::Allocator*, char**);
    using TypeInfoSlot = ort::Status* (*ort::Api::*)(const ort::Session*, size_t, ort::TypeInfo**);

    void CreateSession(const ort::SessionOptions* options);
    bool ReadModelInfo();
    bool ReadTensors(CountSlot count, NameSlot name, TypeInfoSlot typeInfo, uint64_t& tensorCount, TensorList& list);
    bool ReadTensorInfo(ort::TypeInfo* typeInfo, TensorList& list);
    void ClearTensors(TensorList& list);

    const ort::Api& api_;
    ort::Env* environment_ = nullptr;
    ort::MemoryInfo* memoryInfo_ = nullptr;
    std::vector<uint8_t> modelBytes_;
    ort::Session* session_ = nullptr;
    uint64_t inputCount_ = 0;
    uint64_t outputCount_ = 0;
    TensorList inputs_;
    TensorList outputs_;
};

}  // namespace nwsinger2
