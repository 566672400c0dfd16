#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/MemoryStream.h"
#include "engine/voice/tests/HmmVoiceRecordWriter.h"
#include "engine/voice/tests/VoiceStreamWriter.h"

namespace nwsinger2::testing {

// A whole voice file of our own, small enough to build in a test: the
// header, the DNN part, one HMM voice set per language and, when given, the
// neural vocoder part. Change a field and call Bytes() for a variant.
struct TinyVoiceWriter {
    using Settings = std::map<std::string, std::string>;

    uint32_t majorVersion = 2;
    uint32_t minorVersion = 1;
    // Written only for major versions 2 and later.
    uint8_t format = 0;
    uint8_t labelFormat = 0;
    // 48 kHz, 240-sample frames; the ONNX runtime with no models.
    Settings dnnSettings = {{"RUNTIME_TYPE", "onnxruntime"}, {"SAMPLING_FREQUENCY", "48000"}, {"FRAME_PERIOD", "240"}};
    // What follows the DNN settings record: label-compiler definitions and
    // model sets in the order the module manager reads them. Empty: records
    // without definitions or models, as many as the runtime asks for.
    std::vector<uint8_t> dnnRecords;
    // Per language of dnnSettings' LANGUAGE (one set when it is empty): the
    // HMM voice records of its set.
    std::vector<std::vector<std::string>> hmmVoiceSets = {{TestVoiceWriter().Build()}};
    // Everything after the last voice set; empty for a voice without vocoder.
    std::vector<uint8_t> vocoderPart;

    std::vector<uint8_t> Bytes() const {
        VoiceStreamWriter voice;
        MemoryStream& out = voice.Stream();
        out << majorVersion << minorVersion;
        if (majorVersion >= 2) out << format;
        out << labelFormat;
        if (dnnRecords.empty()) {
            voice.DnnVoicePart(dnnSettings);
        } else {
            voice.Settings(dnnSettings).Bytes(dnnRecords);
        }
        for (const auto& set : hmmVoiceSets) {
            out << static_cast<uint8_t>(set.size());
            for (const std::string& record : set) {
                out << static_cast<uint64_t>(record.size());
                out.Write(record.data(), record.size());
            }
        }
        voice.Bytes(vocoderPart);
        return ReadAll(voice.Stream());
    }

    void WriteFile(const std::string& path) const {
        const std::vector<uint8_t> bytes = Bytes();
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The settings of a vocoder that fits the small test vocoder model:
    // 4-sample frames of 5 features and 3 sample features, 8-frame segments
    // with margins of 2 and 1. A library runtime uses the plain test library.
    static Settings VocoderSettings(const std::string& runtime) {
        Settings settings = {{"NEURAL_VOCODER_TYPE", "1"},
                             {"FRAME_FEATURE_DIMENSION", "5"},
                             {"SAMPLE_FEATURE_DIMENSION", "3"},
                             {"SAMPLING_FREQUENCY", "48000"},
                             {"FRAME_PERIOD", "4"},
                             {"SEGMENT_LENGTH", "8"},
                             {"LEFT_MARGIN_LENGTH", "2"},
                             {"RIGHT_MARGIN_LENGTH", "1"},
                             {"RUNTIME_TYPE", runtime}};
        if (runtime == "dynamic_library") settings["LIBRARY_NAME"] = "libcantelo_test_model_plain.so";
        return settings;
    }

    // A vocoder part: its settings and, for an ONNX vocoder, its model set.
    static std::vector<uint8_t> VocoderPart(const Settings& settings, const std::vector<std::vector<uint8_t>>& models,
                                            bool onnx) {
        VoiceStreamWriter writer;
        writer.Settings(settings);
        if (onnx) writer.ModelSet(models);
        return ReadAll(writer.Stream());
    }

    static std::vector<uint8_t> ReadAll(MemoryStream& stream) {
        std::vector<uint8_t> bytes;
        uint8_t block[4096];
        for (uint64_t read; (read = stream.Read(block, sizeof(block))) != 0;)
            bytes.insert(bytes.end(), block, block + read);
        return bytes;
    }
};

}  // namespace nwsinger2::testing
