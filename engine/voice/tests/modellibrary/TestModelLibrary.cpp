// A model library of our own for the tests: every kind of model takes segments
// of 4 frames of 3 floats and writes 4 frames of 2: the sum of the frame's
// inputs, then the model's kind number. Variants are built from this source
// with one of the CANTELO_TEST_LIBRARY_* definitions.
#include <cstdint>
#include <cstring>

namespace {

constexpr int kFrames = 4;
constexpr int kInputs = 3;
constexpr int kOutputs = 2;

#if defined(CANTELO_TEST_LIBRARY_ZERO_HANDLE)
constexpr const char* kHandleText = "0";
#elif defined(CANTELO_TEST_LIBRARY_BAD_HANDLE)
constexpr const char* kHandleText = "12ab";
#else
constexpr const char* kHandleText = "4242";
#endif
constexpr int64_t kHandle = 4242;

// What the tests look at after the program has called into the library.
struct LibraryState {
    int32_t initializeCalls;
    int32_t finalizeCalls;
    uint32_t lastThreads;
    int64_t lastFinalizedHandle;
};
LibraryState state;

int32_t RunModel(int64_t handle, const float* input, float* output, float kind) {
    if (handle != kHandle) return 0;
    for (int f = 0; f < kFrames; ++f) {
        float sum = 0;
        for (int i = 0; i < kInputs; ++i) sum += input[f * kInputs + i];
        output[f * kOutputs] = sum;
        output[f * kOutputs + 1] = kind;
    }
    return 1;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) LibraryState* CanteloTestLibraryState() {
    return &state;
}

#if !defined(CANTELO_TEST_LIBRARY_NO_INITIALIZE)
__attribute__((visibility("default"))) int32_t Initialize(uint32_t threads, char* text) {
    ++state.initializeCalls;
    state.lastThreads = threads;
#if defined(CANTELO_TEST_LIBRARY_INITIALIZE_FAILS)
    (void)text;
    return 0;
#elif defined(CANTELO_TEST_LIBRARY_FULL_TEXT)
    // 50 digits of handle 4242, then a byte the program must not read as part of it.
    std::memset(text, '0', 51);
    std::memcpy(text + 46, "4242", 4);
    text[50] = '9';
    return 1;
#else
    std::strcpy(text, kHandleText);
    return 1;
#endif
}
#endif

__attribute__((visibility("default"))) void Finalize(int64_t handle) {
    ++state.finalizeCalls;
    state.lastFinalizedHandle = handle;
}

__attribute__((visibility("default"))) int32_t RunFFNN(int64_t handle, const float* input, float* output) {
    return RunModel(handle, input, output, 1);
}
__attribute__((visibility("default"))) int32_t RunCNN1(int64_t handle, const float* input, float* output) {
    return RunModel(handle, input, output, 2);
}
#if !defined(CANTELO_TEST_LIBRARY_WITHOUT_CNN2)
__attribute__((visibility("default"))) int32_t RunCNN2(int64_t handle, const float* input, float* output) {
    return RunModel(handle, input, output, 3);
}
#endif
__attribute__((visibility("default"))) int32_t RunDURNN(int64_t handle, const float* input, float* output) {
    return RunModel(handle, input, output, 4);
}
}
