/*
 * Turns dynamics, key, time signature and tempo events into text and typed text back into event
 * properties. The Make functions give an empty text when a property they need has the wrong type
 * or a name lookup is out of range. The Set functions parse and check the whole text before the
 * first setProperty, so an event is never half changed. Names are found by their position in the
 * tables of MusicalNames, and that position, shifted for keys, is the stored number.
 */
#include "app/document/MarkTexts.h"

#include <cmath>
#include <cstdlib>

#include "app/common/ScoreIds.h"
#include "app/document/EventProperties.h"
#include "app/document/MusicalNames.h"
#include "app/document/TempoTrack.h"

namespace cantelo {

namespace {

// Shifts Fifths to a table index, so -7 is entry 0 and C major, Fifths 0, is entry 7.
constexpr int kFifthsOffset = 7;
constexpr int kMajorMode = 0;
constexpr int kMinorMode = 1;
constexpr int kFewestBeats = 1;
constexpr int kMostBeats = 99;
constexpr double kTempoSteps = 1000.0;  // tempos are kept to 0.001 bpm

// The index of the first name equal to the text, ignoring case; -1 when none is.
int IndexIgnoringCase(const juce::StringArray& names, const juce::String& text) {
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].equalsIgnoreCase(text)) return i;
    }
    return -1;
}

}  // namespace

juce::String MakeDynamicsText(const juce::ValueTree& dynamicsEvent) {
    if (!HoldsIntProperty(dynamicsEvent, ScoreIds::Value)) return {};
    const int value = dynamicsEvent[ScoreIds::Value];
    // The bounds check covers negative values too, so a stray Value gives an empty text, not a
    // wrong name.
    return juce::isPositiveAndBelow(value, DynamicsNames.size()) ? DynamicsNames[value] : juce::String();
}

bool SetDynamicsProperty(juce::ValueTree& dynamicsEvent, const juce::String& text) {
    juce::String name = text;
    if (name.equalsIgnoreCase("ff ff")) name = "ffff";
    if (name.equalsIgnoreCase("pp pp")) name = "pppp";
    const int index = IndexIgnoringCase(DynamicsNames, name);
    if (index < 0) return false;
    // The table index itself is the stored Value: "mf" is stored as 6.
    dynamicsEvent.setProperty(ScoreIds::Value, index, nullptr);
    return true;
}

juce::String MakeKeyText(const juce::ValueTree& keyEvent) {
    if (!HoldsIntProperty(keyEvent, ScoreIds::Mode) || !HoldsIntProperty(keyEvent, ScoreIds::Fifths)) return {};
    return MakeKeyName(static_cast<int>(keyEvent[ScoreIds::Mode]), keyEvent[ScoreIds::Fifths]);
}

juce::String MakeKeyName(int64_t mode, int fifths) {
    // Widened before adding, so a Fifths near the int limit cannot overflow ahead of the range
    // check. Fifths 2 gives index 9, which is "D" or "Bm".
    const int64_t index = static_cast<int64_t>(fifths) + kFifthsOffset;
    // Both key tables hold 15 names, so the size of the major one bounds the minor lookup as well.
    if (index < 0 || index >= MajorKeyNames.size()) return {};
    if (mode == kMajorMode) return MajorKeyNames[static_cast<int>(index)];
    if (mode == kMinorMode) return MinorKeyNames[static_cast<int>(index)];
    return {};
}

juce::String NormaliseKeyName(const juce::String& text) {
    static const std::pair<const char*, const char*> respellings[] = {{"A#", "Bb"},   {"D#", "Eb"},   {"G#", "Ab"},
                                                                      {"Dbm", "C#m"}, {"Gbm", "F#m"}, {"B#", "C"}};
    for (const auto& [spelling, keyName] : respellings) {
        // The whole text must match, so "A#" becomes "Bb" while "A#m", which the minor table
        // holds, passes through unchanged.
        if (text.equalsIgnoreCase(spelling)) return keyName;
    }
    return text;
}

bool SetKeyProperty(juce::ValueTree& keyEvent, const juce::String& text) {
    if (text.isEmpty()) return false;
    const juce::String name = NormaliseKeyName(text);
    // No name is in both tables, since minor names end in "m", so the order of the modes does not
    // affect the result. "A#" is respelled "Bb", found at major index 5 and stored as mode 0,
    // Fifths -2.
    for (const int mode : {kMajorMode, kMinorMode}) {
        const int index = IndexIgnoringCase(mode == kMajorMode ? MajorKeyNames : MinorKeyNames, name);
        if (index < 0) continue;
        keyEvent.setProperty(ScoreIds::Mode, mode, nullptr);
        keyEvent.setProperty(ScoreIds::Fifths, index - kFifthsOffset, nullptr);
        return true;
    }
    return false;
}

juce::String MakeTimeSignatureText(const juce::ValueTree& timeEvent) {
    if (!HoldsIntProperty(timeEvent, ScoreIds::Beats) || !HoldsIntProperty(timeEvent, ScoreIds::BeatType)) return {};
    return juce::String(static_cast<int>(timeEvent[ScoreIds::Beats])) + "/" +
           juce::String(static_cast<int>(timeEvent[ScoreIds::BeatType]));
}

bool SetTimeSignatureProperty(juce::ValueTree& timeEvent, const juce::String& text) {
    const auto pieces = juce::StringArray::fromTokens(text, "/", "");
    // Exactly one slash is needed: "4" and "3/4/4" are both refused.
    if (pieces.size() != 2) return false;
    // Like the C library: leading blanks skipped, digits up to the first non-digit.
    const long beats = std::strtol(pieces[0].toRawUTF8(), nullptr, 10);
    // Text without leading digits reads as 0 and fails the lower bound. The check is made on the
    // long, so the later cast to int cannot lose anything.
    if (beats < kFewestBeats || beats > kMostBeats) return false;
    // Compared as text, so "04" or " 4" is refused although its number would fit.
    if (!BeatTypeNames.contains(pieces[1])) return false;
    timeEvent.setProperty(ScoreIds::Beats, static_cast<int>(beats), nullptr);
    timeEvent.setProperty(ScoreIds::BeatType, pieces[1].getIntValue(), nullptr);
    return true;
}

juce::String MakeTempoText(const juce::ValueTree& tempoEvent) {
    const juce::var& tempo = tempoEvent[ScoreIds::Tempo];
    if (!tempo.isDouble() && !tempo.isInt() && !tempo.isInt64()) return {};
    return tempo.toString();
}

bool SetTempoProperty(juce::ValueTree& tempoEvent, const juce::String& text) {
    // Rounded before the range check, so the value tested is the value stored: 120.4567 becomes
    // 120.457. Text without a number reads as 0, which is out of range.
    const double tempo = std::round(text.getDoubleValue() * kTempoSteps) / kTempoSteps;
    if (!TempoTrack::IsTempoInRange(tempo)) return false;  // not-a-number is out of range too
    tempoEvent.setProperty(ScoreIds::Tempo, tempo, nullptr);
    return true;
}

juce::String MakeRecommendedTempoText(juce::Range<int> recommendedRange) {
    // The sentence is the lookup key for its translation, so the numbers go in afterwards;
    // translations must keep XXX and YYY.
    return juce::translate("This voice library sings most naturally between XXX and YYY BPM.")
        .replace("XXX", juce::String(recommendedRange.getStart()))
        .replace("YYY", juce::String(recommendedRange.getEnd()));
}

bool IsOutsideRecommendedTempo(juce::Range<int> recommendedRange, double tempo) {
    if (recommendedRange.getStart() == recommendedRange.getEnd()) return false;
    // The default rounding mode takes halves to the even neighbour.
    const double whole = std::nearbyint(tempo);
    // Both bounds count as inside: with a range of 100 to 140, 140.5 is taken as 140 and passes,
    // while 140.6 becomes 141 and is outside.
    return whole < recommendedRange.getStart() || whole > recommendedRange.getEnd();
}

}  // namespace cantelo
