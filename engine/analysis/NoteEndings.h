#pragma once

#include <string>

#include "engine/lyrics/ScorePhonemeInfo.h"

namespace nwsinger2 {

inline constexpr const char* kClosurePhoneme = "cl";
inline constexpr const char* kBreathPhoneme = "br";

// What the options of the configuration text add at the end of a sung note.
struct NoteEndings {
    bool addClosureAtStaccato = false;
    bool removeClosureBeforeBreath = false;

    // For a sung note followed by a sung note: a breath mark ends it in a
    // breath, which takes the place of a closure; a staccato ends it in a
    // closure. Note: a label note, or anything with its HasBreath,
    // HasStaccato, GetLastPhoneme, RemoveLastPhoneme and AddPhoneme.
    template <typename Note>
    void EndBeforeSungNote(Note& note) const {
        if (note.HasBreath()) {
            if (removeClosureBeforeBreath && note.GetLastPhoneme() == kClosurePhoneme) note.RemoveLastPhoneme();
            note.AddPhoneme(kPhonemeKindBreath, kBreathPhoneme);
        } else if (addClosureAtStaccato && note.HasStaccato() && note.GetLastPhoneme() != kClosurePhoneme) {
            note.AddPhoneme(kPhonemeKindConsonant, kClosurePhoneme);
        }
    }
};

}  // namespace nwsinger2
