#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/document/DynamicsTrack.h"
#include "app/document/EngineWritePoint.h"
#include "app/document/KeptEngineNotes.h"
#include "app/document/KeyTrack.h"
#include "app/document/MarkCursors.h"
#include "app/document/NoteTrack.h"
#include "app/document/TempoTrack.h"
#include "app/document/TimeSignatureTrack.h"
#include "engine/api/INWScore.h"

namespace cantelo {

class KeptAnalysisWrite;
struct PhonemeReadingChange;

// The editor's score of one song track: tempo, time-signature, key, dynamics and
// note tracks. A song track borrows the song-wide tempo, time-signature and key
// tracks (which must outlive the score) and owns its dynamics and notes; a score
// made with nothing borrowed, as loaders use, runs on tracks of its own.
//
// Changes take the caller's undo manager (null: not undoable). Nothing here is
// locked; callers that share a score between threads serialise it themselves.
class Score : public juce::ChangeBroadcaster {
public:
    class ScoreForNWScore;
    class ScoreForMusicalSymbol;

    Score(TempoTrack* tempo, TimeSignatureTrack* timeSignature, KeyTrack* key);
    ~Score() override;

    Score(const Score&) = delete;
    Score& operator=(const Score&) = delete;

    // Replaces the tracks' events by those of a Song tree; events a track refuses are left
    // out. Sorts the given tree's event lists by Clock in place.
    void LoadFromSong(juce::ValueTree& song, juce::UndoManager* undoManager, bool skipTempo, bool skipBeatAndKey);
    // A new Song tree with copies of every event; each note carries a PastAnalyzedPhoneme.
    juce::ValueTree CreateSongTree() const;
    // The end of the last note or the last mark in ticks; -1 when every track is empty.
    int GetEndClock() const;

    // Analysis results and languages, written on the notes without undo.
    void SetDefaultNoteLanguage(int language);
    void ClearPastAnalyzedPhonemes(bool phonemeSeparatedBySyllable);
    // One entry per analysed phoneme in sung order. A position is 0 inside its group, 1 first,
    // 2 last, 3 only. Vectors of unequal length change nothing.
    void ApplyAnalyzedPhonemes(const std::vector<std::string>& phonemes, const std::vector<uint64_t>& positionsInNote,
                               const std::vector<uint64_t>& positionsInSyllable, bool asDefault);
    // The same in two steps, for results written as both: each note's text (none for
    // vectors of unequal length), then the texts written on the notes.
    std::vector<juce::String> MakeAnalyzedPhonemeTexts(const std::vector<std::string>& phonemes,
                                                       const std::vector<uint64_t>& positionsInNote,
                                                       const std::vector<uint64_t>& positionsInSyllable) const;
    void ApplyAnalyzedPhonemeTexts(const std::vector<juce::String>& noteTexts, bool asDefault);
    void ApplyAnalyzedNoteLanguages(const std::vector<uint64_t>& languages,
                                    const std::vector<uint64_t>& positionsInNote,
                                    const std::vector<std::string>& phonemes, int defaultLanguage);
    // The texts and the languages in one walk over the notes, each note's properties written
    // in the order the calls above write them (its text as its default too with
    // alsoAsDefault): the notes end as the three calls leave them.
    // With kept, a note the last write through it left as this one would is not written again;
    // with change too, where it tells how these phonemes differ from those of the last write
    // through kept, they are compared with those no further.
    void ApplyAnalysis(const std::vector<std::string>& phonemes, const std::vector<uint64_t>& positionsInNote,
                       const std::vector<uint64_t>& positionsInSyllable, const std::vector<uint64_t>& languages,
                       int defaultLanguage, bool alsoAsDefault, KeptAnalysisWrite* kept = nullptr,
                       const PhonemeReadingChange* change = nullptr);

    // Writes the whole score as engine score calls; false at the first refused mark, note or
    // closing rest (what came before stays in the target). specialSymbols: the voice's
    // SpecialSymbol tree, each property an array whose first text follows a lyric sung
    // with that symbol.
    // With kept, the notes that have not changed since its last write are not converted again.
    bool WriteToEngineScore(nwsinger2::INWScore& target, const juce::ValueTree& specialSymbols, bool halfWidthMarks,
                            bool lyricOnly, KeptEngineNotes* kept = nullptr) const;
    // Whether a note's lyric carries phonemes in brackets or a note keeps the phonemes of
    // an earlier analysis; without either, the score written with lyricOnly is the same.
    bool HasNotePhonemes() const;
    // Whether each note's engine lyric is the one written with lyricOnly, followed at most
    // by one bracketed group that ends it: the engine, leaving bracketed pronunciations out,
    // then reads every note's lyric alone as lyricOnly writes it.
    bool NotePhonemesEndTheirLyrics(const juce::ValueTree& specialSymbols, bool halfWidthMarks) const;
    // Writes into span the engine calls that take, in the engine score the last write
    // through kept made, the place of those of the notes changed since, and sets replaced
    // to the calls they replace. False, with nothing kept, when the change cannot be
    // bounded so (kept from no write, or of other options, symbols or notes; marks
    // changed; more notes changed than kept counts) or the engine refuses a call: only a
    // whole write then tells.
    bool WriteChangedNotesToEngineScore(nwsinger2::INWScore& span, const juce::ValueTree& specialSymbols,
                                        bool halfWidthMarks, bool lyricOnly, KeptEngineNotes& kept,
                                        EngineSpan& replaced) const;
    using MarkCursors = cantelo::MarkCursors;
    // Writes the marks at clock, drops it from the end of markClocks (kept in descending
    // order) and moves clock on to the next mark clock. One cursors serves a whole walk.
    bool WriteMarksAt(nwsinger2::INWScore& target, int& clock, std::vector<int>& markClocks,
                      MarkCursors& cursors) const;
    const std::vector<KeptEngineNotes::Converted>& ConvertNotes(const juce::ValueTree& specialSymbols,
                                                                bool halfWidthMarks, bool lyricOnly,
                                                                KeptEngineNotes* kept,
                                                                std::vector<KeptEngineNotes::Converted>& own) const;
    static void CollectMarkClocks(const EventTrack& track, std::vector<int>& markClocks);
    // One note's values for the engine, as a write reads them from the note alone.
    static KeptEngineNotes::Converted ConvertForEngine(const juce::ValueTree& note,
                                                       const juce::ValueTree& specialSymbols, bool halfWidthMarks,
                                                       bool lyricOnly);

    // When enabled, any change of the tracks' trees (undo and redo included) posts one
    // coalesced change message. Off at first: then the owner sends the messages itself.
    void SetChangeNotificationsEnabled(bool enabled);
    bool AreChangeNotificationsEnabled() const;

    TempoTrack* tempoTrack;
    TempoTrack ownTempoTrack;
    TimeSignatureTrack* timeSignatureTrack;
    TimeSignatureTrack ownTimeSignatureTrack;
    KeyTrack* keyTrack;
    KeyTrack ownKeyTrack;
    DynamicsTrack dynamicsTrack;
    NoteTrack noteTrack;

private:
    class TrackChangeWatcher;

    std::unique_ptr<TrackChangeWatcher> changeWatcher;
};

}  // namespace cantelo
