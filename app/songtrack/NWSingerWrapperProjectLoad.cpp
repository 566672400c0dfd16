// Loading a saved track into this one (a ProjectLoad), and carrying a saved song's
// timing over to the phonemes the track sings now.
#include "app/songedits/SavedTimings.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/ProjectLoad.h"
#include "app/songtrack/ScorePhonemeAnalyses.h"
#include "app/songtrack/SongTrackTreeIds.h"

namespace cantelo {

using namespace SongTrackTreeIds;

// Loads a saved project into the track and fits saved data to the track's present state. Loading
// itself is handed to a temporary ProjectLoad, which receives this object in both of its roles.
// The other methods supply single steps: default phonemes from the lyrics, the check of a saved
// freeze, and saved times moved to the present tempo and phonemes.
bool NWSingerWrapper::LoadProject(const juce::ValueTree& tree, const juce::ValueTree& newVoiceInformation,
                                  bool keepMarks, bool transferTimings, bool newTransaction) {
    return ProjectLoad(*this, *this).Load(tree, newVoiceInformation, keepMarks, transferTimings, newTransaction);
}

// Returns false without an analyzer or voice information, and an exception from the analysis also
// ends as false instead of reaching the caller.
bool NWSingerWrapper::WriteDefaultPhonemes() {
    if (analyzer == nullptr || !voiceInformation.isValid()) return false;
    try {
        return ApplyLyricsAloneAnalysis(*analyzer, voiceInformation.getChildWithName(kSpecialSymbol), score,
                                        syncCounts.conversions, syncCounts.analyses);
    } catch (...) {
        return false;
    }
}

// A nonzero result drops the freeze and the saved property together. The tree is a shared handle,
// so the caller's config loses the property too.
void NWSingerWrapper::FindSavedFreeze(juce::ValueTree config) {
    if (fileRenders.GetFreeze().FindRender(config[kSnapShot].toString()) != 0) return;
    Unfreeze();
    config.removeProperty(kSnapShot, nullptr);
}

double NWSingerWrapper::RemapSavedTime(double seconds, const Score& savedScore) const {
    return SavedTimeOnTempo(seconds, *savedScore.tempoTrack, GetTempoTrack());
}

// If the saved song's segments can't be had, current keeps the values it came with.
void NWSingerWrapper::TransferSavedTimings(const std::vector<double>& saved, std::vector<double>& current,
                                           Score& savedScore, bool tempoRemap) {
    std::vector<PhonemeSegment> savedSegments;
    if (SavedPhonemeSegments(savedScore, savedSegments))
        CarrySavedTimings(saved, savedSegments, *savedScore.tempoTrack, phonemeReading.phonemes, score.noteTrack,
                          GetTempoTrack(), tempoRemap, current);
}

bool NWSingerWrapper::SavedPhonemeSegments(Score& savedScore, std::vector<PhonemeSegment>& segments) {
    // Cleared first, so a call without an analyzer leaves no old segments behind.
    segments.clear();
    return analyzer != nullptr &&
           SavedSongPhonemeSegments(*analyzer, voiceInformation.getChildWithName(kSpecialSymbol), savedScore, segments);
}

}  // namespace cantelo
