#include "engine/api/NWAnalyzer.h"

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

int NWAnalyzer::AnalyzeWith(NWScore& score, NWAnalyzedScore& result, NWPhonemeList* lyricsAlone,
                            NWKeptAnalysis* kept) {
    if (lyricsAlone != nullptr) {
        lyricsAlone->GetSequence().Clear();
        lyricsAlone->SetResult(kRefused);
    }
    LyricsAloneAnalysis alone;
    KeptPhraseConversions* conversions = kept != nullptr ? &kept->GetConversions() : nullptr;
    const int code = RunWithAnalyzerLadder([&] {
        if (kept != nullptr) {
            SingerAnalyzedScore& analysed = result.GetAnalyzedScore();
            analysed.Clear();
            analysed.GetStructuredScore().DrawArenaFrom(kept->GetArenaChunks());
        }
        const bool keepLongRests = false;
        const bool editPronunciations = false;
        return analyzer_->Analyze(score.GetSingerScore(), result.GetAnalyzedScore(), keepLongRests,
                                  editPronunciations, lyricsAlone != nullptr ? &alone : nullptr, conversions)
                   ? 0
                   : kRefused;
    });
    if (code != 0) {
        if (kept != nullptr) kept->Forget();
        return code;
    }
    if (lyricsAlone == nullptr) return 0;
    const int aloneCode = RunWithAnalyzerLadder([&] {
        return analyzer_->ListLyricsAlone(alone, result.GetAnalyzedScore(), lyricsAlone->GetSequence()) ? 0
                                                                                                          : kRefused;
    });
    if (aloneCode != 0) lyricsAlone->GetSequence().Clear();
    lyricsAlone->SetResult(aloneCode);
    return 0;
}

}  // namespace nwsinger2
