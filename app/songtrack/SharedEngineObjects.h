#pragma once

#include <juce_core/juce_core.h>

#include "engine/api/NWAnalyzer.h"
#include "engine/api/NWNeuralVoice.h"

namespace cantelo {

// One lyric analyser shared by every song track whose voice needs its languages.
class SharedAnalyzer : public juce::ReferenceCountedObject {
public:
    using Ptr = juce::ReferenceCountedObjectPtr<SharedAnalyzer>;
    nwsinger2::NWAnalyzer analyzer;
    // Held around each analysis: the analysis of some languages (English, French) keeps
    // working state in the analyser, and the key preview analyses on a thread of its own.
    juce::CriticalSection lock;
};

// One loaded voice shared by every song track that sings with its file.
class SharedVoice : public juce::ReferenceCountedObject {
public:
    using Ptr = juce::ReferenceCountedObjectPtr<SharedVoice>;
    nwsinger2::NWNeuralVoice voice;
};

}  // namespace cantelo
