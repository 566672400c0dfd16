#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "engine/score/IScoreWritable.h"

namespace nwsinger2::testing {

using Events = std::vector<std::string>;

// Writes each event it receives as one line of text. A note reads
// "note <pitch> <ticks> <lyric>" and a rest "rest <ticks>" (with its lyric
// when it has one); what differs from a plain note follows after " |":
// syllabic, tie, slur and articulation flags and the language code.
class RecordingSink : public IScoreWritable {
public:
    void SetEncoding(const std::string& encoding) override { Log("encoding " + encoding); }
    void AddTempoMark(double tempo) override {
        std::ostringstream text;
        text << "tempo " << tempo;
        Log(text.str());
    }
    void AddBeatMark(const ScoreBeat& beat) override { Log("beat " + beat.ToString()); }
    void AddDynamicsMark(const ScoreDynamics& dynamics) override { Log(std::string("dynamics ") + dynamics.GetCode()); }
    void AddKeyMark(const ScoreKey& key) override {
        Log(std::string("key ") + key.GetMode().GetName() + " " + std::to_string(key.GetFifths()));
    }
    void StartCrescendo() override { Log("crescendo start"); }
    void StartDiminuendo() override { Log("diminuendo start"); }
    void StopCrescendo() override { Log("crescendo stop"); }
    void StopDiminuendo() override { Log("diminuendo stop"); }
    void AddNote(const ScoreNote& note) override {
        std::string text =
            note.rest ? "rest " + std::to_string(note.duration)
                      : "note " + note.pitch.ToString() + " " + std::to_string(note.duration) + " " + note.lyric;
        if (note.rest && !note.lyric.empty()) text += " " + note.lyric;
        std::string extras;
        if (note.syllabic != ScoreSyllabic::kSingle) extras += std::string(" ") + note.syllabic.GetName();
        const std::pair<bool, const char*> flags[] = {
            {note.tieStart, "tie-start"}, {note.tieStop, "tie-stop"}, {note.slurStart, "slur-start"},
            {note.slurStop, "slur-stop"}, {note.breath, "breath"},    {note.accent, "accent"},
            {note.staccato, "staccato"},
        };
        for (const auto& [set, name] : flags) {
            if (set) extras += std::string(" ") + name;
        }
        if (note.language != 0) extras += " lang=" + std::to_string(note.language);
        if (!extras.empty()) text += " |" + extras;
        Log(text);
        notes.push_back(note);
    }

    Events events;
    std::vector<ScoreNote> notes;

private:
    void Log(const std::string& event) { events.push_back(event); }
};

}  // namespace nwsinger2::testing
