#pragma once

#include <cstddef>
#include <mutex>

#include "engine/voice/OnnxRuntimeApi.h"

namespace nwsinger2 {

// One CPU memory arena shared by every session of the process, when the runtime
// allows it. Whether it does is learnt once, by a probe session on a tiny
// embedded model; until then the state is unknown.
class OnnxRuntimeSharedArena {
public:
    enum State : int { Unknown = -1, Unavailable = 0, Available = 1 };

    static State GetState();

    // Held while a session is created on the shared arena and while it shrinks,
    // so that probing, registering and shrinking never overlap.
    static std::mutex& GetMutex();

    // Registers the arena with the environment (again after the environment was
    // recreated) and probes it the first time. True when sessions may use it.
    // The caller holds GetMutex().
    static bool Ensure(ort::Env* environment);

    // Asks the arena to give back unused memory; never fails.
    static void Shrink(ort::Env* environment);

    // Any model the runtime loads from memory with one float input "x" and one
    // float output "y" of shape [1].
    static const unsigned char kProbeModel[];
    static const size_t kProbeModelSize;
};

}  // namespace nwsinger2
