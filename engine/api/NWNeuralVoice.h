#pragma once

#include <memory>
#include <string>
#include <vector>

namespace nwsinger2 {

class NeuralVoice;

// The engine's public face of one voice. A singer initialised with it points
// into it, so it must outlive the singer's synthesizer.
class NWNeuralVoice {
public:
    NWNeuralVoice();
    ~NWNeuralVoice();
    NWNeuralVoice(const NWNeuralVoice&) = delete;
    NWNeuralVoice& operator=(const NWNeuralVoice&) = delete;

    // Result code of the load: 0, or 2 for a path or file that does not make
    // a voice (the voice is then empty). Model libraries are looked for in
    // libraryFolders.
    int Load(const std::string& path, const std::vector<std::string>& libraryFolders);
    // The voice's language codes ("ja_JP", ...) in file order; 0.
    int GetLanguages(std::vector<std::string>& out) const;

    // Whether the runtime that runs voices' ONNX models can be loaded in this process.
    // When it cannot, false with the library's file name and why it was refused.
    static bool CheckModelRuntime(std::string& libraryName, std::string& why);

    NeuralVoice& GetVoice() { return *voice_; }
    const NeuralVoice& GetVoice() const { return *voice_; }

private:
    std::unique_ptr<NeuralVoice> voice_;
};

}  // namespace nwsinger2
