#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/graph/DnnSynthesizer.h"
#include "engine/synthesizer/SequenceInterpolator.h"
#include "engine/voice/DnnModel.h"
#include "engine/voice/DnnModuleKind.h"
#include "engine/voice/DnnVoice.h"

namespace nwsinger2 {

namespace {

// What a bridged gap of the edited log F0 and vibrato holds where neither
// side has a value: log F0 5.0 (about 150 Hz), a vibrato depth of 20 cents
// at 6 Hz.
const std::vector<double> kFillValues = {5.0, 20.0, 6.0};
constexpr uint64_t kLogF0FillBegin = 0;
constexpr uint64_t kVibratoFillBegin = 1;
// Gaps of up to one second are bridged by a straight line.
constexpr uint64_t kBridgedFrames = 200;

// count fill values from first on; past the table, zeros.
std::vector<double> FillValues(uint64_t first, uint64_t count) {
    std::vector<double> values(count, 0.0);
    for (uint64_t i = 0; i < count && first + i < kFillValues.size(); ++i) values[i] = kFillValues[first + i];
    return values;
}

}  // namespace

DnnSynthesizer::Node* DnnSynthesizer::ConstructEditedCnn2Input(Node* source) {
    const DnnModel* cnn1 = voice_->GetModuleManager().GetModel(DnnModuleKind::CNN1, 0);
    const uint64_t cnn1Width = cnn1 != nullptr ? cnn1->GetOutputDimensions() : 0;
    const std::vector<std::string>& features = voice_->GetAcousticFeatures();
    const std::vector<uint64_t>& dimensions = voice_->GetAcousticFeatureDimensions();

    // An edited stream in its interpolated form: its values and one column
    // that tells given frames from bridged ones.
    const auto bridged = [this](const char* cacheName, uint64_t width, uint64_t fillBegin) -> Node* {
        Node* reader = CreateCacheReader(FindCache(cacheName), &labelHolder_, nullptr);
        if (reader == nullptr || width == 0) return nullptr;
        auto interpolator =
            std::make_unique<SequenceInterpolator>(reader, width - 1, FillValues(fillBegin, width - 1), kBridgedFrames);
        AddToReleaseStage(5, interpolator.get());
        return AdoptNode(std::move(interpolator));
    };

    std::vector<Node*> members;
    std::vector<uint64_t> widths;
    bool sourceUsed = false;
    uint64_t column = 0;
    for (size_t i = 0; i < features.size() && i < dimensions.size() && column < cnn1Width; ++i) {
        const uint64_t width = std::min(dimensions[i], cnn1Width - column);
        const std::string& name = features[i];
        Node* member = nullptr;
        if (name == "LF0") {
            member = bridged("LF0", width, kLogF0FillBegin);
        } else if (name == "VIB") {
            member = bridged("VIB", width, kVibratoFillBegin);
        } else if (name == "BAP0") {
            // The edited huskiness, turned back into the first coefficient.
            member = CreateScaleConverter(CreateCacheReader(FindCache("HUSKY"), &labelHolder_, nullptr), -1.0, 0, 1);
        } else if (name == "MGC0" || name == "MGC") {
            member = CreateCacheReader(FindCache("C0"), &labelHolder_, nullptr);
        } else {
            // The first raw slice opens the CNN1 chain.
            Node* reader = sourceUsed ? CreateCacheReader(cnn1Cache_, &labelHolder_, nullptr)
                                      : CreateCacheReader(cnn1Cache_, source, source);
            sourceUsed = true;
            member = CreateSlicer(reader, cnn1Width, column, width);
        }
        members.push_back(member);
        widths.push_back(width);
        column += width;
    }
    if (!sourceUsed && source != nullptr) {
        members.push_back(source);
        widths.push_back(0);
    }
    if (members.empty()) return nullptr;
    return CreateConcatenator(members, widths);
}

}  // namespace nwsinger2
