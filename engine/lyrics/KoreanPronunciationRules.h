#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/lyrics/HangulSyllable.h"
#include "engine/lyrics/JamoRuleReaders.h"
#include "engine/lyrics/KoreanPhonemeTable.h"

namespace nwsinger2 {

// Rewrites the consonants where two Korean syllables meet: a final carries
// over to a following silent initial (linking), and the rule maps of the
// language configuration change final/initial pairs (aspiration,
// fortition, h-assimilation, nasalisation, liquidisation, palatalisation).
class KoreanPronunciationRules {
public:
    KoreanPronunciationRules() = default;
    virtual ~KoreanPronunciationRules() = default;

    // False when a rule key's value does not parse (later maps stay empty).
    bool Load(const Configuration& configuration);
    void Clear();
    // Without a table only linking is applied.
    void SetPhonemeTable(const KoreanPhonemeTable* table) { table_ = table; }

    // Applies the rules to the boundaries of [first, end), pass after pass,
    // until a pass changes nothing or passes are used up. A change at one
    // boundary is seen by the boundaries after it.
    void Apply(std::vector<HangulSyllable>& syllables, size_t first, size_t end, uint32_t passes) const;

private:
    enum RuleMap : int {
        kNasalization,
        kLiquidization,
        kFortification,
        kInitialAspiration,
        kFinalAspiration,
        kHAssimilation,
        kRuleMapCount,
    };

    bool ApplyLinking(HangulSyllable& syllable, HangulSyllable& next) const;
    bool ApplyRuleGroups(HangulSyllable& syllable, HangulSyllable& next) const;
    bool TryGroup(const RuleMap* group, HangulSyllable& syllable, HangulSyllable& next) const;
    void ReduceCluster(HangulSyllable& syllable) const;

    JamoPairRules maps_[kRuleMapCount];
    JamoTripleRules palatalization_;
    const KoreanPhonemeTable* table_ = nullptr;
};

}  // namespace nwsinger2
