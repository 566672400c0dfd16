#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/StatusCode.h"
#include "engine/core/StreamForward.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/voice/DnnVoice.h"
#include "engine/voice/HmmVoiceSetManager.h"
#include "engine/voice/ISynthesizerCreator.h"
#include "engine/voice/NeuralVocoder.h"
#include "engine/voice/SynthesizerBuilder.h"

namespace nwsinger2 {

// One loaded voice: the header, the DNN voice, one HMM voice set per language
// and the optional neural vocoder, all read from one file in one pass. Read
// only once loaded; the synthesizers built from it point into it, so it must
// outlive them and must not be loaded again or cleared while one exists.
class NeuralVoice : public ISynthesizerCreator {
public:
    enum LabelType : int32_t { kNoLabel = 0, kSinger = 1, kSinger2 = 2, kTalker = 3, kJapaneseTalker = 4 };

    NeuralVoice();
    ~NeuralVoice() override;
    NeuralVoice(const NeuralVoice&) = delete;
    NeuralVoice& operator=(const NeuralVoice&) = delete;

    // 0, or the failure's status with the voice left empty: 2 for an empty
    // path, a file that cannot be opened and every part that does not load;
    // errors thrown while reading become 2, 3, 4, 6 or 1.
    StatusCode Load(const std::string& path, const std::vector<std::string>& libraryFolders);
    // The same from a stream that holds the whole file.
    StatusCode Load(IInputStream& stream, const std::vector<std::string>& libraryFolders);
    void Clear();

    // Reads the versions, the format byte (major version 2 and later) and the
    // label-format byte and sets the label template. 2 for an unknown label
    // format (label type unchanged) or a stream that ends early (the fields
    // read stay).
    StatusCode ReadHeader(IInputStream& stream);

    // The DNN voice's language ids in file order.
    void GetLanguages(std::vector<int32_t>& out) const;

    // Reads the options (a value that is refused gives null; a number that
    // does not convert throws) and then, holding the voice's mutex, has the
    // builder create the synthesizer and build its graph. Null as well
    // without a builder.
    ISynthesizer* CreateSynthesizer(const Configuration& options) override;
    // Kept across loads and clears.
    void SetSynthesizerBuilder(SynthesizerBuilder builder) { builder_ = builder; }
    LabelAnalyzer& GetLabelAnalyzer() override { return analyzer_; }

    // The vocoder is absent, or agrees with the DNN voice on gamma, the alpha
    // range and the dimension of each feature it reads.
    bool IsVocoderCompatible() const;

    // The dimension of name in the list plus those of name0, name1, ... up to
    // the first suffix missing; first occurrences only.
    static uint64_t GetFeatureDimension(const std::string& name, const std::vector<std::string>& names,
                                        const std::vector<uint64_t>& dimensions);

    uint32_t GetMajorVersion() const { return majorVersion_; }
    uint32_t GetMinorVersion() const { return minorVersion_; }
    uint8_t GetFormat() const { return format_; }
    int32_t GetLabelType() const { return labelType_; }
    const DnnVoice& GetDnnVoice() const { return dnnVoice_; }
    const HmmVoiceSetManager& GetHmmVoiceSetManager() const { return hmmVoiceSets_; }
    const NeuralVocoder& GetNeuralVocoder() const { return neuralVocoder_; }
    NeuralVocoder& GetNeuralVocoder() { return neuralVocoder_; }
    std::mutex& GetMutex() { return mutex_; }

private:
    StatusCode LoadBody(IInputStream& stream, const std::vector<std::string>& libraryFolders);

    uint32_t majorVersion_ = 0;
    uint32_t minorVersion_ = 0;
    uint8_t format_ = 0;
    int32_t labelType_ = kNoLabel;
    LabelAnalyzer analyzer_;
    std::mutex mutex_;
    SynthesizerBuilder builder_ = nullptr;
    DnnVoice dnnVoice_;
    HmmVoiceSetManager hmmVoiceSets_;
    NeuralVocoder neuralVocoder_;
};

}  // namespace nwsinger2
