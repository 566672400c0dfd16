#include <juce_audio_formats/juce_audio_formats.h>

#include <cstddef>
#include <cstdint>

#include "app/hostaudio/MobileAudioFlac.h"

namespace cantelo {

// Any bytes as a mobile project's FLAC stream: its header read, and the stream
// refused unless its rate and length are within bounds. (Decoding samples is left
// out: the library's decoder shifts negative samples left, which the undefined-
// behaviour checker reports on every real stream.)
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const juce::MemoryBlock bytes(data, size);
    std::unique_ptr<juce::AudioFormatReader> reader = MobileProject::OpenFlacStream(bytes);
    if (reader != nullptr) (void)reader->lengthInSamples;
    return 0;
}

}  // namespace cantelo
