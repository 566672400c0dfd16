/*
 * Loads a tiny voice whose settings name a shared library as the source of its models, or whose
 * vocoder follows the voice sets. Each test changes the fields of a writer, lets Load turn it into
 * a stream, and then looks at the status and at what the voice holds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StatusCode.h"
#include "engine/voice/NeuralVoice.h"
#include "engine/voice/tests/TestModels.h"
#include "engine/voice/tests/TinyVoiceWriter.h"

// The tiny voice with a model library in place of the ONNX models, and with a
// neural vocoder of either runtime.

using namespace nwsinger2;
using nwsinger2::testing::TinyVoiceWriter;

namespace {

const std::string kVariantsLibraryFolder = CANTELO_TEST_LIBRARY_DIR;

StatusCode Load(NeuralVoice& voice, const TinyVoiceWriter& writer) {
    // The bytes are made anew on each call, so a field changed between two loads takes effect in
    // the second.
    const std::vector<uint8_t> bytes = writer.Bytes();
    ConstMemoryStream stream(bytes.data(), bytes.size());
    return voice.Load(stream, {kVariantsLibraryFolder});
}

}  // namespace

TEST(NeuralVoiceVariantsTest, AVoiceWithAModelLibraryLoads) {
    TinyVoiceWriter writer;
    writer.dnnSettings["RUNTIME_TYPE"] = "dynamic_library";
    writer.dnnSettings["LIBRARY_NAME"] = "libcantelo_test_model_plain.so";
    NeuralVoice voice;
    ASSERT_EQ(Load(voice, writer), StatusCode::Success);
    EXPECT_NE(voice.GetDnnVoice().GetModuleLoader(), nullptr);

    // The same voice object is loaded again, this time with a library that can't be opened. The
    // label type of 0 is therefore checked on a voice that had loaded well before the failure.
    writer.dnnSettings["LIBRARY_NAME"] = "libnothing.so";
    EXPECT_EQ(Load(voice, writer), StatusCode::IoError);
    EXPECT_EQ(voice.GetLabelType(), 0);
}

TEST(NeuralVoiceVariantsTest, AnOnnxVocoderAfterTheVoiceSetsLoads) {
    TinyVoiceWriter writer;
    writer.vocoderPart =
        TinyVoiceWriter::VocoderPart(TinyVoiceWriter::VocoderSettings("onnxruntime"),
                                     {nwsinger2::testing::ReadTestModel("vocoder_s8_a2_z1_n4_c5_f3.onnx")}, true);
    NeuralVoice voice;
    ASSERT_EQ(Load(voice, writer), StatusCode::Success);
    EXPECT_EQ(voice.GetNeuralVocoder().GetType(), 1);
    EXPECT_NE(voice.GetNeuralVocoder().GetModule(), nullptr);
}

TEST(NeuralVoiceVariantsTest, ALibraryVocoderAfterTheVoiceSetsLoads) {
    TinyVoiceWriter writer;
    // No model is handed over here, unlike in the ONNX case, yet the vocoder must still end up
    // with a module.
    writer.vocoderPart = TinyVoiceWriter::VocoderPart(TinyVoiceWriter::VocoderSettings("dynamic_library"), {}, false);
    NeuralVoice voice;
    ASSERT_EQ(Load(voice, writer), StatusCode::Success);
    EXPECT_NE(voice.GetNeuralVocoder().GetModule(), nullptr);
}
