/*
 * Feeds an n-gram decoder one step of tag candidates per unit, after a first step that holds only
 * the start symbol, and writes the best tag sequence back into the units. Loading, saving and
 * clearing treat the tag model, the candidate table and the two keys as one set, and loading must
 * read them in the order in which saving writes them. Analyze touches the units only once a full
 * sequence is known.
 */
#include "engine/text/EnglishPosAnalyzer.h"

#include <limits>
#include <vector>

#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/text/NgramDecoder.h"

namespace nwsinger2 {

namespace {

constexpr uint64_t kPosBandWidth = 10000;
constexpr uint64_t kPosAllBits = std::numeric_limits<uint64_t>::max();

}  // namespace

IInputStream& EnglishPosAnalyzer::FromStream(IInputStream& stream) {
    Clear();
    try {
        tagModel_.FromStream(stream);
        candidates_.FromStream(stream);
        stream >> startSymbol_ >> oovKey_;
        if (startSymbol_ == kPosAllBits) throw StreamException("PosAnalyzer::FromStream() Symbol ID is too large.");
        if (oovKey_ == kPosAllBits) throw StreamException("PosAnalyzer::FromStream() OOV ID is too large.");
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& EnglishPosAnalyzer::ToStream(IOutputStream& stream) {
    tagModel_.ToStream(stream);
    candidates_.ToStream(stream);
    stream << startSymbol_ << oovKey_;
    return stream;
}

void EnglishPosAnalyzer::Clear() {
    tagModel_.Clear();
    candidates_.Clear();
    startSymbol_ = 0;
    oovKey_ = 0;
}

std::vector<NgramCandidate> EnglishPosAnalyzer::GetCandidates(uint64_t key) const {
    std::vector<NgramCandidate> list;
    const uint32_t count = candidates_.GetCandidateCount(key);
    for (uint32_t i = 0; i < count; ++i) list.push_back(candidates_.GetCandidate(key, i));
    return list;
}

bool EnglishPosAnalyzer::Analyze(EnglishPosInfo& info) const {
    NgramDecoder decoder(tagModel_);
    decoder.SetBandWidth(kPosBandWidth);
    decoder.SetMergeHistories(true);
    if (!decoder.Feed({{startSymbol_, 0.0}})) return false;
    // Fetched once before the loop, as several units may fall back on this list.
    const std::vector<NgramCandidate> oovCandidates = GetCandidates(oovKey_);
    for (const auto& unit : info) {
        std::vector<NgramCandidate> step;
        const uint64_t key = unit->GetWordId();
        // The unknown-word key is not looked up here, so that a known sub-word still gets its turn
        // before the unknown-word candidates.
        if (key != oovKey_) step = GetCandidates(key);
        if (step.empty()) {
            const uint64_t subWordKey = unit->GetSubWordId();
            if (subWordKey != 0) step = GetCandidates(subWordKey);
        }
        if (!decoder.Feed(step.empty() ? oovCandidates : step)) return false;
    }
    if (decoder.GetResultSize() == 0) return false;
    std::vector<uint64_t> tags;
    decoder.GetResult(0, tags);
    // The result starts with the tag of the start symbol: three units need four tags, and unit j
    // takes tags[j + 1].
    if (tags.size() != info.size() + 1) return false;
    for (size_t j = 0; j < info.size(); ++j) info[j].SetDetailedPosId(tags[j + 1]);
    return true;
}

}  // namespace nwsinger2
