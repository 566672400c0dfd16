#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "engine/analysis/NoteLabel.h"
#include "engine/analysis/PhonemeLabel.h"
#include "engine/analysis/SingerLabelWriter.h"
#include "engine/analysis/StructuredScore.h"
#include "engine/analysis/SyllableLabel.h"
#include "engine/lyrics/ScoreConverter.h"

// Arbitrary score events laid out, converted by the fallback converter and
// written into labels. Each event is an opcode byte and up to three argument
// bytes. Only the errors a bad score may cause are allowed to escape: a time
// signature of no length, a tempo that is not positive at labelling time.

namespace {

using nwsinger2::ScoreNote;

ScoreNote NoteFrom(const uint8_t* arguments) {
    ScoreNote note;
    note.rest = (arguments[0] & 1) != 0;
    note.tieStart = (arguments[0] & 2) != 0;
    note.tieStop = (arguments[0] & 4) != 0;
    note.breath = (arguments[0] & 8) != 0;
    note.accent = (arguments[0] & 16) != 0;
    note.staccato = (arguments[0] & 32) != 0;
    note.slurStart = (arguments[0] & 64) != 0;
    note.slurStop = (arguments[0] & 128) != 0;
    note.pitch = nwsinger2::ScorePitch(arguments[1] % 12, arguments[1] / 12);
    note.duration = static_cast<uint64_t>(arguments[2]) * 30;
    note.lyric = (arguments[1] & 1) != 0 ? "a[a,cl]" : "la";
    return note;
}

void Label(const nwsinger2::StructuredScore& score) {
    for (const nwsinger2::ScoreNoteLabeler* note : score.GetNotes()) {
        nwsinger2::SingerLabelWriter writer;
        nwsinger2::NoteLabel noteLabel(writer);
        note->SetLabel(noteLabel);
        for (const auto& syllable : note->GetSyllables()) {
            nwsinger2::CurrentSyllableLabel syllableLabel(writer);
            syllable.SetLabel(syllableLabel);
            for (const auto& phoneme : syllable.GetPhonemes()) {
                nwsinger2::CurrentPhonemeLabel phonemeLabel(writer, nwsinger2::PhonemeLabel::kFlagFormatBinary);
                phoneme.SetLabel(phonemeLabel, 0);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kEventSize = 4;
    nwsinger2::StructuredScore score;
    score.SetSplitLongRests(size % 2 == 0);
    score.SetAddClosureAtStaccato(size % 3 == 0);
    score.SetRemoveClosureBeforeBreath(size % 5 == 0);
    for (size_t offset = 0; offset + kEventSize <= size; offset += kEventSize) {
        const uint8_t* arguments = data + offset + 1;
        switch (data[offset] % 8) {
            case 0:
            case 1:
            case 2: score.AddNote(NoteFrom(arguments)); break;
            case 3: try { score.AddBeatMark(nwsinger2::ScoreBeat(arguments[0] % 16, arguments[1] % 33));
                } catch (const std::invalid_argument&) {
                }
                break;
            case 4: score.AddTempoMark(static_cast<double>(arguments[0]) + arguments[1] / 256.0); break;
            case 5: (arguments[0] & 1) != 0 ? score.StartCrescendo() : score.StopCrescendo(); break;
            case 6: (arguments[0] & 1) != 0 ? score.StartDiminuendo() : score.StopDiminuendo(); break;
            default:
                score.AddKeyMark(nwsinger2::ScoreKey(nwsinger2::ScoreMode::FromIndex(arguments[0] % 10),
                                                     static_cast<int8_t>(arguments[1])));
                break;
        }
    }
    nwsinger2::ScoreConverter converter;
    if (!score.Convert(converter)) __builtin_trap();
    try {
        Label(score);
    } catch (const std::range_error&) {
        // A tempo of 0 reaches the labels as a range error.
    }
    return 0;
}
