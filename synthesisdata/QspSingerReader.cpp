/*
 * Builds a singer track from one unit. Tempo, time, key and dynamics marks are first gathered by
 * clock; the merger then walks through the notes, puts rests into the gaps and cuts notes where a
 * mark falls inside them, because the score takes its parts one after another without clocks.
 * Global values are read next and curves last, as alpha curves need the global alpha. A separate
 * count of claimed curve points lets a caller judge a unit before anything is allocated.
 */
#include "synthesisdata/QspSingerReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>

#include "engine/api/NWScore.h"

#include "synthesisdata/LanguageCodes.h"
#include "synthesisdata/MarkerValues.h"
#include "synthesisdata/ProjectNumbers.h"
#include "synthesisdata/QspDocument.h"
#include "synthesisdata/ScoreCodes.h"
#include "synthesisdata/SynthesisDataResult.h"

namespace nwsynthesisdata {

namespace {

// A curve claiming more points than this (hours of song on any grid) is
// refused rather than allocated.
constexpr uint64_t kMostCurvePoints = uint64_t{1} << 22;

// A 3/4 signature has beats 3 and beatType 4.
struct TimeMark {
    uint64_t beats;
    uint64_t beatType;
};

struct KeyMark {
    uint64_t mode;
    // Signed, because keys with flats count below zero; hence it is read with ParseInt, while
    // ParseUnsigned would refuse the minus.
    int32_t fifths;
};

// The first mark of each kind at each clock; later ones at the same clock are
// never written.
struct MarkLists {
    std::map<uint64_t, double> tempos;
    // The order of the map matters: AddClosingRest takes its last element as the signature in
    // force at the end.
    std::map<uint64_t, TimeMark> times;
    std::map<uint64_t, KeyMark> keys;
    std::map<uint64_t, uint64_t> dynamics;
};

struct QspNote {
    uint64_t clock = 0;
    uint64_t duration = 0;
    uint64_t noteNumber = 0;
    std::string lyric;
    uint64_t syllabic = kSyllableSingle;
    bool breath = false;
    bool accent = false;
    bool staccato = false;
    uint64_t slur = kMarkNone;
    uint64_t language = 0;
};

void ReadTempoMarks(const XmlData& tempo, MarkLists& marks) {
    for (const auto& child : tempo.GetChildren()) {
        // A mark lacking its clock or its value is skipped without failing the unit.
        if (child->GetName() != "Sound" || !HasAttribute(*child, "Clock") || !HasAttribute(*child, "Tempo")) continue;
        // emplace leaves an existing key alone, which is what makes the first mark at a clock win.
        marks.tempos.emplace(UnsignedAttribute(*child, "Clock"), DoubleAttribute(*child, "Tempo"));
    }
}

void ReadTimeMarks(const XmlData& beat, MarkLists& marks) {
    for (const auto& child : beat.GetChildren()) {
        if (child->GetName() != "Time" || !HasAttribute(*child, "Clock") || !HasAttribute(*child, "Beats") ||
            !HasAttribute(*child, "BeatType")) {
            continue;
        }
        marks.times.emplace(UnsignedAttribute(*child, "Clock"),
                            TimeMark{UnsignedAttribute(*child, "Beats"), UnsignedAttribute(*child, "BeatType")});
    }
}

void ReadScoreMarks(const XmlData& score, MarkLists& marks) {
    for (const auto& child : score.GetChildren()) {
        if (child->GetName() == "Key" && HasAttribute(*child, "Clock") && HasAttribute(*child, "Fifths") &&
            HasAttribute(*child, "Mode")) {
            marks.keys.emplace(UnsignedAttribute(*child, "Clock"),
                               KeyMark{UnsignedAttribute(*child, "Mode"), ParseInt(child->getAttribute("Fifths"))});
        } else if (child->GetName() == "Dynamics" && HasAttribute(*child, "Clock") && HasAttribute(*child, "Value")) {
            marks.dynamics.emplace(UnsignedAttribute(*child, "Clock"), UnsignedAttribute(*child, "Value"));
        }
    }
}

// Codes 1 to 3 place the syllable within its word; any other text, an absent attribute included,
// means a word of one syllable.
uint64_t SyllabicCode(const std::string& text) {
    if (text == "1") return kSyllableFirst;
    if (text == "2") return kSyllableMiddle;
    if (text == "3") return kSyllableLast;
    return kSyllableSingle;
}

// 5 for a note without its clock, length or pitch, with a pitch outside the
// MIDI range or an end past the largest clock.
uint64_t ReadNote(const XmlData& element, QspNote& note) {
    if (!HasAttribute(element, "Clock") || !HasAttribute(element, "Duration")) return kSynthesisDataFailed;
    note.clock = UnsignedAttribute(element, "Clock");
    note.duration = UnsignedAttribute(element, "Duration");
    // Compared by subtraction since the sum itself could wrap. AddNote relies on this when it
    // computes clock + duration.
    if (note.duration > std::numeric_limits<uint64_t>::max() - note.clock) return kSynthesisDataFailed;
    if (!HasAttribute(element, "PitchStep") || !HasAttribute(element, "PitchOctave")) return kSynthesisDataFailed;
    const uint64_t step = UnsignedAttribute(element, "PitchStep");
    const uint64_t octave = UnsignedAttribute(element, "PitchOctave");
    // Both parts are bounded before the multiplication, so a huge octave cannot wrap round to a
    // valid pitch. Octave 5 with step 9 gives 5 x 12 + 9 = 69.
    if (step > kHighestNoteNumber || octave > kHighestNoteNumber) return kSynthesisDataFailed;
    note.noteNumber = octave * kSemitonesPerOctave + step;
    if (note.noteNumber > kHighestNoteNumber) return kSynthesisDataFailed;
    note.lyric = element.getAttribute("Lyric");
    // Removes one leading hyphen only: "-la" becomes "la" and "--" becomes "-".
    if (!note.lyric.empty() && note.lyric[0] == '-') note.lyric.erase(0, 1);
    // The phonetic spelling travels inside the lyric: "la" with Phonetic "l,a" gives "la[l,a]".
    if (HasAttribute(element, "Phonetic")) note.lyric += "[" + element.getAttribute("Phonetic") + "]";
    note.syllabic = SyllabicCode(element.getAttribute("Syllabic"));
    note.breath = IsTrueFlag(element.getAttribute("Breath"));
    note.accent = IsTrueFlag(element.getAttribute("Accent"));
    note.staccato = IsTrueFlag(element.getAttribute("Staccato"));
    // A note flagged as both start and stop of a slur counts as a start.
    note.slur = IsTrueFlag(element.getAttribute("SlurStart"))  ? kMarkStart
                : IsTrueFlag(element.getAttribute("SlurStop")) ? kMarkStop
                                                               : kMarkNone;
    note.language = 0;
    if (HasAttribute(element, "Language")) {
        const int32_t id = GetLanguageId(element.getAttribute("Language"));
        // An id outside 1 to 6 leaves 0, the same as a note without a Language.
        if (id >= 1 && static_cast<uint64_t>(id) <= kQspLastNoteLanguage) note.language = static_cast<uint64_t>(id);
    }
    return kSynthesisDataSuccess;
}

// Walks the score position P along the notes and the pending mark clocks,
// which never lie before P.
class ScoreMerger {
public:
    // Joins the clocks of the four maps into one ascending list without duplicates. EmitMarks
    // handles a clock's marks of every kind in one go, so a clock listed twice would write them
    // twice.
    ScoreMerger(const MarkLists& marks, nwsinger2::INWScore& score) : marks_(marks), score_(score) {
        for (const auto& mark : marks.tempos) clocks_.push_back(mark.first);
        for (const auto& mark : marks.times) clocks_.push_back(mark.first);
        for (const auto& mark : marks.keys) clocks_.push_back(mark.first);
        for (const auto& mark : marks.dynamics) clocks_.push_back(mark.first);
        std::sort(clocks_.begin(), clocks_.end());
        clocks_.erase(std::unique(clocks_.begin(), clocks_.end()), clocks_.end());
    }

    // False when the score refused a part of the note.
    bool AddNote(const QspNote& note) {
        const uint64_t end = note.clock + note.duration;
        // Marks up to and including the note's start go before the note, with rests leading to
        // each of them. The test is <= so that a tempo at the note's own clock already applies to
        // it.
        while (Pending() && Next() <= note.clock) {
            if (Next() > position_) RestUntil(Next());
            EmitMarks();
        }
        if (position_ < note.clock) RestUntil(note.clock);
        // No mark lies inside the note, so it is written whole. A mark exactly at its end does not
        // split it and waits for the next note or EmitRemainingMarks.
        if (!Pending() || Next() >= end) {
            if (!Write(note, note.duration, note.lyric, kMarkNone, note.slur)) return false;
            position_ = end;
            return true;
        }
        // A mark inside the note splits it into tied pieces. A note from 0 to 960 with marks at
        // 240 and 480 becomes 240 with the lyric and a tie start, 240 with neither tie mark nor
        // lyric, and 480 with a tie stop. A slur start belongs to the first piece and a slur stop
        // to the last.
        if (!Write(note, Next() - position_, note.lyric, kMarkStart, note.slur == kMarkStart ? kMarkStart : kMarkNone))
            return false;
        position_ = Next();
        while (Pending()) {
            // Next() is the clock just reached, so its marks are written between the two pieces;
            // this also moves on to the clock that decides whether another cut follows.
            EmitMarks();
            if (!Pending() || Next() >= end) {
                if (!Write(note, end - position_, "", kMarkStop, note.slur == kMarkStop ? kMarkStop : kMarkNone))
                    return false;
                position_ = end;
                return true;
            }
            if (!Write(note, Next() - position_, "", kMarkNone, kMarkNone)) return false;
            position_ = Next();
        }
        return true;
    }

    // Marks behind the last note are kept too, each preceded by a rest that reaches its clock.
    void EmitRemainingMarks() {
        while (Pending()) {
            if (Next() > position_) RestUntil(Next());
            EmitMarks();
        }
    }

    // The rest of the last measure and one empty measure; nothing when no
    // time signature gives a measure length.
    uint64_t AddClosingRest() {
        if (marks_.times.empty()) return kSynthesisDataSuccess;
        const auto& [clock, time] = *marks_.times.rbegin();
        // Rules out a division by zero and a product that does not fit into 64 bits.
        if (time.beatType == 0 || time.beats > std::numeric_limits<uint64_t>::max() / kTicksPerWholeNote) {
            return kSynthesisDataSuccess;
        }
        const uint64_t measure = time.beats * kTicksPerWholeNote / time.beatType;
        if (measure == 0) return kSynthesisDataSuccess;
        // Measures are counted from the last time signature, which starts a new one.
        const uint64_t intoMeasure = position_ >= clock ? (position_ - clock) % measure : 0;
        // With a measure of 100 ticks and the position 30 into it, the rest is 200 - 30 = 170: 70
        // to fill the measure and 100 for the empty one. On a bar line it is just 100.
        const uint64_t length = intoMeasure == 0 ? measure : 2 * measure - intoMeasure;
        return score_.AddRest(length) == 0 ? kSynthesisDataSuccess : kSynthesisDataFailed;
    }

private:
    bool Pending() const { return next_ < clocks_.size(); }
    uint64_t Next() const { return clocks_[next_]; }

    void RestUntil(uint64_t clock) {
        // The length is unsigned, so clock must not lie before position_; the callers compare the
        // two first.
        score_.AddRest(clock - position_);
        position_ = clock;
    }

    void EmitMarks() {
        const uint64_t clock = Next();
        if (const auto tempo = marks_.tempos.find(clock); tempo != marks_.tempos.end()) {
            score_.AddTempoMark(tempo->second);
        }
        if (const auto time = marks_.times.find(clock); time != marks_.times.end()) {
            score_.AddBeatMark(time->second.beats, time->second.beatType);
        }
        if (const auto key = marks_.keys.find(clock); key != marks_.keys.end()) {
            score_.AddKeyMark(key->second.mode, key->second.fifths);
        }
        if (const auto dynamics = marks_.dynamics.find(clock); dynamics != marks_.dynamics.end()) {
            score_.AddDynamicsMark(dynamics->second);
        }
        // Steps past the clock, without which the loops over pending marks would not end.
        ++next_;
    }

    bool Write(const QspNote& note, uint64_t length, const std::string& lyric, uint64_t tie, uint64_t slur) {
        return score_.AddNote(length, lyric, note.noteNumber, note.accent, note.staccato, tie, slur, note.syllabic,
                              note.breath, note.language) == 0;
    }

    // Held by reference, so the lists must outlive the merger and must not gain clocks after its
    // construction.
    const MarkLists& marks_;
    nwsinger2::INWScore& score_;
    std::vector<uint64_t> clocks_;
    size_t next_ = 0;
    uint64_t position_ = 0;
};

// Hands the global alpha back through alphaOffset for use on the curve, 0 when the attribute is
// absent.
void ReadGlobals(const XmlData& score, NWSingerData& data, double& alphaOffset) {
    alphaOffset = 0;
    if (HasAttribute(score, "Alpha")) {
        alphaOffset = (DoubleAttribute(score, "Alpha") - kQspAlphaCentre) * kQspAlphaScale;
        data.SetAlpha(alphaOffset);
    }
    if (HasAttribute(score, "Husky")) data.SetHusky(DoubleAttribute(score, "Husky"));
    // PitchTune takes precedence; Tune is read only in its absence.
    if (HasAttribute(score, "PitchTune")) {
        data.SetTune(DoubleAttribute(score, "PitchTune"));
    } else if (HasAttribute(score, "Tune")) {
        data.SetTune(DoubleAttribute(score, "Tune"));
    }
    if (HasAttribute(score, "PitchShift")) {
        // 440 Hz gives 0 and 880 Hz gives ln 2, about 0.693, one octave up.
        data.SetPitchShift(std::log(DoubleAttribute(score, "PitchShift")) - std::log(kQspPitchShiftReference));
    }
    std::vector<double> emotion;
    // The attributes are numbered from 0 and the first gap ends the list: with Emotion0 and
    // Emotion2 only Emotion0 is read.
    for (size_t i = 0;; ++i) {
        const std::string name = "Emotion" + std::to_string(i);
        if (!HasAttribute(score, name.c_str())) break;
        emotion.push_back(DoubleAttribute(score, name.c_str()));
    }
    if (!emotion.empty()) data.SetEmotion(emotion);
    // Vibrato switched off is stored as amplitude 0 and overrides VibAmp; the frequency is still
    // read.
    if (score.getAttribute("Vibrato") == "false") {
        data.SetVibratoAmplitude(0);
    } else if (HasAttribute(score, "VibAmp")) {
        data.SetVibratoAmplitude(DoubleAttribute(score, "VibAmp"));
    }
    if (HasAttribute(score, "VibFrq")) data.SetVibratoFrequency(DoubleAttribute(score, "VibFrq"));
}

void ReadCurves(const XmlData& parameter, NWSingerData& data, double alphaOffset) {
    for (const QspCurveElement& curveElement : kQspCurveElements) {
        const XmlData* element = FindElement(parameter, curveElement.name);
        // A curve without an element is not set at all, unlike an element of length 0, which sets
        // an empty curve.
        if (!element) continue;
        std::vector<double> curve;
        ReadCurve(*element, curve);
        // Alpha points are stored relative to the global alpha; no-data points stay what they are.
        if (curveElement.type == NWSingerData::kAlphaParameter && alphaOffset != 0) {
            for (double& point : curve) {
                // The markers are ordinary doubles, so shifting or clamping them would turn them
                // into real alpha values.
                if (point == kUnsetValue || point == kNoDataValue) continue;
                // With an offset of 0.5 a point of 0.25 becomes 0.75, and one of 0.8 is held at 1.
                point = std::clamp(point + alphaOffset, -1.0, 1.0);
            }
        }
        data.SetParameter(curveElement.type, curve);
    }
}

}  // namespace

uint64_t ReadSingerUnit(const XmlData& unit, NWSingerData& data) {
    nwsinger2::NWScore score;
    // The score is built apart, so a unit that fails here leaves data unchanged.
    const uint64_t result = ReadSingerScore(unit, score);
    if (result != kSynthesisDataSuccess) return result;
    data.SetScore(score);
    double alphaOffset = 0;
    // Must come before the curves, since it supplies the alphaOffset that ReadCurves adds.
    if (const XmlData* scoreElement = FindElement(unit, "Score")) ReadGlobals(*scoreElement, data, alphaOffset);
    if (const XmlData* parameter = FindElement(unit, "Parameter")) ReadCurves(*parameter, data, alphaOffset);
    return kSynthesisDataSuccess;
}

// Requires Tempo, Beat and Score elements, though each may be empty. Marks written before a later
// failure cannot occur, as nothing reaches the score until all three were found.
uint64_t ReadSingerScore(const XmlData& unit, nwsinger2::INWScore& score) {
    MarkLists marks;
    const XmlData* tempo = FindElement(unit, "Tempo");
    if (!tempo) return kSynthesisDataFailed;
    ReadTempoMarks(*tempo, marks);
    const XmlData* beat = FindElement(unit, "Beat");
    if (!beat) return kSynthesisDataFailed;
    ReadTimeMarks(*beat, marks);
    const XmlData* scoreElement = FindElement(unit, "Score");
    if (!scoreElement) return kSynthesisDataFailed;
    ReadScoreMarks(*scoreElement, marks);

    // Created only after the marks are complete, because its constructor takes the list of clocks.
    ScoreMerger merger(marks, score);
    for (const auto& child : scoreElement->GetChildren()) {
        if (child->GetName() != "Note") continue;
        QspNote note;
        // The first note that cannot be read or is refused ends the notes but not the unit: the
        // notes before it stay, and the remaining marks and closing rest still follow.
        if (ReadNote(*child, note) != kSynthesisDataSuccess || !merger.AddNote(note)) break;
    }
    merger.EmitRemainingMarks();
    return merger.AddClosingRest();
}

uint64_t CountCurvePoints(const XmlData& unit) {
    const XmlData* parameter = FindElement(unit, "Parameter");
    if (!parameter) return 0;
    uint64_t points = 0;
    for (const QspCurveElement& curveElement : kQspCurveElements) {
        const XmlData* element = FindElement(*parameter, curveElement.name);
        if (!element || !HasAttribute(*element, "Length")) continue;
        // std::invalid_argument and std::out_of_range both derive from std::logic_error, so a
        // Length that is no usable number adds nothing to the count.
        try {
            // The cap keeps the sum of the seven curves from wrapping, and the extra 1 keeps an
            // oversized curve above the limit of a single curve.
            points += std::min(UnsignedAttribute(*element, "Length"), kMostCurvePoints + 1);
        } catch (const std::logic_error&) {
            // Reading the curve throws the same error when its turn comes.
        }
    }
    return points;
}

// Expands runs into single points. With Length 5, a Data of 1 at Index 1 with Repeat 2 followed by
// a plain NoData gives unset, 1, 1, no data, unset.
void ReadCurve(const XmlData& element, std::vector<double>& curve) {
    const uint64_t length = HasAttribute(element, "Length") ? UnsignedAttribute(element, "Length") : 0;
    // Checked before the allocation, as the length is only a claim of the file.
    if (length > kMostCurvePoints) throw std::out_of_range("ReadCurve() Curve is too long.");
    curve.assign(length, kUnsetValue);
    uint64_t index = 0;
    for (const auto& child : element.GetChildren()) {
        const bool noData = child->GetName() == "NoData";
        if (!noData && child->GetName() != "Data") continue;
        // Without an Index the run continues where the previous one ended.
        if (HasAttribute(*child, "Index")) index = UnsignedAttribute(*child, "Index");
        if (index >= length) continue;
        // An empty Data has no number to parse and is skipped without moving the position.
        if (!noData && child->GetText().empty()) continue;
        const uint64_t repeat = HasAttribute(*child, "Repeat") ? UnsignedAttribute(*child, "Repeat") : 1;
        const double value = noData ? kNoDataValue : ParseDouble(child->GetText());
        // index is below length here, so the subtraction cannot wrap, and a Repeat running past
        // the end is cut to what is left.
        const uint64_t count = std::min(repeat, length - index);
        std::fill_n(curve.begin() + static_cast<std::ptrdiff_t>(index), count, value);
        index += count;
    }
}

}  // namespace nwsynthesisdata
