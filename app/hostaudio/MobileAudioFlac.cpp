#include "app/hostaudio/MobileAudioFlac.h"

#include "app/common/AtomicFile.h"

namespace MobileProject {

namespace {

constexpr double kMaxFlacSeconds = 4.0 * 60.0 * 60.0;
constexpr double kMaxFlacSampleRate = 768000.0;
constexpr unsigned int kMaxFlacChannels = 8;
// A FLAC frame takes at least about ten bytes (header, one constant subframe, footer) and
// holds at most 65535 samples per channel, so no real stream carries more samples per
// channel than this many per byte; the bound leaves ample room.
constexpr juce::int64 kMaxFlacSamplesPerByte = 8192;
constexpr int kFlacWriteBuffer = 16384;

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

bool WriteFlacFile(const juce::File& target, const juce::MemoryBlock& flacBytes) {
    std::unique_ptr<juce::AudioFormatReader> reader = OpenFlacStream(flacBytes);
    if (reader == nullptr) return false;
    if (target.exists()) return false;
    // Written beside the target, so a kill part way never leaves half an audio file
    // under the name a project refers to.
    AtomicFile::PendingFile pending(target);
    if (!pending.IsValid()) return false;
    auto stream = std::make_unique<juce::FileOutputStream>(pending.GetFile(), kFlacWriteBuffer);
    if (!stream->openedOk()) return false;
    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatWriter> writer(flac.createWriterFor(
        stream.get(), reader->sampleRate, reader->numChannels, static_cast<int>(reader->bitsPerSample), {}, 0));
    if (writer == nullptr) return false;
    stream.release();  // the writer owns it now
    const bool written = writer->writeFromAudioReader(*reader, 0, reader->lengthInSamples);
    writer.reset();
    return written && pending.Commit();
}

}  // namespace MobileProject
