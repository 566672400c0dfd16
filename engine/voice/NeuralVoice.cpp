/*
 * Loads a voice from one stream in a fixed order and hands out synthesizers built on it. Both Load
 * overloads clear the voice, then run LoadBody, which reads the header, the DNN voice, one HMM
 * voice set per language and the vocoder, each step starting where the last one stopped reading.
 * The header must come first because it sets the label template on the analyzer that the later
 * parts share. A failure at any step empties the voice again. CreateSynthesizer takes the voice's
 * mutex only around the builder call.
 */
#include "engine/voice/NeuralVoice.h"

#include <algorithm>
#include <ios>
#include <limits>

#include "engine/core/Configuration.h"
#include "engine/core/InputFile.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/ResultLadders.h"
#include "engine/core/StreamException.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/synthesizer/ISynthesizer.h"
#include "engine/synthesizer/SynthesisConfiguration.h"
#include "engine/voice/InputStreamConnector.h"

namespace nwsinger2 {

namespace {

// Ties a header's label-format byte to the label type and the template the analyzer is given.
struct LabelFormat {
    uint8_t byte;
    NeuralVoice::LabelType type;
    // The address of the template variable, not its text, so the text is fetched only when a
    // header is read.
    const char* const* labelTemplate;
};

// Bytes 0 and 5 share a template but make different singer labels.
const LabelFormat kLabelFormats[] = {
    {0, NeuralVoice::kSinger, &kSingerLabelTemplate},
    {5, NeuralVoice::kSinger2, &kSingerLabelTemplate},
    {1, NeuralVoice::kTalker, &kSecondSingerLabelTemplate},
    {2, NeuralVoice::kJapaneseTalker, &kTalkerLabelTemplate},
};

}  // namespace

// The analyzer is declared before dnnVoice_, so it is constructed before it is passed here and
// destroyed after it. Keep that member order.
NeuralVoice::NeuralVoice() : dnnVoice_(analyzer_) {}

NeuralVoice::~NeuralVoice() {
    Clear();
}

StatusCode NeuralVoice::Load(const std::string& path, const std::vector<std::string>& libraryFolders) {
    Clear();
    if (path.empty()) return StatusCode::IoError;
    // The ladder turns exceptions into result codes, so a throw inside LoadBody still reaches the
    // Clear below.
    const int result = RunWithFullLadder([&] {
        // A file that cannot be opened throws StreamException here.
        InputFile file(path, std::ios_base::binary);
        return ToResultCode(LoadBody(file, libraryFolders));
    });
    if (result != 0) Clear();
    return StatusCode(static_cast<uint8_t>(result));
}

StatusCode NeuralVoice::Load(IInputStream& stream, const std::vector<std::string>& libraryFolders) {
    Clear();
    const int result = RunWithFullLadder([&] { return ToResultCode(LoadBody(stream, libraryFolders)); });
    // Whatever stopped the load, a half-read voice is never left behind.
    if (result != 0) Clear();
    return StatusCode(static_cast<uint8_t>(result));
}

StatusCode NeuralVoice::LoadBody(IInputStream& stream, const std::vector<std::string>& libraryFolders) {
    const StatusCode header = ReadHeader(stream);
    if (header != StatusCode::Success) return header;
    // Only formats 0 and 1 are read; files with a major version below 2 count as format 0.
    if (format_ > 1) return StatusCode::IoError;

    if (dnnVoice_.Load(stream, libraryFolders) != StatusCode::Success) return StatusCode::IoError;

    std::vector<int32_t> languages = dnnVoice_.GetLanguageIds();
    // A voice that lists no languages still carries one HMM voice set, read as language 0.
    // IsVocoderCompatible makes the same substitution.
    if (languages.empty()) languages.push_back(0);
    for (const int32_t language : languages) {
        const auto& settings = dnnVoice_.GetLanguageSettings(language);
        // Each call consumes its set from the stream, so the sets must be read in the order of the
        // language ids.
        if (!hmmVoiceSets_.AddLanguage(language, analyzer_, settings.hmmDurationCodes, stream)) {
            return StatusCode::IoError;
        }
    }

    // Whatever follows the last voice set is the vocoder's; the byte taken to
    // find out is handed back in front of the rest.
    uint8_t first = 0;
    MemoryStream head;
    StatusCode vocoder;
    if (stream.Read(&first, 1) == 1) {
        head.Write(&first, 1);
        head.ResetReadPosition();
        // The connector reads head first and then the stream, so the vocoder sees its data from
        // the first byte on.
        InputStreamConnector connector({&head, &stream});
        vocoder = neuralVocoder_.Load(connector, libraryFolders);
    } else {
        // With nothing left in the stream, an empty configuration is serialised in its place, so
        // the vocoder goes through the same Load in both cases.
        Configuration().ToStream(head);
        head.ResetReadPosition();
        vocoder = neuralVocoder_.Load(head, libraryFolders);
    }
    if (vocoder != StatusCode::Success) return StatusCode::IoError;
    // This check must come last, since it compares the loaded vocoder with the loaded DNN voice.
    if (!IsVocoderCompatible()) return StatusCode::IoError;
    return StatusCode::Success;
}

void NeuralVoice::Clear() {
    majorVersion_ = 0;
    minorVersion_ = 0;
    format_ = 0;
    labelType_ = kNoLabel;
    neuralVocoder_.Clear();
    dnnVoice_.Clear();
    hmmVoiceSets_.DeleteAll();
    analyzer_.Clear();
}

StatusCode NeuralVoice::ReadHeader(IInputStream& stream) {
    try {
        stream >> majorVersion_ >> minorVersion_;
        format_ = 0;
        // Older files have no format byte. Reading one anyway would swallow the label format and
        // shift everything after it. With major version 2, the bytes 1 and 5 give format 1 and
        // kSinger2; with major version 1, a byte 5 directly after the versions gives format 0 and
        // kSinger2.
        if (majorVersion_ >= 2) stream >> format_;
        uint8_t labelFormat = 0;
        stream >> labelFormat;
        const auto found = std::find_if(std::begin(kLabelFormats), std::end(kLabelFormats),
                                        [&](const LabelFormat& format) { return format.byte == labelFormat; });
        if (found == std::end(kLabelFormats)) return StatusCode::IoError;
        labelType_ = found->type;
        analyzer_.SetFormat(*found->labelTemplate);
    } catch (const StreamException&) {
        return StatusCode::IoError;
    }
    return StatusCode::Success;
}

void NeuralVoice::GetLanguages(std::vector<int32_t>& out) const {
    out = dnnVoice_.GetLanguageIds();
}

ISynthesizer* NeuralVoice::CreateSynthesizer(const Configuration& options) {
    SynthesisConfiguration configuration;
    // The options are parsed before the lock is taken, so refused options never wait for another
    // synthesizer being built.
    if (!configuration.FromConfiguration(options, analyzer_, labelType_)) return nullptr;
    if (builder_ == nullptr) return nullptr;
    // Synthesizers of a shared voice are built one at a time.
    const std::lock_guard<std::mutex> lock(mutex_);
    // Ownership passes to the caller as a raw pointer.
    return builder_(*this, configuration).release();
}

bool NeuralVoice::IsVocoderCompatible() const {
    if (neuralVocoder_.GetType() == 0) return true;
    // Gamma must be equal exactly; there is no tolerance.
    if (neuralVocoder_.GetGamma() != dnnVoice_.GetGamma()) return false;

    std::vector<int32_t> languages = dnnVoice_.GetLanguageIds();
    if (languages.empty()) languages.push_back(0);
    double smallestMin = -std::numeric_limits<double>::infinity();
    double largestMax = std::numeric_limits<double>::infinity();
    bool anyMin = false;
    bool anyMax = false;
    for (const int32_t language : languages) {
        const auto& settings = dnnVoice_.GetLanguageSettings(language);
        for (const double value : settings.minAlpha) {
            // The first value replaces the infinite start value, because a minimum taken against
            // minus infinity would stay there. The maximum below works the same way.
            smallestMin = anyMin ? std::min(smallestMin, value) : value;
            anyMin = true;
        }
        for (const double value : settings.maxAlpha) {
            largestMax = anyMax ? std::max(largestMax, value) : value;
            anyMax = true;
        }
    }
    // Infinite bounds stand for a voice without alpha entries: nothing to fail.
    if (smallestMin > neuralVocoder_.GetMinAlpha()) return false;
    // Together the two tests demand that the vocoder's alpha range lies inside the voice's widest
    // range over all languages. A voice spanning 0.4 to 0.6 accepts a vocoder of 0.45 to 0.55 but
    // not one of 0.35 to 0.55.
    if (neuralVocoder_.GetMaxAlpha() > largestMax) return false;

    const auto& names = neuralVocoder_.GetAcousticFeatures();
    const auto& dimensions = neuralVocoder_.GetAcousticFeatureDimensions();
    const auto& voiceNames = dnnVoice_.GetAcousticFeatures();
    const auto& voiceDimensions = dnnVoice_.GetAcousticFeatureDimensions();
    for (size_t i = 0; i < names.size() && i < dimensions.size(); ++i) {
        uint64_t dimension = GetFeatureDimension(names[i], voiceNames, voiceDimensions);
        // A voice may give its mel-cepstrum with the power term in front.
        if (dimension == 0 && names[i] == "MGC") {
            dimension = GetFeatureDimension("PMGC", voiceNames, voiceDimensions);
            // The power term takes one dimension: a PMGC of 50 serves a vocoder that wants an MGC
            // of 49.
            if (dimension != 0) --dimension;
        }
        // A feature the voice lacks has dimension 0 and so fails against any other number.
        if (dimension != dimensions[i]) return false;
    }
    return true;
}

uint64_t NeuralVoice::GetFeatureDimension(const std::string& name, const std::vector<std::string>& names,
                                          const std::vector<uint64_t>& dimensions) {
    const auto dimensionOf = [&](const std::string& wanted, uint64_t& dimension) {
        for (size_t i = 0; i < names.size() && i < dimensions.size(); ++i) {
            if (names[i] == wanted) {
                dimension = dimensions[i];
                return true;
            }
        }
        return false;
    };
    uint64_t total = 0;
    uint64_t dimension = 0;
    if (dimensionOf(name, dimension)) total = dimension;
    // The first missing number ends the sum. For MGC with MGC0 = 25, MGC1 = 25 and MGC3 = 10, the
    // total is 50, as MGC2 is absent and MGC3 is never looked up.
    for (uint64_t n = 0; dimensionOf(name + std::to_string(n), dimension); ++n) total += dimension;
    return total;
}

}  // namespace nwsinger2
