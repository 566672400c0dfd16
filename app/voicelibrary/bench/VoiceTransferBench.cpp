/*
 * Measures a whole voice download from a local HTTP server: the signed answer naming the file's
 * address, the transfer, the digest check and the install. The server makes each byte from its
 * offset, and PatternMd5 runs the same function beforehand to get the digest the voice must match.
 * Memory figures come from Linux's /proc, read around each transfer.
 */
#include <benchmark/benchmark.h>

#include <juce_cryptography/juce_cryptography.h>

#include <fstream>

#include "app/voicelibrary/SpeakerDataDownloadManager.h"
#include "app/voicelibrary/VoiceInstallation.h"
#include "app/webservice/FermataApiClient.h"
#include "app/webservice/tests/SignedReplies.h"

namespace cantelo {

namespace {

constexpr uint64_t kVoiceFileBytes = uint64_t{200} << 20;

// The voice file's bytes, made where they are sent so the server holds none of them.
void FillPattern(uint64_t offset, char* buffer, size_t size) {
    // A byte depends only on its absolute offset, so the file is the same however the sender cuts
    // it into pieces.
    for (size_t i = 0; i < size; ++i) buffer[i] = static_cast<char>(((offset + i) * 2654435761u) >> 13);
}

std::string PatternMd5() {
    // The whole pattern, piece by piece.
    struct PatternStream : juce::InputStream {
        uint64_t position = 0;
        juce::int64 getTotalLength() override { return static_cast<juce::int64>(kVoiceFileBytes); }
        bool isExhausted() override { return position >= kVoiceFileBytes; }
        int read(void* destination, int bytes) override {
            // The last read is cut short: with 100 bytes left and 8192 asked for it gives 100, and
            // the next gives 0.
            const auto size = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(bytes), kVoiceFileBytes - position));
            FillPattern(position, static_cast<char*>(destination), size);
            position += size;
            return static_cast<int>(size);
        }
        juce::int64 getPosition() override { return static_cast<juce::int64>(position); }
        bool setPosition(juce::int64) override { return false; }
    } stream;
    return juce::MD5(stream).toHexString().toStdString();
}

// Resident and peak memory of this process in kB; the peak is reset by ResetPeak.
long StatusValue(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return 0;
}
void ResetPeak() {
    // Writing 5 here sets the kernel's peak back to the current resident size; otherwise the peak
    // of an earlier pass would count again.
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct DoneListener : SpeakerDataDownloadManager::Listener {
    int done = 0;
    bool installed = false;
    // Both outcomes raise done, so the waiting loop ends on a failure too; installed tells them
    // apart.
    void VoiceDownloaded(const juce::String&, const juce::String&) override { ++done, installed = true; }
    void SpeakerImageDownloaded() override {}
    void VoiceDownloadFailed(const juce::String&, const juce::String&) override { ++done; }
};

// One 200 MB voice file fetched, its digest checked and installed; the counters give
// the peak memory above what the process held before the request, and the throughput.
void BM_TransferAndVerify200MegabyteVoiceFile(benchmark::State& state) {
    service_test::UseTemporaryConfigFolder();
    const juce::ScopedJuceInitialiser_GUI juce;
    LocalHttpServer server([&](const SeenRequest& r) {
        // The lambda refers to the server being constructed with it, which works because it runs
        // only once a request arrives.
        if (r.target.rfind("/api/", 0) == 0) return service_test::SignedReply(r, server.Address() + "/files/Big.voice");
        ServerReply reply;
        reply.generatedBytes = kVoiceFileBytes;
        reply.generator = FillPattern;
        return reply;
    });
    VoiceInformation_V2 voice;
    voice.voiceFileName = "Big.voice";
    voice.version = "1.0";
    voice.hash = PatternMd5();
    SpeakerInformation_V2 speaker;
    speaker.kind = 1;
    speaker.voices = {voice};
    long peakAbove = 0;
    for (auto _ : state) {
        // A new folder and manager for each pass, so no pass finds the voice already installed by
        // the one before.
        juce::TemporaryFile voices;
        voices.getFile().createDirectory();
        FermataApiClient client(juce::URL(server.Address() + "/api/v1"), service_test::ResponseKeyList());
        SpeakerDataDownloadManager manager(client, voices.getFile());
        DoneListener listener;
        manager.AddListener(&listener);
        // Read after the client and manager are built, so their own memory is not charged to the
        // transfer.
        const long idle = StatusValue("VmRSS:");
        ResetPeak();
        manager.DownloadVoice(speaker, voice);
        while (listener.done == 0) juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        // The highest pass is kept, not the average.
        peakAbove = std::max(peakAbove, StatusValue("VmHWM:") - idle);
        if (!listener.installed) state.SkipWithError("the voice file was not installed");
        voices.getFile().deleteRecursively();
    }
    state.counters["peak_MB_above_idle"] = static_cast<double>(peakAbove) / 1024.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kVoiceFileBytes));
}
// Wall time is what counts, since this thread spends the transfer waiting in the dispatch loop.
BENCHMARK(BM_TransferAndVerify200MegabyteVoiceFile)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

}  // namespace cantelo
