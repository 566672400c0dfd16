/*
 * Reads a set of ONNX models from a voice and runs them by index. The record holds a
 * configuration, a count byte and then, for each model, a 64-bit length and its bytes. FromStream
 * gives every model the same thread count, and Run passes the buffers to the chosen wrapper.
 */
#include "engine/voice/OnnxRuntimeModelSet.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

namespace {

constexpr int32_t kRuntimeChoosesThreads = -1;
constexpr int32_t kThreadsWhenHardwareUnknown = 16;
// Model bytes grow as they arrive, so a stored length alone never allocates.
constexpr uint64_t kPayloadStep = 1 << 20;

std::vector<uint8_t> ReadModelPayload(IInputStream& stream, uint64_t length) {
    std::vector<uint8_t> bytes;
    while (bytes.size() < length) {
        const uint64_t start = bytes.size();
        bytes.resize(start + std::min(kPayloadStep, length - start));
        for (uint64_t filled = start; filled < bytes.size();) {
            // A read may return fewer bytes than asked for, so the loop goes on until the step is
            // full; only 0 means the data has ended.
            const uint64_t read = stream.Read(bytes.data() + filled, bytes.size() - filled);
            if (read == 0) throw StreamException("Failed to load ONNX model. Model payload is truncated.");
            filled += read;
        }
    }
    return bytes;
}

// The count comes from the voice: one far beyond the machine's threads would
// only make the runtime start (and wait for) thousands of them.
int32_t LimitToMachine(int32_t threads) {
    const unsigned hardware = std::thread::hardware_concurrency();
    const int32_t limit = hardware != 0 ? static_cast<int32_t>(hardware) : kThreadsWhenHardwareUnknown;
    // Negative counts pass unchanged, and 64 threads on a machine with 8 become 8.
    return std::min(threads, limit);
}

}  // namespace

void OnnxRuntimeModelSet::Clear() {
    configuration_.Clear();
    wrappers_.clear();
}

IInputStream& OnnxRuntimeModelSet::FromStream(IInputStream& stream) {
    Clear();
    configuration_.FromStream(stream);
    const std::string& threadText = configuration_.Get(kThreadCountKey);
    // Text that is not a number makes std::stoi throw, which ends the load.
    const int32_t threads = threadText.empty() ? kRuntimeChoosesThreads : LimitToMachine(std::stoi(threadText));

    uint8_t modelCount = 0;
    stream >> modelCount;
    for (uint8_t i = 0; i < modelCount; ++i) {
        uint64_t length = 0;
        stream >> length;
        std::vector<uint8_t> bytes = ReadModelPayload(stream, length);
        wrappers_.push_back(std::make_unique<OnnxRuntimeWrapper>());
        if (!wrappers_.back()->Load(std::move(bytes), threads, allowSpinning_))
            throw StreamException(
                "Failed to load ONNX model. ONNX model is broken or ONNXRuntime support is disabled.");
    }
    return stream;
}

StatusCode OnnxRuntimeModelSet::Run(uint64_t index, const std::vector<OnnxRuntimeWrapper::InputBuffer>& inputs,
                                    const std::vector<OnnxRuntimeWrapper::OutputBuffer>& outputs) {
    // A bad index throws, whereas a run that fails is returned as LogicError.
    if (index >= wrappers_.size()) throw std::out_of_range("OnnxRuntimeModelSet::Run() Index is out of range");
    return wrappers_[index]->Run(inputs, outputs) ? StatusCode::Success : StatusCode::LogicError;
}

}  // namespace nwsinger2
