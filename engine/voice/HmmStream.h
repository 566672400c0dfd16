#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/IStreamable.h"
#include "engine/voice/HmmDataRange.h"
#include "engine/voice/HmmModel.h"
#include "engine/voice/HmmVoiceModifier.h"
#include "engine/voice/MlpgWindow.h"

namespace nwsinger2 {

class LabelPatternPool;

// One parameter stream of an HMM voice: its dimensions, delta windows, PDF
// model, optional available-range model, modification rules and options.
class HmmStream : public IStreamable {
public:
    using ModifierList = std::vector<std::unique_ptr<HmmVoiceModifier>>;
    using OptionMap = std::map<std::string, std::string>;

    explicit HmmStream(LabelPatternPool& pool);
    HmmStream(const HmmStream&) = delete;
    HmmStream& operator=(const HmmStream&) = delete;

    // Reads the window, PDF, tree and available-range records named after the
    // stream in the voice record's positions.
    bool Load(IInputRandomAccessStream& stream, const HmmPositionMap& positions);
    void Clear();

    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    uint32_t GetVectorLength() const { return vectorLength_; }
    void SetVectorLength(uint32_t length) { vectorLength_ = length; }
    uint32_t GetWindowCount() const { return windowCount_; }
    void SetWindowCount(uint32_t count) { windowCount_ = count; }
    bool IsMsd() const { return msd_; }
    void SetMsd(bool msd) { msd_ = msd; }
    bool UsesAvailableRange() const { return useAvailableRange_; }
    void SetUseAvailableRange(bool use) { useAvailableRange_ = use; }

    // Static dimensions x windows: the size of the mean (and of the variance)
    // part of a PDF.
    uint64_t GetModifiedVectorSize() const { return uint64_t{vectorLength_} * windowCount_; }
    // The whole PDF: means, variances and, for a multi-space stream, the weight.
    uint64_t GetPdfVectorSize() const { return 2 * GetModifiedVectorSize() + (msd_ ? 1 : 0); }

    // Every rule changes only values within a PDF of the stream, and the
    // models (when loaded) have the stream's dimensions.
    bool IsConsistent() const;

    const MlpgWindow& GetWindows() const { return windows_; }
    const HmmModel& GetPdfModel() const { return pdfModel_; }
    const HmmModel& GetAvailableRangeModel() const { return availableRangeModel_; }
    const ModifierList& GetModifiers() const { return modifiers_; }
    ModifierList& GetModifiers() { return modifiers_; }
    const OptionMap& GetOptions() const { return options_; }
    OptionMap& GetOptions() { return options_; }

    // The windows are not part of the stored form.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    LabelPatternPool& pool_;
    std::string name_;
    uint32_t vectorLength_ = 0;
    uint32_t windowCount_ = 0;
    MlpgWindow windows_;
    bool msd_ = false;
    HmmModel pdfModel_;
    bool useAvailableRange_ = false;
    HmmModel availableRangeModel_;
    ModifierList modifiers_;
    OptionMap options_;
};

}  // namespace nwsinger2
