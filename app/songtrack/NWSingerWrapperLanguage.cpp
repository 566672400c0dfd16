// The track's language settings: reading Latin letters as romaji, and giving notes a
// language the voice sings.
#include "app/songedits/NoteLanguageEdits.h"
#include "app/songedits/ParameterSaveActions.h"
#include "app/songtrack/AnalyzerLanguageList.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/SongTrackActions.h"

namespace cantelo {

bool NWSingerWrapper::ChangeAlphabetAnalysisSettings(bool mode) {
    if (mode == romajiMode) return true;
    const EditBracket edit(*this);
    ForgetAnalysedLength();
    undoManager->beginNewTransaction(NEEDS_TRANS("Change Alphabet Analysis Settings"));
    const auto buffer = BeginScoreChange();
    NoteLanguageEdits::WriteOutLatinJapaneseReadings(score.noteTrack, undoManager);
    if (!undoManager->perform(new RomajiModeChange(*this, mode))) {
        // The voice has no analyser for the new mode: the rewritten lyrics go back and
        // the transaction leaves no step behind.
        undoManager->undoCurrentTransactionOnly();
        return false;
    }
    EndScoreChange(buffer);
    return true;
}

bool NWSingerWrapper::ReassignNoteLanguage() {
    const int64_t voiceCode = NoteLanguageFromVoiceLanguageId(voiceLanguage);
    if (voiceCode == 0) return false;
    return RunScoreChange(NEEDS_TRANS("Reassign Note Language"), [&] {
        NoteLanguageEdits::ReassignNoteLanguages(score.noteTrack, voiceCode, voiceLanguages, undoManager);
        return true;
    });
}

}  // namespace cantelo
