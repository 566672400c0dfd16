/*
 * Maps each final frame to a fractional position in the source, reads the source range that covers
 * all of them in one go, and picks or blends frames from it. The final timing says which state a
 * frame lies in and how far along; the first-stage timing says where that state starts in the
 * source and how long it is there. Seek() only moves position_, and the source itself is
 * positioned by the next Read().
 */
#include "engine/synthesizer/TimeStretcher.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"

namespace nwsinger2 {

TimeStretcher::TimeStretcher(IRandomAccessParameter<double>* source, ITimingInfoGetter* firstStageTiming,
                             ITimingInfoGetter* finalTiming, uint64_t dimension, bool interpolate)
    : SingleInputNode<double>(source),
      firstStageTiming_(firstStageTiming),
      finalTiming_(finalTiming),
      dimension_(dimension),
      interpolate_(interpolate) {}

void TimeStretcher::Reset() {
    position_ = 0;
    // The table comes from the first-stage timing, so a reopened stream builds it anew.
    stateStarts_.clear();
}

bool TimeStretcher::Open() {
    Reset();
    return input_->Open();
}

void TimeStretcher::Close() {
    Reset();
    input_->Close();
}

int64_t TimeStretcher::Seek(int32_t offset, int32_t origin) {
    position_ = CalculateSeekPosition(position_, offset, origin);
    return static_cast<int64_t>(position_);
}

double TimeStretcher::SourcePositionOf(const ITimingInfoGetter::TimingInfo& record) {
    const uint64_t states = record.stateCount;
    uint64_t stateStart = 0;
    if (states != 0) {
        // States are numbered through all phonemes, which relies on the same state count for each
        // phoneme.
        const uint64_t state = static_cast<uint64_t>(record.phonemeIndex) * states + record.stateIndex;
        if (stateStarts_.empty()) stateStarts_.push_back(0);
        // Extends the table only as far as needed, each entry adding the length of the state
        // before it: lengths 3, 5 and 4 give 0, 3, 8 and 12.
        while (stateStarts_.size() <= state) {
            const uint64_t j = stateStarts_.size() - 1;
            stateStarts_.push_back(stateStarts_.back() + firstStageTiming_->GetPdfDuration(j / states, j % states));
        }
        stateStart = stateStarts_[state];
    }
    const uint64_t firstStageLength = firstStageTiming_->GetPdfDuration(record.phonemeIndex, record.stateIndex);
    double position = static_cast<double>(stateStart);
    // Frame 3 of a 6-frame final state whose source state starts at 8 and has 4 frames lands at 8
    // + 3 * 4 / 6 = 10. A zero length on either side leaves the position at the state's start.
    if (firstStageLength != 0 && record.stateLength != 0) {
        position += static_cast<double>(record.frameInState) * static_cast<double>(firstStageLength) /
                    static_cast<double>(record.stateLength);
    }
    return position;
}

uint64_t TimeStretcher::Read(uint64_t count, IParameters<double>& out) {
    if (count == 0) return 0;
    if (out.GetDimension() != dimension_) throw SynthesizerException("TimeStretcher::Read() Vector length is wrong.");

    sourcePositions_.clear();
    for (uint64_t i = 0; i < count; ++i) {
        const ITimingInfoGetter::TimingInfo record = finalTiming_->GetTimingInfo(position_ + i);
        // The first frame without timing ends the read, so fewer than count frames may come back.
        if (!record.IsFilled()) break;
        sourcePositions_.push_back(SourcePositionOf(record));
    }
    if (sourcePositions_.empty()) return 0;

    // The positions rise with the frames; the bounds are taken over all of
    // them all the same, so that no frame can fall before the first one read.
    const auto [lowest, highest] = std::minmax_element(sourcePositions_.begin(), sourcePositions_.end());
    const uint64_t begin = static_cast<uint64_t>(*lowest);
    // Blending needs the right-hand neighbour too: positions 10.0 to 12.5 read frames 10 to 13.
    const uint64_t end = static_cast<uint64_t>(*highest) + (interpolate_ ? 1 : 0);
    if (input_->Seek(static_cast<int32_t>(begin), FROM_BEGIN) != static_cast<int64_t>(begin)) return 0;
    sourceFrames_.GetMatrix().Resize(end - begin + 1, dimension_);
    const uint64_t available = input_->Read(end - begin + 1, sourceFrames_);
    if (available == 0) return 0;

    uint64_t written = 0;
    for (const double x : sourcePositions_) {
        const uint64_t whole = static_cast<uint64_t>(x);
        uint64_t j = whole - begin;
        double fraction = interpolate_ ? x - static_cast<double>(whole) : 0.0;
        if (j >= available) {
            // Past what the source delivered: hold its last frame, unless the
            // source should have had that frame.
            if (firstStageTiming_->GetTimingInfo(whole).IsFilled()) break;
            j = available - 1;
            fraction = 0.0;
        } else if (fraction > 0.0 && j + 1 >= available) {
            // The right-hand neighbour was not delivered, so the left frame is used alone.
            fraction = 0.0;
        }
        double* frame = out.GetVector(written);
        const double* a = sourceFrames_.GetVector(j);
        if (fraction > 0.0) {
            const double* b = sourceFrames_.GetVector(j + 1);
            for (uint64_t v = 0; v < dimension_; ++v) frame[v] = (1.0 - fraction) * a[v] + fraction * b[v];
        } else {
            std::copy_n(a, dimension_, frame);
        }
        ++written;
    }
    position_ += written;
    return written;
}

}  // namespace nwsinger2
