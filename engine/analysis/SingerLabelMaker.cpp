/*
 * Turns the stored kind into a flag format and leaves the filling of the label to a
 * ScoreLabelMaker built on the score's structured form. Both public overloads end in the private
 * one, which takes a pointer so that null can stand for a label made without kept lines.
 */
#include "engine/analysis/SingerLabelMaker.h"

#include "engine/analysis/PhonemeLabel.h"
#include "engine/analysis/SingerAnalyzedScore.h"

namespace nwsinger2 {

namespace {

constexpr uint32_t kSingerLabel = 1;
constexpr uint32_t kSingerLabelWithBinaryFlags = 2;

}  // namespace

StatusCode SingerLabelMaker::MakeLabel(const SingerAnalyzedScore& analysed,
                                       const ScoreLabelMaker::LabelOutputOptions& options, AnalyzedLabel& label) const {
    return MakeLabel(analysed, options, label, nullptr);
}

StatusCode SingerLabelMaker::MakeLabel(const SingerAnalyzedScore& analysed,
                                       const ScoreLabelMaker::LabelOutputOptions& options, AnalyzedLabel& label,
                                       KeptLabelLines& kept) const {
    return MakeLabel(analysed, options, label, &kept);
}

StatusCode SingerLabelMaker::MakeLabel(const SingerAnalyzedScore& analysed,
                                       const ScoreLabelMaker::LabelOutputOptions& options, AnalyzedLabel& label,
                                       KeptLabelLines* kept) const {
    label.Clear();
    int32_t flagFormat = PhonemeLabel::kFlagFormatHex;
    if (kind_ == kSingerLabelWithBinaryFlags) {
        flagFormat = PhonemeLabel::kFlagFormatBinary;
    } else if (kind_ > kSingerLabel) {
        // Kinds 0 and 1 keep the hexadecimal format set above and 2 was taken by the first branch,
        // so this catches 3 and up. The label has already been cleared.
        return StatusCode::InvalidInputError;
    }
    const ScoreLabelMaker maker(analysed.GetStructuredScore());
    if (kept != nullptr) {
        maker.MakeLabel(label, options, flagFormat, *kept, analysed.GetLabelInputChanges());
    } else {
        maker.MakeLabel(label, options, flagFormat);
    }
    return StatusCode::Success;
}

}  // namespace nwsinger2
