/*
 * Reads an analysed score out as flat lists, one entry per phoneme, and settles where the score
 * goes when its holder ends. The readers forward to the one owned score, with language codes
 * normalised on the way. returnTo_ carries the rest: NWAnalyzer sets it after a successful
 * analysis with a kept analysis, the non-const GetAnalyzedScore() clears it, and the destructor
 * follows what is left of it.
 */
#include "engine/api/NWAnalyzedScore.h"

#include "engine/analysis/AnalysedScoreSlot.h"
#include "engine/analysis/SingerAnalyzedScore.h"
#include "engine/api/NWKeptAnalysis.h"
#include "engine/controller/LabelMadeAhead.h"

namespace nwsinger2 {

namespace {

constexpr int32_t kLastLanguageCode = 7;

// Codes outside 1..7 become 0, so a negative one never turns into a huge unsigned value: {1, -1,
// 9} gives {1, 0, 0}. Each input keeps its entry, so indexes still match the phonemes.
void PutLanguageCodes(const std::vector<int32_t>& languages, std::vector<uint64_t>& out) {
    out.clear();
    out.reserve(languages.size());
    for (int32_t language : languages) {
        out.push_back(language >= 1 && language <= kLastLanguageCode ? static_cast<uint64_t>(language) : 0);
    }
}

}  // namespace

NWAnalyzedScore::NWAnalyzedScore() : score_(std::make_unique<SingerAnalyzedScore>()) {}

// The slot is held weakly: once it has gone, or when none was set, the score is simply destroyed
// with this object.
NWAnalyzedScore::~NWAnalyzedScore() {
    if (std::shared_ptr<AnalysedScoreSlot> slot = returnTo_.lock()) slot->Keep(std::move(score_));
}

// An empty or expired returnTo_ locks to null and gives false. NWAnalyzer::AnalyzeWith has to ask
// before it clears returnTo_.
bool NWAnalyzedScore::IsReturnedTo(const NWKeptAnalysis* kept) const {
    if (kept == nullptr) return false;
    const std::shared_ptr<AnalysedScoreSlot> slot = returnTo_.lock();
    return slot != nullptr && slot == kept->GetScoreSlot();
}

// The getters dereference score_ unchecked, so score must not be null. The score held until now is
// destroyed, not sent to a slot.
void NWAnalyzedScore::AdoptScore(std::unique_ptr<SingerAnalyzedScore> score) {
    score_ = std::move(score);
}

SingerAnalyzedScore& NWAnalyzedScore::GetAnalyzedScore() {
    labelAhead_.reset();
    returnTo_.reset();
    // The caller may change the score whenever it likes from now on: a label
    // kept from it reads every note again.
    score_->GetLabelInputChangesToMark().StopTracking();
    return *score_;
}

void NWAnalyzedScore::GetLanguages(std::vector<uint64_t>& out) const {
    out.clear();
    std::vector<int32_t> languages;
    score_->GetLanguages(languages);
    PutLanguageCodes(languages, out);
}

void NWAnalyzedScore::GetPositionsInNote(std::vector<uint64_t>& out) const {
    score_->GetPositionsInNote(out);
}

void NWAnalyzedScore::GetPositionsInSyllable(std::vector<uint64_t>& out) const {
    score_->GetPositionsInSyllable(out);
}

void NWAnalyzedScore::GetPhonemes(std::vector<std::string>& out, bool withSuffix) const {
    score_->GetPhonemes(out, withSuffix);
}

}  // namespace nwsinger2

namespace nwsinger2 {

void NWAnalyzedScore::GetPhonemeReadings(std::vector<std::string>& phonemes, std::vector<uint64_t>& positionsInNote,
                                         std::vector<uint64_t>& positionsInSyllable, std::vector<uint64_t>& languages,
                                         bool withSuffix) const {
    std::vector<int32_t> codes;
    score_->GetPhonemeReadings(phonemes, positionsInNote, positionsInSyllable, codes, withSuffix);
    PutLanguageCodes(codes, languages);
}

}  // namespace nwsinger2

namespace nwsinger2 {

uint64_t NWAnalyzedScore::GetPhonemeReadingState() const {
    return score_->GetLabelInputChanges().GetState();
}

// span is emptied first, so a false answer leaves zeros rather than an earlier span. With first
// 10, countBefore 3 and countAfter 5, old phonemes 10 to 12 stand as 10 to 14, and old phoneme 13
// is now 15.
bool NWAnalyzedScore::GetChangedPhonemeSpan(uint64_t since, NWPhonemeSpan& span) const {
    SingerAnalyzedScore::PhonemeSpan changed;
    span = {};
    if (!score_->GetChangedPhonemes(since, changed)) return false;
    span.first = changed.first;
    span.countBefore = changed.before;
    span.countAfter = changed.after;
    return true;
}

void NWAnalyzedScore::GetPhonemeReadings(size_t first, size_t count, std::vector<std::string>& phonemes,
                                         std::vector<uint64_t>& positionsInNote,
                                         std::vector<uint64_t>& positionsInSyllable, std::vector<uint64_t>& languages,
                                         bool withSuffix) const {
    std::vector<int32_t> codes;
    score_->GetPhonemeReadings(first, count, phonemes, positionsInNote, positionsInSyllable, codes, withSuffix);
    PutLanguageCodes(codes, languages);
}

}  // namespace nwsinger2
