#pragma once

#include <cstdint>
#include <vector>

#include "engine/labels/LabelContextExtractor.h"

namespace nwsinger2 {

class FixedLengthStringList;

// The features of a model input that depend only on the contexts of a label
// entry. A context holding "x" or "xx" has no value and gives 0.0.
class IContextCompiler {
public:
    virtual ~IContextCompiler() = default;
    virtual bool Compute(const FixedLengthStringList& contexts, double& out) const = 0;
};

// The number in one context, clipped to [clipMin, clipMax] and scaled so that
// min and below give 0.0 and max and above 1.0. A value that is not a number
// raises the standard conversion errors.
class IntQuestion : public IContextCompiler {
public:
    IntQuestion(const LabelContextExtractor& extractor, double min, double max, double clipMin, double clipMax);
    bool Compute(const FixedLengthStringList& contexts, double& out) const override;

private:
    LabelContextExtractor extractor_;
    double min_;
    double max_;
    double clipMin_;
    double clipMax_;
};

// The place of a context's value in a table of names, divided by the table's
// length; 0.0 for a value the table does not hold.
class SpecialQuestion : public IContextCompiler {
public:
    SpecialQuestion(const LabelContextExtractor& extractor, const char* const* table, uint64_t length);
    bool Compute(const FixedLengthStringList& contexts, double& out) const override;

    // "C0", "Db0", ... "B9": entry 12 * octave + class.
    static const char* const kNoteNames[];
    static constexpr uint64_t kNoteNameCount = 120;
    // "m19" ... "m1", "p0" ... "p19".
    static const char* const kIntervals[];
    static constexpr uint64_t kIntervalCount = 39;
    // "p4" ... "f4".
    static const char* const kDynamicsMarks[];
    static constexpr uint64_t kDynamicsMarkCount = 11;

private:
    LabelContextExtractor extractor_;
    const char* const* table_;
    uint64_t length_;
    // The table's entries in the order of their names.
    std::vector<uint64_t> sorted_;
};

// Whether a mora of a Japanese pitch accent is high or low, from two
// contexts: low when the first is above 0, or below 0 with the second 1.
// Gives 1.0 when the mora is as the question asks (high or low), else 0.0.
class HLQuestion : public IContextCompiler {
public:
    HLQuestion(const LabelContextExtractor& firstExtractor, const LabelContextExtractor& secondExtractor, bool isHigh);
    bool Compute(const FixedLengthStringList& contexts, double& out) const override;

private:
    LabelContextExtractor firstExtractor_;
    LabelContextExtractor secondExtractor_;
    bool isHigh_;
};

}  // namespace nwsinger2
