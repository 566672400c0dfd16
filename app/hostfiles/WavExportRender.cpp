/*
 * Renders a list of jobs faster or slower than real time by pulling blocks from the controller's
 * graph and writing them to WAV files. For each job, Run opens a pending file, sets the routing,
 * moves the play head to the range start, and then alternates between processing a block,
 * converting it and advancing the head. The play head's sample rate is stored in renderRate at the
 * start of Run, and ConvertBlockSampleRate relies on it and on the two resamplers prepared there.
 * Routing and metronome are put back once, after the last job.
 */
#include "app/hostfiles/WavExportRender.h"

#include <algorithm>
#include <cmath>

#include "app/common/AtomicFile.h"
#include "app/hostaudio/AudioController.h"
#include "app/hostaudio/HostAudioPlayHead.h"

namespace cantelo {

namespace {

constexpr int kResamplerQuality = 10;
constexpr size_t kStreamBuffer = 32768;

}  // namespace

// The controller and play head are held by reference and must outlive this object; the settings
// are its own.
WavExportRender::WavExportRender(AudioController& owner, HostAudioPlayHead& head, Settings wanted)
    : controller(owner), playHead(head), settings(std::move(wanted)) {}

WavExportRender::~WavExportRender() = default;

// Passing false for each track undoes the solo wiring an earlier job may have left, so a mixdown
// can follow a single-track job.
void WavExportRender::RouteFor(const Job& job) {
    if (job.track < 0) {
        for (int i = 0; i < controller.GetTrackCount(); ++i) controller.ConnectTrackToOutput(i, false);
        return;
    }
    controller.ConnectTrackToOutput(job.track, true);
    controller.SetMetronomeBypassed(true);
}

void WavExportRender::Run(const std::function<bool()>& shouldExit, const std::function<void(double)>& progress) {
    const int channels = settings.mono ? 1 : 2;
    renderRate = playHead.GetSampleRate();
    // Counted in samples at the render rate, not the file's: 2 s to 5 s at 44100 Hz gives 132300.
    const double length = (settings.end - settings.start) * renderRate;
    for (auto& resampler : resamplers)
        resampler.Initialize(static_cast<int32_t>(renderRate), static_cast<int32_t>(settings.sampleRate),
                             kResamplerQuality);
    // Rates are compared as whole hertz, the same test ConvertBlockSampleRate makes, so the flush
    // below happens just when blocks were resampled.
    const bool resampling = static_cast<int>(settings.sampleRate) != static_cast<int>(renderRate);
    const int blockSize = controller.GetBlockSize();
    const auto jobCount = static_cast<double>(settings.jobs.size());

    for (size_t jobIndex = 0; jobIndex < settings.jobs.size() && !shouldExit(); ++jobIndex) {
        const Job& job = settings.jobs[jobIndex];
        AtomicFile::PendingFile pending(job.file);
        if (!pending.IsValid()) break;
        auto stream = std::make_unique<juce::FileOutputStream>(pending.GetFile(), kStreamBuffer);
        if (!stream->openedOk()) break;
        // A JUCE FileOutputStream opens an existing file at its end, so it is rewound and cut to
        // zero length before the header is written.
        stream->setPosition(0);
        stream->truncate();
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(
            stream.get(), settings.sampleRate, static_cast<unsigned int>(channels), settings.bitsPerSample, {}, 0));
        // On failure the stream still belongs to the unique_ptr, which deletes it, and the
        // uncommitted job is not counted; the next job is tried.
        if (writer == nullptr) continue;
        stream.release();  // the writer owns it now

        RouteFor(job);
        playHead.SetPositionInSamples(static_cast<juce::int64>(renderRate * settings.start));
        juce::AudioBuffer<float> block(2, blockSize);
        juce::MidiBuffer midi;
        // Clears the filter history so the end of one job does not sound at the start of the next.
        for (auto& resampler : resamplers) resampler.Reset();

        double rendered = 0.0;
        // Whole blocks are written until the count passes the length, so the file is not trimmed
        // to the range: 1000 samples in blocks of 512 give 1024. A zero length still renders one
        // block.
        if (length >= 0.0) {
            while (!shouldExit()) {
                block.clear();
                controller.GetGraph().processBlock(block, midi);
                if (!ConvertBlockSampleRate(block, *writer)) break;
                playHead.Advance(blockSize);
                rendered += blockSize;
                // Each job has an equal share: halfway through the second of two jobs gives (1 +
                // 0.5) / 2 = 0.75. The cap absorbs the last block's overrun, and the length test
                // avoids dividing by zero.
                if (progress && length > 0.0)
                    progress(std::min(1.0, (static_cast<double>(jobIndex) * length + rendered) / (jobCount * length)));
                if (rendered > length) break;
            }
        }
        // The resamplers still hold the last samples, so silence as long as their latency is fed
        // in to push them out.
        if (resampling) {
            juce::AudioBuffer<float> flush(2, static_cast<int>(resamplers[0].GetLatency()));
            flush.clear();
            if (flush.getNumSamples() > 0) ConvertBlockSampleRate(flush, *writer);
        }
        writer->flush();
        // Destroying the writer also closes the stream it owns, which must happen before Commit
        // moves the file.
        writer.reset();
        if (!shouldExit() && pending.Commit()) ++written;
    }
    for (int i = 0; i < controller.GetTrackCount(); ++i) controller.ConnectTrackToOutput(i, false);
    controller.SetMetronomeBypassed(false);
}

bool WavExportRender::ConvertBlockSampleRate(const juce::AudioBuffer<float>& block, juce::AudioFormatWriter& writer) {
    const int samples = block.getNumSamples();
    // Rounded up so a fractional result fits: 512 samples from 44100 to 48000 Hz come to 557.3,
    // giving room for 558.
    const int capacity = static_cast<int>(std::ceil(samples * settings.sampleRate / renderRate));
    juce::AudioBuffer<float> converted(2, std::max(capacity, 1));
    converted.clear();
    int produced = samples;
    if (static_cast<int>(settings.sampleRate) != static_cast<int>(renderRate)) {
        for (int channel = 0; channel < 2; ++channel) {
            uint64_t consumed = 0;
            uint64_t made = 0;
            // A one-channel block feeds both output channels from its channel 0.
            const int source = std::min(channel, block.getNumChannels() - 1);
            if (!resamplers[channel].Process(block.getReadPointer(source), static_cast<uint64_t>(samples),
                                             converted.getWritePointer(channel), static_cast<uint64_t>(capacity),
                                             consumed, made))
                made = 0;
            produced = static_cast<int>(made);
        }
    } else {
        for (int channel = 0; channel < 2; ++channel)
            converted.copyFrom(channel, 0, block, std::min(channel, block.getNumChannels() - 1), 0, samples);
    }
    // Keeps the write within the converted buffer.
    const int count = std::min(produced, capacity);
    if (writer.getNumChannels() == 0) return true;
    if (writer.getNumChannels() == 1) {
        juce::AudioBuffer<float> mono(1, std::max(capacity, 1));
        for (int i = 0; i < capacity; ++i)
            mono.setSample(0, i, (converted.getSample(0, i) + converted.getSample(1, i)) * 0.5f);
        return writer.writeFromAudioSampleBuffer(mono, 0, count);
    }
    return writer.writeFromAudioSampleBuffer(converted, 0, count);
}

}  // namespace cantelo
