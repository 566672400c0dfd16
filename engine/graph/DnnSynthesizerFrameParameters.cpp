/*
 * Reads and edits per-frame parameters for the caller. A read turns seconds into frames, looks up
 * the stream for the type, and takes the values from a cache if there is one, otherwise from a
 * graph reader whose position is restored afterwards. An edit goes to the overwriter of its
 * stream, or to the acoustic ratio table for emotion ratios. Generation is stopped before a reader
 * is moved or an overwriter changed, and an edit also releases the stages that depend on it.
 */
#include <limits>

#include "engine/core/StreamException.h"
#include "engine/core/SynthesizerException.h"
#include "engine/graph/DnnSynthesizer.h"
#include "engine/graph/FrameIndex.h"
#include "engine/graph/SynthesizerParameterTypes.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/voice/DnnVoice.h"

namespace nwsinger2 {

namespace {

using synthesizer_parameter::FrameStream;
using synthesizer_parameter::Width;

// Marks an end that was not given. It is compared before any timing lookup, so it is never used as
// a frame number.
constexpr uint64_t kOpenEnd = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
constexpr uint32_t kAcousticRatioStage = 3;
constexpr uint32_t kPitchTuneStage = 4;
constexpr uint32_t kFrameEditStage = 5;

// Seeks a reader to a frame; the readers count in signed 32-bit offsets.
void SeekReaderTo(IRandomAccessParameter<double>& reader, uint64_t frame) {
    // The range is tested before the cast: frame 2147483648 does not fit a signed 32-bit offset
    // and must not reach Seek.
    if (frame > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ||
        reader.Seek(static_cast<int32_t>(frame), FROM_BEGIN) != static_cast<int64_t>(frame)) {
        throw StreamException("Failed to seek generator.");
    }
}

}  // namespace

// Fills container with count frames starting at first and puts the number that arrived in
// outCount. A false return leaves outCount as it was. A vector length of zero, or one shorter than
// the cache's dimension, throws instead.
bool DnnSynthesizer::GetFrameParameters(const std::string& name, uint64_t first, uint64_t count, uint64_t vectorLength,
                                        bool wait, ParameterContainer& container, uint64_t& outCount) {
    if (vectorLength == 0) throw SynthesizerException("DnnSynthesizer::GetFrameParameters() Vector length is zero.");
    if (!container.HasVector() || count == 0) return false;
    // The wrapper below points into this member buffer, so the buffer has to get its full size
    // first.
    frameScratch_.assign(count * vectorLength, 0.0);
    VectorParameterWrapper<double> frames(frameScratch_.data(), vectorLength);

    uint64_t arrived = 0;
    if (IParameterCache<double>* cache = FindCache(name)) {
        if (cache->GetDimension() > vectorLength) {
            throw SynthesizerException("DnnSynthesizer::GetFrameParameters() Vector length is too short.");
        }
        arrived = cache->Get(first, count, frames, wait);
    } else {
        Node* reader = FindParameter(name);
        if (reader == nullptr) return false;
        // The reader is part of the graph, so generation must not be using it while it is moved.
        // The old position is put back after the read so that generation can go on from where it
        // was.
        StopGeneration();
        const uint64_t position = reader->GetPosition();
        SeekReaderTo(*reader, first);
        arrived = reader->Read(count, frames);
        SeekReaderTo(*reader, position);
    }
    container.SetParameters(frames, arrived);
    outCount = arrived;
    return true;
}

// Steps from phoneme to phoneme by asking for the timing at the running frame. Lengths of 10, 20
// and 5 are looked up at frames 0, 10 and 30 and give 35. A length of 0 ends the count early, so
// only the timed part of the song is counted. The timing generator must exist, which GetParameter
// checks beforehand.
uint64_t DnnSynthesizer::CountTimedFrames() {
    ITimingInfoGetter* timing = timingGenerator_->GetOutputTiming();
    uint64_t frame = 0;
    for (uint64_t phoneme = 0; phoneme < label_.GetSize(); ++phoneme) {
        const uint32_t length = timing->GetTimingInfo(frame).phonemeLength;
        if (length == 0) break;
        frame += length;
    }
    return frame;
}

// Lays the ratios out frame by frame: with 3 ratios, those of the second frame start at index 3.
bool DnnSynthesizer::GetAcousticRatios(uint64_t first, uint64_t count, std::vector<double>& out) {
    if (acousticRatio_ == nullptr) return false;
    const uint64_t ratios = acousticRatio_->GetNumRatios();
    out.resize(count * ratios);
    for (uint64_t i = 0; i < count; ++i) {
        if (!acousticRatio_->GetRatios(first + i, out.data() + i * ratios)) return false;
    }
    return true;
}

// A true return with an empty out means that the range holds no frames; false means that the type
// or the voice cannot supply the values, or that a waiting read came up short.
bool DnnSynthesizer::GetParameter(uint32_t type, std::vector<double>& out, double begin, double end, bool wait) {
    out.clear();
    const double fps = GetFramesPerSecond();
    ITimingInfoGetter* timing = timingGenerator_ != nullptr ? timingGenerator_->GetOutputTiming() : nullptr;
    if (fps == 0.0 || timing == nullptr) return false;
    const uint64_t first = SecondsToFrameIndex(begin, fps);
    uint64_t last = end > 0.0 ? SecondsToFrameIndex(end, fps) : kOpenEnd;
    if (wait && !timing->GetTimingInfo(first).IsFilled()) return true;
    // An open end, or one past the song, is the end of the song, also
    // without waiting: no output is sized from frames that cannot exist.
    if (last == kOpenEnd || !timing->GetTimingInfo(last).IsFilled()) last = CountTimedFrames();
    if (first >= last) return true;
    const uint64_t count = last - first;

    if (type == synthesizer_parameter::kEmotionRatios) return GetAcousticRatios(first, count, out);

    const FrameStream* stream = synthesizer_parameter::FindFrameStream(type);
    if (stream == nullptr) return false;
    uint64_t width = 1;
    uint64_t elements = 1;
    switch (stream->width) {
        case Width::kSingle: break;
        case Width::kLogF0Value:
        case Width::kVibratoValue: {
            // The feature's last column is its voicing value; a feature
            // without one is the value alone.
            const uint64_t feature = GetFeatureWidth(stream->width == Width::kLogF0Value ? "LF0" : "VIB");
            if (feature == 0) return false;
            // A log F0 feature of 4 columns gives a width of 3, and one of a single column keeps
            // 1. elements stays 1, so just one of these columns is handed out.
            width = feature > 1 ? feature - 1 : 1;
            break;
        }
        case Width::kLogF0Feature: width = elements = GetFeatureWidth("LF0"); break;
        case Width::kVibratoFeature: width = elements = GetFeatureWidth("VIB"); break;
        case Width::kMgc: width = elements = GetFeatureDimension("MGC"); break;
        case Width::kBap: width = elements = GetBapDimension(); break;
    }
    // The wanted columns must lie inside the frame: with a width of 3 and one element, columns 0
    // to 2 pass. A stream that takes the whole width must start at column 0.
    if (width == 0 || stream->element + elements > width) return false;

    out.resize(elements * count);
    ParameterContainer container(&out, stream->element, elements, count);
    uint64_t arrived = 0;
    if (!GetFrameParameters(stream->name, first, count, width, wait, container, arrived)) {
        out.clear();
        return false;
    }
    // Cuts off the frames that did not arrive. Without wait a short result counts as success; with
    // wait it returns false but keeps the frames it got.
    out.resize(elements * arrived);
    return !wait || arrived == count;
}

bool DnnSynthesizer::SetParameter(uint32_t type, const std::vector<double>& values) {
    return SetFrameValues(type, &values);
}

bool DnnSynthesizer::UnsetParameter(uint32_t type) {
    return SetFrameValues(type, nullptr);
}

// A null values pointer removes the edit. Values equal to the present ones return true without
// stopping generation or releasing anything.
bool DnnSynthesizer::SetFrameValues(uint32_t type, const std::vector<double>* values) {
    if (type == synthesizer_parameter::kEmotionRatios) {
        return SetInterpolationRatioTable(acousticRatio_.get(), values, kAcousticRatioStage);
    }
    const synthesizer_parameter::EditedStream* stream = synthesizer_parameter::FindEditedStream(type);
    if (stream == nullptr) return false;
    IParameterOverwriter<double>* overwriter = FindOverwriter(stream->name);
    if (overwriter == nullptr) return false;
    if (overwriter->IsDifferent(stream->column, values)) {
        StopGeneration();
        // PITCH_TUNE is released from an earlier stage than the other edits. The release comes
        // before SetValues, while generation is already stopped.
        ReleaseStagesFrom(std::string(stream->name) == "PITCH_TUNE" ? kPitchTuneStage : kFrameEditStage);
        overwriter->SetValues(stream->column, values);
    }
    return true;
}

}  // namespace nwsinger2
