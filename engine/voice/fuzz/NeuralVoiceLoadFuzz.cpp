// Arbitrary bytes as a whole voice file: they must give a voice or a clean
// failure with the voice left empty. No library folder is given, so no
// library named by the bytes is ever loaded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StatusCode.h"
#include "engine/voice/NeuralVoice.h"
#include "engine/voice/OnnxRuntimeLibrary.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nwsinger2::OnnxRuntimeLibrary::SetFolder(CANTELO_ONNXRUNTIME_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nwsinger2::ConstMemoryStream stream(data, size);
    nwsinger2::NeuralVoice voice;
    // Load turns every error into a status; a failed load must not leave
    // parts of the voice behind.
    if (voice.Load(stream, {}) != nwsinger2::StatusCode::Success &&
        (voice.GetLabelType() != 0 || voice.GetHmmVoiceSetManager().GetModuleCount() != 0)) {
        std::abort();
    }
    return 0;
}
