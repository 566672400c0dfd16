/*
 * Finds the picture file that belongs to a speaker, checks its size, reads it and passes the bytes
 * to the decoder, giving an empty file or null as soon as a step fails.
 */
#include "app/voiceviews/SpeakerPicture.h"

#include "app/voicelibrary/SpeakerAssetDownloader.h"
#include "app/voiceviews/SpeakerPictureData.h"

namespace cantelo {

juce::File GetSpeakerPictureFile(const SpeakerInformation_V2& speaker, const juce::File& voicesFolder) {
    const juce::File folder = SpeakerPictureFolder(speaker, voicesFolder);
    const juce::String name = PictureFileName(speaker.imageUrl);
    // If either part is missing the whole path is empty, which LoadSpeakerPicture tests for.
    if (folder == juce::File() || name.isEmpty()) return {};
    return folder.getChildFile(name);
}

std::unique_ptr<juce::Drawable> LoadSpeakerPicture(const SpeakerInformation_V2& speaker,
                                                   const juce::File& voicesFolder) {
    const juce::File file = GetSpeakerPictureFile(speaker, voicesFolder);
    if (file == juce::File() || !file.existsAsFile()) return nullptr;
    juce::FileInputStream stream(file);
    if (!stream.openedOk() || stream.getTotalLength() > static_cast<juce::int64>(kMaxSpeakerPictureBytes))
        return nullptr;
    // Read one byte past the limit, in case the file grew since its size was asked.
    juce::MemoryBlock bytes;
    // A file that grew past the limit arrives as 4194305 bytes and DecodeSpeakerPicture refuses
    // it; without the extra byte it would be decoded cut short.
    stream.readIntoMemoryBlock(bytes, static_cast<ssize_t>(kMaxSpeakerPictureBytes + 1));
    return DecodeSpeakerPicture(bytes.getData(), bytes.getSize());
}

}  // namespace cantelo
