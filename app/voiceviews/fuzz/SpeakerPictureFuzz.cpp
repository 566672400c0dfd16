#include <cstddef>
#include <cstdint>

#include "app/voiceviews/SpeakerPictureData.h"

namespace cantelo {

// Any bytes as a speaker's picture file: decoded as the voice views decode it and, when
// that gives a drawing, drawn as a row of the voice list draws it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static juce::MessageManager* const messages = juce::MessageManager::getInstance();
    (void)messages;
    std::unique_ptr<juce::Drawable> picture = DecodeSpeakerPicture(data, size);
    if (picture == nullptr) return 0;
    juce::Image image(juce::Image::RGB, 96, 54, true);
    juce::Graphics g(image);
    picture->drawWithin(g, {0, 0, 96, 54},
                        juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    return 0;
}

}  // namespace cantelo
