/*
 * Turns model bytes into a loaded ONNX Runtime session and runs it directly on the caller's
 * buffers. Load sets the options, creates the session, on the shared arena if Ensure allows it,
 * and then records name, shape and element count of each tensor. Run checks its buffers against
 * those records before wrapping them as tensors. Release undoes a load and also cleans up after a
 * failed one, so partly filled lists never outlast Load. The session must go before the model
 * bytes and the environment it was made from.
 */
#include "engine/voice/OnnxRuntimeWrapper.h"

#include <limits>
#include <mutex>
#include <stdexcept>

#include "engine/voice/OnnxRuntimeLibrary.h"
#include "engine/voice/OnnxRuntimeSharedArena.h"
#include "engine/voice/OrtException.h"
#include "engine/voice/OrtOwned.h"

namespace nwsinger2 {

namespace {

constexpr const char* kLogId = "Default";
constexpr int32_t kLowestThreadCount = -1;

void AddConfigEntry(const ort::Api& api, ort::SessionOptions* options, const char* key, const char* value) {
    ThrowOnOrtError(api, api.AddSessionConfigEntry(options, key, value));
}

// Product of the dimensions (1 for a scalar); false when one is free or the product overflows.
bool CountElements(const std::vector<int64_t>& shape, uint64_t& count) {
    count = 1;
    for (int64_t dimension : shape) {
        if (dimension < 0) return false;
        const auto size = static_cast<uint64_t>(dimension);
        // The limit is divided by sizeof(float) so that the byte size computed in Run fits as
        // well. For shape {2^61, 2} the first step gives 2^61, and the second fails because 2^61
        // exceeds (2^62 - 1) / 2. A zero dimension skips the division and makes the count 0.
        if (size != 0 && count > std::numeric_limits<uint64_t>::max() / sizeof(float) / size) return false;
        count *= size;
    }
    return true;
}

}  // namespace

OnnxRuntimeWrapper::OnnxRuntimeWrapper() : api_(OnnxRuntimeLibrary::GetApi()) {
    // The destructor does not run when a constructor throws, so local owners hold both objects
    // until every call has succeeded. Only then do the raw members take them over.
    OrtOwned<ort::Env> environment(api_, &ort::Api::ReleaseEnv);
    ThrowOnOrtError(api_, api_.CreateEnv(ort::ORT_LOGGING_LEVEL_FATAL, kLogId, environment.Out()));
    ThrowOnOrtError(api_, api_.SetLanguageProjection(environment.Get(), ort::PROJECTION_CPLUSPLUS));
    OrtOwned<ort::MemoryInfo> memoryInfo(api_, &ort::Api::ReleaseMemoryInfo);
    ThrowOnOrtError(api_, api_.CreateCpuMemoryInfo(ort::ALLOCATOR_DEVICE, ort::MEM_TYPE_CPU, memoryInfo.Out()));
    environment_ = environment.Take();
    memoryInfo_ = memoryInfo.Take();
}

OnnxRuntimeWrapper::~OnnxRuntimeWrapper() {
    // Must come first: it frees the session and may still use the environment to shrink the arena.
    Release();
    api_.ReleaseMemoryInfo(memoryInfo_);
    api_.ReleaseEnv(environment_);
}

int OnnxRuntimeWrapper::GetSharedArenaState() {
    return OnnxRuntimeSharedArena::GetState();
}

bool OnnxRuntimeWrapper::Load(std::vector<uint8_t> bytes, int32_t threads, bool allowSpinning) {
    if (bytes.empty() || threads < kLowestThreadCount) return false;
    // Release also empties modelBytes_, so it has to run before the new bytes are moved in.
    Release();
    modelBytes_ = std::move(bytes);
    try {
        OrtOwned<ort::SessionOptions> options(api_, &ort::Api::ReleaseSessionOptions);
        ThrowOnOrtError(api_, api_.CreateSessionOptions(options.Out()));
        ThrowOnOrtError(api_, api_.SetIntraOpNumThreads(options.Get(), threads));
        AddConfigEntry(api_, options.Get(), "session.intra_op.allow_spinning", allowSpinning ? "1" : "0");
        // From 134217728 bytes (128 MiB) on, the session may point into modelBytes_, so the vector
        // must stay untouched until the session is released.
        const bool keepBytes = modelBytes_.size() >= kModelBytesKeptFrom;
        if (keepBytes) {
            AddConfigEntry(api_, options.Get(), "session.use_ort_model_bytes_directly", "1");
            AddConfigEntry(api_, options.Get(), "session.use_ort_model_bytes_for_initializers", "1");
        }
        // Weights live as long as the session. Allocated outside the arena, they do not pin arena
        // memory that could otherwise be given back.
        AddConfigEntry(api_, options.Get(), "session.use_device_allocator_for_initializers", "1");
        ThrowOnOrtError(api_, api_.DisableMemPattern(options.Get()));

        // A final Unavailable skips the mutex altogether. In the other states Ensure decides again
        // under the lock, which is kept until the session exists.
        if (OnnxRuntimeSharedArena::GetState() != OnnxRuntimeSharedArena::Unavailable) {
            std::lock_guard<std::mutex> lock(OnnxRuntimeSharedArena::GetMutex());
            if (OnnxRuntimeSharedArena::Ensure(environment_)) {
                AddConfigEntry(api_, options.Get(), "session.use_env_allocators", "1");
                CreateSession(options.Get());
            }
        }
        // Reached without a session when the arena is refused, and then the options lack the
        // shared allocator entry. An error while creating a session on the arena is not retried
        // here but leaves through the catch block.
        if (session_ == nullptr) CreateSession(options.Get());
        // Swapping with an empty vector frees the memory, whereas clear() would keep the capacity.
        if (!keepBytes) std::vector<uint8_t>().swap(modelBytes_);

        if (!ReadModelInfo()) {
            Release();
            return false;
        }
        return true;
    } catch (...) {
        // The arena lock was already dropped during unwinding, which matters because Release can
        // take the same mutex through Shrink.
        Release();
        throw;
    }
}

void OnnxRuntimeWrapper::CreateSession(const ort::SessionOptions* options) {
    ThrowOnOrtError(
        api_, api_.CreateSessionFromArray(environment_, modelBytes_.data(), modelBytes_.size(), options, &session_));
}

bool OnnxRuntimeWrapper::ReadModelInfo() {
    return ReadTensors(&ort::Api::SessionGetInputCount, &ort::Api::SessionGetInputName,
                       &ort::Api::SessionGetInputTypeInfo, inputCount_, inputs_) &&
           ReadTensors(&ort::Api::SessionGetOutputCount, &ort::Api::SessionGetOutputName,
                       &ort::Api::SessionGetOutputTypeInfo, outputCount_, outputs_);
}

// Pointers to members of the API table let one loop serve both inputs and outputs. The count is
// stored only after each tensor has been read; on false or an exception, Load clears what the
// lists hold so far.
bool OnnxRuntimeWrapper::ReadTensors(CountSlot count, NameSlot name, TypeInfoSlot typeInfo, uint64_t& tensorCount,
                                     TensorList& list) {
    size_t tensors = 0;
    ThrowOnOrtError(api_, (api_.*count)(session_, &tensors));
    // Reserved up front so that the push_back calls below cannot throw between receiving a name
    // from the runtime and recording who frees it.
    list.names.reserve(tensors);
    list.namePointers.reserve(tensors);
    list.shapes.reserve(tensors);
    list.elementCounts.reserve(tensors);
    ort::Allocator* allocator = nullptr;
    ThrowOnOrtError(api_, api_.GetAllocatorWithDefaultOptions(&allocator));
    for (size_t i = 0; i < tensors; ++i) {
        char* text = nullptr;
        ThrowOnOrtError(api_, (api_.*name)(session_, i, allocator, &text));
        list.names.push_back({text, allocator});
        // The same pointer again, without its allocator, because the runtime's Run wants a plain
        // array of names. It is valid only as long as the entry in names.
        list.namePointers.push_back(text);
        OrtOwned<ort::TypeInfo> info(api_, &ort::Api::ReleaseTypeInfo);
        ThrowOnOrtError(api_, (api_.*typeInfo)(session_, i, info.Out()));
        if (!ReadTensorInfo(info.Get(), list)) return false;
    }
    tensorCount = tensors;
    return true;
}

bool OnnxRuntimeWrapper::ReadTensorInfo(ort::TypeInfo* typeInfo, TensorList& list) {
    // Belongs to typeInfo and is not released separately.
    const ort::TensorTypeAndShapeInfo* tensorInfo = nullptr;
    ThrowOnOrtError(api_, api_.CastTypeInfoToTensorInfo(typeInfo, &tensorInfo));
    if (tensorInfo == nullptr) return false;  // not a tensor
    size_t dimensionCount = 0;
    ThrowOnOrtError(api_, api_.GetDimensionsCount(tensorInfo, &dimensionCount));
    // A scalar has no dimensions, so its shape stays empty and its element count is 1.
    std::vector<int64_t> shape(dimensionCount);
    ThrowOnOrtError(api_, api_.GetDimensions(tensorInfo, shape.data(), dimensionCount));
    uint64_t count = 0;
    if (!CountElements(shape, count)) return false;
    list.shapes.push_back(std::move(shape));
    list.elementCounts.push_back(count);
    return true;
}

bool OnnxRuntimeWrapper::Run(const std::vector<InputBuffer>& inputs, const std::vector<OutputBuffer>& outputs) {
    if (session_ == nullptr) return false;
    if (inputs.size() != inputCount_)
        throw std::invalid_argument("OnnxRuntimeWrapper::Run() Given number of inputs differs from expected one");
    if (outputs.size() != outputCount_)
        throw std::invalid_argument("OnnxRuntimeWrapper::Run() Given number of outputs differs from expected one");
    // Indexing elementCounts relies on the two count checks above.
    for (size_t i = 0; i < inputs.size(); ++i)
        if (inputs[i].count != inputs_.elementCounts[i])
            throw std::invalid_argument("OnnxRuntimeWrapper::Run() Size of an input differs from expected one");
    for (size_t i = 0; i < outputs.size(); ++i)
        if (outputs[i].count != outputs_.elementCounts[i])
            throw std::invalid_argument("OnnxRuntimeWrapper::Run() Size of an output differs from expected one");

    // Owns the tensor objects until Run returns or throws; the two pointer lists below only borrow
    // them.
    std::vector<OrtOwned<ort::Value>> values;
    values.reserve(inputs.size() + outputs.size());
    std::vector<const ort::Value*> inputValues;
    std::vector<ort::Value*> outputValues;
    // The runtime reads inputs through a non-const pointer but never writes them.
    const auto wrap = [&](float* data, uint64_t count, const std::vector<int64_t>& shape) {
        values.emplace_back(api_, &ort::Api::ReleaseValue);
        // The tensor refers to the caller's memory without copying it, so results land directly in
        // the output buffers. The byte size cannot overflow, because CountElements bounded the
        // count.
        ThrowOnOrtError(
            api_, api_.CreateTensorWithDataAsOrtValue(memoryInfo_, data, count * sizeof(float), shape.data(),
                                                      shape.size(), ort::TENSOR_ELEMENT_FLOAT, values.back().Out()));
        return values.back().Get();
    };
    for (size_t i = 0; i < inputs.size(); ++i)
        inputValues.push_back(wrap(const_cast<float*>(inputs[i].data), inputs[i].count, inputs_.shapes[i]));
    for (size_t i = 0; i < outputs.size(); ++i)
        outputValues.push_back(wrap(outputs[i].data, outputs[i].count, outputs_.shapes[i]));

    ThrowOnOrtError(api_,
                    api_.Run(session_, nullptr, inputs_.namePointers.data(), inputValues.data(), inputValues.size(),
                             outputs_.namePointers.data(), outputValues.size(), outputValues.data()));
    return true;
}

void OnnxRuntimeWrapper::ClearTensors(TensorList& list) {
    list.namePointers.clear();
    list.shapes.clear();
    list.elementCounts.clear();
    // The status of a failed free is released and otherwise ignored, since this also runs from the
    // destructor, where nothing may be thrown.
    for (const OwnedName& name : list.names) api_.ReleaseStatus(api_.AllocatorFree(name.allocator, name.text));
    list.names.clear();
}

void OnnxRuntimeWrapper::Release() {
    ClearTensors(inputs_);
    ClearTensors(outputs_);
    inputCount_ = 0;
    outputCount_ = 0;

    // Remembered before the pointer is cleared: shrinking is worthwhile only after a session has
    // returned its memory to the arena.
    const bool hadSession = session_ != nullptr;
    // Before the bytes are freed, because a large model's session may still refer to them.
    api_.ReleaseSession(session_);
    session_ = nullptr;
    std::vector<uint8_t>().swap(modelBytes_);
    if (hadSession && OnnxRuntimeSharedArena::GetState() == OnnxRuntimeSharedArena::Available)
        OnnxRuntimeSharedArena::Shrink(environment_);
}

}  // namespace nwsinger2
