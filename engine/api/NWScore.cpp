/*
 * Checks the plain numbers of the public score calls, turns them into the engine's score types and
 * hands them to one SingerScore, which keeps the events. The calls that return a result code run
 * their body inside RunWithScoreLadder, so a refused argument and an exception both come back as a
 * code. Arguments are checked before the score is touched, which is why a refused call adds
 * nothing. CopyTo goes the other way: the score writes itself through a ScoreAdapter into another
 * public score.
 */
#include "engine/api/NWScore.h"

#include <limits>
#include <stdexcept>

#include "engine/api/ScoreAdapter.h"
#include "engine/core/ResultLadders.h"
#include "engine/core/ScoreTicks.h"
#include "engine/core/StatusCode.h"
#include "engine/score/ScoreBeat.h"
#include "engine/score/ScoreDynamics.h"
#include "engine/score/ScoreKey.h"
#include "engine/score/ScoreMode.h"
#include "engine/score/ScoreNote.h"
#include "engine/score/ScoreSyllabic.h"
#include "engine/score/SingerScore.h"

namespace nwsinger2 {

namespace {

const int kScoreRefused = ToResultCode(StatusCode::InvalidInputError);
// AddNote stores 0 for a larger code instead of refusing the note. ScoreAdapter.cpp holds the same
// limit in a constant of its own, so change both together.
constexpr uint64_t kLastScoreLanguageCode = 7;

// Indexed by the public syllabic code.
const ScoreSyllabic* const kSyllabics[] = {&ScoreSyllabic::kMiddle, &ScoreSyllabic::kBegin, &ScoreSyllabic::kEnd,
                                           &ScoreSyllabic::kSingle};
constexpr uint64_t kSyllabicCount = sizeof(kSyllabics) / sizeof(kSyllabics[0]);
// AddNote uses the public code as the index, so the order of the table is part of its meaning. The
// build stops here when a code is renumbered or an entry is added on one side alone.
static_assert(kSyllabicCount == kNWSyllabicSingle + 1 && kNWSyllabicMiddle == 0 && kNWSyllabicBegin == 1 &&
              kNWSyllabicEnd == 2);

// Splits a note number by division and remainder, the inverse of the sum in ScoreAdapter::AddNote.
// With 12 steps to an octave, 60 would give octave 5 and step 0. The octave is checked while still
// 64 bits wide, because the cast to int32_t would change a larger one.
ScorePitch PitchOfNoteNumber(uint64_t noteNumber) {
    const uint64_t octave = noteNumber / ScorePitch::kStepsPerOctave;
    if (octave > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        throw std::out_of_range("NWScore::AddNote() Note number is too large.");
    }
    return ScorePitch(static_cast<int32_t>(noteNumber % ScorePitch::kStepsPerOctave), static_cast<int32_t>(octave));
}

}  // namespace

NWScore::NWScore() : score_(std::make_unique<SingerScore>()) {}

NWScore::~NWScore() = default;

int NWScore::AddKeyMark(uint64_t mode, int32_t fifths) {
    return RunWithScoreLadder([&] {
        if (mode > 1) return kScoreRefused;
        score_->AddKeyMark(ScoreKey(mode == 0 ? ScoreMode::kMajor : ScoreMode::kMinor, fifths));
        return 0;
    });
}

int NWScore::AddBeatMark(uint64_t beats, uint64_t beatType) {
    return RunWithScoreLadder([&] {
        // A measure of no length never ends, and a tiny one lets a long note
        // fill more measures than a score holds.
        if (!ScoreBeat::IsSupported(beats, beatType)) return kScoreRefused;
        score_->AddBeatMark(ScoreBeat(beats, beatType));
        return 0;
    });
}

int NWScore::AddTempoMark(double tempo) {
    return RunWithScoreLadder([&] {
        // Written as a negation so that NaN is refused too: every comparison with NaN is false,
        // and tempo <= 0.0 would let it through.
        if (!(tempo > 0.0)) return kScoreRefused;
        score_->AddTempoMark(tempo);
        return 0;
    });
}

int NWScore::AddDynamicsMark(uint64_t dynamics) {
    return RunWithScoreLadder([&] {
        if (dynamics >= ScoreDynamics::kCount) return kScoreRefused;
        score_->AddDynamicsMark(ScoreDynamics::FromIndex(dynamics));
        return 0;
    });
}

int NWScore::AddWedgeMark(uint64_t wedge) {
    return RunWithScoreLadder([&] {
        switch (wedge) {
            case 0: score_->StartCrescendo(); return 0;
            case 1: score_->StopCrescendo(); return 0;
            case 2: score_->StartDiminuendo(); return 0;
            case 3: score_->StopDiminuendo(); return 0;
            default: return kScoreRefused;
        }
    });
}

int NWScore::AddNote(uint64_t duration, const std::string& lyric, uint64_t noteNumber, bool accent, bool staccato,
                     uint64_t tie, uint64_t slur, uint64_t syllabic, bool breath, uint64_t language) {
    return RunWithScoreLadder([&] {
        if (duration == 0) return kScoreRefused;
        // Checked before the table lookup below, which would otherwise read past the end of
        // kSyllabics.
        if (tie > kNWTieStop || slur > kNWSlurStop || syllabic >= kSyllabicCount) return kScoreRefused;
        ScoreNote note;
        note.rest = false;
        note.duration = duration;
        note.lyric = lyric;
        // May throw for a huge number; the note is still local at this point, so the score stays
        // as it was.
        note.pitch = PitchOfNoteNumber(noteNumber);
        note.accent = accent;
        note.staccato = staccato;
        note.breath = breath;
        note.tieStart = tie == kNWTieStart;
        note.tieStop = tie == kNWTieStop;
        note.slurStart = slur == kNWSlurStart;
        note.slurStop = slur == kNWSlurStop;
        note.syllabic = *kSyllabics[syllabic];
        note.language = language <= kLastScoreLanguageCode ? static_cast<uint32_t>(language) : 0;
        score_->AddNote(note);
        return 0;
    });
}

int NWScore::AddRest(uint64_t duration) {
    return RunWithScoreLadder([&] {
        if (duration == 0) return kScoreRefused;
        ScoreNote rest;
        rest.rest = true;
        rest.duration = duration;
        score_->AddNote(rest);
        return 0;
    });
}

int NWScore::CopyTo(INWScore& target) const {
    return RunWithScoreLadder([&] {
        // Built with the engine's own resolution, so the adapter passes durations on unscaled. It
        // throws when the target refuses a call, and the ladder turns that into the result code.
        ScoreAdapter adapter(target, kTicksPerQuarterNote);
        score_->Write(adapter);
        return 0;
    });
}

void NWScore::Clear() {
    // Runs outside the ladder, so an exception from here reaches the caller.
    score_->ClearData();
}

size_t NWScore::GetEventCount() const {
    return score_->GetEventCount();
}

int NWScore::ReplaceEvents(size_t first, size_t count, NWScore& replacement) {
    return RunWithScoreLadder(
        [&] { return score_->ReplaceEvents(first, count, *replacement.score_) ? 0 : kScoreRefused; });
}

int NWScore::LoadMusicXml(const void* data, size_t size) {
    return RunWithScoreLadder([&] { return ToResultCode(score_->LoadMusicXml(data, size)); });
}

int NWScore::SaveMusicXml(const std::string& path) {
    return RunWithScoreLadder([&] { return ToResultCode(score_->SaveMusicXml(path)); });
}

}  // namespace nwsinger2
