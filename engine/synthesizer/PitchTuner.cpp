/*
 * Pulls the log F0 in one column towards the note of the phoneme each frame belongs to. Read
 * fetches the frames into the caller's block, then walks the timing phoneme by phoneme and changes
 * the values in place. Without a valid extractor the frames go out as they came.
 */
#include "engine/synthesizer/PitchTuner.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/SynthesizerException.h"
#include "engine/labels/ILabel.h"
#include "engine/synthesizer/NoteName.h"
#include "engine/synthesizer/ParameterMarkers.h"

namespace nwsinger2 {

bool PitchTuner::SetReproducibility(double reproducibility) {
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(reproducibility >= 0.0 && reproducibility <= 1.0)) return false;
    reproducibility_ = reproducibility;
    return true;
}

uint64_t PitchTuner::Read(uint64_t count, IParameters<double>& out) {
    // Taken before the input's Read moves the position, as the timing is asked by absolute frame.
    const uint64_t start = input_->GetPosition();
    const uint64_t n = input_->Read(count, out);
    if (n == 0) return 0;
    if (column_ >= out.GetDimension()) throw SynthesizerException("PitchTuner::Read() Dimension of parameters is wrong.");
    if (!extractor_.IsValid()) return n;
    const ILabel* label = input_->GetLabel();
    if (label == nullptr) throw std::runtime_error(" Failed to get label.");

    for (uint64_t f = start; f < start + n;) {
        const ITimingInfoGetter::TimingInfo record = timing_->GetTimingInfo(f);
        // An untimed frame, or one at a phoneme's end, still moves the walk on.
        const uint64_t left = record.IsFilled() && record.frameInPhoneme < record.phonemeLength
                                  ? record.phonemeLength - record.frameInPhoneme
                                  : 0;
        // At least 1, or an untimed frame would stop the walk. In a read of 100 to 109, a phoneme
        // with 4 frames left at 100 covers rows 0 to 3, and the walk goes on at 104.
        const uint64_t frames = std::max<uint64_t>(1, std::min(left, start + n - f));
        if (left != 0 && record.phonemeIndex < label->GetSize()) {
            const int64_t note = ParseNoteName(extractor_.Extract(label->GetContexts(record.phonemeIndex)));
            if (note >= 0) {
                const double target = NoteLogF0(note);
                for (uint64_t i = f - start; i < f - start + frames; ++i) {
                    double& value = out.GetVector(i)[column_];
                    // With reproducibility 0.5, a value of 5.6 and a target of 5.5 give 5.55.
                    // NoValue is a marker, and scaling it would turn it into a pitch.
                    if (value != NoValue) value = (value - target) * reproducibility_ + target;
                }
            }
        }
        f += frames;
    }
    return n;
}

}  // namespace nwsinger2
