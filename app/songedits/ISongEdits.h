#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace cantelo {

// What the note editors change of a song track, and the facts of its voice they read
// to do it. Each change is one undo step that keeps the timing and curves with their
// notes.
class ISongEdits {
public:
    virtual ~ISongEdits() = default;

    // Notes, by their indices in the note track.
    virtual bool ChangeNotes(const std::vector<int>& indices, const std::vector<juce::ValueTree>& notes) = 0;
    virtual bool AddNotes(const std::vector<juce::ValueTree>& notes) = 0;
    virtual bool DeleteNotes(const std::vector<int>& indices) = 0;
    virtual bool QuantizeNotes(const std::vector<int>& indices, int gridTicks) = 0;
    virtual bool JoinNotes(const std::vector<int>& indices, const juce::ValueTree& joined) = 0;
    virtual bool SplitNote(int index, const std::vector<juce::ValueTree>& pieces) = 0;

    // Ranges of the song with their notes, marks, timing and curves. Copy appends a
    // self-contained tree of the range to root; Change clears the ranges and writes the
    // tree's contents back; ApplyNoteChanges moves a copied tree in time and pitch before
    // it is written back, and refuses what would leave the bounds.
    virtual bool CopyNotesAndParameters(std::pair<int, int> range, juce::ValueTree root) = 0;
    virtual bool ChangeNotesAndParameters(const std::vector<std::pair<int, int>>& ranges,
                                          const juce::ValueTree& content, bool keepTempo) = 0;
    virtual bool ApplyNoteChanges(juce::ValueTree copied, int clockShift, int noteShift, std::pair<int, int> noteBounds,
                                  std::pair<double, double> logF0Bounds, bool keepLyric) = 0;

    // Reading Latin letters of Japanese notes as romaji, or not.
    virtual bool ChangeAlphabetAnalysisSettings(bool mode) = 0;
    virtual bool GetRomajiMode() const = 0;

    // The voice's information (invalid without a voice), its language (a voice-language
    // identifier), the note-language codes it sings and the code new notes take.
    virtual juce::ValueTree GetVoiceInformation() const = 0;
    virtual int GetVoiceLanguage() const = 0;
    virtual const std::vector<int64_t>& GetVoiceLanguages() const = 0;
    virtual int64_t GetDefaultNoteLanguage() const = 0;
};

}  // namespace cantelo
