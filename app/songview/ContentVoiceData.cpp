/*
 * Keeps the recommended tempo range and special symbols of the current voice and passes them, with
 * the note range, to the main panel. Apply and Clear both go through one helper, so the keys,
 * background, marks and note area change together.
 */
#include "app/songview/ContentVoiceData.h"

#include "app/common/ScoreIds.h"
#include "app/document/MarkTexts.h"
#include "app/songview/MainPanel.h"
#include "app/marks/MusicalSymbolPanel.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/pianoroll/PianoKeys.h"
#include "app/pianoroll/PianoRollBackground.h"

namespace cantelo {

namespace {

void ShowInMainPanel(MainPanel& mainPanel, juce::Range<int> notes, int lowerBpm, int upperBpm,
                     const std::vector<SpecialSymbolInformation>& specialSymbols) {
    // The keys and the background get the same range, and both are repainted here after it is set.
    mainPanel.GetKeys().SetRecommendedRange(notes);
    mainPanel.GetBackground().SetRecommendedRange(notes);
    mainPanel.GetKeys().repaint();
    mainPanel.GetBackground().repaint();
    mainPanel.GetMarkPanel().SetRecommendedTempo(lowerBpm, upperBpm);
    mainPanel.GetNoteArea().SetSpecialSymbols(specialSymbols);
}

}  // namespace

void ContentVoiceData::Clear(MainPanel& mainPanel) {
    // Clearing sends an empty note range, a tempo range of 0 to 0 and no symbols.
    ShowInMainPanel(mainPanel, {}, 0, 0, {});
    lowerBpm = 0;
    upperBpm = 0;
    specialSymbols.clear();
}

void ContentVoiceData::Apply(MainPanel& mainPanel, const SpeakerInformation_V2& speaker,
                             const VoiceInformation_V2& voice) {
    lowerBpm = speaker.lowerBpm;
    upperBpm = speaker.upperBpm;
    specialSymbols = voice.specialSymbols;
    ShowInMainPanel(mainPanel, {speaker.lowerNoteNumber, speaker.upperNoteNumber}, lowerBpm, upperBpm, specialSymbols);
}

bool ContentVoiceData::IsOutsideRecommendedTempo(const juce::ValueTree& tempoMark) const {
    if (!tempoMark.isValid()) return false;
    const juce::var& tempo = tempoMark[ScoreIds::Tempo];
    // A mark without a tempo property counts as 0 BPM.
    const double bpm = tempo.isVoid() ? 0.0 : static_cast<double>(tempo);
    // The namespace is spelled out because the member function of the same name hides the free
    // function.
    return cantelo::IsOutsideRecommendedTempo(RecommendedTempo(), bpm);
}

}  // namespace cantelo
