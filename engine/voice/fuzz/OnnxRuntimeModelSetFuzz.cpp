// Arbitrary bytes as the model-set record of a voice: they must give a model
// set or a clean error, whatever the record's lengths, counts and settings say.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/voice/OrtException.h"
#include "engine/voice/OnnxRuntimeLibrary.h"
#include "engine/voice/OnnxRuntimeModelSet.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nwsinger2::OnnxRuntimeLibrary::SetFolder(CANTELO_ONNXRUNTIME_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nwsinger2::ConstMemoryStream stream(data, size);
    nwsinger2::OnnxRuntimeModelSet set;
    try {
        set.FromStream(stream);
    } catch (const nwsinger2::StreamException&) {
        // A damaged record.
    } catch (const Ort::Exception&) {
        // Model bytes the runtime refuses.
    } catch (const std::invalid_argument&) {
        // Settings that are no numbers.
    } catch (const std::out_of_range&) {
        // Numbers too large for their setting.
    }
    return 0;
}
