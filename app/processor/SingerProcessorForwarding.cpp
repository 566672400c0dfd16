/*
 * Hands song loads and saves to the owned track, and brackets score changes made from outside it.
 * The forwarding calls test the track first, so without one they return before using their
 * arguments. The two score-change calls work as a pair: the caller edits between them and passes
 * the buffer from the first to the second.
 */
#include "app/common/Config.h"
#include "app/processor/SingerProcessor.h"

namespace cantelo {

bool SingerProcessor::LoadUST(nwsynthesisdata::NWSingerData& data, bool keepMarks) {
    return singer != nullptr && singer->LoadUST(data, keepMarks, false);
}

bool SingerProcessor::LoadMusicXML(const juce::String& pathOrUrl, bool keepMarks, bool keyRelative,
                                   const juce::String& defaultLyric) {
    return singer != nullptr && singer->LoadMusicXML(pathOrUrl, keepMarks, keepMarks, keyRelative, defaultLyric, false);
}

bool SingerProcessor::SaveScore(const juce::String& path) {
    return singer != nullptr && singer->SaveScore(path);
}

bool SingerProcessor::LoadMIDI(const juce::MidiMessageSequence* track, const juce::MidiMessageSequence& tempoEvents,
                               const juce::MidiMessageSequence& timeSignatureEvents, short timeFormat, double grid,
                               bool keepMarks, int lyricEncoding, bool keyRelative, const juce::String& defaultLyric) {
    return singer != nullptr && singer->LoadMIDI(track, tempoEvents, timeSignatureEvents, timeFormat, grid, keepMarks,
                                                 keepMarks, lyricEncoding, keyRelative, defaultLyric, false);
}

bool SingerProcessor::WriteMidiSequence(juce::MidiMessageSequence& sequence) {
    return singer != nullptr && singer->WriteMidiSequence(sequence);
}

bool SingerProcessor::LoadQSP(nwsynthesisdata::NWSingerData& data) {
    return singer != nullptr && singer->LoadQSP(data, true, true, false);
}

bool SingerProcessor::WriteSingerData(nwsynthesisdata::NWSingerData& data) {
    return singer != nullptr && singer->WriteSingerData(data);
}

// Processing is suspended before the track is tested, so a null result still needs its
// EndScoreChange call. JUCE holds suspension as a flag, not a count: ending a nested pair would
// resume processing for the outer one too.
BufferForParameterSaveAction::Ptr SingerProcessor::BeginScoreChange() {
    suspendProcessing(true);
    if (singer == nullptr) return nullptr;
    BufferForParameterSaveAction::Ptr buffer = new BufferForParameterSaveAction(*singer, 0, 0);
    singer->GetUndoManager().perform(new ParameterSaveActionBeforeScoreChange(*singer, buffer));
    return buffer;
}

void SingerProcessor::EndScoreChange(const BufferForParameterSaveAction::Ptr& buffer) {
    if (singer != nullptr && buffer != nullptr) {
        // Must come before the closing action, so that action runs on a score whose derived notes
        // are already up to date.
        if (Config::GetInstance().GetAdjustLyrics()) singer->UpdateMarkDerivedNotes();
        singer->GetUndoManager().perform(new ParameterSaveActionAfterScoreChange(*singer, buffer));
    }
    // Stands outside the test so that a null buffer also ends the suspension.
    suspendProcessing(false);
}

}  // namespace cantelo
