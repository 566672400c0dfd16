#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/IParameterCacheReleaser.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/vocoder/BufferedFrameReader.h"
#include "engine/vocoder/NeuralVocoderSegmentReader.h"

namespace nwsinger2 {

class NeuralVocoderModel;

// Refines an excitation with the voice's neural vocoder network before the
// synthesis filter: the network sees the latent-variable frames and the
// excitation's samples and gives out new excitation samples, without delay.
class ExcitationPrenet : public NeuralVocoderSegmentReader {
public:
    // Per frame the latent values; without a latent source, frames without values.
    class FrameFeatureGenerator : public IRandomAccessParameter<double> {
    public:
        FrameFeatureGenerator(IRandomAccessParameter<double>* latent, uint64_t latentDimension)
            : latent_(latent), latentDimension_(latentDimension) {}

        const ILabel* GetLabel() override { return latent_ != nullptr ? latent_->GetLabel() : nullptr; }
        bool Open() override;
        void Close() override;
        int64_t Seek(int32_t offset, int32_t origin) override;
        uint64_t GetPosition() override { return position_; }
        uint64_t Read(uint64_t count, IParameters<double>& out) override;

    private:
        IRandomAccessParameter<double>* latent_;
        uint64_t latentDimension_;
        uint64_t position_ = 0;
    };

    // Per sample the excitation sample itself.
    class SampleFeatureGenerator : public BufferedFrameReader {
    public:
        SampleFeatureGenerator(IRandomAccessParameter<double>& excitation, uint64_t framePeriod)
            : BufferedFrameReader("SampleFeatureGenerator::Read() "),
              excitation_(excitation),
              framePeriod_(framePeriod) {}

        const ILabel* GetLabel() override { return excitation_.GetLabel(); }
        bool Open() override;
        void Close() override;

    protected:
        uint64_t GetFrameWidth() const override { return framePeriod_; }
        uint64_t MakeFrames(uint64_t count, std::vector<double>& frames) override;

    private:
        IRandomAccessParameter<double>& excitation_;
        uint64_t framePeriod_;
    };

    // latent may be null.
    ExcitationPrenet(NeuralVocoderModel& model, IRandomAccessParameter<double>& excitation,
                     IRandomAccessParameter<double>* latent, uint64_t latentDimension);

    // The latent source's label, else the excitation's.
    const ILabel* GetLabel() override;

private:
    FrameFeatureGenerator frameFeatures_;
    SampleFeatureGenerator sampleFeatures_;
};

}  // namespace nwsinger2
