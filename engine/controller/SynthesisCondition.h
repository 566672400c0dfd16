#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/controller/ExclusiveSynthesizer.h"
#include "engine/controller/SynthesisNotifiers.h"
#include "engine/controller/SynthesizerEntity.h"
#include "engine/controller/WaveformBufferNotifier.h"

namespace nwsinger2 {

// What one synthesis job needs besides the synthesizer: its time range and
// where its samples go.
class SynthesisCondition {
public:
    // Fans a job's output out to up to three receivers (a WAV file, the
    // caller's sample vector, the caller's notifier) and applies its volume.
    class NotifierManager : public ISynthesisNotifier {
    public:
        // Format 0 16-bit PCM, 1 24-bit PCM, 2 32-bit float; any other value
        // makes Begin fail. The file is not touched before Begin.
        void SetSavingNotifier(const std::string& path, int32_t format);
        void ClearSavingNotifier() { savingNotifier_.reset(); }
        void SetWaveformBuffer(std::vector<double>* buffer);
        void ClearWaveformBuffer() { waveformBufferNotifier_.SetBuffer(nullptr); }
        // Not owned.
        void SetNotifier(ISynthesisNotifier* notifier) { externalNotifier_ = notifier; }
        void ClearNotifier() { externalNotifier_ = nullptr; }
        // Decibels, limited to [-1000, 100].
        void SetVolume(double decibels);
        double GetGain() const { return gain_; }

        void Begin(uint64_t frequency) override;
        void End(const StatusCode& status) override;
        void Stopped() override;
        // The external notifier's answer when there is one, else the block's length.
        uint64_t Write(const std::vector<double>& samples) override;
        void Expect(uint64_t samples) override;

    private:
        std::unique_ptr<ISynthesisNotifier> savingNotifier_;
        // Held in place, so that a playback block's job makes no receiver.
        WaveformBufferNotifier waveformBufferNotifier_;
        ISynthesisNotifier* externalNotifier_ = nullptr;
        double gain_ = 1.0;
        std::vector<double> scaledSamples_;
    };

    // Copies what the job needs from a request. A new notifier adapter is
    // made the manager's external notifier and returned, owned by the caller.
    std::unique_ptr<ISynthesisNotifier> FromCondition(const ExclusiveSynthesizer::ICondition& request);

    const SynthesizerEntity::Condition& GetCondition() const { return condition_; }
    NotifierManager& GetNotifierManager() { return notifierManager_; }

private:
    SynthesizerEntity::Condition condition_;
    NotifierManager notifierManager_;
};

}  // namespace nwsinger2
