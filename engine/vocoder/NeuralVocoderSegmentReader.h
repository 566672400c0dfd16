#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/vocoder/BufferedFrameReader.h"

namespace nwsinger2 {

class NeuralVocoderModel;

// Runs a neural vocoder network segment by segment over two feature nodes and
// hands out its output a frame at a time. A segment holds left-margin frames
// of context before the frames it outputs and right-margin frames after them;
// where the data gives no context (at its start or end) the nearest real
// frame is repeated. The right margin's frames are output by the next segment
// unless they are such fill, so the last segment outputs every frame left.
// Consecutive runs continue the network's state; a move away from the frames
// held, or a release, makes the next run a fresh one.
//
// The base of the neural waveform nodes, which own the two feature nodes.
class NeuralVocoderSegmentReader : public BufferedFrameReader {
public:
    // The frame features' label.
    const ILabel* GetLabel() override { return frameSource_->GetLabel(); }
    // Both start at frame 0, as a seek there would.
    bool Open() override;
    void Close() override;

protected:
    // owner names the node in error texts ("Owner::Read() ...").
    NeuralVocoderSegmentReader(NeuralVocoderModel& model, const std::string& owner);

    // The nodes own their feature sources and hand them over once built: rows
    // of the model's frame-feature width, and rows of frame period x
    // sample-feature width whose cache goes with the segments'.
    void SetSources(IRandomAccessParameter<double>& frameFeatures, BufferedFrameReader& sampleFeatures) {
        frameSource_ = &frameFeatures;
        sampleSource_ = &sampleFeatures;
    }

    uint64_t GetFrameWidth() const override { return framePeriod_; }
    // One network run: the frames it outputs.
    uint64_t MakeFrames(uint64_t count, std::vector<double>& frames) override;
    void OnRelease() override;

private:
    std::string Error(const char* problem) const { return GetReadError() + problem; }

    NeuralVocoderModel& model_;
    IRandomAccessParameter<double>* frameSource_ = nullptr;
    BufferedFrameReader* sampleSource_ = nullptr;
    uint64_t frameDimension_;
    uint64_t sampleDimension_;
    uint64_t recurrentDimension_;
    uint64_t framePeriod_;
    uint64_t segmentLength_;
    uint64_t leftMargin_;
    uint64_t rightMargin_;

    bool continuing_ = false;
    std::vector<double> frameFeatures_;
    std::vector<float> frameFeaturesSingle_;
    std::vector<float> sampleFeaturesSingle_;
    std::vector<float> recurrentState_;
    std::vector<float> modelOutput_;
};

}  // namespace nwsinger2
