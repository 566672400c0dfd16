#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StringTokenizer.h"

namespace nwsinger2::testing {

// Writes the records a voice stores for its DNN modules and its neural vocoder.
class VoiceStreamWriter {
public:
    // A label compiler's definitions block with no definitions.
    VoiceStreamWriter& EmptyCompilerBlock() { return CompilerBlock(""); }

    // A label compiler's definitions block: its length, then its text.
    VoiceStreamWriter& CompilerBlock(const std::string& definitions) {
        stream_ << static_cast<uint64_t>(definitions.size());
        stream_.Write(definitions.data(), definitions.size());
        return *this;
    }

    // A settings record.
    VoiceStreamWriter& Settings(const std::map<std::string, std::string>& settings) {
        Configuration configuration;
        for (const auto& [key, value] : settings) configuration.Set(key, value);
        configuration.ToStream(stream_);
        return *this;
    }

    // A model set: its settings, then each model's length and bytes.
    VoiceStreamWriter& ModelSet(const std::vector<std::vector<uint8_t>>& models,
                                const std::map<std::string, std::string>& settings = {}) {
        Settings(settings);
        stream_ << static_cast<uint8_t>(models.size());
        for (const std::vector<uint8_t>& model : models) {
            stream_ << static_cast<uint64_t>(model.size());
            stream_.Write(model.data(), model.size());
        }
        return *this;
    }

    // The DNN part of a voice: the settings record and, for an ONNX voice, the
    // records its module manager reads: compilers without definitions and
    // model sets without models.
    VoiceStreamWriter& DnnVoicePart(const std::map<std::string, std::string>& settings) {
        Settings(settings).EmptyCompilerBlock();
        const auto runtime = settings.find("RUNTIME_TYPE");
        if (runtime == settings.end() || runtime->second != "onnxruntime") return *this;
        const auto languages = settings.find("LANGUAGE");
        const size_t count =
            languages == settings.end() ? 0 : StringTokenizer(languages->second, ",", false).GetTokenCount();
        for (size_t i = 0; i < count; ++i) EmptyCompilerBlock().ModelSet({});
        if (count != 0) EmptyCompilerBlock().ModelSet({});
        return ModelSet({}).ModelSet({}).ModelSet({}).ModelSet({});
    }

    VoiceStreamWriter& Bytes(const std::vector<uint8_t>& bytes) {
        stream_.Write(bytes.data(), bytes.size());
        return *this;
    }

    // The stream, ready to be read from its start.
    MemoryStream& Stream() {
        stream_.ResetReadPosition();
        return stream_;
    }

private:
    MemoryStream stream_;
};

}  // namespace nwsinger2::testing
