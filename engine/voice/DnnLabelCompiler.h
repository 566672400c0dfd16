#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/StreamForward.h"
#include "engine/voice/ContextCompilers.h"
#include "engine/voice/IDnnLabelCompiler.h"
#include "engine/voice/PositionCompilers.h"
#include "engine/voice/QuestionTable.h"

namespace nwsinger2 {

class LabelAnalyzer;
class LabelPatternPool;
struct DnnFeatureDefinition;

// The label compiler a voice stores for each of its models, read from the
// model's block of feature definitions: one feature (one double of the
// model's input) per definition line, in line order.
//
// Kinds of features: 1 the frame's position in its phoneme, 2 a question of
// label patterns, 3 a number in one context, 4 a note name, 5 an interval to
// the previous or next note, 6 a dynamics mark, 7 the pitch accent of a
// Japanese mora. Kind 1 depends on the frame, the others on the contexts.
class DnnLabelCompiler : public IDnnLabelCompiler {
public:
    enum Kind : uint8_t {
        kPosition = 1,
        kPatternQuestion = 2,
        kValueQuestion = 3,
        kNoteQuestion = 4,
        kIntervalQuestion = 5,
        kDynamicsQuestion = 6,
        kAccentQuestion = 7,
    };

    DnnLabelCompiler(const LabelAnalyzer& format, LabelPatternPool& patterns);

    // Reads one definitions block (a 64-bit byte count, then that many bytes
    // of lines): code 0 on success, 2 for an invalid definition, a block
    // shorter than its count or one whose stream fails part-way. Limits that
    // are not numbers raise the standard conversion errors.
    StatusCode Load(IInputStream& stream);
    void Clear();
    // False for an invalid line; comment and blank lines are for Load.
    bool AddDefinition(const std::string& line);

    uint8_t GetKind(uint64_t feature) const { return kinds_.at(feature); }

    uint64_t GetSize() const override;
    StatusCode Compile(const FixedLengthStringList& contexts, const ITimingInfoGetter::TimingInfo& timing,
                       double* output, uint64_t begin, uint64_t end) const override;
    StatusCode CompileContext(const FixedLengthStringList& contexts, double* output, uint64_t begin,
                              uint64_t end) const override;
    StatusCode CompilePosition(const ITimingInfoGetter::TimingInfo& timing, double* output, uint64_t begin,
                               uint64_t end) const override;

private:
    struct Limits {
        double min;
        double max;
        double clipMin;
        double clipMax;
    };

    bool AddFeature(uint8_t kind, const std::string& name, uint32_t series, const std::string& braces,
                    const Limits& limits);
    bool AddPositionFeature(const std::string& name, const Limits& limits);
    bool AddValueFeature(const std::string& braces, const Limits& limits);
    bool AddFixedContextFeature(uint8_t kind, const std::string& name, uint32_t series);
    void AddContextCompiler(std::unique_ptr<IContextCompiler> compiler);

    const LabelAnalyzer& format_;
    std::vector<uint8_t> kinds_;
    QuestionTable questions_;
    std::vector<int32_t> featureIndices_;
    std::vector<std::unique_ptr<IPositionCompiler>> positionCompilers_;
    std::vector<std::unique_ptr<IContextCompiler>> contextCompilers_;
};

}  // namespace nwsinger2
