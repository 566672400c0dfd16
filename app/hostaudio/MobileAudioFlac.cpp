#include "app/hostaudio/MobileAudioFlac.h"

namespace cantelo {

namespace MobileProject {

namespace {

constexpr double kMaxFlacSeconds = 4.0 * 60.0 * 60.0;
constexpr double kMaxFlacSampleRate = 768000.0;
constexpr unsigned int kMaxFlacChannels = 8;
// A FLAC frame takes at least about ten bytes (header, one constant subframe, footer) and
// holds at most 65535 samples per channel, so no real stream carries more samples per
// channel than this many per byte; the bound leaves ample room.
constexpr juce::int64 kMaxFlacSamplesPerByte = 8192;

}  // namespace

std::unique_ptr<juce::AudioFormatReader> OpenFlacStream(const juce::MemoryBlock& bytes) {
    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatReader> reader(
        flac.createReaderFor(new juce::MemoryInputStream(bytes, false), true));
    if (reader == nullptr || reader->sampleRate <= 0.0 || reader->sampleRate > kMaxFlacSampleRate ||
        reader->numChannels == 0 || reader->numChannels > kMaxFlacChannels || reader->lengthInSamples < 0 ||
        static_cast<double>(reader->lengthInSamples) > reader->sampleRate * kMaxFlacSeconds ||
        reader->lengthInSamples > static_cast<juce::int64>(bytes.getSize()) * kMaxFlacSamplesPerByte)
        return nullptr;
    return reader;
}

ImportedAudioFile::ImportedAudioFile(const juce::File& folderToUse)
    : folder(folderToUse),
      target(folderToUse.getChildFile(juce::Uuid().toString() + ".flac")),
      targetIsNew(!target.exists()) {}

ImportedAudioFile::~ImportedAudioFile() {
    if (kept) return;
    if (targetIsNew) target.deleteFile();
    if (createdFolder && folder.isDirectory() && folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*") == 0)
        folder.deleteFile();
}

juce::Result ImportedAudioFile::PrepareFolder() {
    if (folder.isDirectory()) return juce::Result::ok();
    const juce::Result made = folder.createDirectory();
    createdFolder = made.wasOk();
    return made;
}

}  // namespace MobileProject

}  // namespace cantelo
