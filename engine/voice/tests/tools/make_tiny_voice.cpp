// Writes the tiny voice of the tests into a file, for work and demos that
// need a whole voice: make_tiny_voice [--runtime onnx|library]
// [--vocoder none|onnx|library] [--models FOLDER] OUTPUT
#include <cstdio>
#include <exception>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/voice/tests/TinyVoice.h"

using nwsinger2::testing::TinyVoice;

namespace {

// Returns 2, which main passes on as the exit status, apart from the 1 of a voice that could not
// be made or written.
int Usage() {
    std::fprintf(stderr,
                 "usage: make_tiny_voice [--runtime onnx|library] [--vocoder none|onnx|library] "
                 "[--models FOLDER] OUTPUT\n"
                 "  The ONNX models are read from FOLDER, by default where the build wrote them:\n"
                 "  %s\n",
                 CANTELO_TEST_MODEL_DIR);
    return 2;
}

// The choice named by value; false for a name not in the list.
template <typename Choice>
bool Choose(const std::string& value, std::initializer_list<std::pair<const char*, Choice>> names, Choice& choice) {
    // Names must match exactly, case included, and choice is written only on a match.
    for (const auto& [name, named] : names) {
        if (value == name) {
            choice = named;
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    TinyVoice::Runtime runtime = TinyVoice::Runtime::kOnnx;
    TinyVoice::Vocoder vocoder = TinyVoice::Vocoder::kNone;
    std::string models = CANTELO_TEST_MODEL_DIR;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An option given last has no value, so it fails each option's test, is no output name
        // because of its dash, and ends in the usage text.
        const bool hasValue = i + 1 < argc;
        if (argument == "--runtime" && hasValue) {
            // Stepping i here consumes the value, so the loop does not take it for the output name
            // next.
            if (!Choose(argv[++i],
                        {{"onnx", TinyVoice::Runtime::kOnnx}, {"library", TinyVoice::Runtime::kModelLibrary}},
                        runtime)) {
                return Usage();
            }
        } else if (argument == "--vocoder" && hasValue) {
            if (!Choose(argv[++i],
                        {{"none", TinyVoice::Vocoder::kNone},
                         {"onnx", TinyVoice::Vocoder::kOnnx},
                         {"library", TinyVoice::Vocoder::kLibrary}},
                        vocoder)) {
                return Usage();
            }
        } else if (argument == "--models" && hasValue) {
            // Taken as it stands, even with a leading dash; when the option is repeated, the last
            // one wins.
            models = argv[++i];
        } else if (!argument.empty() && argument[0] != '-' && output.empty()) {
            // Only the first plain argument lands here; a second finds output filled and gets the
            // usage text. A file name that starts with a dash has to be given as ./-name.
            output = argument;
        } else {
            return Usage();
        }
    }
    if (output.empty()) return Usage();

    // The whole voice is built in memory before the output is opened, so a failure to make it
    // leaves an existing file as it was.
    std::vector<uint8_t> bytes;
    try {
        bytes = TinyVoice::Make(models, runtime, vocoder).Bytes();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Failed to make the tiny voice: %s\n", error.what());
        return 1;
    }
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One check covers all three steps: a failed open or write leaves the stream in a failed
    // state, and the flush brings out errors still hidden by buffering, such as a full disk.
    if (!file.flush()) {
        std::fprintf(stderr, "Failed to write %s.\n", output.c_str());
        return 1;
    }
    std::printf("Wrote %s (%zu bytes).\n", output.c_str(), bytes.size());
    return 0;
}
