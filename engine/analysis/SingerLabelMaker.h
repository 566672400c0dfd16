#pragma once

#include <cstdint>

#include "engine/analysis/ScoreLabelMaker.h"
#include "engine/core/StatusCode.h"
#include "engine/labels/AnalyzedLabel.h"

namespace nwsinger2 {

class KeptLabelLines;
class SingerAnalyzedScore;

// Makes the label list of an analysed score in the form the loaded voice
// reads: kind 0 or 1 writes score flags in hexadecimal, kind 2 in binary.
class SingerLabelMaker {
public:
    SingerLabelMaker() = default;
    explicit SingerLabelMaker(uint32_t kind) : kind_(kind) {}
    virtual ~SingerLabelMaker() { kind_ = 0; }

    void SetKind(uint32_t kind) { kind_ = kind; }
    uint32_t GetKind() const { return kind_; }

    // Empties label first. InvalidInputError, label left empty, for another
    // kind; errors while filling contexts are thrown.
    StatusCode MakeLabel(const SingerAnalyzedScore& analysed, const ScoreLabelMaker::LabelOutputOptions& options,
                         AnalyzedLabel& label) const;
    // The same, taking what it can of the label kept and keeping the new one
    // (ScoreLabelMaker::MakeLabel).
    StatusCode MakeLabel(const SingerAnalyzedScore& analysed, const ScoreLabelMaker::LabelOutputOptions& options,
                         AnalyzedLabel& label, KeptLabelLines& kept) const;

private:
    StatusCode MakeLabel(const SingerAnalyzedScore& analysed, const ScoreLabelMaker::LabelOutputOptions& options,
                         AnalyzedLabel& label, KeptLabelLines* kept) const;

    uint32_t kind_ = 0;
};

}  // namespace nwsinger2
