/*
 * Tests the wrapper that loads one ONNX model from bytes and runs it on buffers of the caller.
 * They separate the ways it can fail: a model or thread count it doesn't accept makes Load return
 * false, bytes that can't be parsed raise the runtime's exception, and buffers that don't fit
 * raise std::invalid_argument. Further tests cover repeated loads and runs, the size from which a
 * wrapper keeps the model's bytes, and two sessions on one shared arena.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/voice/OnnxRuntimeWrapper.h"
#include "engine/voice/OrtException.h"
#include "engine/voice/tests/TestModels.h"

using nwsinger2::OnnxRuntimeWrapper;
using namespace nwsinger2::testing;

namespace {

constexpr int kWrapperInvalidProtobuf = 7;

// The model's bytes followed by a doc string that brings them to exactly `size` bytes.
std::vector<uint8_t> PadModelTo(std::vector<uint8_t> model, uint64_t size) {
    // The tag is the field number shifted left by three bits plus wire type 2: 6 * 8 + 2 = 50 =
    // 0x32.
    constexpr uint8_t kDocStringField = 0x32;  // field 6 of the model, length-delimited
    constexpr uint64_t kLengthBytes = 4;       // a varint of 2^21 .. 2^28 - 1
    // Tag and length take five bytes of the target. With a model of 200 bytes and a size of
    // 134217728, the padding is 134217523. The size must exceed the model by at least five bytes,
    // or the unsigned subtraction wraps around, and the padding must stay below 2^28 to fit the
    // length.
    const uint64_t padding = size - model.size() - 1 - kLengthBytes;
    model.push_back(kDocStringField);
    uint64_t length = padding;
    // Writes seven bits at a time, lowest first, with the top bit set on all but the last byte to
    // say that more follow. 134217523 becomes b3 fe ff 3f.
    for (uint64_t i = 0; i < kLengthBytes; ++i, length >>= 7)
        model.push_back(static_cast<uint8_t>((length & 0x7f) | (i + 1 < kLengthBytes ? 0x80 : 0)));
    // The spaces added here are the doc string itself, exactly `padding` of them.
    model.resize(size, ' ');
    return model;
}

// ASSERT needs a function that returns void, and it leaves only this helper: the calling test goes
// on after a failed run.
void ExpectRunsAffineTanh(OnnxRuntimeWrapper& wrapper) {
    const std::vector<float> input = MakeTestInput(kAffineFrames * kAffineInputs);
    std::vector<float> output(kAffineFrames * kAffineOutputs);
    ASSERT_TRUE(wrapper.Run({{input.data(), input.size()}}, {{output.data(), output.size()}}));
    ExpectAffineTanhOutput(input, output);
}

}  // namespace

TEST(OnnxRuntimeWrapper, RunsAModelOnTheCallersBuffers) {
    OnnxRuntimeWrapper wrapper;
    ASSERT_TRUE(wrapper.Load(ReadTestModel("affine_tanh_4x3x2.onnx"), 1, false));
    EXPECT_EQ(wrapper.GetInputCount(), 1u);
    EXPECT_EQ(wrapper.GetOutputCount(), 1u);
    EXPECT_EQ(wrapper.GetInputShapes(), (std::vector<std::vector<int64_t>>{{kAffineFrames, kAffineInputs}}));
    EXPECT_EQ(wrapper.GetOutputElementCounts(), (std::vector<uint64_t>{kAffineFrames * kAffineOutputs}));
    EXPECT_FALSE(wrapper.KeepsModelBytes());
    // Two runs in a row, each with new buffers, show that a session isn't tied to the memory of
    // its first run.
    ExpectRunsAffineTanh(wrapper);
    ExpectRunsAffineTanh(wrapper);
}

TEST(OnnxRuntimeWrapper, BuffersMeetTheTensorsInTheModelsOrder) {
    OnnxRuntimeWrapper wrapper;
    ASSERT_TRUE(wrapper.Load(ReadTestModel("sum_and_product_2x3.onnx"), 1, false));
    const std::vector<float> a = {1, 2, 3, 4, 5, 6};
    // The values make sum and product differ, for example 1.5 and 0.5 at the first element, so
    // swapped outputs would be noticed. Swapped inputs would not, as both operations are
    // commutative.
    const std::vector<float> b = {0.5f, -1, 2, 0, 10, -3};
    std::vector<float> sum(6);
    std::vector<float> product(6);
    ASSERT_TRUE(wrapper.Run({{a.data(), 6}, {b.data(), 6}}, {{sum.data(), 6}, {product.data(), 6}}));
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(sum[i], a[i] + b[i]);
        EXPECT_EQ(product[i], a[i] * b[i]);
    }
}

TEST(OnnxRuntimeWrapper, ThreadCountsFromMinusOneUpAreAccepted) {
    const struct {
        int32_t threads;
        bool loads;
    } cases[] = {{-2, false}, {-1, true}, {0, true}, {1, true}, {4, true}};
    for (const auto& c : cases) {
        OnnxRuntimeWrapper wrapper;
        // The last argument is true only for the case with four threads.
        EXPECT_EQ(wrapper.Load(ReadTestModel("affine_tanh_4x3x2.onnx"), c.threads, c.threads > 1), c.loads)
            << "threads " << c.threads;
        EXPECT_EQ(wrapper.IsLoaded(), c.loads);
        if (c.loads) ExpectRunsAffineTanh(wrapper);
    }
}

TEST(OnnxRuntimeWrapper, RefusedLoadsLeaveNoSession) {
    OnnxRuntimeWrapper wrapper;
    EXPECT_FALSE(wrapper.Load({}, 1, false));
    EXPECT_FALSE(wrapper.Load(ReadTestModel("affine_tanh_symbolic_batch.onnx"), 1, false));
    EXPECT_FALSE(wrapper.IsLoaded());
    EXPECT_EQ(wrapper.GetInputCount(), 0u);
    float nothing = 0;
    // Without a session Run returns false, whereas wrong buffers on a loaded model raise an
    // exception.
    EXPECT_FALSE(wrapper.Run({{&nothing, 1}}, {{&nothing, 1}}));
}

TEST(OnnxRuntimeWrapper, BytesThatAreNoModelRaiseTheRuntimesError) {
    OnnxRuntimeWrapper wrapper;
    // A good load comes first, so the final check shows that a load ending in an exception doesn't
    // leave the earlier session in place.
    ASSERT_TRUE(wrapper.Load(ReadTestModel("affine_tanh_4x3x2.onnx"), 1, false));
    try {
        wrapper.Load({'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'd', 'e', 'l'}, 1, false);
        FAIL() << "no exception";
    } catch (const Ort::Exception& error) {
        EXPECT_EQ(error.GetErrorCode(), kWrapperInvalidProtobuf);
    }
    EXPECT_FALSE(wrapper.IsLoaded());
}

TEST(OnnxRuntimeWrapper, WrongBuffersAreRefusedBeforeAnythingRuns) {
    OnnxRuntimeWrapper wrapper;
    ASSERT_TRUE(wrapper.Load(ReadTestModel("affine_tanh_4x3x2.onnx"), 1, false));
    std::vector<float> input(kAffineFrames * kAffineInputs);
    // The output is filled with 42 so that the check at the end notices a write by any of the
    // refused runs.
    std::vector<float> output(kAffineFrames * kAffineOutputs, 42.0f);
    const OnnxRuntimeWrapper::InputBuffer in{input.data(), input.size()};
    const OnnxRuntimeWrapper::OutputBuffer out{output.data(), output.size()};
    // The last case claims one element more than the buffer holds, so the size must be checked
    // before the memory is touched.
    const struct {
        const char* what;
        std::vector<OnnxRuntimeWrapper::InputBuffer> inputs;
        std::vector<OnnxRuntimeWrapper::OutputBuffer> outputs;
        std::string message;
    } cases[] = {
        {"one input too many",
         {in, in},
         {out},
         "OnnxRuntimeWrapper::Run() Given number of inputs differs from expected one"},
        {"no output", {in}, {}, "OnnxRuntimeWrapper::Run() Given number of outputs differs from expected one"},
        {"short input",
         {{input.data(), input.size() - 1}},
         {out},
         "OnnxRuntimeWrapper::Run() Size of an input differs from expected one"},
        {"long output",
         {in},
         {{output.data(), output.size() + 1}},
         "OnnxRuntimeWrapper::Run() Size of an output differs from expected one"},
    };
    for (const auto& c : cases) {
        try {
            wrapper.Run(c.inputs, c.outputs);
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const std::invalid_argument& error) {
            // The expected message is a std::string, so this compares the texts and not two
            // pointers.
            EXPECT_EQ(error.what(), c.message) << c.what;
        }
    }
    for (float value : output) EXPECT_EQ(value, 42.0f);
}

TEST(OnnxRuntimeWrapper, ModelsFrom128MiBOnKeepTheirBytes) {
    const std::vector<uint8_t> model = ReadTestModel("affine_tanh_4x3x2.onnx");
    const struct {
        uint64_t size;
        // The limit itself already counts as large, while one byte less doesn't.
        bool kept;
    } cases[] = {{OnnxRuntimeWrapper::kModelBytesKeptFrom, true}, {OnnxRuntimeWrapper::kModelBytesKeptFrom - 1, false}};
    for (const auto& c : cases) {
        OnnxRuntimeWrapper wrapper;
        std::vector<uint8_t> padded = PadModelTo(model, c.size);
        // The size has to be checked before the load, because the vector is moved into the
        // wrapper.
        ASSERT_EQ(padded.size(), c.size);
        ASSERT_TRUE(wrapper.Load(std::move(padded), 1, false));
        EXPECT_EQ(wrapper.KeepsModelBytes(), c.kept) << c.size;
        ExpectRunsAffineTanh(wrapper);
    }
}

TEST(OnnxRuntimeWrapper, SessionsOfTwoVoicesShareTheArenaAndBothRun) {
    OnnxRuntimeWrapper first;
    OnnxRuntimeWrapper second;
    ASSERT_TRUE(first.Load(ReadTestModel("affine_tanh_4x3x2.onnx"), 1, false));
    ASSERT_TRUE(second.Load(ReadTestModel("affine_tanh_4x3x2.onnx"), 2, false));
    EXPECT_EQ(OnnxRuntimeWrapper::GetSharedArenaState(), 1);
    ExpectRunsAffineTanh(first);
    ExpectRunsAffineTanh(second);
    // Releasing one session must leave the arena usable for the other, and the released wrapper
    // must be able to load again afterwards.
    first.Release();
    EXPECT_FALSE(first.IsLoaded());
    ExpectRunsAffineTanh(second);
    ASSERT_TRUE(first.Load(ReadTestModel("affine_tanh_4x3x2.onnx"), 1, false));
    ExpectRunsAffineTanh(first);
}
