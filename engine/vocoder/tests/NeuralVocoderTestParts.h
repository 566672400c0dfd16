#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/voice/INeuralVocoderModule.h"
#include "engine/voice/NeuralVocoderModel.h"

namespace nwsinger2::testing {

// A vocoder network stand-in that keeps every run's inputs and writes output
// sample l of output frame i as the value in column `column` of frame-feature
// row left margin + i, plus l / 1000, so tests can see which frame it came
// from; or, when told to echo samples, as twice the first sample feature of
// sample l of that row.
class ScriptedVocoderModule : public INeuralVocoderModule {
public:
    struct RunRecord {
        bool continuing;
        std::vector<float> frameFeatures;
        std::vector<float> sampleFeatures;
        size_t recurrentSize;
    };

    ScriptedVocoderModule(uint64_t frameDimension, uint64_t leftMargin, uint64_t framePeriod, uint64_t column)
        : frameDimension_(frameDimension), leftMargin_(leftMargin), framePeriod_(framePeriod), column_(column) {}

    void Unload() override {}
    bool Run(bool continuing, const std::vector<float>& frameFeatures, const std::vector<float>& sampleFeatures,
             const std::vector<float>& recurrentFeatures, std::vector<float>& output) override {
        runs.push_back({continuing, frameFeatures, sampleFeatures, recurrentFeatures.size()});
        if (fails) return false;
        for (uint64_t i = 0; i < output.size() / framePeriod_; ++i) {
            const uint64_t row = leftMargin_ + i;
            for (uint64_t l = 0; l < framePeriod_; ++l) {
                output[i * framePeriod_ + l] =
                    echoSamples ? 2.0f * sampleFeatures[(row * framePeriod_ + l) * sampleDimension]
                                : frameFeatures[row * frameDimension_ + column_] + static_cast<float>(l) / 1000.0f;
            }
        }
        return true;
    }

    std::vector<RunRecord> runs;
    bool fails = false;
    bool echoSamples = false;
    uint64_t sampleDimension = 1;

private:
    uint64_t frameDimension_;
    uint64_t leftMargin_;
    uint64_t framePeriod_;
    uint64_t column_;
};

// The segment geometry of a test model.
struct VocoderGeometry {
    uint64_t segment, left, right, period, frameDimension, sampleDimension;
};

inline void InitializeModel(NeuralVocoderModel& model, INeuralVocoderModule& module, const VocoderGeometry& g,
                            uint64_t recurrentDimension = 0) {
    model.Initialize(&module, g.frameDimension, g.sampleDimension, recurrentDimension, 48000, g.period, g.segment,
                     g.left, g.right);
}

// A model set up before the nodes that read its geometry are built.
struct InitializedModel {
    InitializedModel(INeuralVocoderModule& module, const VocoderGeometry& geometry) {
        InitializeModel(model, module, geometry);
    }
    NeuralVocoderModel model;
};

// A reader that stops short of any seek target beyond a frame.
class SeekLimitedReader : public MatrixParameterReader<double> {
public:
    SeekLimitedReader(Matrix<double> frames, uint64_t limit)
        : MatrixParameterReader(std::move(frames)), limit_(limit) {}
    int64_t Seek(int32_t offset, int32_t origin) override {
        const int64_t reached = MatrixParameterReader::Seek(offset, origin);
        return reached > static_cast<int64_t>(limit_) ? static_cast<int64_t>(limit_) : reached;
    }

private:
    uint64_t limit_;
};

// The acoustic streams of a test song whose every value tells its frame f:
// log F0 ln(100 + f), unvoiced where f % 5 == 3 (the continuous log F0 is
// ln(100 + f) throughout), mel-cepstrum f + 0.1 and f + 0.2, band
// aperiodicity f + 0.3, latent variable f + 0.4, alpha f + 0.5.
struct AcousticStreams {
    static constexpr uint64_t kMelCepstrumDimension = 2;
    static constexpr uint64_t kBandDimension = 1;
    static constexpr uint64_t kLatentDimension = 1;
    // voiced flag, log F0, 2 mel-cepstrum, 1 band, 1 latent, alpha
    static constexpr uint64_t kFrameDimension = 7;
    static constexpr uint64_t kMelCepstrumColumn = 2;

    static bool Voiced(uint64_t f) { return f % 5 != 3; }
    static double LogF0(uint64_t f) { return std::log(100.0 + static_cast<double>(f)); }

    static Matrix<double> Column(uint64_t frames, uint64_t width, double (*value)(uint64_t, uint64_t)) {
        Matrix<double> matrix(frames, width);
        for (uint64_t f = 0; f < frames; ++f)
            for (uint64_t k = 0; k < width; ++k) matrix(f, k) = value(f, k);
        return matrix;
    }

    explicit AcousticStreams(uint64_t frames)
        : logF0(Column(frames, 1, [](uint64_t f, uint64_t) { return Voiced(f) ? LogF0(f) : NoValue; })),
          continuousLogF0(Column(frames, 1, [](uint64_t f, uint64_t) { return LogF0(f); })),
          melCepstrum(Column(frames, kMelCepstrumDimension,
                             [](uint64_t f, uint64_t k) { return static_cast<double>(f) + 0.1 * (k + 1); })),
          band(Column(frames, kBandDimension, [](uint64_t f, uint64_t) { return static_cast<double>(f) + 0.3; })),
          latent(Column(frames, kLatentDimension, [](uint64_t f, uint64_t) { return static_cast<double>(f) + 0.4; })),
          alpha(Column(frames, 1, [](uint64_t f, uint64_t) { return static_cast<double>(f) + 0.5; })) {}

    // The frame-feature row the vocoder should build for frame f.
    static std::vector<double> FrameRow(uint64_t f) {
        const double x = static_cast<double>(f);
        return {Voiced(f) ? 1.0 : 0.0, LogF0(f), x + 0.1, x + 0.2, x + 0.3, x + 0.4, x + 0.5};
    }

    MatrixParameterReader<double> logF0;
    MatrixParameterReader<double> continuousLogF0;
    MatrixParameterReader<double> melCepstrum;
    MatrixParameterReader<double> band;
    MatrixParameterReader<double> latent;
    MatrixParameterReader<double> alpha;
};

}  // namespace nwsinger2::testing
