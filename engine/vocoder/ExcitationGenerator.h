#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/vocoder/IExcitation.h"

namespace nwsinger2 {

class StopSignal;
class TaskManager;

// The vocoder's source: per frame one log F0 and one vector of band
// aperiodicity values become one frame of excitation samples.
class ExcitationGenerator : public IRandomAccessParameter<double> {
public:
    // excitationType: 0 simple, 1 mixed, 2 fast mixed, 3 MLSA-filter-based.
    ExcitationGenerator(IRandomAccessParameter<double>& logF0, IRandomAccessParameter<double>& bandAperiodicity,
                        uint64_t samplingFrequency, int excitationType, bool softDecision, int randomAlgorithm,
                        uint64_t bandCount);

    void SetExcitationWeights(double pitchWeight, double noiseWeight, double unvoicedNoiseWeight);
    void SetBapThresholds(const std::vector<double>& thresholds);
    void SetBapSigmoidGains(const std::vector<double>& gains);
    // Seeking keeps the excitation's pending samples; the caller resets them.
    void ResetExcitation();
    // Lets a long read (50 frames or more) be split in time over the reading
    // thread and up to `helpers` workers of the manager; the samples stay the
    // same to the bit.
    void SetWorkers(TaskManager* manager, uint64_t helpers);
    // Lets a split read inside a worker's pass give up when the pass is
    // stopped: it then returns no frames and leaves the generator as it was.
    // Only for a reader that takes a short read inside the song as such.
    void SetGivesUpWhenStopped(bool givesUp) { givesUpWhenStopped_ = givesUp; }

    // Pitch period in samples of a log F0, 0 for an unvoiced frame; the
    // pitch is confined to 20 Hz .. 20 kHz.
    double GetPeriod(double logF0) const;

    const ILabel* GetLabel() override { return logF0_.GetLabel(); }
    bool Open() override;
    void Close() override;
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return position_; }
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    // Both return false when they gave up on a stop; `stop` may be null.
    bool ExciteFrames(IExcitation& excitation, uint64_t begin, uint64_t end, uint64_t frameLength,
                      const StopSignal* stop = nullptr);
    // The first `samples` samples from frame `begin` on; a frame cut short is
    // left unended.
    bool ExciteSamples(IExcitation& excitation, uint64_t begin, uint64_t samples, uint64_t frameLength,
                       const StopSignal* stop);
    bool ExciteFramesInSpans(uint64_t frames, uint64_t frameLength);

    std::unique_ptr<IExcitation> excitation_;
    TaskManager* taskManager_ = nullptr;
    uint64_t helpers_ = 0;
    bool givesUpWhenStopped_ = false;
    IRandomAccessParameter<double>& logF0_;
    IRandomAccessParameter<double>& bandAperiodicity_;
    uint64_t samplingFrequency_;
    uint64_t bandCount_;
    double longestPeriod_;
    double shortestPeriod_;
    uint64_t position_ = 0;
    std::vector<double> logF0Buffer_;
    std::vector<double> bandBuffer_;
    std::vector<double*> outFrames_;
    std::vector<const double*> bandFrames_;
};

}  // namespace nwsinger2
