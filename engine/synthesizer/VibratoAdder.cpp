/*
 * Turns a frame's depth and rate into an offset on its log F0, one frame at a time. Read fetches
 * the pitch, then the vibrato pair, and has ComputeShape work out the fade and summed rate for the
 * whole run around the frame, stored in envelope_ and phase_. Both arrays are indexed by frame
 * minus shapeBase_, which MakeShapeRoom may move. The inputs are sought before each read, so
 * position_ alone says where the next Read starts.
 */
#include "engine/synthesizer/VibratoAdder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/VectorParameterWrapper.h"

namespace nwsinger2 {

namespace {
constexpr double kMaximumDepth = 400.0;
constexpr double kMinimumRate = 2.0;
constexpr double kMaximumRate = 10.0;
// A semitone is ln 2 / 12 in log F0 and a cent a hundredth of that, so 1200 cents add ln 2, one
// octave.
constexpr double kLogF0PerCent = 0.05776226504666211 * 0.01;
constexpr double kTwoPi = 6.283185307179586;
// How many frames of shape may lie before the run being computed.
constexpr uint64_t kShapeFramesBehind = 2048;

double LimitedRate(double rate) { return std::min(std::max(rate, kMinimumRate), kMaximumRate); }
}  // namespace

// rampStep_ times a rate in Hz is the fade gained per frame: at 5 Hz with frames of 0.005 s it is
// 0.05, so 20 frames (0.1 s) reach full depth.
VibratoAdder::VibratoAdder(IRandomAccessParameter<double>* logF0, IRandomAccessParameter<double>* vibrato,
                           double framePeriod)
    : source_(logF0), vibrato_(vibrato), framePeriod_(framePeriod), rampStep_(2.0 * framePeriod) {}

bool VibratoAdder::Open() {
    position_ = 0;
    if (!source_->Open()) return false;
    return vibrato_->Open();
}

void VibratoAdder::Close() {
    source_->Close();
    vibrato_->Close();
    position_ = 0;
}

int64_t VibratoAdder::Seek(int32_t offset, int32_t origin) {
    position_ = CalculateSeekPosition(position_, offset, origin);
    return static_cast<int64_t>(position_);
}

// Open, Close and Seek leave the shape in place, so a change of values in either input needs this
// call before the next Read.
void VibratoAdder::ReleaseCache() {
    envelope_.clear();
    phase_.clear();
    shapeBase_ = 0;
}

void VibratoAdder::MakeShapeRoom(uint64_t begin, uint64_t end) {
    if (envelope_.empty()) shapeBase_ = begin;
    if (begin < shapeBase_) {
        envelope_.insert(envelope_.begin(), shapeBase_ - begin, NoValue);
        phase_.insert(phase_.begin(), shapeBase_ - begin, NoValue);
        shapeBase_ = begin;
    } else if (begin > shapeBase_ + kShapeFramesBehind) {
        // The new run may start past everything stored, so the erase stops at the array's size and
        // the base then jumps to begin.
        const auto gone = static_cast<std::ptrdiff_t>(std::min<uint64_t>(begin - shapeBase_, envelope_.size()));
        envelope_.erase(envelope_.begin(), envelope_.begin() + gone);
        phase_.erase(phase_.begin(), phase_.begin() + gone);
        shapeBase_ += static_cast<uint64_t>(gone);
        if (envelope_.empty()) shapeBase_ = begin;
    }
    // shapeBase_ is at most begin by now, so the subtraction cannot wrap. The arrays never shrink
    // here, as later runs may already be stored past end.
    if (envelope_.size() < end - shapeBase_) envelope_.resize(end - shapeBase_, NoValue);
    if (phase_.size() < end - shapeBase_) phase_.resize(end - shapeBase_, NoValue);
}

bool VibratoAdder::ReadOne(IRandomAccessParameter<double>& node, uint64_t frame, double* values, uint64_t dimension) {
    if (node.Seek(static_cast<int32_t>(frame), FROM_BEGIN) != static_cast<int64_t>(frame)) return false;
    VectorParameterWrapper<double> block(values, dimension);
    return node.Read(1, block) == 1;
}

int VibratoAdder::IsActive(uint64_t frame, double* rate) {
    double logF0 = 0.0;
    double vibrato[2] = {0.0, 0.0};
    if (!ReadOne(*source_, frame, &logF0, 1) || !ReadOne(*vibrato_, frame, vibrato, 2)) return -1;
    *rate = vibrato[1];
    // Depth is not compared with zero: a frame of depth 0 stays in its run, and the fade does not
    // restart after it.
    return logF0 != NoValue && vibrato[0] != NoValue && vibrato[1] != NoValue ? 1 : 0;
}

// The limited rate of an active frame, 0 for an inactive one.
double VibratoAdder::ActiveRate(uint64_t frame) {
    double rate = 0.0;
    const int active = IsActive(frame, &rate);
    if (active < 0) throw std::runtime_error("Failed to get lf0 or vibrato.");
    return active == 1 ? LimitedRate(rate) : 0.0;
}

void VibratoAdder::ComputeShape(uint64_t frame) {
    // NoValue marks a frame whose shape is still to be computed.
    if (frame >= shapeBase_ && frame - shapeBase_ < envelope_.size() && envelope_[frame - shapeBase_] != NoValue &&
        phase_[frame - shapeBase_] != NoValue) {
        return;
    }
    double rate = 0.0;
    uint64_t start = frame;
    // Walks back to the inactive frame before the run, or to frame 0, which is not tested and
    // counts as having no vibrato.
    for (uint64_t t = frame; t > 0; --t) {
        if (IsActive(t, &rate) != 1) break;
        start = t - 1;
    }
    uint64_t end = frame + 1;
    while (IsActive(end, &rate) == 1) ++end;

    MakeShapeRoom(start, end);
    // Indexes into the shape from the run's first frame, which holds no vibrato.
    double* envelope = envelope_.data() + (start - shapeBase_);
    double* phase = phase_.data() + (start - shapeBase_);

    std::vector<double> rates(end - start);
    // Reading the start frame again makes a failed read that stopped the walk back throw, instead
    // of passing for the edge of the run.
    for (uint64_t j = start; j < end; ++j) rates[j - start] = j == 0 ? 0.0 : ActiveRate(j);

    const uint64_t length = end - start;
    // rates[0] is 0, so the first pass takes the branch that does not look at envelope[k - 1].
    for (uint64_t k = 0; k < length; ++k) {
        const double r = rates[k];
        if (r == 0.0) {
            envelope[k] = 0.0;
        } else if (envelope[k - 1] >= 1.0) {
            envelope[k] = 1.0;
        } else {
            envelope[k] = std::min(1.0, envelope[k - 1] + r * rampStep_);
        }
    }
    // The fade-out is multiplied onto the fade-in, so short runs stay shallow: with ten active
    // frames and steps of 0.05, the fifth gets 0.25 * 0.30 = 0.075.
    double sum = 0.0;
    for (uint64_t k = length; k-- > 0;) {
        const double r = rates[k];
        if (r == 0.0) {
            sum = 0.0;
        } else if (sum < 1.0) {
            sum += r * rampStep_;
            envelope[k] *= sum;
        }
    }
    // Adding up the rates keeps the sine continuous when the rate changes; times framePeriod_ the
    // sum is in cycles.
    for (uint64_t k = 0; k < length; ++k) {
        const double r = rates[k];
        phase[k] = r == 0.0 ? 0.0 : phase[k - 1] + r;
    }
}

uint64_t VibratoAdder::Read(uint64_t count, IParameters<double>& out) {
    if (out.GetDimension() != 1) throw SynthesizerException("VibratoAdder::Read() Dimension of parameters is wrong.");
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t frame = position_ + i;
        double value = 0.0;
        if (!ReadOne(*source_, frame, &value, 1)) {
            // position_ stops at the frame that failed, so a later Read tries it again.
            position_ += i;
            return i;
        }
        if (amplitudeFactor_ != 0.0 && value != NoValue) {
            double vibrato[2] = {0.0, 0.0};
            if (!ReadOne(*vibrato_, frame, vibrato, 2)) {
                position_ += i;
                return i;
            }
            if (vibrato[0] != NoValue && vibrato[1] != NoValue) {
                // Must run before the lookups below, since it can move shapeBase_.
                ComputeShape(frame);
                const double depth =
                    std::min(std::max(vibrato[0], 0.0), kMaximumDepth) * envelope_[frame - shapeBase_];
                if (depth > 0.0) {
                    value += std::sin(kTwoPi * framePeriod_ * phase_[frame - shapeBase_]) * depth * amplitudeFactor_ *
                             kLogF0PerCent;
                }
            }
        }
        out.GetVector(i)[0] = value;
    }
    position_ += count;
    return count;
}

}  // namespace nwsinger2
