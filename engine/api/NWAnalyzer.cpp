/*
 * Runs lyric analysis and turns its outcome into result codes. The Analyze overloads meet in
 * AnalyzeWith, where a null pointer stands for a part the caller left out. With a kept analysis
 * and no lyrics-alone list, it first tries to take the changes into the song's previous score, and
 * lays the whole score out afresh when that fails. The result is tied to the kept analysis's slot
 * only after a success.
 */
#include "engine/api/NWAnalyzer.h"

#include "engine/analysis/AnalysedScoreSlot.h"
#include "engine/analysis/ArenaChunks.h"
#include "engine/analysis/LyricsAloneAnalysis.h"
#include "engine/analysis/SingerAnalyzer.h"
#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWKeptAnalysis.h"
#include "engine/api/NWPhonemeList.h"
#include "engine/api/NWScore.h"
#include "engine/core/ResultLadders.h"
#include "engine/score/SingerScore.h"

namespace nwsinger2 {

namespace {

// For a refusal the analyser reports by returning false; what it throws gets its code from the
// ladder.
constexpr int kRefused = 5;

}  // namespace

NWAnalyzer::NWAnalyzer() : analyzer_(std::make_unique<SingerAnalyzer>()) {}

NWAnalyzer::~NWAnalyzer() = default;

int NWAnalyzer::Initialize(const std::string& language, const std::vector<LanguageDataBlock>& blocks,
                           const char* configText, size_t configSize) {
    return RunWithAnalyzerLadder(
        [&] { return analyzer_->Initialize(language, blocks, configText, configSize) ? 0 : kRefused; });
}

int NWAnalyzer::Analyze(NWScore& score, NWAnalyzedScore& result) {
    return AnalyzeWith(score, result, nullptr, nullptr);
}

int NWAnalyzer::Analyze(NWScore& score, NWAnalyzedScore& result, NWPhonemeList& lyricsAlone) {
    return AnalyzeWith(score, result, &lyricsAlone, nullptr);
}

int NWAnalyzer::Analyze(NWScore& score, NWAnalyzedScore& result, NWKeptAnalysis& kept) {
    return AnalyzeWith(score, result, nullptr, &kept);
}

int NWAnalyzer::Analyze(NWScore& score, NWAnalyzedScore& result, NWPhonemeList& lyricsAlone, NWKeptAnalysis& kept) {
    return AnalyzeWith(score, result, &lyricsAlone, &kept);
}

int NWAnalyzer::AnalyzeWith(NWScore& score, NWAnalyzedScore& result, NWPhonemeList* lyricsAlone, NWKeptAnalysis* kept) {
    // Emptied and marked refused up front, so a failed analysis leaves no phonemes of an earlier
    // song behind.
    if (lyricsAlone != nullptr) {
        lyricsAlone->GetSequence().Clear();
        lyricsAlone->SetResult(kRefused);
    }
    result.GetLabelMadeAhead().reset();
    // A score given to a caller to change since it was analysed is never taken into.
    const bool ownScoreAsAnalysed = result.IsReturnedTo(kept);
    // Untied until the analysis succeeds, so that a half-built score never goes back to the slot.
    // IsReturnedTo() reads the same pointer and must come before this.
    result.ReturnTo({});
    // The in-place path yields nothing to build a lyrics-alone list from, so a call that wants one
    // takes the full layout.
    if (kept != nullptr && lyricsAlone == nullptr && TakeChangesInPlace(score, result, *kept, ownScoreAsAnalysed))
        return 0;
    // Lives across both ladders: the analysis fills it and ListLyricsAlone() reads it.
    LyricsAloneAnalysis alone;
    KeptPhraseConversions* conversions = kept != nullptr ? &kept->GetConversions() : nullptr;
    const int code = RunWithAnalyzerLadder([&] {
        if (kept != nullptr) {
            SingerAnalyzedScore& analysed = result.GetScoreForAnalyser();
            analysed.Clear();
            analysed.GetStructuredScore().DrawArenaFrom(kept->GetArenaChunks());
        }
        const bool keepLongRests = false;
        const bool editPronunciations = false;
        const bool record = kept != nullptr;
        return analyzer_->Analyze(score.GetSingerScore(), result.GetScoreForAnalyser(), keepLongRests,
                                  editPronunciations, lyricsAlone != nullptr ? &alone : nullptr, conversions, record)
                   ? 0
                   : kRefused;
    });
    // The kept conversions and score go too, so the next analysis does not build on a failed one.
    if (code != 0) {
        if (kept != nullptr) kept->Forget();
        return code;
    }
    if (kept != nullptr) {
        // Only a full layout gets here, hence no phrases left untouched.
        kept->CountAnalysis(false, 0);
        result.ReturnTo(kept->GetScoreSlot());
    }
    if (lyricsAlone == nullptr) return 0;
    // A ladder of its own: a failure here becomes the list's result, while the analysis still
    // returns 0.
    const int aloneCode = RunWithAnalyzerLadder([&] {
        return analyzer_->ListLyricsAlone(alone, result.GetScoreForAnalyser(), lyricsAlone->GetSequence()) ? 0
                                                                                                           : kRefused;
    });
    if (aloneCode != 0) lyricsAlone->GetSequence().Clear();
    lyricsAlone->SetResult(aloneCode);
    return 0;
}

// The score the song's last analysis made, let go of since (or still held by
// result), takes the changes in place when they are of a kind it can. A score
// that cannot, or a splice that throws, is dropped before the song is laid out
// afresh, so that its arena's chunks are there for the new layout.
bool NWAnalyzer::TakeChangesInPlace(NWScore& score, NWAnalyzedScore& result, NWKeptAnalysis& kept,
                                    bool ownScoreAsAnalysed) {
    // A score waiting in the slot comes before the one result holds, which serves only if
    // unchanged since its analysis with kept.
    std::unique_ptr<SingerAnalyzedScore> taken = kept.GetScoreSlot()->Take();
    if (taken == nullptr && !ownScoreAsAnalysed) return false;
    SingerAnalyzedScore& candidate = taken != nullptr ? *taken : result.GetScoreForAnalyser();
    size_t untouched = 0;
    bool inPlace = false;
    // A throw only means the changes could not be taken in place. The full layout that follows may
    // still succeed, and its code is the one the caller gets.
    try {
        inPlace = analyzer_->AnalyzeChanges(score.GetSingerScore(), candidate, &kept.GetConversions(), untouched);
    } catch (...) {
        inPlace = false;
    }
    // A taken score is destroyed on return; one that result owns stays there for AnalyzeWith to
    // clear.
    if (!inPlace) {
        candidate.ForgetRecord();
        return false;
    }
    // When taken is null the candidate was result's own score, already in its place.
    if (taken != nullptr) result.AdoptScore(std::move(taken));
    kept.CountAnalysis(true, untouched);
    result.ReturnTo(kept.GetScoreSlot());
    return true;
}

}  // namespace nwsinger2
