#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/StatusCode.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/synthesizer/Matrix.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/voice/NeuralVocoder.h"
#include "engine/voice/tests/VoiceStreamWriter.h"

namespace nwsinger2::testing {

// The small generated vocoder models vocoder_s40_a4_z4_n240_*: 40-frame
// segments with margins of 4 and 240-sample frames at 48 kHz, over 4
// mel-cepstral and 2 band values (and 2 latent values for the prenet's).
namespace tiny_vocoder {
constexpr uint64_t kPeriod = 240;
constexpr uint64_t kSegment = 40;
constexpr uint64_t kMargin = 4;
constexpr uint64_t kMelCepstrumDimension = 4;
constexpr uint64_t kBandDimension = 2;
constexpr uint64_t kFrameDimension = 3 + kMelCepstrumDimension + kBandDimension;
constexpr uint64_t kSampleDimension = 3;
constexpr uint64_t kLatentDimension = 2;
constexpr const char* kVocoderModel = "vocoder_s40_a4_z4_n240_c9_f3.onnx";
constexpr const char* kPrenetModel = "vocoder_s40_a4_z4_n240_c2_f1.onnx";
}  // namespace tiny_vocoder

// Loads the vocoder part of a voice holding one of those models: type "1" a
// neural vocoder, "2" an excitation prenet.
inline StatusCode LoadTinyVocoder(NeuralVocoder& vocoder, const char* type, const std::vector<uint8_t>& model,
                                  uint64_t frameDimension, uint64_t sampleDimension) {
    using namespace tiny_vocoder;
    const std::map<std::string, std::string> settings = {{"NEURAL_VOCODER_TYPE", type},
                                                         {"RUNTIME_TYPE", "onnxruntime"},
                                                         {"ACOUSTIC_FEATURES", "MGC, BAP"},
                                                         {"ACOUSTIC_FEATURE_DIMENSIONS", "4, 2"},
                                                         {"FRAME_FEATURE_DIMENSION", std::to_string(frameDimension)},
                                                         {"SAMPLE_FEATURE_DIMENSION", std::to_string(sampleDimension)},
                                                         {"SAMPLING_FREQUENCY", "48000"},
                                                         {"FRAME_PERIOD", std::to_string(kPeriod)},
                                                         {"SEGMENT_LENGTH", std::to_string(kSegment)},
                                                         {"LEFT_MARGIN_LENGTH", std::to_string(kMargin)},
                                                         {"RIGHT_MARGIN_LENGTH", std::to_string(kMargin)}};
    VoiceStreamWriter part;
    part.Settings(settings).ModelSet({model});
    return vocoder.Load(part.Stream(), {});
}

// A sung phrase for those models: a pitch glide with unvoiced stretches (30
// to 37 and 120 to 124 of each 157 frames), moving spectra and latents. Other
// widths of spectra and bands serve the tiny voice's own vocoder.
struct TinyVocoderPhrase {
    explicit TinyVocoderPhrase(uint64_t frames, uint64_t melCepstrumDimension = tiny_vocoder::kMelCepstrumDimension,
                               uint64_t bandDimension = tiny_vocoder::kBandDimension)
        : logF0(frames, 1),
          continuousLogF0(frames, 1),
          melCepstrum(frames, melCepstrumDimension),
          band(frames, bandDimension),
          alpha(frames, 1),
          latent(frames, tiny_vocoder::kLatentDimension) {
        for (uint64_t f = 0; f < frames; ++f) {
            const double pitch = std::log(180.0 + 60.0 * std::sin(0.05 * f));
            const uint64_t phase = f % 157;
            const bool voiced = !(phase >= 30 && phase < 38) && !(phase >= 120 && phase < 125);
            logF0(f, 0) = voiced ? pitch : NoValue;
            continuousLogF0(f, 0) = pitch;
            for (uint64_t k = 0; k < melCepstrum.GetColumns(); ++k) melCepstrum(f, k) = 0.3 * std::cos(0.1 * f + k);
            for (uint64_t k = 0; k < band.GetColumns(); ++k) band(f, k) = -0.2 * (k + 1);
            for (uint64_t k = 0; k < latent.GetColumns(); ++k) latent(f, k) = 0.1 * std::sin(0.2 * f + k);
            alpha(f, 0) = 0.55;
        }
    }
    Matrix<double> logF0, continuousLogF0, melCepstrum, band, alpha, latent;
};

// Reads a node of 240-sample frames from its position in blocks until it ends.
inline std::vector<double> ReadTinyVocoderSong(IRandomAccessParameter<double>& node, uint64_t block) {
    using tiny_vocoder::kPeriod;
    std::vector<double> samples;
    std::vector<double> buffer(block * kPeriod);
    VectorParameterWrapper<double> out(buffer.data(), kPeriod);
    for (;;) {
        const uint64_t frames = node.Read(block, out);
        samples.insert(samples.end(), buffer.begin(), buffer.begin() + frames * kPeriod);
        if (frames < block) return samples;
    }
}

inline bool SameBytes(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

}  // namespace nwsinger2::testing
