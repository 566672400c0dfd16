/*
 * Builds a list of model input features from definition lines and computes one number per feature
 * for a label entry. Load reads a block of lines, and AddDefinition chooses each feature's kind
 * from its braces text and name. The arrays kinds_ and featureIndices_ run in parallel; the kind
 * tells whether an index points into questions_, positionCompilers_ or contextCompilers_.
 * CompileContext fills the slots that depend on the label's contexts and CompilePosition those
 * that depend on timing, so a complete output needs both.
 */
#include "engine/voice/DnnLabelCompiler.h"

#include <algorithm>
#include <cstring>

#include "engine/core/SizeRestrictedInputStream.h"
#include "engine/core/StreamTokenizer.h"
#include "engine/core/StringHelpers.h"
#include "engine/labels/LabelContextExtractor.h"
#include "engine/voice/DnnFeatureDefinition.h"
#include "engine/voice/HmmQuestionTable.h"

namespace nwsinger2 {

namespace {

constexpr const char* kLineSeparator = "\n";
constexpr char kCommentStart = '#';
constexpr const char* kLabelPlaceholder = "%d";
constexpr char kWildcard = '*';

// Lines of a series (one per table entry) give one feature, on the line of
// the table's first entry; the other lines of the series add nothing.
struct Series {
    const char* prefix;
    const char* first;
    uint8_t kind;
    uint32_t index;
};

// The index selects an entry of kNotePlaces or kIntervalPlaces, so the order of those tables is
// tied to this one. Dynamics have a single place and ignore it.
const Series kSeries[] = {
    {"L-Note_Abs_Scale<=", "C0", DnnLabelCompiler::kNoteQuestion, 0},
    {"C-Note_Abs_Scale<=", "C0", DnnLabelCompiler::kNoteQuestion, 1},
    {"R-Note_Abs_Scale<=", "C0", DnnLabelCompiler::kNoteQuestion, 2},
    {"C-Note_Dynamic<=", "p4", DnnLabelCompiler::kDynamicsQuestion, 0},
    {"C-Note_Prev_Delta_Abs_Scale<=", "-19", DnnLabelCompiler::kIntervalQuestion, 0},
    {"C-Note_Next_Delta_Abs_Scale<=", "-19", DnnLabelCompiler::kIntervalQuestion, 1},
};

constexpr const char* kHighAccentName = "C-ja_JP_H";
constexpr const char* kLowAccentName = "C-ja_JP_L";

// The delimiters around the context each fixed feature reads.
struct Place {
    const char* before;
    const char* after;
};

constexpr Place kNotePlaces[] = {{"/D:", "!"}, {"/E:", "]"}, {"/F:", "#"}};
constexpr Place kIntervalPlaces[] = {{"~", "+"}, {"+", "!"}};
constexpr Place kDynamicsPlace = {"-", "^"};
constexpr Place kAccentPlaces[] = {{"/A:", "+"}, {"+", "+"}};

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

DnnLabelCompiler::DnnLabelCompiler(const LabelAnalyzer& format, LabelPatternPool& patterns)
    : format_(format), questions_(patterns) {}

StatusCode DnnLabelCompiler::Load(IInputStream& stream) {
    Clear();
    uint64_t length = 0;
    stream >> length;
    // An empty block is valid and gives a compiler without features.
    if (length == 0) return StatusCode::Success;
    // Keeps the tokenizer from reading on into whatever follows the block in the stream.
    SizeRestrictedInputStream block(stream, length);
    StreamTokenizer lines(&block);
    lines.SetSeparators(kLineSeparator);
    while (lines.GetNextWholeToken()) {
        const std::string& line = lines.GetToken();
        const size_t start = FindFirstNonSpace(line, 0);
        if (start == std::string::npos || line[start] == kCommentStart) continue;
        // The features of earlier lines stay in place after this return; the next Load clears
        // them.
        if (!AddDefinition(line)) return StatusCode::IoError;
    }
    // A block cut short or broken would otherwise pass for a shorter list of
    // features.
    if (lines.HasStreamFailed() || block.GetConsumed() < length) return StatusCode::IoError;
    return StatusCode::Success;
}

// The indices point into the other containers, so all of them have to be emptied together.
void DnnLabelCompiler::Clear() {
    kinds_.clear();
    questions_.Clear();
    featureIndices_.clear();
    positionCompilers_.clear();
    contextCompilers_.clear();
}

bool DnnLabelCompiler::AddDefinition(const std::string& line) {
    DnnFeatureDefinition definition;
    if (!ParseDefinitionLine(line, definition)) return false;
    Limits limits{};
    limits.min = ParseLimit(definition.min.text);
    limits.max = ParseLimit(definition.max.text);
    // Clip limits default to the plain limits, where clipping changes nothing in the result. With
    // MIN=0 MAX=10 CLIP_MAX=5, a value of 8 is clipped to 5 and gives 0.5 instead of 0.8.
    limits.clipMin = definition.clipMin.given ? ParseLimit(definition.clipMin.text) : limits.min;
    limits.clipMax = definition.clipMax.given ? ParseLimit(definition.clipMax.text) : limits.max;
    const std::string& name = definition.name;
    // Comes before the series and accent names, so a line without braces text is a position
    // feature whatever its name.
    if (definition.braces.empty()) return AddFeature(kPosition, name, 0, definition.braces, limits);
    for (const Series& series : kSeries) {
        if (!StartsWith(name, series.prefix)) continue;
        // "L-Note_Abs_Scale<=C0" adds the feature; "L-Note_Abs_Scale<=Db0" adds none but still
        // returns true, because false would make Load fail.
        if (name.compare(std::strlen(series.prefix), std::strlen(series.first), series.first) != 0) return true;
        return AddFeature(series.kind, name, series.index, definition.braces, limits);
    }
    if (StartsWith(name, kHighAccentName) || StartsWith(name, kLowAccentName)) {
        return AddFeature(kAccentQuestion, name, 0, definition.braces, limits);
    }
    // The text decides here: a placeholder asks for a number in a context, any other text is a
    // pattern that matches or does not.
    const uint8_t kind = HasValuePlaceholder(definition.braces) ? kValueQuestion : kPatternQuestion;
    return AddFeature(kind, name, 0, definition.braces, limits);
}

// A feature is counted only once it is complete, so that a failed line leaves
// the kinds and the feature objects in step.
bool DnnLabelCompiler::AddFeature(uint8_t kind, const std::string& name, uint32_t series, const std::string& braces,
                                  const Limits& limits) {
    // Must happen after the kind is chosen: "%%%d" is a placeholder but shrinks to "%%d", which
    // HasValuePlaceholder takes for a literal.
    const std::string reduced = ReducePercentRuns(braces);
    bool added = false;
    switch (kind) {
        case kPosition: added = AddPositionFeature(name, limits); break;
        case kPatternQuestion: {
            const int32_t question = questions_.AddQuestion(reduced);
            added = question != -1;
            if (added) featureIndices_.push_back(question);
            break;
        }
        case kValueQuestion: added = AddValueFeature(reduced, limits); break;
        // The note, interval, dynamics and accent kinds arrive here; their contexts come from the
        // tables above, not from the braces text.
        default: added = AddFixedContextFeature(kind, name, series); break;
    }
    if (added) kinds_.push_back(kind);
    return added;
}

bool DnnLabelCompiler::AddPositionFeature(const std::string& name, const Limits& limits) {
    // The first row whose name starts the text wins, so a row name that is the beginning of
    // another would have to come after it.
    for (uint8_t row = 0; row < ReservedQuestion::kRowCount; ++row) {
        const char* prefix = ReservedQuestion::kRowNames[row];
        if (!StartsWith(name, prefix)) continue;
        std::string parameter;
        if (row == ReservedQuestion::kCosineShapeRow || row == ReservedQuestion::kStateIndexRow) {
            const size_t length = std::strlen(prefix);
            // These names carry a parameter between the row name and one closing character. With a
            // row name of 10 characters, a name of 13 gives 13 - 10 - 1 = 2 characters; below 12
            // there would be no parameter.
            if (name.size() < length + 2) return false;
            parameter = name.substr(length, name.size() - length - 1);
        }
        // The size before the push is the index the new object gets.
        featureIndices_.push_back(static_cast<int32_t>(positionCompilers_.size()));
        positionCompilers_.push_back(
            std::make_unique<ReservedQuestion>(row, limits.min, limits.max, limits.clipMin, limits.clipMax, parameter));
        return true;
    }
    return false;
}

// The braces text is a pattern with "%d" where the number stands, such as
// ‹*/E:%d]*›: the delimiters on either side of it find the context.
bool DnnLabelCompiler::AddValueFeature(const std::string& braces, const Limits& limits) {
    const size_t at = braces.find(kLabelPlaceholder);
    if (braces.size() < 2 || at == std::string::npos) return false;
    const size_t leftBegin = std::min(braces.find_first_not_of(kWildcard), at);
    const std::string left = braces.substr(leftBegin, at - leftBegin);
    if (left.find(kWildcard) != std::string::npos) return false;
    std::string right = braces.substr(at + std::strlen(kLabelPlaceholder));
    // Without a wildcard, find returns npos and the whole rest is kept.
    right = right.substr(0, right.find(kWildcard));
    LabelContextExtractor extractor(format_, left, right);
    if (!extractor.IsValid()) return false;
    AddContextCompiler(
        std::make_unique<IntQuestion>(extractor, limits.min, limits.max, limits.clipMin, limits.clipMax));
    return true;
}

bool DnnLabelCompiler::AddFixedContextFeature(uint8_t kind, const std::string& name, uint32_t series) {
    auto extract = [this](const Place& place) { return LabelContextExtractor(format_, place.before, place.after); };
    std::unique_ptr<IContextCompiler> compiler;
    if (kind == kAccentQuestion) {
        const LabelContextExtractor first = extract(kAccentPlaces[0]);
        const LabelContextExtractor second = extract(kAccentPlaces[1]);
        // Nothing has been stored yet, so a failure here leaves the feature arrays as they were.
        if (!first.IsValid() || !second.IsValid()) return false;
        compiler = std::make_unique<HLQuestion>(first, second, name == kHighAccentName);
    } else {
        // Accents are handled above, so what is neither a note nor an interval can only be the
        // dynamics kind.
        const Place& place = kind == kNoteQuestion       ? kNotePlaces[series]
                             : kind == kIntervalQuestion ? kIntervalPlaces[series]
                                                         : kDynamicsPlace;
        const LabelContextExtractor extractor = extract(place);
        if (!extractor.IsValid()) return false;
        if (kind == kNoteQuestion) {
            compiler = std::make_unique<SpecialQuestion>(extractor, SpecialQuestion::kNoteNames,
                                                         SpecialQuestion::kNoteNameCount);
        } else if (kind == kIntervalQuestion) {
            compiler = std::make_unique<SpecialQuestion>(extractor, SpecialQuestion::kIntervals,
                                                         SpecialQuestion::kIntervalCount);
        } else {
            compiler = std::make_unique<SpecialQuestion>(extractor, SpecialQuestion::kDynamicsMarks,
                                                         SpecialQuestion::kDynamicsMarkCount);
        }
    }
    AddContextCompiler(std::move(compiler));
    return true;
}

void DnnLabelCompiler::AddContextCompiler(std::unique_ptr<IContextCompiler> compiler) {
    // All the fixed and numeric context features share this one container, so the index does not
    // depend on the kind.
    featureIndices_.push_back(static_cast<int32_t>(contextCompilers_.size()));
    contextCompilers_.push_back(std::move(compiler));
}

uint64_t DnnLabelCompiler::GetSize() const {
    return kinds_.size();
}

StatusCode DnnLabelCompiler::Compile(const FixedLengthStringList& contexts, const ITimingInfoGetter::TimingInfo& timing,
                                     double* output, uint64_t begin, uint64_t end) const {
    // The two passes write different slots: each leaves those of the other kind alone.
    const StatusCode status = CompileContext(contexts, output, begin, end);
    if (status != StatusCode::Success) return status;
    return CompilePosition(timing, output, begin, end);
}

StatusCode DnnLabelCompiler::CompileContext(const FixedLengthStringList& contexts, double* output, uint64_t begin,
                                            uint64_t end) const {
    // An end past the last feature is cut back, and the slots beyond it are not written. Output
    // starts at the feature begin: with begin 10, feature 12 goes to output[2].
    const uint64_t stop = std::min<uint64_t>(end, kinds_.size());
    for (uint64_t feature = begin; feature < stop; ++feature) {
        double& slot = output[feature - begin];
        const int32_t index = featureIndices_[feature];
        switch (kinds_[feature]) {
            // The slot keeps what the caller had in it until CompilePosition fills it.
            case kPosition: break;
            case kPatternQuestion:
                if (index == -1) return StatusCode::LogicError;
                // Pattern questions give exactly 1.0 or 0.0, with no limits applied.
                slot = HmmQuestionTable::Match(Question(questions_, index), contexts) ? 1.0 : 0.0;
                break;
            default:
                if (!contextCompilers_[index]->Compute(contexts, slot)) return StatusCode::LogicError;
                break;
        }
    }
    return StatusCode::Success;
}

// Touches position slots only, so it can be repeated with new timing for the same label without
// answering the context questions again.
StatusCode DnnLabelCompiler::CompilePosition(const ITimingInfoGetter::TimingInfo& timing, double* output,
                                             uint64_t begin, uint64_t end) const {
    const uint64_t stop = std::min<uint64_t>(end, kinds_.size());
    for (uint64_t feature = begin; feature < stop; ++feature) {
        if (kinds_[feature] != kPosition) continue;
        // On failure the slots filled before this one keep their new values.
        if (!positionCompilers_[featureIndices_[feature]]->Compute(timing, output[feature - begin])) {
            return StatusCode::LogicError;
        }
    }
    return StatusCode::Success;
}

}  // namespace nwsinger2
