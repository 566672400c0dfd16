#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

#include "app/songedits/ParameterSaveActions.h"

#include "app/document/AllTrackNotesMap.h"
#include "app/songtrack/NWSingerWrapper.h"

namespace nwsynthesisdata {
class NWSingerData;
}

namespace cantelo {

// The song track every program instantiates: the engine bridge plus whole-score
// loads from files, each one edit (and one undo step when asked) that keeps the
// track's adjustments with the notes that survive, and the publication of the
// track's notes to the other tracks' piano rolls.
class Singer : public NWSingerWrapper, public juce::ChangeListener {
public:
    Singer(int romajiMode, juce::UndoManager* undoManager, TempoTrack* tempoTrack,
           TimeSignatureTrack* timeSignatureTrack, KeyTrack* keyTrack, std::unique_ptr<ISingerEngine> engine = nullptr);
    ~Singer() override;

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // Stores the note and tempo trees in the shared notes map under the track's id.
    void PublishNotes();
    void DetachFromNotesMap();
    // The holder of the shared map of every track's notes; it may hold none.
    std::shared_ptr<AllTrackNotesMap>& GetNotesMapHolder() { return notesMap; }

    // Every score load below refuses, with nothing changed, when the file yields no
    // notes or a song longer than a track can hold; marks the track cannot hold are
    // brought into range or left out, and the load's notices name them.
    //
    // One track of a MIDI file (note-offs matched), the file's tempo and time-signature
    // events and its time format. False, with nothing changed, for an empty track or a
    // track without a voice.
    bool LoadMIDI(const juce::MidiMessageSequence* track, const juce::MidiMessageSequence& tempoEvents,
                  const juce::MidiMessageSequence& timeSignatureEvents, short timeFormat, double grid, bool keepTempo,
                  bool keepMarks, int lyricEncoding, bool keyRelative, const juce::String& defaultLyric,
                  bool openTransaction);
    bool WriteMidiSequence(juce::MidiMessageSequence& sequence);

    bool LoadSVP(nwsynthesisdata::NWSingerData& data, bool keepTempo, bool keepMarks);
    // Score, timing, curves, global values, style mix and tuning of a song-data track;
    // false, after the edit callbacks, when the file's style mix cannot be read.
    bool LoadQSP(nwsynthesisdata::NWSingerData& data, bool keepTempo, bool keepMarks, bool openTransaction);
    bool LoadUST(nwsynthesisdata::NWSingerData& data, bool keepTempo, bool openTransaction);
    bool LoadMusicXML(const juce::String& pathOrUrl, bool keepTempo, bool keepMarks, bool keyRelative,
                      const juce::String& defaultLyric, bool openTransaction);
    bool SaveScore(const juce::String& path);
    // The track as song data for a project export: score, timing (values left at
    // their defaults marked unset), curves, global values, emotion mix, tuning pitch.
    bool WriteSingerData(nwsynthesisdata::NWSingerData& data);
    // The track alone as a song-data project (QSP) or a one-track template (QSPT),
    // written beside the file and moved over it once complete: false, with an existing
    // file kept, when the track cannot be written or the file cannot be replaced.
    bool SaveQSP(const juce::File& file, bool asTemplate);
    // The score as a Standard MIDI File of type 1 at 960 ticks per quarter note, written
    // the same way; false for an empty path.
    bool ExportMidiFile(const juce::File& file);
    // The score as MusicXML, written the same way.
    bool ExportMusicXmlFile(const juce::File& file);
    // The phoneme timing as a label file beside an exported audio file.
    bool ExportLabFileBeside(const juce::String& audioPath);
    // The label file wanted beside the running WAV export (an empty path: none), written
    // by WriteLabFileOfWavExport only once that export has replaced its target.
    void SetLabFileOfWavExport(const juce::String& audioPath) { labFileOfWavExport = audioPath; }
    // After a WAV export ended: the wanted label file when the export succeeded; false
    // only when writing it failed. The wish goes either way.
    bool WriteLabFileOfWavExport();

    void CallAfterEditCallback();
    int GetVoiceLanguage() const override { return voiceLanguage; }
    SharedVoice::Ptr GetSharedVoice() const { return voice; }
    void ResetSynthPosition() { RestartPlayback(); }
    // A voice is loaded and its analyser acquired.
    bool HasVoiceAndAnalyzer() const { return CanLoad(); }
    SharedAnalyzer::Ptr GetSharedAnalyzer() const { return analyzer; }

protected:
    // The file's style mix; false when it cannot be read.
    virtual bool ReadLoadedEmotionMix(const nwsynthesisdata::NWSingerData& data, std::vector<double>& ratios) const;

private:
    bool CanLoad() const { return analyzer != nullptr && voiceInformation.isValid(); }
    // The steps every score load runs around writing the new score: edit bracket,
    // parameter saving, the score-replacement callbacks when marks are replaced.
    BufferForParameterSaveAction::Ptr BeginLoad(const juce::String& transactionName, bool marksReplaced);
    void WriteLoadedScore(const nwsinger2::NWScore& loaded, bool keepTempo, bool keepMarks);
    // Replays the loaded score to measure it; false, with the notice, when no note would
    // land or the song would be longer than a track can hold.
    bool LoadedScoreFits(const nwsinger2::NWScore& loaded, bool keepTempo);
    void EndLoad(const BufferForParameterSaveAction::Ptr& buffer, bool marksReplaced);
    void NameNotesLoadedFromMusicXml(bool keyRelative, const juce::String& defaultLyric);

    std::shared_ptr<AllTrackNotesMap> notesMap;
    juce::String labFileOfWavExport;
};

}  // namespace cantelo
