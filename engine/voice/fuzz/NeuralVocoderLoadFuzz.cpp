// Arbitrary bytes as the neural-vocoder part of a voice: they must give a
// vocoder or a clean failure. No library folder is given, so no library named
// by the bytes is ever loaded.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/voice/OrtException.h"
#include "engine/voice/NeuralVocoder.h"
#include "engine/voice/OnnxRuntimeLibrary.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nwsinger2::OnnxRuntimeLibrary::SetFolder(CANTELO_ONNXRUNTIME_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nwsinger2::ConstMemoryStream stream(data, size);
    nwsinger2::NeuralVocoder vocoder;
    try {
        vocoder.Load(stream, {});
    } catch (const nwsinger2::StreamException&) {
        // A damaged record.
    } catch (const Ort::Exception&) {
        // Model bytes the runtime refuses.
    } catch (const std::invalid_argument&) {
        // Settings that are no numbers.
    } catch (const std::out_of_range&) {
        // Numbers their setting cannot hold: too large, or negative.
    }
    return 0;
}
