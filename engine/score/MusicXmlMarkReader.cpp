/*
 * Turns the MusicXML elements that carry marks, not notes, into events on the current measure. The
 * public functions walk the children of an attributes or direction element, or read a sound
 * element, and pass known children to small readers. Tempo, key, time signature, divisions and
 * open wedges are kept in XmlContainer between calls, so elements must be read in document order.
 * Unknown children are passed over, and a key mode, time signature or dynamics name the score
 * cannot hold is skipped, while divisions of 0 throw.
 */
#include "engine/score/MusicXmlMarkReader.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/StreamException.h"
#include "engine/core/StringHelpers.h"
#include "engine/score/ScoreDynamics.h"
#include "engine/score/ScoreMode.h"
#include "engine/score/StringToNumber.h"

namespace nwsinger2 {

namespace {

// MusicXML numbers overlapping wedges from 1; numbers outside this range are
// not read, so that a number in a file cannot make the state list huge.
constexpr uint64_t kLowestWedgeNumber = 1;
constexpr uint64_t kHighestWedgeNumber = 16;
constexpr double kQuartersPerWhole = 4.0;
constexpr double kQuarterOfWhole = 0.25;

struct BeatUnit {
    const char* name;
    double wholeNotes;
};

// The names are in lower case because ReadMetronome lowers the text of the file before it
// compares.
constexpr BeatUnit kBeatUnits[] = {
    {"quarter", 0.25},        {"eighth", 0.125},  {"half", 0.5},        {"whole", 1.0},        {"16th", 0.0625},
    {"32nd", 0.03125},        {"64th", 0.015625}, {"128th", 0.0078125}, {"256th", 0.00390625}, {"512th", 0.001953125},
    {"1024th", 0.0009765625}, {"breve", 2.0},     {"long", 4.0},        {"maxima", 8.0},
};

// A tempo equal to the current one sends no mark. The context is updated together with the mark,
// so the next comparison is made against what the measure was last told.
void SendTempo(double tempo, XmlContainer& context) {
    if (tempo == context.tempo) return;
    context.measure.AddTempoMark(tempo);
    context.tempo = tempo;
}

// Fifths and mode are changed one by one in the stored key, so an element with only one of them
// keeps the other from before. The mark is sent once, after all children, and only if something
// was usable.
void ReadKey(const XmlData& element, XmlContainer& context) {
    bool taken = false;
    for (const auto& child : element.GetChildren()) {
        if (HasName(*child, "fifths")) {
            context.key.SetFifths(StringToInt(child->GetText()));
            taken = true;
        } else if (HasName(*child, "mode")) {
            // A mode name that ScoreMode refuses is ignored, and the key keeps its earlier mode.
            try {
                context.key.SetMode(ScoreMode(child->GetText()));
                taken = true;
            } catch (const std::runtime_error&) {
            }
        }
    }
    if (taken) context.measure.AddKeyMark(context.key);
}

// Beats may be written as a sum ("3+2"); 0 when a term is not a number.
uint64_t ReadBeats(const std::string& text) {
    uint64_t sum = 0;
    size_t start = 0;
    while (true) {
        const size_t plus = text.find('+', start);
        const std::string term = text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        const uint64_t value = ReadUnsigned(term);
        // One bad term voids the whole sum, so "3+x" gives 0 and not 3, while "3+2" gives 5. The
        // upper limit is tested before adding, which keeps a huge term from overflowing the sum.
        if (value == 0 || value > ScoreBeat::kMaxBeats) return 0;
        sum += value;
        if (plus == std::string::npos) return sum;
        start = plus + 1;
    }
}

// A time element holds beats and beat-type in pairs; several pairs (a
// mixed signature such as 3/8 + 2/4) make one measure of their sum. A lone
// beats or beat-type keeps the other half of the current signature. A
// signature the score cannot hold is skipped, and the current one stays.
void ReadTime(const XmlData& element, XmlContainer& context) {
    std::vector<uint64_t> beats;
    std::vector<uint64_t> beatTypes;
    for (const auto& child : element.GetChildren()) {
        if (HasName(*child, "beats")) beats.push_back(ReadBeats(child->GetText()));
        if (HasName(*child, "beat-type")) beatTypes.push_back(ReadUnsigned(child->GetText()));
    }
    if (beats.empty() && beatTypes.empty()) return;
    if (beatTypes.empty()) beatTypes.push_back(context.beat.GetBeatType());
    if (beats.empty()) beats.push_back(context.beat.GetBeats());
    // Beats and beat types are matched by position, so unequal counts leave no clear pairs and the
    // current signature stays.
    if (beats.size() != beatTypes.size()) return;
    uint64_t beatType = 0;
    for (size_t i = 0; i < beats.size(); ++i) {
        if (!ScoreBeat::IsSupported(beats[i], beatTypes[i])) return;
        beatType = std::max(beatType, beatTypes[i]);
    }
    uint64_t sum = 0;
    // Each pair is counted in units of the largest beat type. For 3/8 + 2/4 that is 8, and 3 * (8
    // / 8) + 2 * (8 / 4) = 7 gives 7/8. The integer division relies on the largest type being a
    // multiple of the others.
    for (size_t i = 0; i < beats.size(); ++i) sum += beats[i] * (beatType / beatTypes[i]);
    // Pairs that are valid by themselves can add up to more beats than the score allows, so the
    // sum is tested again before the context changes.
    if (!ScoreBeat::IsSupported(sum, beatType)) return;
    context.beat = ScoreBeat(sum, beatType);
    context.measure.AddBeatMark(context.beat);
}

void ReadMeasureStyle(const XmlData& element, XmlContainer& context) {
    for (const auto& child : element.GetChildren()) {
        if (HasName(*child, "multiple-rest")) context.multipleRest = ReadUnsigned(child->GetText());
    }
}

// Converts the marked rate to quarter notes per minute: half = 60 gives 60 * 4 * 0.5 = 120.
// Without a rate above 0 no tempo is sent, and without a known beat unit the quarter note is
// assumed.
void ReadMetronome(const XmlData& element, XmlContainer& context) {
    double factor = kQuarterOfWhole;
    double rate = 0.0;
    for (const auto& child : element.GetChildren()) {
        if (HasName(*child, "beat-unit")) {
            std::string unit = child->GetText();
            ToLower(unit);
            // The factor is reset first, so an unknown unit counts as a quarter and does not keep
            // the value of an earlier beat-unit.
            factor = kQuarterOfWhole;
            for (const BeatUnit& known : kBeatUnits) {
                if (unit == known.name) factor = known.wholeNotes;
            }
        } else if (HasName(*child, "per-minute") && !child->GetText().empty()) {
            const double value = StringToDouble(child->GetText());
            if (value > 0) rate = value;
        }
    }
    if (rate > 0) SendTempo(rate * kQuartersPerWhole * factor, context);
}

// The score holds one wedge at a time: a new wedge suspends the open ones,
// and a stop resumes them, newest number first.
void ReadWedge(const XmlData& element, XmlContainer& context) {
    const std::string type = LowerAttribute(element, "type");
    if (type.empty()) return;
    const std::string numberText = element.GetAttribute("number");
    const uint64_t number = numberText.empty() ? kLowestWedgeNumber : ReadUnsigned(numberText);
    if (number < kLowestWedgeNumber || number > kHighestWedgeNumber) return;
    auto& wedges = context.wedges;
    // Wedge n is kept at index n - 1, and the list grows to the highest number seen. The resize
    // has to come before the reference below is taken, as it may move the elements.
    if (wedges.size() < number) wedges.resize(number, XmlContainer::kNoWedge);
    XmlContainer::WedgeState& entry = wedges[number - 1];
    MeasureScore& measure = context.measure;

    if (type == "crescendo" || type == "diminuendo") {
        // The open wedge is stopped before the new one starts. If diminuendo 2 begins during
        // crescendo 1, the measure gets StopCrescendo and StartDiminuendo, and wedge 1 waits as
        // suspended until the stop of wedge 2 starts it again.
        for (XmlContainer::WedgeState& state : wedges) {
            if (state == XmlContainer::kCrescendoOpen) {
                measure.StopCrescendo();
                state = XmlContainer::kCrescendoSuspended;
            } else if (state == XmlContainer::kDiminuendoOpen) {
                measure.StopDiminuendo();
                state = XmlContainer::kDiminuendoSuspended;
            }
        }
        if (type == "crescendo") {
            measure.StartCrescendo();
            entry = XmlContainer::kCrescendoOpen;
        } else {
            measure.StartDiminuendo();
            entry = XmlContainer::kDiminuendoOpen;
        }
    } else if (type == "stop") {
        // A suspended wedge has already had its stop event, so only an open one sends it here.
        if (entry == XmlContainer::kCrescendoOpen) measure.StopCrescendo();
        if (entry == XmlContainer::kDiminuendoOpen) measure.StopDiminuendo();
        entry = XmlContainer::kNoWedge;
        for (auto state = wedges.rbegin(); state != wedges.rend(); ++state) {
            if (*state == XmlContainer::kCrescendoSuspended) {
                measure.StartCrescendo();
                *state = XmlContainer::kCrescendoOpen;
            } else if (*state == XmlContainer::kDiminuendoSuspended) {
                measure.StartDiminuendo();
                *state = XmlContainer::kDiminuendoOpen;
            }
        }
    }
}

void ReadDynamics(const XmlData& element, XmlContainer& context) {
    for (const auto& child : element.GetChildren()) {
        // The name of the child element is itself the dynamics mark. The try stands inside the
        // loop so that a name ScoreDynamics refuses does not keep the following children from
        // being read.
        try {
            context.measure.AddDynamicsMark(ScoreDynamics(child->GetName()));
        } catch (const std::runtime_error&) {
        }
    }
}

void ReadDirectionType(const XmlData& element, XmlContainer& context) {
    for (const auto& child : element.GetChildren()) {
        if (HasName(*child, "wedge")) {
            ReadWedge(*child, context);
        } else if (HasName(*child, "dynamics")) {
            ReadDynamics(*child, context);
        } else if (HasName(*child, "metronome")) {
            ReadMetronome(*child, context);
        }
    }
}

}  // namespace

void ReadMusicXmlAttributes(const XmlData& element, XmlContainer& context) {
    for (const auto& child : element.GetChildren()) {
        if (HasName(*child, "divisions")) {
            // MusicXmlReader::Read refuses such documents; this keeps the
            // tick conversion from ever dividing by zero.
            const uint64_t divisions = ReadUnsigned(child->GetText());
            if (divisions == 0) throw StreamException("MusicXmlReader::Write() Divisions must be above 0.");
            context.divisions = divisions;
        } else if (HasName(*child, "key")) {
            ReadKey(*child, context);
        } else if (HasName(*child, "time")) {
            ReadTime(*child, context);
        } else if (HasName(*child, "sound")) {
            ReadMusicXmlSound(*child, context);
        } else if (HasName(*child, "measure-style")) {
            ReadMeasureStyle(*child, context);
        }
    }
}

void ReadMusicXmlSound(const XmlData& element, XmlContainer& context) {
    const std::string tempo = element.GetAttribute("tempo");
    // MusicXML gives this tempo in quarter notes per minute already, so it needs no beat unit
    // factor as in ReadMetronome.
    if (!tempo.empty()) SendTempo(StringToDouble(tempo), context);
}

// A direction often holds both a metronome and a sound with the same speed. Both end in SendTempo,
// which drops the second if the values are equal, so the measure gets one tempo mark.
void ReadMusicXmlDirection(const XmlData& element, XmlContainer& context) {
    for (const auto& child : element.GetChildren()) {
        if (HasName(*child, "direction-type")) {
            ReadDirectionType(*child, context);
        } else if (HasName(*child, "sound")) {
            ReadMusicXmlSound(*child, context);
        }
    }
}

}  // namespace nwsinger2
