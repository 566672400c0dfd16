#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/StreamInterfaces.h"
#include "engine/voice/HmmDataRange.h"
#include "engine/voice/HmmDuration.h"
#include "engine/voice/HmmStream.h"
#include "engine/voice/HmmVoiceGlobalOptions.h"
#include "engine/voice/LabelPatternList.h"
#include "engine/voice/LabelPatternPool.h"

namespace nwsinger2 {

class LabelAnalyzer;

// One HMM voice: per context-dependent state, the Gaussian PDFs of its
// durations and parameter streams with the decision trees that pick them,
// the delta windows of each stream and the rules that modify PDFs. Read from
// a voice record: a text header of the sections "[GLOBAL]", "[STREAM]",
// "[POSITION]" and "[DATA]", then data records addressed by byte ranges.
// Loaded once, then only read.
class HmmVoice : public IStreamable {
public:
    using GlobalOptions = HmmVoiceGlobalOptions;

    explicit HmmVoice(const LabelAnalyzer& analyzer);
    HmmVoice(const HmmVoice&) = delete;
    HmmVoice& operator=(const HmmVoice&) = delete;

    // Reads one voice record from a stream that stands at its first byte,
    // position 0. False, leaving the voice partly filled, for a record that
    // breaks the format.
    bool Load(IInputRandomAccessStream& stream);
    void Clear();

    // 0 none, 1 singer, 2 singer version 2, 3 talker, 4 Japanese talker.
    int GetVoiceType() const;

    const GlobalOptions& GetGlobalOptions() const { return globalOptions_; }
    const HmmDuration& GetDuration() const { return duration_; }
    uint64_t GetStreamCount() const { return streams_.size(); }
    const HmmStream& GetStream(uint64_t index) const { return *streams_.at(index); }
    const LabelPatternList& GetSmoothingPatterns() const { return smoothingPatterns_; }
    uint8_t GetSmoothingType() const { return smoothingType_; }
    const LabelPatternPool& GetPatternPool() const { return patterns_; }

    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    bool LoadGlobalOptions(IInputStream& stream);
    bool LoadStreamOptions(IInputStream& stream);
    bool LoadPositions(IInputStream& stream, HmmPositionMap& positions);
    bool ParseStreamOptionList(const std::string& value, HmmStream::OptionMap& options);

    bool ApplyGlobalLine(const std::string& line);
    bool ApplyStreamLine(const std::string& line);
    bool ApplyModificationLine(const std::string& line);
    // Turns data-part offsets into record positions and refuses ranges that
    // reach past the record.
    bool PlaceRanges(HmmPositionMap& positions, uint64_t dataStart, uint64_t recordSize) const;
    // Every rule stays within the PDFs it modifies, and every model has the
    // dimensions its users read.
    bool IsConsistent() const;
    HmmStream* FindStream(const std::string& name);

    LabelPatternPool patterns_;
    GlobalOptions globalOptions_;
    HmmDuration duration_;
    std::vector<std::unique_ptr<HmmStream>> streams_;
    LabelPatternList smoothingPatterns_;
    uint8_t smoothingType_ = 0;
};

}  // namespace nwsinger2
