/*
 * Loads a MIDI track into the song track and writes the score back out as a MIDI sequence. A load
 * converts the file into a separate score and checks that one, then replaces the song's contents
 * inside a single edit with undo actions on both sides. Notices from the conversion, the checks
 * and the final note count gather in loadNotices for the user.
 */
#include "app/document/Score.h"
#include "app/singer/MidiImportContext.h"
#include "app/singer/MidiSequenceExport.h"
#include "app/singer/MidiTrackConversion.h"
#include "app/singer/Singer.h"
#include "app/songedits/ParameterSaveActions.h"
#include "app/songedits/SongLength.h"

namespace cantelo {

namespace {

// The notes that end and begin where a song can hold them (the others have notices of their own).
int CountNotesWithinSong(const juce::MidiMessageSequence& track, short timeFormat) {
    // Unmatched note-ons and those beyond the clock limit are left out, so the comparison in
    // LoadMIDI counts just merged or dropped notes.
    int count = 0;
    for (const auto* event : track)
        if (event->message.isNoteOn() && event->noteOffObject != nullptr &&
            MidiTimeToClock(event->message.getTimeStamp(), timeFormat) < kMaxMidiClock)
            ++count;
    return count;
}

}  // namespace

bool Singer::LoadMIDI(const juce::MidiMessageSequence* track, const juce::MidiMessageSequence& tempoEvents,
                      const juce::MidiMessageSequence& timeSignatureEvents, short timeFormat, double grid,
                      bool keepTempo, bool keepMarks, int lyricEncoding, bool keyRelative,
                      const juce::String& defaultLyric, bool openTransaction) {
    if (track == nullptr || track->getNumEvents() == 0 || !CanLoad()) return false;

    // A scratch score with no link to the song, so a refused file leaves the track and its undo
    // history alone.
    Score converted(nullptr, nullptr, nullptr);
    MidiImportContext context(converted);
    MidiImportOptions options;
    options.timeFormat = timeFormat;
    options.grid = grid;
    options.lyricEncoding = lyricEncoding;
    options.keyRelative = keyRelative;
    options.defaultLyric = defaultLyric;
    options.voiceLanguage = voiceLanguage;
    ConvertMidiTrack(*track, tempoEvents, timeSignatureEvents, options, context);
    loadNotices = context.notices;
    if (context.noteTrack.GetNumEvents() == 0) {
        loadNotices.add("The track holds no notes to load; the song track was left as it was.");
        return false;
    }
    // The length in time depends on the tempo the notes will have after the load: the song's own
    // when it is kept, otherwise the file's.
    const TempoTrack& songTempo = keepTempo ? GetTempoTrack() : context.tempoTrack;
    if (!SongFitsTrack(context.noteTrack, songTempo)) {
        loadNotices.add(SongTooLongNotice(context.noteTrack, songTempo, "the song track was left as it was"));
        return false;
    }

    // The analysed length belongs to the old notes, so it is marked unknown before they are
    // replaced.
    analysedLengthKnown.store(false);
    OpenEdit();

    // Both parameter-saving actions share this buffer. The first must run before the notes are
    // cleared and the second after the new ones are in, so that adjustments can be carried over to
    // surviving notes and undo meets the steps in reverse.
    const BufferForParameterSaveAction::Ptr buffer = new BufferForParameterSaveAction(*this, 1, 1);
    // Without a new transaction, the load joins the undo step already open.
    if (openTransaction) undoManager->beginNewTransaction(NEEDS_TRANS("Load MIDI"));
    undoManager->perform(new ParameterSaveActionBeforeScoreChange(*this, buffer));
    if (onBeginScoreReplace) onBeginScoreReplace(this);
    score.noteTrack.Clear(undoManager);
    if (!keepTempo) score.tempoTrack->Clear(undoManager);
    if (!keepMarks) {
        score.timeSignatureTrack->Clear(undoManager);
        score.keyTrack->Clear(undoManager);
    }
    // Dynamics go whatever the keep flags say, as they belonged to the old notes.
    score.dynamicsTrack.Clear(undoManager);
    // Each node is copied because it still has its parent in the scratch score, and a tree node
    // cannot have two.
    for (const auto& note : context.noteTrack.tree) score.noteTrack.Add(note.createCopy(), undoManager);
    if (!keepTempo) {
        // The batch spans the additions of all tempo marks and ends with this block, before the
        // time signatures are added.
        const TempoTrack::Batch batch(*score.tempoTrack);
        for (const auto& tempo : context.tempoTrack.tree) score.tempoTrack->Add(tempo.createCopy(), undoManager);
    }
    if (!keepMarks)
        for (const auto& signature : context.timeSignatureTrack.tree)
            score.timeSignatureTrack->Add(signature.createCopy(), undoManager);
    if (onEndScoreReplace) onEndScoreReplace(this);
    undoManager->perform(new ParameterSaveActionAfterScoreChange(*this, buffer));
    CloseEdit();
    // Notes that overlap, or are too short for the grid, are merged into their
    // neighbours or left out; the user hears of how many.
    const int inFile = CountNotesWithinSong(*track, timeFormat);
    const int loaded = score.noteTrack.GetNumEvents();
    // For example, 120 usable notes in the file and 117 in the track give a notice with both
    // numbers; equal counts give none. The placeholders are filled in after translation, so a
    // translated sentence may order them freely.
    if (loaded < inFile)
        loadNotices.add(juce::String(TRANS("XXX notes of the MIDI track were loaded as YYY: overlapping or very short "
                                           "notes were merged or left out."))
                            .replace("XXX", juce::String(inFile))
                            .replace("YYY", juce::String(loaded)));
    return true;
}

bool Singer::WriteMidiSequence(juce::MidiMessageSequence& sequence) {
    WriteScoreToMidiSequence(score, sequence);
    return true;
}

}  // namespace cantelo
