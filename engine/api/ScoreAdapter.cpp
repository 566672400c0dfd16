/*
 * Replays an engine score into a public INWScore: a mark, note or rest becomes one call on the
 * target, with engine types turned back into public codes and durations scaled. A nonzero answer
 * from the target becomes an exception, which ends the replay there; what was sent before stays in
 * the target.
 */
#include "engine/api/ScoreAdapter.h"

#include <stdexcept>

#include "engine/core/ScoreTicks.h"
#include "engine/score/ScoreMode.h"
#include "engine/score/ScoreSyllabic.h"

namespace nwsinger2 {

namespace {

constexpr uint32_t kLastLanguageCode = 7;

uint64_t TieCode(const ScoreNote& note) {
    if (note.tieStart == note.tieStop) return kNWTieNone;
    return note.tieStart ? kNWTieStart : kNWTieStop;
}

// The start wins when a note has both flags, since one code can tell only one of them.
uint64_t SlurCode(const ScoreNote& note) {
    if (note.slurStart) return kNWSlurStart;
    return note.slurStop ? kNWSlurStop : kNWSlurNone;
}

uint64_t SyllabicCode(const ScoreSyllabic& syllabic) {
    if (syllabic == ScoreSyllabic::kBegin) return kNWSyllabicBegin;
    if (syllabic == ScoreSyllabic::kMiddle) return kNWSyllabicMiddle;
    if (syllabic == ScoreSyllabic::kEnd) return kNWSyllabicEnd;
    return kNWSyllabicSingle;
}

}  // namespace

ScoreAdapter::ScoreAdapter(INWScore& target, uint64_t ticksPerQuarter)
    : target_(&target), ticksPerQuarter_(ticksPerQuarter) {
    // ToTargetTicks divides by this value.
    if (ticksPerQuarter_ == 0) throw std::invalid_argument("ScoreAdapter::ScoreAdapter() Resolution must be above 0.");
}

void ScoreAdapter::SetEncoding(const std::string&) {}

void ScoreAdapter::AddTempoMark(double tempo) {
    if (target_->AddTempoMark(tempo) != 0) throw std::runtime_error("Failed to add tempo mark.");
}

void ScoreAdapter::AddBeatMark(const ScoreBeat& beat) {
    if (target_->AddBeatMark(beat.GetBeats(), beat.GetBeatType()) != 0) {
        throw std::runtime_error("Failed to add beat mark.");
    }
}

void ScoreAdapter::AddDynamicsMark(const ScoreDynamics& dynamics) {
    // Tested before the call so that an unknown type gets its own message and does not reach the
    // target.
    if (dynamics.GetIndex() >= ScoreDynamics::kCount) {
        throw std::runtime_error("Failed to add sudden dynamics mark. Unknown type.");
    }
    if (target_->AddDynamicsMark(dynamics.GetIndex()) != 0) {
        throw std::runtime_error("Failed to add sudden dynamics mark.");
    }
}

void ScoreAdapter::AddKeyMark(const ScoreKey& key) {
    // Anything but minor is sent as major.
    const uint64_t mode = key.GetMode() == ScoreMode::kMinor ? 1 : 0;
    if (target_->AddKeyMark(mode, key.GetFifths()) != 0) throw std::runtime_error("ScoreAdapter::AddKeyMark() failed.");
}

void ScoreAdapter::StartCrescendo() {
    // The wedge numbers 0 to 3 must match the switch in NWScore::AddWedgeMark.
    AddWedge(0, "Failed to add crescendo start mark.");
}

void ScoreAdapter::StopCrescendo() {
    AddWedge(1, "Failed to add crescendo stop mark.");
}

void ScoreAdapter::StartDiminuendo() {
    AddWedge(2, "Failed to add diminuendo start mark.");
}

void ScoreAdapter::StopDiminuendo() {
    AddWedge(3, "Failed to add diminuendo stop mark.");
}

void ScoreAdapter::AddWedge(uint64_t wedge, const char* refusal) {
    if (target_->AddWedgeMark(wedge) != 0) throw std::runtime_error(refusal);
}

void ScoreAdapter::AddNote(const ScoreNote& note) {
    const uint64_t duration = ToTargetTicks(note.duration);
    int result = 0;
    if (note.rest) {
        result = target_->AddRest(duration);
    } else {
        // The inverse of PitchOfNoteNumber in NWScore.cpp: with 12 steps to an octave, octave 5
        // and step 0 would give 60.
        const uint64_t noteNumber = static_cast<uint64_t>(note.pitch.GetOctave()) * ScorePitch::kStepsPerOctave +
                                    static_cast<uint64_t>(note.pitch.GetStep());
        const uint64_t language = note.language <= kLastLanguageCode ? note.language : 0;
        result = target_->AddNote(duration, note.lyric, noteNumber, note.accent, note.staccato, TieCode(note),
                                  SlurCode(note), SyllabicCode(note.syllabic), note.breath, language);
    }
    if (result != 0) throw std::invalid_argument("ScoreConverter::AddNote()");
}

uint64_t ScoreAdapter::ToTargetTicks(uint64_t duration) const {
    if (ticksPerQuarter_ == kTicksPerQuarterNote) return duration;
    // Multiplies first because the division drops the fraction. From 480 ticks to 960, a duration
    // of 240 would become 480; dividing first would make it 0.
    return duration * kTicksPerQuarterNote / ticksPerQuarter_;
}

}  // namespace nwsinger2
