/*
 * Changes finals and initials in place where neighbouring syllables meet. Apply walks the
 * boundaries from left to right, trying linking first and the configured rule maps only where
 * linking does not apply. The rule maps need the phoneme table, which neutralises finals for the
 * lookup and reduces clusters; it is held as a plain pointer, so it must outlive its use here.
 * Load and Clear replace the rules but leave that pointer as it is.
 */
#include "engine/lyrics/KoreanPronunciationRules.h"

#include <algorithm>
#include <array>

namespace nwsinger2 {

namespace {

constexpr uint32_t kGroupSize = 3;
constexpr size_t kClusterSize = 2;

// The vowels after which ㄷ and ㅌ become ㅈ and ㅊ: ㅑ ㅒ ㅕ ㅖ ㅛ ㅠ ㅣ.
constexpr std::array<Jamo, 7> kPalatalizingMedials = {0x3151, 0x3152, 0x3155, 0x3156, 0x315B, 0x3160, 0x3163};

// Runs after a rule map has set the initial of next, so a ㄷ or ㅌ that the rule has just produced
// is changed too. Linking does not come through here; it has its own palatalisation map.
void PalatalizeInitial(HangulSyllable& next) {
    const bool palatalizing =
        std::find(kPalatalizingMedials.begin(), kPalatalizingMedials.end(), next.medial) != kPalatalizingMedials.end();
    if (!palatalizing) return;
    if (next.initial == kJamoD) next.initial = kJamoJ;
    if (next.initial == kJamoT) next.initial = kJamoCh;
}

}  // namespace

bool KoreanPronunciationRules::Load(const Configuration& configuration) {
    Clear();
    // The order must match the RuleMap enum, since the same index picks the key and the map. A new
    // enum value needs its key at the same place.
    static const char* const kKeys[kRuleMapCount] = {
        "NASALIZATION_RULES",       "LIQUIDIZATION_RULES",    "FORTIFICATION_RULES",
        "INITIAL_ASPIRATION_RULES", "FINAL_ASPIRATION_RULES", "H_ASSIMILATION_RULES",
    };
    for (int map = 0; map < kRuleMapCount; ++map) {
        if (configuration.Contains(kKeys[map]) && !ReadJamoPairRules(configuration, kKeys[map], maps_[map])) {
            return false;
        }
    }
    constexpr const char* kPalatalizationKey = "DT_PALATALIZATION_RULES";
    // A missing key counts as success and leaves the map empty.
    return !configuration.Contains(kPalatalizationKey) ||
           ReadJamoTripleRules(configuration, kPalatalizationKey, palatalization_);
}

void KoreanPronunciationRules::Clear() {
    for (JamoPairRules& map : maps_) map.clear();
    palatalization_.clear();
}

void KoreanPronunciationRules::Apply(std::vector<HangulSyllable>& syllables, size_t first, size_t end,
                                     uint32_t passes) const {
    end = std::min(end, syllables.size());
    // Testing first against end before subtracting keeps the unsigned difference from wrapping.
    // Fewer than two syllables have no boundary.
    if (passes == 0 || first >= end || end - first < 2) return;
    // One flag for each boundary: first 2 and end 6 are four syllables with three boundaries,
    // flags 0 to 2. A linked boundary stays closed to the rule maps in later passes, so a
    // consonant that was carried over is not changed again by them there.
    std::vector<bool> linked(end - first - 1, false);
    for (uint32_t pass = 0; pass < passes; ++pass) {
        bool changed = false;
        for (size_t boundary = first; boundary + 1 < end; ++boundary) {
            HangulSyllable& syllable = syllables[boundary];
            HangulSyllable& next = syllables[boundary + 1];
            if (ApplyLinking(syllable, next)) {
                linked[boundary - first] = true;
                changed = true;
            } else if (!linked[boundary - first] && !syllable.finals.empty() && table_ != nullptr) {
                // The call stands left of the || so that it still runs when an earlier boundary
                // has already set changed.
                changed = ApplyRuleGroups(syllable, next) || changed;
            }
        }
        // A rule that matches counts as a change even if it writes back the same pair, so passes
        // is the real bound on the loop.
        if (!changed) return;
    }
}

bool KoreanPronunciationRules::ApplyLinking(HangulSyllable& syllable, HangulSyllable& next) const {
    // As a final, ㅇ is the ng sound and does not carry over, though it is the same jamo as the
    // silent initial.
    if (next.initial != kJamoSilentInitial || syllable.finals.empty() || syllable.finals.back() == kJamoSilentInitial) {
        return false;
    }
    const Jamo final = syllable.finals.back();
    // Only the last consonant leaves: finals ㄹㄱ before a silent initial become ㄹ, and ㄱ starts the
    // next syllable.
    syllable.finals.pop_back();
    // ㅎ is dropped, not carried over, and the next initial stays silent. With finals ㄴㅎ the first
    // pass removes ㅎ and a second pass can then carry ㄴ over.
    if (final == kJamoH) return true;
    // Only the initial of the matched rule is used; the final has already been removed above.
    const auto palatal = palatalization_.find({final, kJamoSilentInitial, next.medial});
    next.initial = palatal != palatalization_.end() ? palatal->second.second : final;
    return true;
}

// Aspiration and fortition are tried first; a cluster is reduced to one
// consonant before h-assimilation, nasalisation and liquidisation.
bool KoreanPronunciationRules::ApplyRuleGroups(HangulSyllable& syllable, HangulSyllable& next) const {
    // Order counts within a group too: TryGroup stops at the first map that has the pair.
    static const RuleMap kGroupA[kGroupSize] = {kInitialAspiration, kFinalAspiration, kFortification};
    static const RuleMap kGroupB[kGroupSize] = {kHAssimilation, kNasalization, kLiquidization};
    if (syllable.finals.size() == kClusterSize) {
        if (TryGroup(kGroupA, syllable, next)) {
            // If the rule removed the last consonant, one final is left and must stay. Reducing
            // then would overwrite it, because ReduceCluster goes by syllable.cluster and not by
            // the current finals.
            if (syllable.finals.size() == kClusterSize) ReduceCluster(syllable);
            return true;
        }
        ReduceCluster(syllable);
        // The result tells only whether a rule matched; the reduction by itself is not reported as
        // a change.
        return TryGroup(kGroupB, syllable, next);
    }
    return TryGroup(kGroupA, syllable, next) || TryGroup(kGroupB, syllable, next);
}

bool KoreanPronunciationRules::TryGroup(const RuleMap* group, HangulSyllable& syllable, HangulSyllable& next) const {
    if (syllable.finals.empty()) return false;
    // Neutralising serves the lookup alone. The syllable keeps its own final unless a rule
    // matches.
    const Jamo key = table_->NeutralizeFinal(syllable.finals.back());
    for (uint32_t i = 0; i < kGroupSize; ++i) {
        const JamoPairRules& map = maps_[group[i]];
        const auto found = map.find({key, next.initial});
        if (found == map.end()) continue;
        // A rule whose final is kJamoNone removes the consonant, as when it merges into the next
        // initial.
        if (found->second.first == kJamoNone) {
            syllable.finals.pop_back();
        } else {
            syllable.finals.back() = found->second.first;
        }
        next.initial = found->second.second;
        PalatalizeInitial(next);
        return true;
    }
    return false;
}

void KoreanPronunciationRules::ReduceCluster(HangulSyllable& syllable) const {
    Jamo kept = kJamoNone;
    // When the table cannot resolve the cluster, both finals stay.
    if (table_->ResolveFinalCluster(syllable.cluster, kept)) syllable.finals.assign(1, kept);
}

}  // namespace nwsinger2
