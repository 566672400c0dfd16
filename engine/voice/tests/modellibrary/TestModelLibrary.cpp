// A model library of our own for the tests: every kind of model takes segments
// of 4 frames of 3 floats and writes 4 frames of 2: the sum of the frame's
// inputs, then the model's kind number. Its vocoder writes one frame of the
// frame period: the first frame feature plus the sample's index, and fails
// when that feature is negative. Variants are built from this source with one
// of the CANTELO_TEST_LIBRARY_* definitions.
#include <cstdint>
#include <cstring>

#include "engine/voice/tests/modellibrary/TestLibraryState.h"

namespace {

constexpr int kFrames = 4;
constexpr int kInputs = 3;
constexpr int kOutputs = 2;

#if defined(CANTELO_TEST_LIBRARY_ZERO_HANDLE)
// WriteHandle still returns 1 with this text, so this variant pairs a successful initialize call
// with the handle 0.
constexpr const char* kHandleText = "0";
#elif defined(CANTELO_TEST_LIBRARY_BAD_HANDLE)
// Also returned with 1: digits at the start, then letters, so the text as a whole is no number.
constexpr const char* kHandleText = "12ab";
#else
// Unused in the variants whose WriteHandle fails or writes its own 50 digits, hence the attribute.
[[maybe_unused]] constexpr const char* kHandleText = "4242";
#endif
// The one handle the run functions accept. It must stay equal to the number in the default text
// and in the 50-digit one, or every run returns 0.
constexpr int64_t kHandle = 4242;

// One record for the loaded library. It starts at zero, being static, and the functions below only
// add to the counters, so a test that needs fresh counts must reset them through the exported
// pointer.
nwsinger2::testing::TestLibraryState state;

// A wrong handle returns 0 with output untouched. For example, frame 1 with inputs 1, 2, 3 at
// input[3] to input[5] puts 6 in output[2] and the kind in output[3].
[[maybe_unused]] int32_t RunModel(int64_t handle, const float* input, float* output, float kind) {
    if (handle != kHandle) return 0;
    for (int f = 0; f < kFrames; ++f) {
        float sum = 0;
        for (int i = 0; i < kInputs; ++i) sum += input[f * kInputs + i];
        output[f * kOutputs] = sum;
        output[f * kOutputs + 1] = kind;
    }
    return 1;
}

// Both kinds of initialize function end here, so a variant changes the handle for the models and
// the vocoder alike. The caller's buffer needs room for 51 bytes in the full-text variant.
[[maybe_unused]] int32_t WriteHandle(char* text) {
#if defined(CANTELO_TEST_LIBRARY_INITIALIZE_FAILS)
    (void)text;
    return 0;
#elif defined(CANTELO_TEST_LIBRARY_FULL_TEXT)
    // 50 digits of handle 4242, then a byte the program must not read as part of it.
    std::memset(text, '0', 51);
    // These are positions 46 to 49, after 46 zeros, so the 50 digits read as 4242. No terminating
    // zero is written: a reader must stop by count.
    std::memcpy(text + 46, "4242", 4);
    text[50] = '9';
    return 1;
#else
    std::strcpy(text, kHandleText);
    return 1;
#endif
}

// The call is recorded before the handle is written, so a failing initialize is counted too. The
// frame period kept here later sets how much RunVocoderModel writes.
[[maybe_unused]] int32_t InitializeVocoderModel(uint32_t threads, uint32_t segmentLength, uint32_t framePeriod,
                                                char* text) {
    ++state.vocoderInitializeCalls;
    state.vocoderThreads = threads;
    state.vocoderSegmentLength = segmentLength;
    state.vocoderFramePeriod = framePeriod;
    return WriteHandle(text);
}

[[maybe_unused]] void FinalizeVocoderModel(int64_t handle) {
    ++state.vocoderFinalizeCalls;
    state.vocoderFinalizedHandle = handle;
}

[[maybe_unused]] int32_t RunVocoderModel(int64_t handle, bool continuing, const float* frameFeatures,
                                         const float* sampleFeatures, const float* recurrentFeatures, float* output) {
    if (handle != kHandle) return 0;
    // Counted after the handle check but before the check for a negative feature: a run with a
    // wrong handle leaves no trace, a run that fails on its input does.
    ++state.vocoderRuns;
    state.lastRunContinuing = continuing;
    // Just the presence of these two inputs is noted; their contents are never read.
    state.lastRunHadSampleFeatures = sampleFeatures != nullptr;
    state.lastRunHadRecurrentFeatures = recurrentFeatures != nullptr;
    if (frameFeatures[0] < 0) return 0;
    // With a frame period of 3 and a first feature of 0.5 this writes 0.5, 1.5, 2.5. The length
    // comes from the latest vocoder initialize, whichever handle is passed, and output must have
    // room for it.
    for (uint32_t i = 0; i < state.vocoderFramePeriod; ++i) output[i] = frameFeatures[0] + static_cast<float>(i);
    return 1;
}

}  // namespace

// C linkage keeps the names unmangled, so they can be looked up as written; the visibility
// attribute exports them even from a build that hides symbols by default.
#define CANTELO_EXPORT extern "C" __attribute__((visibility("default")))

// The pointer leads into the library's own static data, so it is valid only while the library
// stays mapped.
CANTELO_EXPORT nwsinger2::testing::TestLibraryState* CanteloTestLibraryState() {
    return &state;
}

#if defined(CANTELO_TEST_LIBRARY_VOCODER_FALLBACK_NAMES)
// Only the vocoder, under its second names.
CANTELO_EXPORT int32_t Initialize(uint32_t threads, uint32_t segmentLength, uint32_t framePeriod, char* text) {
    return InitializeVocoderModel(threads, segmentLength, framePeriod, text);
}
// Under this name the call counts as a vocoder finalize here, whereas in the other variants
// Finalize adds to finalizeCalls.
CANTELO_EXPORT void Finalize(int64_t handle) {
    FinalizeVocoderModel(handle);
}
CANTELO_EXPORT int32_t Run(int64_t handle, bool continuing, const float* frameFeatures, const float* sampleFeatures,
                           const float* recurrentFeatures, float* output) {
    return RunVocoderModel(handle, continuing, frameFeatures, sampleFeatures, recurrentFeatures, output);
}
#else

#if !defined(CANTELO_TEST_LIBRARY_NO_INITIALIZE)
CANTELO_EXPORT int32_t Initialize(uint32_t threads, char* text) {
    ++state.initializeCalls;
    state.lastThreads = threads;
    return WriteHandle(text);
}
CANTELO_EXPORT int32_t InitializeVocoder(uint32_t threads, uint32_t segmentLength, uint32_t framePeriod, char* text) {
    return InitializeVocoderModel(threads, segmentLength, framePeriod, text);
}
#endif

CANTELO_EXPORT void Finalize(int64_t handle) {
    ++state.finalizeCalls;
    state.lastFinalizedHandle = handle;
}
CANTELO_EXPORT void FinalizeVocoder(int64_t handle) {
    FinalizeVocoderModel(handle);
}

CANTELO_EXPORT int32_t RunFFNN(int64_t handle, const float* input, float* output) {
    // The last argument is the kind number that ends up in each output frame, so a test can tell
    // from the output which entry point ran.
    return RunModel(handle, input, output, 1);
}
CANTELO_EXPORT int32_t RunCNN1(int64_t handle, const float* input, float* output) {
    return RunModel(handle, input, output, 2);
}
#if !defined(CANTELO_TEST_LIBRARY_WITHOUT_CNN2)
CANTELO_EXPORT int32_t RunCNN2(int64_t handle, const float* input, float* output) {
    return RunModel(handle, input, output, 3);
}
#endif
CANTELO_EXPORT int32_t RunDURNN(int64_t handle, const float* input, float* output) {
    return RunModel(handle, input, output, 4);
}
#if !defined(CANTELO_TEST_LIBRARY_WITHOUT_RUN_NV)
CANTELO_EXPORT int32_t RunNV(int64_t handle, bool continuing, const float* frameFeatures, const float* sampleFeatures,
                             const float* recurrentFeatures, float* output) {
    return RunVocoderModel(handle, continuing, frameFeatures, sampleFeatures, recurrentFeatures, output);
}
#endif

#endif
