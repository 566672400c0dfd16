#include "engine/score/MusicXmlNoteReader.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/core/Languages.h"
#include "engine/core/ScoreTicks.h"
#include "engine/score/ScoreNote.h"
#include "engine/score/StringToNumber.h"

namespace nwsinger2 {

namespace {


// duration × 960 / divisions, kept in range for absurd durations.
uint64_t ToTicks(uint64_t duration, uint64_t divisions) {
    using Wide = unsigned __int128;
    const Wide ticks = Wide{duration} * kTicksPerQuarterNote / divisions;
    return static_cast<uint64_t>(std::min<Wide>(ticks, std::numeric_limits<uint64_t>::max()));
}

void ReadPitch(const XmlData& element, ScoreNote& note) {
    std::string step = "C";
    int32_t octave = 4;
    int32_t alter = 0;
    for (const auto& child : element.GetChildren()) {
        const std::string name = LowerName(*child);
        if (name == "step") {
            step = child->GetText();
        } else if (name == "alter" && !child->GetText().empty()) {
            alter = StringToInt(child->GetText());
        } else if (name == "octave" && !child->GetText().empty()) {
            octave = StringToInt(child->GetText());
        }
    }
    try {
        note.pitch.Set(step, octave, alter);
    } catch (const std::runtime_error&) {
        note.rest = true;
    }
}

void ReadTie(const XmlData& element, ScoreNote& note) {
    const std::string type = LowerAttribute(element, "type");
    if (type == "start") note.tieStart = true;
    if (type == "stop") note.tieStop = true;
}

void ReadSlur(const XmlData& element, ScoreNote& note) {
    const std::string type = LowerAttribute(element, "type");
    const int32_t number = StringToInt(element.GetAttribute("number"));
    if (type == "start") {
        note.slurNumbers.Start(number);
        note.slurStart = true;
    } else if (type == "stop") {
        note.slurNumbers.Stop(number);
        note.slurStop = true;
    }
}

void ReadNotations(const XmlData& element, ScoreNote& note) {
    for (const auto& child : element.GetChildren()) {
        const std::string name = LowerName(*child);
        if (name == "tie" || name == "tied") {
            ReadTie(*child, note);
        } else if (name == "slur") {
            ReadSlur(*child, note);
        } else if (name == "articulations") {
            for (const auto& mark : child->GetChildren()) {
                const std::string markName = LowerName(*mark);
                if (markName == "breath-mark") note.breath = true;
                if (markName == "accent") note.accent = true;
                if (markName == "staccato") note.staccato = true;
            }
        } else if (name == "technical") {
            for (const auto& mark : child->GetChildren()) {
                if (LowerName(*mark) == "up-bow") note.breath = true;
            }
        }
    }
}

// Every lyric line of a note adds to one lyric.
void ReadLyric(const XmlData& element, ScoreNote& note) {
    for (const auto& child : element.GetChildren()) {
        const std::string name = LowerName(*child);
        if (name == "syllabic") {
            try {
                note.syllabic.Set(child->GetText());
            } catch (const std::runtime_error&) {
            }
        } else if (name == "text") {
            note.lyric += child->GetText();
            const int32_t language = GetLanguageId(child->GetAttribute("xml:lang"));
            if (language != 0) note.language = static_cast<uint32_t>(language);
        }
    }
}

}  // namespace

void ReadMusicXmlNote(const XmlData& element, XmlContainer& context) {
    ScoreNote note;
    note.syllabic = context.inWord ? ScoreSyllabic::kMiddle : ScoreSyllabic::kSingle;
    uint64_t duration = 0;
    for (const auto& child : element.GetChildren()) {
        const std::string name = LowerName(*child);
        if (name == "duration") {
            duration = ReadUnsigned(child->GetText());
        } else if (name == "pitch") {
            note.rest = false;
            ReadPitch(*child, note);
        } else if (name == "rest") {
            note.rest = true;
        } else if (name == "lyric") {
            ReadLyric(*child, note);
        } else if (name == "tie") {
            ReadTie(*child, note);
        } else if (name == "slur") {
            ReadSlur(*child, note);
        } else if (name == "notations") {
            ReadNotations(*child, note);
        }
    }
    context.inWord = note.syllabic == ScoreSyllabic::kBegin || note.syllabic == ScoreSyllabic::kMiddle;
    note.duration = ToTicks(duration, context.divisions);
    context.measure.AddNote(note);
}

}  // namespace nwsinger2
