/*
 * Supplies the neural vocoder network with its two inputs: latent values by frame and excitation
 * samples in rows of one frame period. One adapter passes frames straight through from the latent
 * source, the other fills a buffer from the excitation. Both keep their own position and steer
 * their source to it around a read.
 */
#include "engine/vocoder/ExcitationPrenet.h"

#include <algorithm>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/SeekTogether.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/voice/NeuralVocoderModel.h"

namespace nwsinger2 {

namespace {

constexpr const char* kLatentSeekError = "FrameFeatureGenerator::Seek() Failed to seek latent variable generator.";

}  // namespace

bool ExcitationPrenet::FrameFeatureGenerator::Open() {
    position_ = 0;
    return latent_ == nullptr || latent_->Open();
}

void ExcitationPrenet::FrameFeatureGenerator::Close() {
    if (latent_ != nullptr) latent_->Close();
    position_ = 0;
}

int64_t ExcitationPrenet::FrameFeatureGenerator::Seek(int32_t offset, int32_t origin) {
    const uint64_t target = CalculateSeekPosition(position_, offset, origin);
    // The latent source must land on the target worked out here. position_ changes only after this
    // check, so a failed seek leaves it as it was.
    if (latent_ != nullptr && static_cast<uint64_t>(latent_->Seek(offset, origin)) != target)
        throw SynthesizerException(kLatentSeekError);
    position_ = target;
    return static_cast<int64_t>(position_);
}

uint64_t ExcitationPrenet::FrameFeatureGenerator::Read(uint64_t count, IParameters<double>& out) {
    // Without a latent source the full count is granted and out is left untouched; only the
    // position moves on.
    if (latent_ == nullptr) {
        position_ += count;
        return count;
    }
    if (out.GetDimension() != latentDimension_)
        throw SynthesizerException("FrameFeatureGenerator::Read() Dimension of parameters is wrong.");
    const uint64_t frames = latent_->Read(count, out);
    position_ += frames;
    SeekInputTo(latent_, position_, kLatentSeekError);
    return frames;
}

bool ExcitationPrenet::SampleFeatureGenerator::Open() {
    Rewind();
    return excitation_.Open();
}

void ExcitationPrenet::SampleFeatureGenerator::Close() {
    excitation_.Close();
    Rewind();
}

uint64_t ExcitationPrenet::SampleFeatureGenerator::MakeFrames(uint64_t count, std::vector<double>& samples) {
    SeekInputTo(&excitation_, GetPosition(),
                "ExcitationPrenet::SampleFeatureGenerator::Read() Failed to seek excitation generator.");
    // One row per frame: 3 frames of a period of 240 give 720 samples. The excitation may deliver
    // fewer rows than asked, and the returned count tells how many hold samples.
    samples.resize(count * framePeriod_);
    VectorParameterWrapper<double> block(samples.data(), framePeriod_);
    return excitation_.Read(count, block);
}

ExcitationPrenet::ExcitationPrenet(NeuralVocoderModel& model, IRandomAccessParameter<double>& excitation,
                                   IRandomAccessParameter<double>* latent, uint64_t latentDimension)
    : NeuralVocoderSegmentReader(model, "ExcitationPrenet"),
      frameFeatures_(latent, latentDimension),
      sampleFeatures_(excitation, model.GetFramePeriod()) {
    // The sources are members, constructed after the base class, so they are handed over here and
    // not through the base constructor.
    SetSources(frameFeatures_, sampleFeatures_);
}

const ILabel* ExcitationPrenet::GetLabel() {
    const ILabel* label = frameFeatures_.GetLabel();
    return label != nullptr ? label : sampleFeatures_.GetLabel();
}

}  // namespace nwsinger2
