/*
 * Builds a settings map, lets the caller's entries override it, serializes it through a stream
 * writer and loads the voice from that stream, all in the constructor.
 */
#pragma once

#include <map>
#include <string>

#include "engine/core/StatusCode.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/voice/DnnVoice.h"
#include "engine/voice/tests/VoiceStreamWriter.h"

namespace nwsinger2::testing {

// A DNN voice of settings only (no models): 48 kHz, 240-sample frames, three
// states, two emotions, and the acoustic features given.
struct TestVoice {
    using Settings = std::map<std::string, std::string>;

    explicit TestVoice(const Settings& extra = {}) {
        // The two feature lists have six entries each, in the same order: LF0 has 2 dimensions,
        // MGC1 has 23.
        Settings settings = {
            {"RUNTIME_TYPE", "onnxruntime"},
            {"SAMPLING_FREQUENCY", "48000"},
            {"FRAME_PERIOD", "240"},
            {"NUM_STATES", "3"},
            {"EMOTION_CONTEXT_DIMENSIONS", "2"},
            {"EMOTION_CODE", "1,0;0,1"},
            {"ACOUSTIC_FEATURES", "LF0,VIB,MGC0,BAP0,MGC1,BAP1"},
            {"ACOUSTIC_FEATURE_DIMENSIONS", "2,3,1,1,23,4"},
        };
        // Assignment replaces a default of the same key and adds an unknown one.
        for (const auto& [key, value] : extra) settings[key] = value;
        VoiceStreamWriter writer;
        writer.DnnVoicePart(settings);
        status = voice.Load(writer.Stream(), {});
    }

    // Must stay declared before the voice, whose initializer takes it.
    LabelAnalyzer analyzer{kSingerLabelTemplate};
    DnnVoice voice{analyzer};
    StatusCode status;
};

}  // namespace nwsinger2::testing
