/*
 * Answers what phoneme a jamo is sung as and how a final cluster splits, from seven tables that
 * Load fills from a configuration. Load empties the tables before reading, so nothing from an
 * earlier configuration survives. The lookups only read the tables, and a missing entry is
 * reported to the caller rather than replaced by a default. ResolveFinalCluster is the one lookup
 * that joins two tables: the parts of a cluster and the number of the part to keep.
 */
#include "engine/lyrics/KoreanPhonemeTable.h"

namespace nwsinger2 {

namespace {

constexpr char kAlternativeSeparator = '/';
constexpr int32_t kKeepFirst = 1;
constexpr int32_t kKeepSecond = 2;

// A key that is present but does not parse leaves the table empty.
template <typename Table, typename Reader>
void ReadOrEmpty(const Configuration& configuration, const char* key, Table& table, Reader reader) {
    // The reader runs only when the key is present. Clearing after a failure drops whatever the
    // reader may have stored before it gave up.
    if (configuration.Contains(key) && !reader(configuration, key, table)) table.clear();
}

template <typename Table>
bool LookUpText(const Table& table, Jamo jamo, std::string& out) {
    const auto found = table.find(jamo);
    if (found == table.end()) return false;
    out = found->second;
    return true;
}

}  // namespace

bool KoreanPhonemeTable::Load(const Configuration& configuration) {
    Clear();
    ReadOrEmpty(configuration, "INITIAL_PHONEMES", initials_, ReadJamoTextTable);
    ReadOrEmpty(configuration, "MEDIAL_PHONEMES", medials_, ReadJamoTextTable);
    ReadOrEmpty(configuration, "FINAL_PHONEMES", finals_, ReadJamoTextTable);
    ReadOrEmpty(configuration, "CLUSTER_DECOMPOSITION", clusterDecompositions_, ReadJamoListTable);
    ReadOrEmpty(configuration, "CLUSTER_SOLO_KEEP", clusterSoloKeeps_, ReadJamoIntegerTable);
    ReadOrEmpty(configuration, "FINAL_NEUTRALIZATION", finalNeutralizations_, ReadJamoMapTable);
    ReadOrEmpty(configuration, "S_PALATALIZATION_MEDIALS", sPalatalizationMedials_, ReadJamoSet);
    return true;
}

void KoreanPhonemeTable::Clear() {
    initials_.clear();
    medials_.clear();
    finals_.clear();
    clusterDecompositions_.clear();
    clusterSoloKeeps_.clear();
    finalNeutralizations_.clear();
    sPalatalizationMedials_.clear();
}

bool KoreanPhonemeTable::GetInitialPhoneme(Jamo initial, Jamo medial, std::string& out) const {
    // The entry is read into a local string because it may still hold both alternatives; out
    // receives only the chosen one.
    std::string text;
    if (!LookUpText(initials_, initial, text)) return false;
    const size_t slash = text.find(kAlternativeSeparator);
    if (slash == std::string::npos) {
        out = text;
    } else if (sPalatalizationMedials_.count(medial) != 0) {
        // For "s/sh" the slash is at 1, so this gives "sh" from position 2, and the other branch
        // gives "s". Only the first slash splits the text.
        out = text.substr(slash + 1);
    } else {
        out = text.substr(0, slash);
    }
    return true;
}

bool KoreanPhonemeTable::GetMedialPhoneme(Jamo medial, std::string& out) const {
    return LookUpText(medials_, medial, out);
}

bool KoreanPhonemeTable::GetFinalPhoneme(Jamo final, std::string& out) const {
    return LookUpText(finals_, final, out);
}

bool KoreanPhonemeTable::GetClusterDecomposition(Jamo cluster, std::vector<Jamo>& out) const {
    const auto found = clusterDecompositions_.find(cluster);
    if (found == clusterDecompositions_.end()) return false;
    out = found->second;
    return true;
}

bool KoreanPhonemeTable::ResolveFinalCluster(Jamo cluster, Jamo& out) const {
    const auto keep = clusterSoloKeeps_.find(cluster);
    const auto parts = clusterDecompositions_.find(cluster);
    // Both tables must know the cluster, and two parts are required so that the indexes 0 and 1
    // below exist.
    if (keep == clusterSoloKeeps_.end() || parts == clusterDecompositions_.end() || parts->second.size() < 2) {
        return false;
    }
    // The configuration counts the parts from 1 and the vector from 0, so a stored 2 picks
    // parts[1]. A number other than 1 or 2 fails and leaves out as it was.
    if (keep->second == kKeepFirst) {
        out = parts->second[0];
    } else if (keep->second == kKeepSecond) {
        out = parts->second[1];
    } else {
        return false;
    }
    return true;
}

Jamo KoreanPhonemeTable::NeutralizeFinal(Jamo final) const {
    const auto found = finalNeutralizations_.find(final);
    // One step only: with entries A to B and B to C, A gives B, not C.
    return found == finalNeutralizations_.end() ? final : found->second;
}

}  // namespace nwsinger2
