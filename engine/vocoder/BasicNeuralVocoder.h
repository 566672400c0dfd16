#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/IParameterCacheReleaser.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/vocoder/BufferedFrameReader.h"
#include "engine/vocoder/NeuralVocoderSegmentReader.h"
#include "engine/vocoder/NoiseAndSineLanes.h"
#include "engine/vocoder/RandomGenerators.h"

namespace nwsinger2 {

class NeuralVocoderModel;

// Waveform frames made by the voice's neural vocoder network from the
// acoustic streams, in place of the excitation and synthesis filter.
class BasicNeuralVocoder : public NeuralVocoderSegmentReader {
public:
    // Per frame: [voiced flag, log F0 (the continuous one where unvoiced),
    // mel-cepstrum, band aperiodicity, latent variables when there is a
    // source, alpha].
    class FrameFeatureGenerator : public IRandomAccessParameter<double> {
    public:
        FrameFeatureGenerator(IRandomAccessParameter<double>& logF0, IRandomAccessParameter<double>& continuousLogF0,
                              IRandomAccessParameter<double>& melCepstrum,
                              IRandomAccessParameter<double>& bandAperiodicity, IRandomAccessParameter<double>& alpha,
                              IRandomAccessParameter<double>* latent, uint64_t melCepstrumDimension,
                              uint64_t bandDimension, uint64_t latentDimension);

        uint64_t GetDimension() const;
        const ILabel* GetLabel() override { return sources_[kLogF0].node->GetLabel(); }
        bool Open() override;
        void Close() override;
        int64_t Seek(int32_t offset, int32_t origin) override;
        uint64_t GetPosition() override { return position_; }
        uint64_t Read(uint64_t count, IParameters<double>& out) override;

    private:
        struct Source {
            IRandomAccessParameter<double>* node;
            uint64_t dimension;
            const char* name;  // in error texts
            std::vector<double> buffer;
        };
        enum SourceIndex { kLogF0, kContinuousLogF0, kMelCepstrum, kBand, kAlpha, kLatent };

        uint64_t position_ = 0;
        std::vector<Source> sources_;  // the latent source last, when there is one
    };

    // Per sample: [Gaussian noise, sine of the pitch phase, 1] where voiced,
    // [noise, 0, 0] where not. The pitch glides linearly over a voiced frame
    // towards the next frame's when that one is voiced too; the phase is the
    // sum of the pitch over the samples before, taken in closed form a frame
    // at a time. The phase and the
    // noise run on from batch to batch until a release starts them again.
    class SampleFeatureGenerator : public BufferedFrameReader {
    public:
        static constexpr uint64_t kFeaturesPerSample = 3;

        SampleFeatureGenerator(IRandomAccessParameter<double>& logF0, uint64_t framePeriod, uint64_t samplingFrequency);

        const ILabel* GetLabel() override { return logF0_.GetLabel(); }
        // The log-F0 node belongs to the frame features, which open and close it.
        bool Open() override;
        void Close() override;

    protected:
        uint64_t GetFrameWidth() const override { return framePeriod_ * kFeaturesPerSample; }
        uint64_t MakeFrames(uint64_t count, std::vector<double>& frames) override;
        void OnRelease() override;

    private:
        IRandomAccessParameter<double>& logF0_;
        uint64_t framePeriod_;
        double phase_ = 0.0;
        double phaseStep_;
        std::vector<double> logF0Buffer_;
        std::vector<double> noiseBuffer_;  // of one frame
        std::vector<double> sines_;
        const NoiseAndSineLanes& lanes_;
        GaussianRandomGenerator noise_;
    };

    // latent may be null.
    BasicNeuralVocoder(NeuralVocoderModel& model, IRandomAccessParameter<double>& logF0,
                       IRandomAccessParameter<double>& continuousLogF0, IRandomAccessParameter<double>& melCepstrum,
                       IRandomAccessParameter<double>& bandAperiodicity, IRandomAccessParameter<double>& alpha,
                       IRandomAccessParameter<double>* latent, uint64_t melCepstrumDimension, uint64_t bandDimension,
                       uint64_t latentDimension);

private:
    FrameFeatureGenerator frameFeatures_;
    SampleFeatureGenerator sampleFeatures_;
};

}  // namespace nwsinger2
