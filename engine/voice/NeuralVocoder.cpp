/*
 * Builds a voice's vocoder from a stream: a settings record is read first, checked for usable
 * sizes, and then decides whether the network comes from ONNX models later in the same stream or
 * from a library in the given folders. NeuralVocoder owns the resulting module, while the model
 * keeps a plain pointer to it along with the segment geometry. Load starts from a cleared object
 * and clears it again on failure, so no half-loaded state remains. Clear also restores the
 * defaults that the settings fall back on.
 */
#include "engine/voice/NeuralVocoder.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <thread>

#include "engine/core/Configuration.h"
#include "engine/core/StreamException.h"
#include "engine/core/StringHelpers.h"
#include "engine/voice/NeuralVocoderModule.h"
#include "engine/voice/NeuralVocoderOnnxRuntimeModule.h"
#include "engine/voice/VoiceSettingReader.h"

namespace nwsinger2 {

namespace {

constexpr char kListSeparator = ',';
constexpr uint64_t kTypeMask = 0xFF;
constexpr unsigned kSpinningFromThreads = 12;
constexpr uint32_t kMostLibraryThreads = 4;

// The waveform nodes hold each segment buffer as doubles; a product that does
// not fit would wrap around to a buffer smaller than the runtime fills.
bool FitsInBuffer(std::initializer_list<uint64_t> factors) {
    uint64_t product = 1;
    for (uint64_t factor : factors) {
        // Dividing the limit instead of multiplying first keeps the test itself from wrapping. For
        // factors 2^31 and 2^30 the limit is (2^61 - 1) / 2^30, rounded down to 2^31 - 1; the
        // product so far, 2^31, exceeds it, so the pair is refused, as 2^61 doubles would take
        // 2^64 bytes. A zero factor skips the division and makes the product 0.
        if (factor != 0 && product > std::numeric_limits<uint64_t>::max() / sizeof(double) / factor) return false;
        product *= factor;
    }
    return true;
}

}  // namespace

NeuralVocoder::~NeuralVocoder() {
    Clear();
}

bool NeuralVocoder::AllowsSpinning(unsigned hardwareThreads) {
    return hardwareThreads >= kSpinningFromThreads;
}

uint32_t NeuralVocoder::GetLibraryThreadCount(unsigned hardwareThreads) {
    // For example, 0 gives 1, 2 gives 2 and 16 gives 4.
    return hardwareThreads == 0 ? 1 : std::min<uint32_t>(hardwareThreads, kMostLibraryThreads);
}

void NeuralVocoder::Clear() {
    // The model only refers to the module, so it forgets it first.
    model_.Clear();
    if (module_ != nullptr) module_->Unload();
    module_.reset();
    acousticFeatures_.clear();
    acousticFeatureDimensions_.clear();
    type_ = 0;
    // LoadSettingsAndModule passes the current members as fallbacks for missing keys, so these
    // resets keep one voice's values from leaking into the next.
    alpha_ = kDefaultAlpha;
    minAlpha_ = kDefaultMinAlpha;
    maxAlpha_ = kDefaultMaxAlpha;
    gamma_ = 0;
}

StatusCode NeuralVocoder::Load(IInputStream& stream, const std::vector<std::string>& folders) {
    Clear();
    try {
        Configuration settings;
        settings.FromStream(stream);
        const StatusCode status = LoadSettingsAndModule(settings, stream, folders);
        if (status != StatusCode::Success) Clear();
        return status;
    } catch (const StreamException&) {
        // Features and numbers may already be stored when the stream fails, hence the second
        // Clear.
        Clear();
        return StatusCode::IoError;
    } catch (...) {
        Clear();
        throw;
    }
}

StatusCode NeuralVocoder::ReadAcousticFeatures(const Configuration& settings) {
    std::vector<std::string> names;
    std::vector<std::string> dimensions;
    Configuration::ListGetter nameGetter(&names, kListSeparator);
    Configuration::ListGetter dimensionGetter(&dimensions, kListSeparator);
    // Names and dimensions pair up by position, so both lists must be present and equally long.
    if (!settings.GetList(kAcousticFeaturesKey, nameGetter) ||
        !settings.GetList(kAcousticFeatureDimensionsKey, dimensionGetter) || names.size() != dimensions.size())
        return StatusCode::IoError;
    for (std::string& name : names) TrimString(name);
    acousticFeatures_ = std::move(names);
    // This appends, relying on the Clear in Load for an empty vector. std::stoull skips leading
    // blanks, so these entries need no trimming, and it throws when no number follows.
    for (const std::string& dimension : dimensions) acousticFeatureDimensions_.push_back(std::stoull(dimension));
    return StatusCode::Success;
}

StatusCode NeuralVocoder::LoadSettingsAndModule(const Configuration& settings, IInputStream& stream,
                                                const std::vector<std::string>& folders) {
    const VoiceSettingReader reader(settings, 0);
    // Only the low byte counts: 257 is read as type 1.
    const auto type = static_cast<uint8_t>(reader.GetUnsigned(kTypeKey, 0) & kTypeMask);
    // Without a vocoder nothing more is read from the stream, and the model stays without a
    // module.
    if (type == 0) return StatusCode::Success;

    gamma_ = reader.GetUnsigned(kGammaKey, gamma_);
    alpha_ = reader.GetReal(kAlphaKey, alpha_);
    minAlpha_ = reader.GetReal(kMinAlphaKey, minAlpha_);
    maxAlpha_ = reader.GetReal(kMaxAlphaKey, maxAlpha_);
    if (ReadAcousticFeatures(settings) != StatusCode::Success) return StatusCode::IoError;

    // The derived size is one more than the sum of the feature dimensions: 50 and 3 give 54. A
    // dimension stated in the settings replaces this sum entirely.
    uint64_t frameDimension = 1;
    if (!reader.IsEmpty(kFrameFeatureDimensionKey)) {
        frameDimension = reader.GetUnsigned(kFrameFeatureDimensionKey, 0);
    } else {
        for (uint64_t dimension : acousticFeatureDimensions_) {
            if (dimension > std::numeric_limits<uint64_t>::max() - frameDimension) return StatusCode::IoError;
            frameDimension += dimension;
        }
    }
    const uint64_t sampleDimension = reader.GetUnsigned(kSampleFeatureDimensionKey, 0);
    const uint64_t recurrentDimension = reader.GetUnsigned(kRecurrentFeatureDimensionKey, 0);
    const uint64_t samplingFrequency = reader.GetUnsigned(kSamplingFrequencyKey, 0);
    const uint64_t framePeriod = reader.GetUnsigned(kFramePeriodKey, 0);
    const uint64_t segment = reader.GetUnsigned(kSegmentLengthKey, 0);
    const uint64_t left = reader.GetUnsigned(kLeftMarginLengthKey, 0);
    const uint64_t right = reader.GetUnsigned(kRightMarginLengthKey, 0);

    // Both margins lie inside the segment (written so that huge values cannot wrap).
    if (segment == 0 || left >= segment || right >= segment - left) return StatusCode::IoError;
    const uint64_t outputFrames = segment - left - right;
    // These checks must precede the products passed to AcceptsSegment below, which could otherwise
    // wrap. The output size needs no check of its own, since outputFrames never exceeds segment.
    if (!FitsInBuffer({segment, frameDimension}) || !FitsInBuffer({segment, framePeriod, sampleDimension}) ||
        !FitsInBuffer({segment, framePeriod}) || !FitsInBuffer({recurrentDimension}))
        return StatusCode::IoError;

    const std::string& runtime = settings.Get(kRuntimeTypeKey);
    if (runtime == kOnnxRuntime) {
        auto module = std::make_unique<NeuralVocoderOnnxRuntimeModule>();
        if (AllowsSpinning(std::thread::hardware_concurrency())) module->GetModelSet().SetAllowSpinning(true);
        module->Load(stream);
        // A model that cannot take the segments would fail every run.
        if (!module->AcceptsSegment(segment * framePeriod * sampleDimension, segment * frameDimension,
                                    outputFrames * framePeriod))
            return StatusCode::IoError;
        module_ = std::move(module);
    } else if (runtime.empty() || runtime == kDynamicLibrary) {
        const std::string& name = settings.Get(kLibraryNameKey);
        if (name.empty()) return StatusCode::IoError;
        auto module = std::make_unique<NeuralVocoderModule>();
        if (!module->Load(name, GetLibraryThreadCount(std::thread::hardware_concurrency()), segment, framePeriod,
                          folders))
            return StatusCode::IoError;
        module_ = std::move(module);
    } else {
        return StatusCode::IoError;
    }

    // Set only once a module is in place, so a nonzero type goes with a loaded network.
    type_ = type;
    // The model receives a borrowed pointer, so module_ must hold the module by now and keep it
    // until the model is cleared.
    return model_.Initialize(module_.get(), frameDimension, sampleDimension, recurrentDimension, samplingFrequency,
                             framePeriod, segment, left, right);
}

}  // namespace nwsinger2
