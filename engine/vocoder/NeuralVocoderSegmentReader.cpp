/*
 * Produces waveform frames by running a neural model over overlapping segments of fixed length.
 * Each MakeFrames call gathers context before the position, reads ahead, pads what is lacking,
 * runs the model and leaves the sources it read at the first frame not yet output. The recurrent
 * state and the continuing flag link one segment to the next until OnRelease clears them.
 */
#include "engine/vocoder/NeuralVocoderSegmentReader.h"

#include <algorithm>

#include "engine/core/SynthesizerException.h"
#include "engine/dsp/PrecisionConversion.h"
#include "engine/synthesizer/SeekTogether.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/voice/NeuralVocoderModel.h"

namespace nwsinger2 {

NeuralVocoderSegmentReader::NeuralVocoderSegmentReader(NeuralVocoderModel& model, const std::string& owner)
    : BufferedFrameReader(owner + "::Read() "),
      model_(model),
      frameDimension_(model.GetFrameFeatureDimension()),
      sampleDimension_(model.GetSampleFeatureDimension()),
      recurrentDimension_(model.GetRecurrentFeatureDimension()),
      framePeriod_(model.GetFramePeriod()),
      segmentLength_(model.GetSegmentLength()),
      leftMargin_(model.GetLeftMarginLength()),
      rightMargin_(model.GetRightMarginLength()) {}

void NeuralVocoderSegmentReader::OnRelease() {
    sampleSource_->ReleaseCache();
    continuing_ = false;
    recurrentState_.clear();
}

// The sample source is not opened when the frame source fails to open.
bool NeuralVocoderSegmentReader::Open() {
    Rewind();
    return frameSource_->Open() && sampleSource_->Open();
}

void NeuralVocoderSegmentReader::Close() {
    sampleSource_->Close();
    frameSource_->Close();
    Rewind();
}

// One run over the segment that outputs frames from the position on. Rows
// [0, t) of the segment are left fill, rows [t, t + u) real context before
// the position, then up to the output frames and the right margin.
uint64_t NeuralVocoderSegmentReader::MakeFrames(uint64_t, std::vector<double>& frames) {
    // With a segment of 100 and margins of 10, position 0 has no context, 10 rows of left fill and
    // 90 rows to read; position 80 has 10 rows of context, no fill and reads 100 rows from 70 on.
    const uint64_t position = GetPosition();
    const uint64_t context = std::min(position, leftMargin_);  // u
    const uint64_t leftFill = leftMargin_ - context;           // t
    const uint64_t first = position - context;
    const uint64_t wanted = segmentLength_ - leftFill;

    frameFeatures_.assign(segmentLength_ * frameDimension_, 0.0);
    SeekInputTo(frameSource_, first, Error("Failed to seek frame feature generator."));
    VectorParameterWrapper<double> frameRows(frameFeatures_.data() + leftFill * frameDimension_, frameDimension_);
    uint64_t real = frameSource_->Read(wanted, frameRows);  // D'
    // The count includes the context, so no more than that means the input has no frame at the
    // position.
    if (real <= context) return 0;

    // Sample features go straight into the network's single-precision input.
    const uint64_t sampleRow = framePeriod_ * sampleDimension_;
    if (sampleDimension_ > 0) {
        sampleFeaturesSingle_.resize(segmentLength_ * sampleRow);
        SeekInputTo(sampleSource_, first, Error("Failed to seek sample feature generator."));
        const uint64_t samples =
            sampleSource_->ReadSingle(wanted, sampleRow, sampleFeaturesSingle_.data() + leftFill * sampleRow);  // G
        if (samples <= context) return 0;
        // The shorter source decides how many frames are real.
        real = std::min(real, samples);
        // Rows without real samples stay silent.
        std::fill(sampleFeaturesSingle_.begin(), sampleFeaturesSingle_.begin() + leftFill * sampleRow, 0.0f);
        // The resize keeps the previous segment's values, so the unread tail has to be cleared
        // each time.
        std::fill(sampleFeaturesSingle_.begin() + (leftFill + samples) * sampleRow, sampleFeaturesSingle_.end(),
                  0.0f);
    }

    // Frame features are padded by repeating the nearest real row, not with zeros.
    const double* firstRow = frameFeatures_.data() + leftFill * frameDimension_;
    for (uint64_t row = 0; row < leftFill; ++row)
        std::copy(firstRow, firstRow + frameDimension_, frameFeatures_.data() + row * frameDimension_);
    const double* lastRow = frameFeatures_.data() + (leftFill + real - 1) * frameDimension_;
    for (uint64_t row = leftFill + real; row < segmentLength_; ++row)
        std::copy(lastRow, lastRow + frameDimension_, frameFeatures_.data() + row * frameDimension_);

    // The right margin is held back for the next segment unless it is fill.
    const uint64_t rightFill = segmentLength_ - real - leftFill;
    // In the same example at position 80, 95 real rows leave 5 of fill, so 5 are withheld and 80
    // output; 35 real rows leave 65 of fill, so none are withheld and 25 are output.
    const uint64_t withheld = rightMargin_ > rightFill ? rightMargin_ - rightFill : 0;
    // Reached when the segment is no longer than its two margins together. Returning 0 would look
    // like the end of the input.
    if (real <= context + withheld) throw SynthesizerException(Error("Segment leaves no frame to output."));
    const uint64_t outputFrames = real - context - withheld;  // K

    // The reads went past the output frames, over withheld rows that the next segment needs again.
    SeekInputTo(frameSource_, position + outputFrames, Error("Failed to seek frame feature generator."));
    if (sampleDimension_ > 0)
        SeekInputTo(sampleSource_, position + outputFrames, Error("Failed to seek sample feature generator."));

    frameFeaturesSingle_.resize(frameFeatures_.size());
    ConvertToSingle(frameFeatures_.data(), frameFeaturesSingle_.data(), frameFeatures_.size());
    // After a release this gives zeros; otherwise the state left by the last run goes back in.
    recurrentState_.resize(recurrentDimension_);
    // outputFrames never exceeds this size; a short last segment uses only the front of it.
    modelOutput_.assign((segmentLength_ - leftMargin_ - rightMargin_) * framePeriod_, 0.0f);
    if (model_.Run(continuing_, frameFeaturesSingle_, sampleFeaturesSingle_, recurrentState_, modelOutput_) !=
        StatusCode::Success)
        throw SynthesizerException(Error("Failed to run DNN."));
    frames.resize(outputFrames * framePeriod_);
    ConvertToDouble(modelOutput_.data(), frames.data(), frames.size());
    // Set only after a successful run, as a failed one throws before this.
    continuing_ = true;
    return outputFrames;
}

}  // namespace nwsinger2
