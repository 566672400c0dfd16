#include "engine/analysis/SingerAnalyzedScore.h"

#include "engine/analysis/ScorePhonemeLabeler.h"
#include "engine/analysis/ScoreSyllableLabeler.h"

namespace nwsinger2 {

void SingerAnalyzedScore::Clear() {
    score_.Reset();
    suffixes_.clear();
}

void SingerAnalyzedScore::GetLanguages(std::vector<int32_t>& out) const {
    out.clear();
    ForEachPhoneme([&](const PhonemePlace& place) { out.push_back(place.syllable->GetLanguage()); });
}

void SingerAnalyzedScore::GetPositionsInNote(std::vector<uint64_t>& out) const {
    out.clear();
    ForEachPhoneme([&](const PhonemePlace& place) { out.push_back(place.positionInNote); });
}

void SingerAnalyzedScore::GetPositionsInSyllable(std::vector<uint64_t>& out) const {
    out.clear();
    ForEachPhoneme([&](const PhonemePlace& place) { out.push_back(place.positionInSyllable); });
}

void SingerAnalyzedScore::GetPhonemes(std::vector<std::string>& out, bool withSuffix) const {
    out.clear();
    size_t next = 0;
    ForEachPhoneme([&](const PhonemePlace& place) {
        std::string text = place.phoneme->GetPhoneme();
        if (withSuffix && next < suffixes_.size()) text += suffixes_[next++];
        out.push_back(std::move(text));
    });
}

}  // namespace nwsinger2
