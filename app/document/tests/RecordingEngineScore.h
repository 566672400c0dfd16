/*
 * Turns every INWScore call into a Call value, so that a test can look at the calls afterwards or
 * play them on. The Add methods only pack their arguments and hand them to Record, which numbers
 * the call, writes its text to texts, and either refuses it or keeps it in accepted. ReplayInto
 * walks accepted in order and lets each Call choose the matching method of the target. The log
 * only grows: nothing here resets it, so the numbering that refuseCallNumber refers to runs from
 * the first call the object receives.
 */
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/api/INWScore.h"

namespace cantelo {

// An engine score stand-in that records every call it receives, can refuse the
// call with a given number, and can replay what it accepted into another one.
class RecordingEngineScore : public nwsinger2::INWScore {
public:
    // One struct serves all seven kinds. Fields that a kind does not use keep their zero defaults,
    // and a and b change meaning with kind, so ToText and SendTo must stay in step with what the
    // Add methods store.
    struct Call {
        enum class Kind { Key, Beat, Tempo, Dynamics, Wedge, Note, Rest };
        explicit Call(Kind callKind) : kind(callKind) {}

        Kind kind;
        uint64_t a = 0;  // mode, beats, dynamics, wedge or duration
        uint64_t b = 0;  // beat type or note number
        int32_t fifths = 0;
        double tempo = 0.0;
        std::string lyric;
        bool accent = false, staccato = false, breath = false;
        uint64_t tie = 0, slur = 0, syllabic = 0, language = 0;

        // "tempo 120", "beat 4/4", "key 0 0", "dynamics 5", "wedge 0", "rest 960" and
        // "note 960 ka 60 tie0 slur0 syl3 lang1" followed by " accent", " staccato", " breath" when set.
        std::string ToText() const {
            // Default stream formatting prints a tempo to six significant digits, so 120.00001
            // reads "tempo 120". The exact double survives in the Call itself.
            std::ostringstream text;
            switch (kind) {
                case Kind::Key: text << "key " << a << " " << fifths; break;
                case Kind::Beat: text << "beat " << a << "/" << b; break;
                case Kind::Tempo: text << "tempo " << tempo; break;
                case Kind::Dynamics: text << "dynamics " << a; break;
                case Kind::Wedge: text << "wedge " << a; break;
                case Kind::Rest: text << "rest " << a; break;
                case Kind::Note:
                    // The lyric goes in unquoted, so an empty one leaves two spaces in a row:
                    // "note 480  60 tie0".
                    text << "note " << a << " " << lyric << " " << b << " tie" << tie << " slur" << slur << " syl"
                         << syllabic << " lang" << language;
                    if (accent) text << " accent";
                    if (staccato) text << " staccato";
                    if (breath) text << " breath";
                    break;
            }
            return text.str();
        }

        int SendTo(nwsinger2::INWScore& target) const {
            switch (kind) {
                case Kind::Key: return target.AddKeyMark(a, fifths);
                case Kind::Beat: return target.AddBeatMark(a, b);
                case Kind::Tempo: return target.AddTempoMark(tempo);
                case Kind::Dynamics: return target.AddDynamicsMark(a);
                case Kind::Wedge: return target.AddWedgeMark(a);
                case Kind::Rest: return target.AddRest(a);
                case Kind::Note:
                    // The order follows AddNote, not the fields: breath sits between syllabic and
                    // language. Bools and integers convert into each other silently, so swapped
                    // arguments would still compile.
                    return target.AddNote(a, lyric, b, accent, staccato, tie, slur, syllabic, breath, language);
            }
            // Reached only if kind holds no listed value. Being nonzero, it counts as a refusal in
            // ReplayInto.
            return 1;
        }
    };

    static constexpr int kRefused = 5;

    // Call number n (counting from 0, refused ones included) is refused; -1 refuses none.
    int refuseCallNumber = -1;
    std::vector<Call> accepted;
    std::vector<std::string> texts;  // every call received, the refused one too

    std::vector<std::string> AcceptedTexts() const {
        std::vector<std::string> result;
        for (const auto& call : accepted) result.push_back(call.ToText());
        return result;
    }

    // Like the engine's copy: stops at the first call the target refuses.
    int ReplayInto(nwsinger2::INWScore& target) const {
        for (const auto& call : accepted) {
            // Calls sent before the refusal stay in the target, and the target's own code is lost:
            // a 1 from it comes back as 5.
            if (call.SendTo(target) != 0) return kRefused;
        }
        return 0;
    }

    int AddKeyMark(uint64_t mode, int32_t fifths) override {
        Call call(Call::Kind::Key);
        call.a = mode;
        call.fifths = fifths;
        return Record(call);
    }
    int AddBeatMark(uint64_t beats, uint64_t beatType) override {
        Call call(Call::Kind::Beat);
        call.a = beats;
        call.b = beatType;
        return Record(call);
    }
    int AddTempoMark(double tempo) override {
        Call call(Call::Kind::Tempo);
        call.tempo = tempo;
        return Record(call);
    }
    int AddDynamicsMark(uint64_t dynamics) override {
        Call call(Call::Kind::Dynamics);
        call.a = dynamics;
        return Record(call);
    }
    int AddWedgeMark(uint64_t wedge) override {
        Call call(Call::Kind::Wedge);
        call.a = wedge;
        return Record(call);
    }
    int AddNote(uint64_t duration, const std::string& lyric, uint64_t noteNumber, bool accent, bool staccato,
                uint64_t tie, uint64_t slur, uint64_t syllabic, bool breath, uint64_t language) override {
        Call call(Call::Kind::Note);
        call.a = duration;
        call.lyric = lyric;
        call.b = noteNumber;
        call.accent = accent;
        call.staccato = staccato;
        call.tie = tie;
        call.slur = slur;
        call.syllabic = syllabic;
        call.breath = breath;
        call.language = language;
        return Record(call);
    }
    int AddRest(uint64_t duration) override {
        Call call(Call::Kind::Rest);
        call.a = duration;
        return Record(call);
    }

private:
    int Record(const Call& call) {
        // Compared before the push, so the size is the number of the current call. With
        // refuseCallNumber 2, the third call finds two texts and is refused; the fourth finds
        // three and passes. A size cannot be -1, so that refuses none.
        const bool refuse = static_cast<int>(texts.size()) == refuseCallNumber;
        texts.push_back(call.ToText());
        // Leaves before the call reaches accepted, so a replay skips it although texts shows it.
        if (refuse) return kRefused;
        accepted.push_back(call);
        return 0;
    }
};

}  // namespace cantelo
