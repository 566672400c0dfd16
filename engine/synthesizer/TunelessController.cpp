/*
 * Pulls one column of a pitch stream towards the log F0 of the note being sung, frame by frame, as
 * strongly as a weight stream asks. Read() fetches the requested frames with some context on both
 * sides, copies them to the output, then walks them phoneme by phoneme to find each note. The
 * pitch source's position serves as the read position, so Read() puts it back behind the last
 * returned frame, and the weight source is moved to match.
 */
#include "engine/synthesizer/TunelessController.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"
#include "engine/labels/ILabel.h"
#include "engine/synthesizer/NoteName.h"
#include "engine/synthesizer/VectorParameterWrapper.h"

namespace nwsinger2 {

namespace {
constexpr uint64_t kContextFrames = 20;
}  // namespace

TunelessController::TunelessController(IRandomAccessParameter<double>* pitch, IRandomAccessParameter<double>* weight,
                                       ITimingInfoGetter* timing, const LabelContextExtractor& noteExtractor,
                                       uint64_t pitchWidth, uint64_t column)
    : past_(pitch, pitchWidth, 0), weightSource_(weight), timing_(timing), extractor_(noteExtractor), column_(column) {}

const ILabel* TunelessController::GetLabel() {
    const ILabel* label = past_.GetLabel();
    if (label == nullptr) throw SynthesizerException("TunelessController::GetLabel() Label is nullptr.");
    return label;
}

bool TunelessController::Open() {
    window_.clear();
    weightBuffer_.clear();
    // When either source fails to open, Close() runs on both, so no half-open pair remains.
    if (weightSource_->Open() && past_.Open()) return true;
    Close();
    return false;
}

void TunelessController::Close() {
    past_.Close();
    weightSource_->Close();
    window_.clear();
    weightBuffer_.clear();
}

// Frame t of the read moved towards the note by the weight times a factor
// that falls with the variance of the pitch around it.
double TunelessController::Steered(uint64_t t, uint64_t before, uint64_t count, uint64_t after, uint64_t width,
                                   double note, double weight) const {
    const uint64_t centre = before + t;
    const uint64_t first = centre - std::min(centre, kContextFrames);
    // last is exclusive, so the window spans at most 20 frames before the centre and 19 after it,
    // fewer at the edges of what was read.
    const uint64_t last = centre + std::min(count + after - t, kContextFrames);
    double mean = 0.0;
    for (uint64_t i = first; i < last; ++i) mean += window_[i * width + column_];
    mean /= static_cast<double>(last - first);
    double variance = 0.0;
    for (uint64_t i = first; i < last; ++i) {
        const double deviation = window_[i * width + column_] - mean;
        variance += deviation * deviation;
    }
    // The floor limits how strongly a nearly flat pitch is pulled, and the cap at 1 keeps the
    // logarithm from turning positive and pushing the pitch away from the note.
    variance = std::max(variance / static_cast<double>(last - first), varianceFloor_);
    if (variance > 1.0) variance = 1.0;
    // A variance of 0.01 with a weight of 0.5 gives 0.2 * 4.605 * 0.5, about 0.46, so the frame
    // moves 46 percent of the way to the note. The limit of 1 keeps it from overshooting.
    double lambda = -0.2 * std::log(variance) * weight;
    if (lambda > 1.0) lambda = 1.0;
    return (1.0 - lambda) * window_[centre * width + column_] + lambda * note;
}

uint64_t TunelessController::Read(uint64_t count, IParameters<double>& out) {
    if (!extractor_.IsValid()) throw SynthesizerException("Tone extractor in tuneless controller is invalid.");
    const uint64_t width = out.GetDimension();
    if (column_ >= width) throw SynthesizerException("TunelessController::Read() Dimension of parameters is wrong.");

    const uint64_t position = past_.GetPosition();
    // Near the start there are fewer than 20 earlier frames to go back to.
    const uint64_t before = std::min(position, kContextFrames);
    if (past_.Seek(static_cast<int32_t>(position - before), FROM_BEGIN) != static_cast<int64_t>(position - before)) {
        throw SynthesizerException("Failed to seek in tuneless controller.");
    }
    const uint64_t wanted = count + before + kContextFrames;
    window_.resize(wanted * width);
    VectorParameterWrapper<double> windowBlock(window_.data(), width);
    const uint64_t arrived = past_.Read(wanted, windowBlock);
    if (arrived <= before) return 0;
    uint64_t after = 0;
    // At position 100 with a count of 50, 90 frames are wanted from frame 80 on. If 60 arrive,
    // count shrinks to 40 with no context after it; if 75 arrive, count stays 50 and 5 frames
    // follow.
    if (arrived < count + before) {
        count = arrived - before;
    } else {
        after = std::min(kContextFrames, arrived - count - before);
    }

    // The context read ran past the requested frames; without this step the next read would skip
    // some.
    if (past_.Seek(static_cast<int32_t>(position + count), FROM_BEGIN) != static_cast<int64_t>(position + count)) {
        throw SynthesizerException("Failed to seek in tuneless controller.");
    }
    if (weightSource_->Seek(static_cast<int32_t>(position), FROM_BEGIN) != static_cast<int64_t>(position)) {
        throw SynthesizerException("Failed to seek weight generator in tuneless controller.");
    }
    weightBuffer_.resize(count);
    VectorParameterWrapper<double> weightBlock(weightBuffer_.data(), 1);
    // Each pitch frame needs its own weight, so a shorter weight stream is an error rather than an
    // end.
    if (weightSource_->Read(count, weightBlock) < count) {
        throw SynthesizerException("Failed to read weight in tuneless controller.");
    }
    const ILabel& label = *GetLabel();
    if (count == 0) return 0;
    // The other columns pass through unchanged. window_ keeps the unsteered pitch, so the variance
    // around a later frame is not affected by frames already moved.
    for (uint64_t t = 0; t < count; ++t) {
        std::memcpy(out.GetVector(t), window_.data() + (before + t) * width, sizeof(double) * width);
    }

    for (uint64_t t = 0; t < count;) {
        const ITimingInfoGetter::TimingInfo record = timing_->GetTimingInfo(position + t);
        // An untimed frame, or one at a phoneme's end, still moves the walk on.
        const uint64_t left = record.IsFilled() && record.frameInPhoneme < record.phonemeLength
                                  ? record.phonemeLength - record.frameInPhoneme
                                  : 0;
        // Covers the rest of the phoneme or of the request, whichever is shorter: frame 10 of a
        // 30-frame phoneme with 50 frames to go gives 20. The minimum of 1 keeps the loop from
        // standing still.
        const uint64_t frames = std::max<uint64_t>(1, std::min(left, count - t));
        int64_t note = -1;
        if (left != 0 && record.phonemeIndex < label.GetSize()) {
            note = ParseNoteName(extractor_.Extract(label.GetContexts(record.phonemeIndex)));
        }
        // A negative value means no usable note, and the copied pitch stays as it is.
        if (note >= 0) {
            const double target = NoteLogF0(note);
            for (uint64_t i = t; i < t + frames; ++i) {
                const double weight = weightBuffer_[i];
                // The two end weights need no variance: 0 keeps the pitch and 1 replaces it with
                // the note, however much the pitch varies.
                if (weight == 0.0) continue;
                out.GetVector(i)[column_] =
                    weight == 1.0 ? target : Steered(i, before, count, after, width, target, weight);
            }
        }
        t += frames;
    }
    return count;
}

}  // namespace nwsinger2
