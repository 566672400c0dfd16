#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "app/songtrack/FileDigest.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

// For test programs built with a tiny voice file (CANTELO_TINY_VOICE_FILE) and
// the ONNX runtime folder (CANTELO_ONNXRUNTIME_DIR).
namespace SongTrackTesting {

// The tiny voice in the voices folder, and the ONNX runtime where an installed program
// keeps it.
inline juce::ValueTree TinyVoice() {
    const juce::File runtime = juce::File(CANTELO_ONNXRUNTIME_DIR).getChildFile("libonnxruntime.so.1.18.0");
    const juce::File installed = InstallFolder().getChildFile(runtime.getFileName());
    if (!installed.existsAsFile()) runtime.copyFileTo(installed);
    const juce::File file = VoicesFolder().getChildFile("Tiny/1.0.0/Tiny.nvv");
    file.getParentDirectory().createDirectory();
    juce::File(CANTELO_TINY_VOICE_FILE).copyFileTo(file);
    juce::ValueTree information("VoiceInformation");
    information.setProperty("CharacterName", "Tiny", nullptr);
    information.setProperty("VoiceFileName", "Tiny.nvv", nullptr);
    information.setProperty("VoiceVersion", "1.0.0", nullptr);
    information.setProperty("Language", "ja_JP", nullptr);
    information.setProperty("VoiceHash", FileDigest(file), nullptr);
    return information;
}

}  // namespace SongTrackTesting

}  // namespace cantelo
