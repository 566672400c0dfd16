#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// Why a track's last voice load failed, with the piece that is missing or at fault: a
// voice file, the model runtime's library or the lyric-data folder.
struct VoiceLoadProblem {
    enum class Kind {
        kNone,
        kVoiceFileMissing,     // piece: the voice or model-library file
        kVoiceNotUsable,       // a name that leads outside the voices folder, or a newer program needed
        kFailedCheck,          // piece: the voice file whose digest differs from its record
        kVoiceUnreadable,      // piece: the voice file
        kRuntimeMissing,       // piece: the runtime's library file name
        kModelsFailed,         // the runtime is there, but the voice's models do not start
        kLanguageDataMissing,  // piece: the lyric-data folder
    };

    Kind kind = Kind::kNone;
    juce::String piece;

    bool IsProblem() const { return kind != Kind::kNone; }
    // The reason as the status bar says it, translated, naming the piece; empty for kNone.
    juce::String Describe() const;
};

}  // namespace cantelo
