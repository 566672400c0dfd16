#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace nwsinger2::testing {

// affine_tanh_4x3x2.onnx: 4 frames of 3 inputs give 4 frames of 2 outputs.
constexpr int kAffineFrames = 4;
constexpr int kAffineInputs = 3;
constexpr int kAffineOutputs = 2;

// The weights of the affine_tanh test models, as make_test_models.py sets them.
inline double AffineWeight(int i, int j) {
    return ((i * 7 + j * 3) % 11 - 5) / 10.0;
}
inline double AffineBias(int j) {
    return (j % 3 - 1) / 4.0;
}

// tanh(x W + b) frame by frame, computed in double.
inline std::vector<float> AffineTanhReference(const std::vector<float>& input, int inputs, int outputs) {
    const size_t frames = input.size() / static_cast<size_t>(inputs);
    std::vector<float> output(frames * static_cast<size_t>(outputs));
    for (size_t f = 0; f < frames; ++f)
        for (int j = 0; j < outputs; ++j) {
            double sum = AffineBias(j);
            for (int i = 0; i < inputs; ++i) sum += input[f * inputs + i] * AffineWeight(i, j);
            output[f * outputs + j] = static_cast<float>(std::tanh(sum));
        }
    return output;
}

// Output of an affine_tanh model for that input, frame by frame.
inline void ExpectAffineTanhOutput(const std::vector<float>& input, const std::vector<float>& output) {
    const std::vector<float> expected = AffineTanhReference(input, kAffineInputs, kAffineOutputs);
    ASSERT_EQ(output.size(), expected.size());
    for (size_t i = 0; i < output.size(); ++i) EXPECT_NEAR(output[i], expected[i], 1e-6) << "at " << i;
}

// The vocoder_s<segment>_a<left>_z<right>_n<period>_c<frame dim>_f<sample dim>
// models: each output sample comes from its own frame's features and its own
// sample features, with these weights.
inline double VocoderSampleWeight(uint64_t f) {
    return 0.5 / static_cast<double>(f + 1);
}
inline double VocoderFrameWeight(uint64_t k) {
    return static_cast<double>(static_cast<int>((k * 5) % 7) - 3) / 20.0;
}

// One output sample of such a model, computed in double.
inline double TinyVocoderSample(const double* frameFeatures, uint64_t frameDimension, const double* sampleFeatures,
                                uint64_t sampleDimension) {
    double sum = 0;
    for (uint64_t f = 0; f < sampleDimension; ++f) sum += sampleFeatures[f] * VocoderSampleWeight(f);
    for (uint64_t k = 0; k < frameDimension; ++k) sum += frameFeatures[k] * VocoderFrameWeight(k);
    return std::tanh(sum);
}

inline std::vector<uint8_t> ReadTestModel(const std::string& name) {
    std::ifstream file(std::string(CANTELO_TEST_MODEL_DIR) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A ramp of values in [-1, 1) that differs from frame to frame.
inline std::vector<float> MakeTestInput(size_t count) {
    std::vector<float> values(count);
    for (size_t i = 0; i < count; ++i) values[i] = static_cast<float>((i * 37) % 64) / 32.0f - 1.0f;
    return values;
}

}  // namespace nwsinger2::testing
