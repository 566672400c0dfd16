#pragma once

#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/lyrics/HangulSyllable.h"
#include "engine/lyrics/JamoRuleReaders.h"

namespace nwsinger2 {

// Which phoneme each jamo is sung as, and how final clusters come apart, as
// a Korean language configuration says. A phoneme text "-" or "" is silent.
class KoreanPhonemeTable {
public:
    KoreanPhonemeTable() = default;
    virtual ~KoreanPhonemeTable() = default;

    // Reads each table key that is present; a value that does not parse
    // leaves its table empty and the rest goes on. Always true.
    bool Load(const Configuration& configuration);
    void Clear();

    // Lookups give false, and leave out as it was, for a jamo not in the table.
    // An initial written "a/b" is a before most vowels and b before the
    // vowels of the s-palatalisation set.
    bool GetInitialPhoneme(Jamo initial, Jamo medial, std::string& out) const;
    bool GetMedialPhoneme(Jamo medial, std::string& out) const;
    bool GetFinalPhoneme(Jamo final, std::string& out) const;
    bool GetClusterDecomposition(Jamo cluster, std::vector<Jamo>& out) const;
    // The consonant a cluster keeps when it is reduced to one.
    bool ResolveFinalCluster(Jamo cluster, Jamo& out) const;
    // The final a rule is looked up by; the jamo itself when it has no entry.
    Jamo NeutralizeFinal(Jamo final) const;

private:
    JamoTextTable initials_;
    JamoTextTable medials_;
    JamoTextTable finals_;
    JamoListTable clusterDecompositions_;
    JamoIntegerTable clusterSoloKeeps_;
    JamoMapTable finalNeutralizations_;
    JamoSet sPalatalizationMedials_;
};

}  // namespace nwsinger2
