/*
 * Registers one CPU arena with an ONNX Runtime environment and finds out whether sessions really
 * allocate from it, by building a session on a tiny model and asking its allocator for its type.
 * The answer sits in one process-wide atomic, which leaves Unknown once and then stays Available
 * or Unavailable. Ensure expects its caller to hold the mutex, whereas Shrink locks it itself
 * before calling Ensure, so calling Shrink with the mutex held would deadlock. Runtime errors end
 * here: Ensure turns them into false and Shrink drops them.
 */
#include "engine/voice/OnnxRuntimeSharedArena.h"

#include <atomic>
#include <string>

#include "engine/voice/OnnxRuntimeLibrary.h"
#include "engine/voice/OrtException.h"
#include "engine/voice/OrtOwned.h"

namespace nwsinger2 {

// An ONNX model (protobuf) of one Identity node at opset 13, float[1] "x" -> float[1] "y".
const unsigned char OnnxRuntimeSharedArena::kProbeModel[] = {
    0x08, 0x08,                                              // IR version 8
    0x3a, 0x3b,                                              // graph, 59 bytes:
    0x0a, 0x10,                                              //   node, 16 bytes:
    0x0a, 0x01, 'x',                                         //     input "x"
    0x12, 0x01, 'y',                                         //     output "y"
    0x22, 0x08, 'I',  'd',  'e',  'n',  't', 'i', 't', 'y',  //     operator "Identity"
    0x12, 0x05, 'p',  'r',  'o',  'b',  'e',                 //   name "probe"
    0x5a, 0x0f, 0x0a, 0x01, 'x',                             //   input "x",
    0x12, 0x0a, 0x0a, 0x08, 0x08, 0x01,                      //     float tensor
    0x12, 0x04, 0x0a, 0x02, 0x08, 0x01,                      //     of shape [1]
    0x62, 0x0f, 0x0a, 0x01, 'y',                             //   output "y",
    0x12, 0x0a, 0x0a, 0x08, 0x08, 0x01,                      //     float tensor
    0x12, 0x04, 0x0a, 0x02, 0x08, 0x01,                      //     of shape [1]
    0x42, 0x02, 0x10, 0x0d,                                  // default domain at opset 13
};
// The size is taken here because the header declares the array without a bound, and sizeof needs
// the complete definition.
const size_t OnnxRuntimeSharedArena::kProbeModelSize = sizeof(OnnxRuntimeSharedArena::kProbeModel);

namespace {

constexpr size_t kArenaMaxMemoryChosenByRuntime = 0;
// With this strategy the arena grows by the amount asked for, not to the next power of two, so it
// holds less idle memory.
constexpr int kArenaExtendSameAsRequested = 1;
constexpr int kArenaDefault = -1;

// A static inside the function is built on first use, so even a caller that runs during static
// initialisation finds Unknown and not an unbuilt object.
std::atomic<int>& SharedState() {
    static std::atomic<int> state{OnnxRuntimeSharedArena::Unknown};
    return state;
}

void CreateProbeSession(const ort::Api& api, ort::Env* environment, OrtOwned<ort::Session>& session) {
    OrtOwned<ort::SessionOptions> options(api, &ort::Api::ReleaseSessionOptions);
    ThrowOnOrtError(api, api.CreateSessionOptions(options.Out()));
    ThrowOnOrtError(api, api.SetIntraOpNumThreads(options.Get(), 1));
    // Without this entry the session would make its own CPU allocator, and neither the probe nor
    // the shrinking run would touch the arena registered with the environment.
    ThrowOnOrtError(api, api.AddSessionConfigEntry(options.Get(), "session.use_env_allocators", "1"));
    ThrowOnOrtError(api,
                    api.CreateSessionFromArray(environment, OnnxRuntimeSharedArena::kProbeModel,
                                               OnnxRuntimeSharedArena::kProbeModelSize, options.Get(), session.Out()));
}

// Can be repeated on the same environment: a second registration counts as success.
void RegisterArena(const ort::Api& api, ort::Env* environment) {
    OrtOwned<ort::ArenaCfg> config(api, &ort::Api::ReleaseArenaCfg);
    ThrowOnOrtError(api, api.CreateArenaCfg(kArenaMaxMemoryChosenByRuntime, kArenaExtendSameAsRequested, kArenaDefault,
                                            kArenaDefault, config.Out()));
    OrtOwned<ort::MemoryInfo> arenaInfo(api, &ort::Api::ReleaseMemoryInfo);
    ThrowOnOrtError(api, api.CreateCpuMemoryInfo(ort::ALLOCATOR_ARENA, ort::MEM_TYPE_DEFAULT, arenaInfo.Out()));
    try {
        ThrowOnOrtError(api, api.CreateAndRegisterAllocator(environment, arenaInfo.Get(), config.Get()));
    } catch (const Ort::Exception& error) {
        // The error code alone covers other bad arguments as well, so the message must also
        // contain "already". Any other failure is passed on to Ensure.
        const bool registeredAlready = error.GetErrorCode() == ort::ORT_INVALID_ARGUMENT &&
                                       std::string(error.what()).find("already") != std::string::npos;
        if (!registeredAlready) throw;
    }
}

// Does a session on the environment's allocators really get an arena?
bool ProbeArena(const ort::Api& api, ort::Env* environment) {
    OrtOwned<ort::Session> session(api, &ort::Api::ReleaseSession);
    CreateProbeSession(api, environment, session);
    OrtOwned<ort::MemoryInfo> arenaInfo(api, &ort::Api::ReleaseMemoryInfo);
    ThrowOnOrtError(api, api.CreateCpuMemoryInfo(ort::ALLOCATOR_ARENA, ort::MEM_TYPE_DEFAULT, arenaInfo.Out()));
    // Declared after the session, so it is released before the session it came from.
    OrtOwned<ort::Allocator> allocator(api, &ort::Api::ReleaseAllocator);
    ThrowOnOrtError(api, api.CreateAllocator(session.Get(), arenaInfo.Get(), allocator.Out()));
    // Borrowed from the allocator: it must not be released, and it is valid only while the
    // allocator lives.
    const ort::MemoryInfo* allocatorInfo = nullptr;
    ThrowOnOrtError(api, api.AllocatorGetInfo(allocator.Get(), &allocatorInfo));
    ort::AllocatorType type = ort::ALLOCATOR_DEVICE;
    ThrowOnOrtError(api, api.MemoryInfoGetType(allocatorInfo, &type));
    return type == ort::ALLOCATOR_ARENA;
}

}  // namespace

// Reads without the mutex, so an Unknown may be out of date at once, while the other two states
// are final.
OnnxRuntimeSharedArena::State OnnxRuntimeSharedArena::GetState() {
    return static_cast<State>(SharedState().load());
}

std::mutex& OnnxRuntimeSharedArena::GetMutex() {
    static std::mutex mutex;
    return mutex;
}

bool OnnxRuntimeSharedArena::Ensure(ort::Env* environment) {
    const int state = SharedState().load();
    if (state == Unavailable) return false;
    try {
        const ort::Api& api = OnnxRuntimeLibrary::GetApi();
        RegisterArena(api, environment);
        // A known answer skips only the probe. Registration has to come first, because a newly
        // made environment has no arena even when the state is already Available.
        if (state == Available) return true;
        const bool available = ProbeArena(api, environment);
        SharedState().store(available ? Available : Unavailable);
        return available;
    } catch (const Ort::Exception&) {
        // Only an undecided state is settled by a failure. When it was Available, this call
        // returns false but the next one tries again.
        if (state == Unknown) SharedState().store(Unavailable);
        return false;
    }
}

void OnnxRuntimeSharedArena::Shrink(ort::Env* environment) {
    std::lock_guard<std::mutex> lock(GetMutex());
    if (!Ensure(environment)) return;
    try {
        const ort::Api& api = OnnxRuntimeLibrary::GetApi();
        OrtOwned<ort::Session> session(api, &ort::Api::ReleaseSession);
        // The runtime gives arena memory back at the end of a run that asks for it, so a session
        // and a complete run on the probe model are needed just to carry that request.
        CreateProbeSession(api, environment, session);
        OrtOwned<ort::MemoryInfo> deviceInfo(api, &ort::Api::ReleaseMemoryInfo);
        // Device memory, not arena memory, because the tensors below wrap the two floats on the
        // stack. The floats are declared before the tensors and so outlive them.
        ThrowOnOrtError(api, api.CreateCpuMemoryInfo(ort::ALLOCATOR_DEVICE, ort::MEM_TYPE_DEFAULT, deviceInfo.Out()));
        float input = 0.0f;
        float output = 0.0f;
        const int64_t shape[] = {1};
        OrtOwned<ort::Value> inputValue(api, &ort::Api::ReleaseValue);
        OrtOwned<ort::Value> outputValue(api, &ort::Api::ReleaseValue);
        ThrowOnOrtError(api, api.CreateTensorWithDataAsOrtValue(deviceInfo.Get(), &input, sizeof(input), shape, 1,
                                                                ort::TENSOR_ELEMENT_FLOAT, inputValue.Out()));
        ThrowOnOrtError(api, api.CreateTensorWithDataAsOrtValue(deviceInfo.Get(), &output, sizeof(output), shape, 1,
                                                                ort::TENSOR_ELEMENT_FLOAT, outputValue.Out()));
        OrtOwned<ort::RunOptions> runOptions(api, &ort::Api::ReleaseRunOptions);
        ThrowOnOrtError(api, api.CreateRunOptions(runOptions.Out()));
        // The value names the device whose arena is to shrink, here the first CPU device.
        ThrowOnOrtError(api, api.AddRunConfigEntry(runOptions.Get(), "memory.enable_memory_arena_shrinkage", "cpu:0"));
        const char* inputName = "x";
        const char* outputName = "y";
        const ort::Value* inputs[] = {inputValue.Get()};
        ort::Value* outputs[] = {outputValue.Get()};
        ThrowOnOrtError(api, api.Run(session.Get(), runOptions.Get(), &inputName, inputs, 1, &outputName, 1, outputs));
    } catch (const Ort::Exception&) {
        // Shrinking is a courtesy; the arena stays as it is.
    }
}

}  // namespace nwsinger2
