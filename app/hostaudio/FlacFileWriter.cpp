#include "app/hostaudio/FlacFileWriter.h"

#include "app/common/AtomicFile.h"
#include "app/hostaudio/MobileAudioFlac.h"

namespace cantelo {

namespace MobileProject {

namespace {

constexpr int kFlacWriteBuffer = 16384;

}  // namespace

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

}  // namespace cantelo
