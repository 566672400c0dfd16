// The frame of the track's score and mark edits, and the note, mark, range and measure
// edits run in it.
#include <utility>

#include "app/songedits/MeasureEdits.h"
#include "app/songedits/ParameterSaveActions.h"
#include "app/songedits/RangeEdits.h"
#include "app/songtrack/NWSingerWrapper.h"

namespace cantelo {

// Gives the track one entry point for each score edit and passes the work on with the track's own
// state. Note edits go to noteEdits, mark edits to markEdits, and range and measure edits to free
// functions that receive the track itself. RunScoreChange and RunMarkChange take the actual edit
// as a callback and hand it to the shared frame functions. Apart from the score replacement hooks,
// the methods return or rely on what their helper does.
bool NWSingerWrapper::RunScoreChange(const juce::String& name, const std::function<bool()>& change) {
    return RunTrackScoreChange(*this, name, change);
}

bool NWSingerWrapper::RunMarkChange(const juce::String& name, bool replacesScore, const std::function<bool()>& change) {
    return RunTrackMarkChange(*this, name, replacesScore, change);
}

void NWSingerWrapper::RestartRendering() {
    playback.Restart();
}

void NWSingerWrapper::BeginScoreReplace() {
    // The callback is optional, and calling an empty std::function would throw.
    if (onBeginScoreReplace) onBeginScoreReplace(this);
}

void NWSingerWrapper::EndScoreReplace() {
    if (onEndScoreReplace) onEndScoreReplace(this);
}

bool NWSingerWrapper::ChangeNotes(const std::vector<int>& indices, const std::vector<juce::ValueTree>& notes) {
    return noteEdits.ChangeNotes(indices, notes);
}

bool NWSingerWrapper::AddNotes(const std::vector<juce::ValueTree>& notes) {
    // The track's default language goes along because noteEdits is not given the track in this
    // call.
    return noteEdits.AddNotes(notes, defaultNoteLanguage);
}

bool NWSingerWrapper::DeleteNotes(const std::vector<int>& indices) {
    return noteEdits.DeleteNotes(indices);
}

bool NWSingerWrapper::QuantizeNotes(const std::vector<int>& indices, int gridTicks) {
    return noteEdits.QuantizeNotes(indices, gridTicks);
}

bool NWSingerWrapper::JoinNotes(const std::vector<int>& indices, const juce::ValueTree& joined) {
    return noteEdits.JoinNotes(indices, joined);
}

bool NWSingerWrapper::SplitNote(int index, const std::vector<juce::ValueTree>& pieces) {
    return noteEdits.SplitNote(index, pieces);
}

// Root is passed by value but is a shared handle, so children added to it appear in the caller's
// tree.
bool NWSingerWrapper::CopyNotesAndParameters(std::pair<int, int> range, juce::ValueTree root) {
    return RangeEdits::CopyRange(*this, range, std::move(root));
}

bool NWSingerWrapper::ChangeNotesAndParameters(const std::vector<std::pair<int, int>>& ranges,
                                               const juce::ValueTree& content, bool keepTempo) {
    return RangeEdits::ChangeRanges(*this, ranges, content, keepTempo);
}

// Deleting is a change with an invalid tree as content, so both share one path and its rules.
bool NWSingerWrapper::DeleteNotesAndParameters(const std::vector<std::pair<int, int>>& ranges, bool keepTempo) {
    return RangeEdits::ChangeRanges(*this, ranges, juce::ValueTree(), keepTempo);
}

bool NWSingerWrapper::PasteNotesAndParameters(const juce::ValueTree& copied, int clock, bool keepTempo) {
    return RangeEdits::PasteRange(*this, copied, clock, keepTempo);
}

// The copied tree is changed through its shared handle, as with root above. The voice language is
// added here because the helper takes it as a separate argument.
bool NWSingerWrapper::ApplyNoteChanges(juce::ValueTree copied, int clockShift, int noteShift,
                                       std::pair<int, int> noteBounds, std::pair<double, double> logF0Bounds,
                                       bool keepLyric) {
    return RangeEdits::MoveCopiedRange(*this, std::move(copied), clockShift, noteShift, noteBounds, logF0Bounds,
                                       keepLyric, voiceLanguage);
}

bool NWSingerWrapper::InsertMeasure(int clock, unsigned count) {
    return MeasureEdits::InsertMeasures(*this, clock, count);
}

bool NWSingerWrapper::DeleteMeasure(int clock, unsigned count) {
    return MeasureEdits::DeleteMeasures(*this, clock, count);
}

// The mark edits are given the current voice language on each call, so a changed language takes
// effect with the next edit.
bool NWSingerWrapper::AddMarks(const std::vector<juce::ValueTree>& marks, bool rederive) {
    return markEdits.AddMarks(marks, rederive, voiceLanguage);
}

bool NWSingerWrapper::ChangeMarks(const std::vector<int>& indices, const std::vector<juce::ValueTree>& marks,
                                  bool rederive) {
    return markEdits.ChangeMarks(indices, marks, rederive, voiceLanguage);
}

bool NWSingerWrapper::DeleteMarks(const std::vector<int>& indices, const juce::Identifier& type, bool rederive) {
    return markEdits.DeleteMarks(indices, type, rederive, voiceLanguage);
}

bool NWSingerWrapper::ReplaceTempoMarks(const std::vector<juce::ValueTree>& events) {
    return markEdits.ReplaceTempoMarks(events);
}

// Does on its own, without a mark edit, the update of notes that depend on marks, using the voice
// language of the moment.
void NWSingerWrapper::UpdateMarkDerivedNotes() {
    markEdits.UpdateMarkDerivedNotes(voiceLanguage);
}

}  // namespace cantelo
