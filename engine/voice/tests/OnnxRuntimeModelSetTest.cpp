/*
 * Writes records of ONNX models into a stream and reads them back, first as a plain model set,
 * then through the module that hands out one processor per record. Since records have no names,
 * position in the stream decides which one a read gets. The tests check the results of running the
 * models, the thread count setting, and the way damaged, empty or unsuitable records are refused.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/StreamException.h"
#include "engine/voice/OnnxRuntimeModelSet.h"
#include "engine/voice/OnnxRuntimeModule.h"
#include "engine/voice/tests/TestModels.h"
#include "engine/voice/tests/UnusedVoiceObjects.h"
#include "engine/voice/tests/VoiceStreamWriter.h"

using nwsinger2::DnnModuleKey;
using nwsinger2::DnnModuleKind;
using nwsinger2::OnnxRuntimeModelSet;
using nwsinger2::OnnxRuntimeModule;
using nwsinger2::StatusCode;
using nwsinger2::StreamException;
using namespace nwsinger2::testing;

namespace {

const char* const kTruncated = "Failed to load ONNX model. Model payload is truncated.";
const char* const kBroken = "Failed to load ONNX model. ONNX model is broken or ONNXRuntime support is disabled.";

// A failed run is reported but doesn't stop the helper; the caller then compares an output that
// may still hold its initial zeros.
std::vector<float> RunAffine(OnnxRuntimeModelSet& set, uint64_t index) {
    const std::vector<float> input = MakeTestInput(kAffineFrames * kAffineInputs);
    std::vector<float> output(kAffineFrames * kAffineOutputs);
    EXPECT_EQ(set.Run(index, {{input.data(), input.size()}}, {{output.data(), output.size()}}), StatusCode::Success);
    return output;
}

}  // namespace

TEST(OnnxRuntimeModelSet, ReadsEveryModelOfTheRecordAndRunsIt) {
    VoiceStreamWriter voice;
    voice.ModelSet({ReadTestModel("sum_and_product_2x3.onnx"), ReadTestModel("affine_tanh_4x3x2.onnx")});
    // A marker right after the record, used below to see that reading takes neither too little nor
    // too much.
    voice.Bytes({0xab});
    OnnxRuntimeModelSet set;
    set.FromStream(voice.Stream());
    ASSERT_EQ(set.GetSize(), 2u);
    ExpectAffineTanhOutput(MakeTestInput(kAffineFrames * kAffineInputs), RunAffine(set, 1));
    const std::vector<float> a = {1, 2, 3, 4, 5, 6};
    std::vector<float> sum(6);
    std::vector<float> product(6);
    // One buffer serves as both inputs, so the last elements are 6 + 6 = 12 and 6 * 6 = 36.
    EXPECT_EQ(set.Run(0, {{a.data(), 6}, {a.data(), 6}}, {{sum.data(), 6}, {product.data(), 6}}), StatusCode::Success);
    EXPECT_EQ(sum[5], 12.0f);
    EXPECT_EQ(product[5], 36.0f);
    uint8_t next = 0;
    // The record is read a second time, and the byte that follows it in the returned stream must
    // be the marker.
    EXPECT_EQ(set.FromStream(voice.Stream()).Read(&next, 1), 1u);  // the record ends where it says
    EXPECT_EQ(next, 0xab);
}

TEST(OnnxRuntimeModelSet, ThreadCountSettingsAsTheRuntimeTakesThem) {
    // The lower limit lies between "-1", which loads, and "-2", which doesn't. A missing entry and
    // an empty one are separate cases, and both load.
    const struct {
        std::optional<std::string> threads;
        bool loads;
    } cases[] = {{std::nullopt, true},         {std::string(""), true},   {std::string("0"), true},
                 {std::string("4"), true},     {std::string("-1"), true}, {std::string("-2"), false},
                 {std::string("100000"), true}};  // held to the machine's threads
    for (const auto& c : cases) {
        VoiceStreamWriter voice;
        std::map<std::string, std::string> settings;
        // The missing case leaves the key out of the settings altogether instead of writing an
        // empty value.
        if (c.threads) settings[OnnxRuntimeModelSet::kThreadCountKey] = *c.threads;
        voice.ModelSet({ReadTestModel("affine_tanh_4x3x2.onnx")}, settings);
        OnnxRuntimeModelSet set;
        const std::string label = c.threads ? "\"" + *c.threads + "\"" : "absent";
        if (c.loads) {
            set.FromStream(voice.Stream());
            ASSERT_EQ(set.GetSize(), 1u) << label;
            ExpectAffineTanhOutput(MakeTestInput(kAffineFrames * kAffineInputs), RunAffine(set, 0));
        } else {
            try {
                set.FromStream(voice.Stream());
                ADD_FAILURE() << label << ": no exception";
            } catch (const StreamException& error) {
                EXPECT_STREQ(error.what(), kBroken) << label;
            }
        }
    }
}

TEST(OnnxRuntimeModelSet, AThreadCountThatIsNoNumberRaisesTheConversionError) {
    VoiceStreamWriter voice;
    voice.ModelSet({ReadTestModel("affine_tanh_4x3x2.onnx")}, {{OnnxRuntimeModelSet::kThreadCountKey, "many"}});
    OnnxRuntimeModelSet set;
    // Text that can't be converted surfaces as std::invalid_argument, not as the StreamException
    // that "-2" causes.
    EXPECT_THROW(set.FromStream(voice.Stream()), std::invalid_argument);
}

TEST(OnnxRuntimeModelSet, DamagedRecordsRaiseTheirMessages) {
    const std::vector<uint8_t> model = ReadTestModel("affine_tanh_4x3x2.onnx");
    // After the byte 1, each tail has an eight-byte length, lowest byte first. The first announces
    // 100 bytes and supplies two; the second has 0x40 in its top byte, which makes 2^62, and
    // supplies one; the third announces five and supplies none.
    const struct {
        const char* what;
        std::vector<uint8_t> tail;  // after a configuration without entries
        const char* message;
    } cases[] = {
        {"payload shorter than its length", {1, 100, 0, 0, 0, 0, 0, 0, 0, 'x', 'y'}, kTruncated},
        {"a length far beyond the stream", {1, 0, 0, 0, 0, 0, 0, 0, 0x40, 'x'}, kTruncated},
        {"no payload at all", {1, 5, 0, 0, 0, 0, 0, 0, 0}, kTruncated},
    };
    for (const auto& c : cases) {
        VoiceStreamWriter voice;
        voice.Bytes({0, 0, 0, 0, 0, 0, 0, 0}).Bytes(c.tail);
        OnnxRuntimeModelSet set;
        try {
            set.FromStream(voice.Stream());
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const StreamException& error) {
            EXPECT_STREQ(error.what(), c.message) << c.what;
        }
    }
    // The first model is fine and the second has a batch size that isn't fixed, so one unsuitable
    // model makes the whole record fail.
    VoiceStreamWriter symbolic;
    symbolic.ModelSet({model, ReadTestModel("affine_tanh_symbolic_batch.onnx")});
    OnnxRuntimeModelSet set;
    try {
        set.FromStream(symbolic.Stream());
        ADD_FAILURE() << "symbolic batch: no exception";
    } catch (const StreamException& error) {
        EXPECT_STREQ(error.what(), kBroken);
    }
}

TEST(OnnxRuntimeModelSet, AnEmptyRecordGivesAnEmptySetAndIndicesBeyondItAreRefused) {
    VoiceStreamWriter voice;
    voice.ModelSet({ReadTestModel("affine_tanh_4x3x2.onnx")}).ModelSet({});
    // The stream is fetched once and kept, so the second FromStream goes on where the first one
    // stopped.
    nwsinger2::MemoryStream& stream = voice.Stream();
    OnnxRuntimeModelSet set;
    set.FromStream(stream);
    EXPECT_EQ(set.GetSize(), 1u);
    set.FromStream(stream);
    // Reading replaces the earlier content instead of adding to it: the size goes from 1 to 0.
    EXPECT_EQ(set.GetSize(), 0u);
    try {
        // An index beyond the set raises an exception; it doesn't come back as a status.
        set.Run(0, {}, {});
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "OnnxRuntimeModelSet::Run() Index is out of range");
    }
}

TEST(OnnxRuntimeModule, EachProcessorTakesTheNextModelSetOfTheStream) {
    VoiceStreamWriter voice;
    // The compiler block stands before the model sets, and CreateLabelCompiler is called before
    // the first processor. The next test writes no such block and doesn't ask for a compiler.
    voice.EmptyCompilerBlock()
        .ModelSet({ReadTestModel("affine_tanh_4x3x2.onnx")})
        .ModelSet({})
        .ModelSet({ReadTestModel("affine_tanh_4x3x2.onnx")});
    UnusedVoiceObjects parts;
    OnnxRuntimeModule module(voice.Stream(), parts.Format(), parts.Patterns());
    EXPECT_NE(module.CreateLabelCompiler(), nullptr);
    auto first = module.CreateProcessor({DnnModuleKind::FFNN, 0});
    // The empty record gives no processor but is still used up. Otherwise the next call would meet
    // it again and `third` would be null.
    EXPECT_EQ(module.CreateProcessor({DnnModuleKind::CNN1, 0}), nullptr);
    auto third = module.CreateProcessor({DnnModuleKind::DURNN, 0});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);

    EXPECT_TRUE(first->AcceptsSegment(kAffineFrames * kAffineInputs, kAffineFrames * kAffineOutputs));
    // The input size is passed as the output size too: a right input count alone isn't enough.
    EXPECT_FALSE(first->AcceptsSegment(kAffineFrames * kAffineInputs, kAffineFrames * kAffineInputs));
    const std::vector<float> input = MakeTestInput(kAffineFrames * kAffineInputs);
    std::vector<float> output(kAffineFrames * kAffineOutputs);
    ASSERT_TRUE(third->Run(input.data(), input.size(), output.data(), output.size()));
    ExpectAffineTanhOutput(input, output);
    module.Unload();
}

TEST(OnnxRuntimeModule, AProcessorOfAModelWithSeveralTensorsTakesNoSegment) {
    VoiceStreamWriter voice;
    voice.ModelSet({ReadTestModel("sum_and_product_2x3.onnx")});
    UnusedVoiceObjects parts;
    OnnxRuntimeModule module(voice.Stream(), parts.Format(), parts.Patterns());
    auto processor = module.CreateProcessor({DnnModuleKind::FFNN, 0});
    ASSERT_NE(processor, nullptr);
    // Six elements match each tensor of the 2x3 model taken alone, but a segment has one input and
    // one output while this model has two of each. The processor is created all the same and
    // refuses only here.
    EXPECT_FALSE(processor->AcceptsSegment(6, 6));
}
