#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace cantelo {

namespace MobileProject {

// A reader of a FLAC stream held in memory, or null when the stream has no reader or
// its header claims an implausible rate, channel count or length (a few header bytes
// can claim days of audio, which writing out would turn into a huge file).
std::unique_ptr<juce::AudioFormatReader> OpenFlacStream(const juce::MemoryBlock& bytes);

// The audio file an import writes: deleted, with its folder when the import made that
// folder and it is left empty, unless the import keeps it.
class ImportedAudioFile {
public:
    explicit ImportedAudioFile(const juce::File& folder);
    ~ImportedAudioFile();
    ImportedAudioFile(const ImportedAudioFile&) = delete;
    ImportedAudioFile& operator=(const ImportedAudioFile&) = delete;

    // Creates the folder when it does not exist yet.
    juce::Result PrepareFolder();
    const juce::File& GetTarget() const { return target; }
    void Keep() { kept = true; }

private:
    juce::File folder;
    juce::File target;
    bool targetIsNew;
    bool createdFolder = false;
    bool kept = false;
};

}  // namespace MobileProject

}  // namespace cantelo
