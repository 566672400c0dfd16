/*
 * Chooses phrase breaks for the units of an EnglishPosInfo by decoding a sequence of break and
 * no-break marks. Analyze moves along the units, keeps recent part-of-speech ids in a
 * ContextHistory, scores the marks of free boundaries from that context and feeds them to a
 * decoder over the mark model. The decoded sequence then sets breaks on the units. FromStream has
 * to load both models first; without them Analyze returns false unless the scale is 0.
 */
#include "engine/text/EnglishPhraseAnalyzer.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/text/NgramDecoder.h"

namespace nwsinger2 {

namespace {

constexpr uint64_t kBandWidth = 10000;
constexpr uint64_t kAllBits = std::numeric_limits<uint64_t>::max();
constexpr uint64_t kMinimumContextOrder = 2;

enum BreakMode : uint8_t { kFree = 0, kFixedEnd = 1, kFixedInside = 2 };

// Part-of-speech ids followed by one mark slot; the oldest id goes when the
// list would grow beyond the model's order.
class ContextHistory {
public:
    explicit ContextHistory(uint64_t order) : order_(order), ids_(1, 0) {}

    // With order 3, the ids a, b and the mark slot become b, c and the mark slot. An order below 2
    // would erase the only slot and leave nothing to insert before, hence the checks against
    // kMinimumContextOrder.
    void Push(uint64_t id) {
        if (ids_.size() >= order_) ids_.erase(ids_.begin());
        ids_.insert(ids_.end() - 1, id);
    }
    double GetProbability(const FullNgrammar& model, uint64_t mark) {
        ids_.back() = mark;
        return model.GetProbability(ids_.data(), ids_.size());
    }

private:
    uint64_t order_;
    std::vector<uint64_t> ids_;
};

// A zero probability has no finite logarithm, so it takes a fixed score instead.
double LogScore(double probability) {
    return probability > 0.0 ? std::log(probability) : NgramDecoder::kZeroLogScore;
}

}  // namespace

// Clear resets the break scale too, so a scale set before loading is lost.
IInputStream& EnglishPhraseAnalyzer::FromStream(IInputStream& stream) {
    Clear();
    try {
        markModel_.FromStream(stream);
        contextModel_.FromStream(stream);
        stream >> startSymbol_ >> breakMark_ >> noBreakMark_;
        if (startSymbol_ == kAllBits) throw StreamException("PosAnalyzer::FromStream() Symbol ID is too large.");
        if (breakMark_ == kAllBits || noBreakMark_ == kAllBits) {
            throw StreamException("PosAnalyzer::FromStream() Phrase mark ID is too large.");
        }
        if (contextModel_.GetSize() < kMinimumContextOrder) {
            throw StreamException("EnglishPhraseAnalyzer::FromStream() Context model order is too small.");
        }
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& EnglishPhraseAnalyzer::ToStream(IOutputStream& stream) {
    markModel_.ToStream(stream);
    contextModel_.ToStream(stream);
    stream << startSymbol_ << breakMark_ << noBreakMark_;
    return stream;
}

void EnglishPhraseAnalyzer::Clear() {
    markModel_.Clear();
    contextModel_.Clear();
    startSymbol_ = 0;
    breakMark_ = 0;
    noBreakMark_ = 0;
    breakScale_ = kDefaultBreakScale;
}

void EnglishPhraseAnalyzer::SetBreakScale(double scale) {
    if (scale < 0.0) throw std::range_error("EnglishPhraseAnalyzer::SetBreakScale() Scale is out of range.");
    breakScale_ = scale;
}

bool EnglishPhraseAnalyzer::Analyze(EnglishPosInfo& info) const {
    if (breakScale_ == 0.0) return true;
    // Without data there is no history to score.
    if (contextModel_.GetSize() < kMinimumContextOrder) return false;
    NgramDecoder decoder(markModel_);
    decoder.SetBandWidth(kBandWidth);
    decoder.SetMergeHistories(true);
    ContextHistory history(contextModel_.GetSize());
    const std::vector<NgramCandidate> noBreakOnly{{noBreakMark_, 0.0}};
    const std::vector<NgramCandidate> breakOnly{{breakMark_, 0.0}};
    // Two no-break marks lead in before the first unit, which makes the decoded result two longer
    // than the unit list.
    history.Push(0);
    if (!decoder.Feed(noBreakOnly)) return false;
    history.Push(startSymbol_);
    if (!decoder.Feed(noBreakOnly)) return false;

    for (size_t i = 0; i < info.size(); ++i) {
        // The unit after a boundary is already in the history when that boundary is scored, while
        // the boundary's mode comes from the unit before it.
        history.Push(info[i].GetPosId());
        const uint8_t mode = i == 0 ? static_cast<uint8_t>(kFree) : info[i - 1].GetPhraseBreakMode();
        if (mode == kFixedEnd) {
            if (!decoder.Feed(breakOnly)) return false;
        } else if (mode == kFixedInside) {
            if (!decoder.Feed(noBreakOnly)) return false;
        } else if (mode == kFree) {
            const double noBreak = LogScore(history.GetProbability(contextModel_, noBreakMark_));
            // The scale acts inside the logarithm: a scale of 2 adds about 0.69 to the break
            // score.
            const double withBreak = LogScore(history.GetProbability(contextModel_, breakMark_) * breakScale_);
            if (!decoder.Feed({{noBreakMark_, noBreak}, {breakMark_, withBreak}})) return false;
        } else {
            return false;
        }
    }
    if (decoder.GetResultSize() == 0) return false;
    std::vector<uint64_t> marks;
    decoder.GetResult(0, marks);
    if (marks.size() != info.size() + 2) return false;
    for (size_t i = 1; i < info.size(); ++i) {
        // marks[i + 2] belongs to the boundary between units i - 1 and i. With 3 units, marks[3]
        // decides the break after unit 0 and marks[4] the one after unit 1; marks[2] lies before
        // the first unit and is not used.
        const uint64_t mark = marks[i + 2];
        if (mark == breakMark_) {
            info[i - 1].SetPhraseBreak();
        } else if (mark != noBreakMark_) {
            return false;
        }
    }
    return true;
}

}  // namespace nwsinger2
