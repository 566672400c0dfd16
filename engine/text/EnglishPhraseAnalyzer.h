#pragma once

#include <cstdint>

#include "engine/core/IStreamable.h"
#include "engine/text/EnglishPosInfo.h"
#include "engine/text/FullNgrammar.h"

namespace nwsinger2 {

// Decides where an English sentence breaks into acoustic phrases: one break
// or no-break mark per unit boundary, decoded with an n-gram over the marks,
// each mark scored by a context n-gram over the parts of speech before it
// followed by the mark. The break scale multiplies the break probability.
//
// Stored form (little-endian): the mark model, the context model, then the
// start symbol, the break mark and the no-break mark (u64 each). The scale is
// not stored.
class EnglishPhraseAnalyzer : public IStreamReadable, public IStreamWritable {
public:
    static constexpr double kDefaultBreakScale = 1.0;

    // Refuses, with StreamException and an empty analyser, ids with all bits
    // set and a context model of fewer than two orders (it could not hold a
    // part of speech and a mark); member errors leave it empty too.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;
    // Also resets the break scale.
    void Clear();

    // A negative scale throws std::range_error; 0 turns breaking off.
    void SetBreakScale(double scale);
    double GetBreakScale() const { return breakScale_; }

    // Adds breaks after units; a unit in a phrase whose boundaries are fixed
    // keeps them. False on a refused step, no result, or a result of
    // unexpected length or marks.
    bool Analyze(EnglishPosInfo& info) const;

private:
    FullNgrammar markModel_;
    FullNgrammar contextModel_;
    uint64_t startSymbol_ = 0;
    uint64_t breakMark_ = 0;
    uint64_t noBreakMark_ = 0;
    double breakScale_ = kDefaultBreakScale;
};

}  // namespace nwsinger2
