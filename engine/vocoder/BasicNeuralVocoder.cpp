/*
 * Prepares the two inputs of a neural vocoder: one feature row per frame, and noise and sine
 * values for every sample. The frame side reads several parameter sources in step and joins them
 * into one row; the sample side turns log F0 into a phase that runs on from frame to frame. Both
 * read the same log F0 source, so after a read each leaves it at the frame following the last one
 * delivered. The constructor builds both generators and hands them to the segment reader.
 */
#include "engine/vocoder/BasicNeuralVocoder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/SynthesizerException.h"
#include "engine/dsp/LaneMath.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/SeekTogether.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/vocoder/NoiseAndSineKernels.h"
#include "engine/voice/NeuralVocoderModel.h"

namespace nwsinger2 {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// The voiced flag, the log F0 and alpha.
constexpr uint64_t kScalarFrameFeatures = 3;

std::string SeekError(const char* name) {
    return std::string("FrameFeatureGenerator::Seek() Failed to seek ") + name + " generator.";
}

}  // namespace

BasicNeuralVocoder::FrameFeatureGenerator::FrameFeatureGenerator(
    IRandomAccessParameter<double>& logF0, IRandomAccessParameter<double>& continuousLogF0,
    IRandomAccessParameter<double>& melCepstrum, IRandomAccessParameter<double>& bandAperiodicity,
    IRandomAccessParameter<double>& alpha, IRandomAccessParameter<double>* latent, uint64_t melCepstrumDimension,
    uint64_t bandDimension, uint64_t latentDimension) {
    // The order must match the indices kLogF0 to kLatent that the other methods use. The latent
    // source is optional and so comes last, where leaving it out moves no other index. The nodes
    // are only pointed to, so they must outlive this object.
    sources_ = {{&logF0, 1, "lf0", {}},
                {&continuousLogF0, 1, "continuous lf0", {}},
                {&melCepstrum, melCepstrumDimension, "mgc", {}},
                {&bandAperiodicity, bandDimension, "bap", {}},
                {&alpha, 1, "alpha", {}}};
    if (latent != nullptr) sources_.push_back({latent, latentDimension, "latent variable", {}});
}

// The width of the joined row: with 50 mel-cepstrum values, 5 bands and no latent source it is 3 +
// 50 + 5 = 58.
uint64_t BasicNeuralVocoder::FrameFeatureGenerator::GetDimension() const {
    const uint64_t latent = sources_.size() > kLatent ? sources_[kLatent].dimension : 0;
    return kScalarFrameFeatures + sources_[kMelCepstrum].dimension + sources_[kBand].dimension + latent;
}

bool BasicNeuralVocoder::FrameFeatureGenerator::Open() {
    position_ = 0;
    for (Source& source : sources_)
        if (!source.node->Open()) return false;
    return true;
}

void BasicNeuralVocoder::FrameFeatureGenerator::Close() {
    for (auto source = sources_.rbegin(); source != sources_.rend(); ++source) source->node->Close();
    position_ = 0;
}

int64_t BasicNeuralVocoder::FrameFeatureGenerator::Seek(int32_t offset, int32_t origin) {
    // Worked out from this object's own position, then compared with where each source lands. A
    // relative seek therefore relies on all sources standing at position_, which Read takes care
    // of. On a mismatch it throws before position_ changes, though some sources may already have
    // moved.
    const uint64_t target = CalculateSeekPosition(position_, offset, origin);
    for (size_t i = 0; i < sources_.size(); ++i) {
        if (static_cast<uint64_t>(sources_[i].node->Seek(offset, origin)) != target)
            throw SynthesizerException(SeekError(i == kContinuousLogF0 ? "continuous_lf0" : sources_[i].name));
    }
    position_ = target;
    return static_cast<int64_t>(position_);
}

uint64_t BasicNeuralVocoder::FrameFeatureGenerator::Read(uint64_t count, IParameters<double>& out) {
    if (out.GetDimension() != GetDimension())
        throw SynthesizerException("FrameFeatureGenerator::Read() Dimension of parameters is wrong.");
    // Only frames that every source can deliver are made, so this shrinks to the shortest read.
    // Each source is still asked for the full count.
    uint64_t frames = count;
    for (Source& source : sources_) {
        source.buffer.resize(count * source.dimension);
        VectorParameterWrapper<double> block(source.buffer.data(), source.dimension);
        frames = std::min(frames, source.node->Read(count, block));
    }
    for (uint64_t i = 0; i < frames; ++i) {
        double* row = out.GetVector(i);
        const double logF0 = sources_[kLogF0].buffer[i];
        // NoValue marks an unvoiced frame. Its flag is 0, and the continuous log F0 fills the
        // pitch column so that the marker never reaches the row.
        const bool voiced = logF0 != NoValue;
        *row++ = voiced ? 1.0 : 0.0;
        *row++ = voiced ? logF0 : sources_[kContinuousLogF0].buffer[i];
        // Adds the mel-cepstrum, the bands and, if present, the latent values. Alpha comes before
        // the latent source in the list but last in the row, so it is passed over here and written
        // after the loop.
        for (size_t s = kMelCepstrum; s < sources_.size(); ++s) {
            if (s == kAlpha) continue;
            const double* values = sources_[s].buffer.data() + i * sources_[s].dimension;
            row = std::copy(values, values + sources_[s].dimension, row);
        }
        *row = sources_[kAlpha].buffer[i];
    }
    // Sources that read further are put back beside the shortest.
    position_ += frames;
    // If 8 frames are asked for at position 10 and one source has only 5, all of them end up at 15
    // and the next read is in step again.
    for (Source& source : sources_) SeekInputTo(source.node, position_, SeekError(source.name));
    return frames;
}

BasicNeuralVocoder::SampleFeatureGenerator::SampleFeatureGenerator(IRandomAccessParameter<double>& logF0,
                                                                   uint64_t framePeriod, uint64_t samplingFrequency)
    : BufferedFrameReader("SampleFeatureGenerator::Read() "),
      logF0_(logF0),
      framePeriod_(framePeriod),
      phaseStep_(kTwoPi / static_cast<double>(samplingFrequency)),
      lanes_(WidestNoiseAndSineLanes()) {}

// The log F0 source is not opened here: it is also the first source of the frame features, whose
// Open does that.
bool BasicNeuralVocoder::SampleFeatureGenerator::Open() {
    Rewind();
    return true;
}

void BasicNeuralVocoder::SampleFeatureGenerator::Close() {
    Rewind();
}

// Phase and noise both run on across frames, so they are put back together; otherwise a restart
// would not begin from the same state as the first run.
void BasicNeuralVocoder::SampleFeatureGenerator::OnRelease() {
    phase_ = 0.0;
    noise_.Reset();
}

// Each frame needs the next one's log F0, so one more is read; at the end of
// the data the last frame stands in for its own successor.
uint64_t BasicNeuralVocoder::SampleFeatureGenerator::MakeFrames(uint64_t count, std::vector<double>& features) {
    const uint64_t position = GetPosition();
    const std::string seekError = "BasicNeuralVocoder::SampleFeatureGenerator::Read() Failed to seek lf0 generator.";
    SeekInputTo(&logF0_, position, seekError);
    logF0Buffer_.resize(count + 1);
    VectorParameterWrapper<double> block(logF0Buffer_.data(), 1);
    uint64_t frames = logF0_.Read(count + 1, block);
    // Nothing left to read. Returning here also keeps the code below from looking at the entry
    // before the first.
    if (frames == 0) return 0;
    // Asked for 4 frames, it reads 5: all 5 make 4 frames with the fifth as successor. If only 3
    // come, all 3 are made and the third is copied behind itself, which holds its pitch level.
    if (frames == count + 1) {
        --frames;
    } else {
        logF0Buffer_[frames] = logF0Buffer_[frames - 1];
    }
    // Steps back over the extra frame, so that the frame features, which share this source, find
    // it where they expect it.
    SeekInputTo(&logF0_, position + frames, seekError);

    const uint64_t width = GetFrameWidth();
    features.resize(frames * width);
    const double period = static_cast<double>(framePeriod_);
    sines_.resize(noisesine::SineRoom(framePeriod_));
    noiseBuffer_.resize(framePeriod_);
    for (uint64_t k = 0; k < frames; ++k) {
        double* sample = features.data() + k * width;
        // Noise is drawn before the voiced check, so each frame uses up the same amount and the
        // noise of later frames does not depend on which ones were voiced.
        noise_.Fill(noiseBuffer_.data(), framePeriod_, 1);
        const bool voiced = logF0Buffer_[k] != NoValue;
        if (!voiced) {
            // No sines are passed for an unvoiced frame, and the phase stands still, so the next
            // voiced frame goes on from where the last one stopped.
            lanes_.writeSamples(noiseBuffer_.data(), nullptr, framePeriod_, sample);
            continue;
        }
        const double f0 = std::exp(logF0Buffer_[k]);
        // The pitch moves in a straight line in Hz, not in log F0: from 200 to 210 over 100
        // samples the slope is 0.1 per sample. Before an unvoiced frame there is no target to move
        // to, so the pitch stays level.
        const double slope = logF0Buffer_[k + 1] != NoValue ? (std::exp(logF0Buffer_[k + 1]) - f0) / period : 0.0;
        // The phase over the frame in closed form (see VoicedSines): the
        // frame's sines need no running sum, and the next frame starts
        // from the phase one period on.
        const double span = (f0 * period + slope * (period * (period - 1.0) * 0.5)) * phaseStep_;
        // The start of the frame is at most pi, so with this margin the phase stays below the
        // kernels' limit up to the frame's end. The comparison is false for a NaN, which sends
        // that to the other branch too.
        if (span < lanemath::kSinCosLimit - kTwoPi) {
            // The frame's start within (-pi, pi], through the library's exact
            // reduction of the running phase.
            const double start = std::atan2(std::sin(phase_), std::cos(phase_));
            lanes_.voicedSines(start, f0, slope, phaseStep_, framePeriod_, sines_.data());
            // The same total the loop below would add up: 200 Hz with a slope of 0.1 over 100
            // samples gives 20000 + 0.1 * 4950 = 20495, times phaseStep_.
            phase_ += span;
        } else {
            // A pitch far beyond any voice's (or not a number) takes the
            // library's sine of the phase summed sample by sample.
            for (uint64_t l = 0; l < framePeriod_; ++l) {
                // The sine is taken before the phase advances, so the first sample sits at the
                // frame's starting phase and the next frame starts one full period on.
                sines_[l] = std::sin(phase_);
                phase_ += (f0 + static_cast<double>(l) * slope) * phaseStep_;
            }
        }
        lanes_.writeSamples(noiseBuffer_.data(), sines_.data(), framePeriod_, sample);
    }
    return frames;
}

BasicNeuralVocoder::BasicNeuralVocoder(NeuralVocoderModel& model, IRandomAccessParameter<double>& logF0,
                                       IRandomAccessParameter<double>& continuousLogF0,
                                       IRandomAccessParameter<double>& melCepstrum,
                                       IRandomAccessParameter<double>& bandAperiodicity,
                                       IRandomAccessParameter<double>& alpha, IRandomAccessParameter<double>* latent,
                                       uint64_t melCepstrumDimension, uint64_t bandDimension, uint64_t latentDimension)
    : NeuralVocoderSegmentReader(model, "BasicNeuralVocoder"),
      frameFeatures_(logF0, continuousLogF0, melCepstrum, bandAperiodicity, alpha, latent, melCepstrumDimension,
                     bandDimension, latentDimension),
      sampleFeatures_(logF0, model.GetFramePeriod(), model.GetSamplingFrequency()) {
    // Done in the body because the base class is constructed before these members, so they could
    // not be handed to its constructor ready for use.
    SetSources(frameFeatures_, sampleFeatures_);
}

}  // namespace nwsinger2
