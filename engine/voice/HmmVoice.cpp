/*
 * Reads an HMM voice from its text-headed record (Load) or from the stored binary form
 * (FromStream), and writes the latter. Load takes the sections in order, each reader stopping at
 * the header of the next: the global values size the stream list, the stream lines set it up, and
 * the positions tell the duration part and the streams where their data lies. The streams, rules
 * and pattern lists are all built on one shared pattern pool. Both ways in end with the same
 * consistency check; FromStream clears the voice on failure, while Load leaves what it has read.
 */
#include "engine/voice/HmmVoice.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "engine/core/BoundedRead.h"
#include "engine/core/NumberConversions.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamTokenizer.h"
#include "engine/core/StringHelpers.h"
#include "engine/core/StringTokenizer.h"
#include "engine/voice/ReadOwnedList.h"

namespace nwsinger2 {

namespace {

constexpr const char* kGlobalHeader = "[GLOBAL]";
constexpr const char* kStreamHeader = "[STREAM]";
constexpr const char* kPositionHeader = "[POSITION]";
constexpr const char* kDataHeader = "[DATA]";
constexpr uint64_t kGlobalHeaderBytes = 8;
constexpr const char* kLineFeed = "\n";

constexpr uint32_t kStoredMajorVersion = 1;
constexpr uint32_t kStoredMinorVersion = 0;
// Two 32-bit version numbers, 4 + 4 bytes.
constexpr uint32_t kStoredHeaderBytes = 8;

constexpr const char* kDurationTarget = "DUR";
constexpr const char* kPseudoDurationTarget = "PDR";

// Reads the record's lines, one at a time, without reading ahead: after a
// line the stream stands just after its line feed. Empty lines are skipped.
class LineReader {
public:
    explicit LineReader(IInputStream& stream) : tokenizer_(&stream) { tokenizer_.SetSeparators(kLineFeed); }
    // A line that a broken stream cut off is not given: every section then
    // fails as it does at the end of the stream.
    bool Next(std::string& line) {
        if (!tokenizer_.GetNextWholeToken()) return false;
        line = tokenizer_.GetToken();
        return true;
    }

private:
    StreamTokenizer tokenizer_;
};

// A number of a section, empty meaning 0, that must fit 32 bits.
uint32_t ParseUInt32(const std::string& text) {
    if (text.empty()) return 0;
    const uint64_t value = ConvertToUInt64(text);
    // Load does not catch this, so an oversized number reaches its caller as an exception, not as
    // false.
    if (value > std::numeric_limits<uint32_t>::max()) throw std::out_of_range("stoul argument out of range");
    return static_cast<uint32_t>(value);
}

uint64_t ParseUInt64(const std::string& text) {
    return text.empty() ? 0 : ConvertToUInt64(text);
}

std::vector<std::string> SplitStreamType(const std::string& type) {
    std::vector<std::string> names;
    StringTokenizer(type, ",", true, &names);
    return names;
}

}  // namespace

// The pool is declared before the members built on it, so it is constructed first and destroyed
// last. Moving its declaration below theirs would break this.
HmmVoice::HmmVoice(const LabelAnalyzer& analyzer)
    : patterns_(analyzer), duration_(patterns_), smoothingPatterns_(patterns_) {}

void HmmVoice::Clear() {
    globalOptions_.Clear();
    streams_.clear();
    duration_.Clear();
    smoothingPatterns_.Clear();
    smoothingType_ = 0;
    patterns_.Clear();
}

int HmmVoice::GetVoiceType() const {
    const std::string& format = globalOptions_.fullContextFormat;
    // Only the exact version text "2.0" gives 2; any other version, an empty one included, gives
    // 1.
    if (format == "HTS_SVSS") return globalOptions_.fullContextVersion == "2.0" ? 2 : 1;
    if (format == "HTS_TTS") return 3;
    if (format == "HTS_TTS_JPN") return 4;
    return 0;
}

bool HmmVoice::Load(IInputRandomAccessStream& stream) {
    Clear();
    char lead[kGlobalHeaderBytes] = {};
    // A record of another kind is refused on its first 8 bytes, before a search for a line end
    // could run far into it. The whole line is read again below, so that "[GLOBAL]x" fails too.
    if (stream.Read(lead, kGlobalHeaderBytes) != kGlobalHeaderBytes ||
        std::memcmp(lead, kGlobalHeader, kGlobalHeaderBytes) != 0) {
        return false;
    }
    SeekToRecordPosition(stream, 0);
    std::string line;
    if (!LineReader(stream).Next(line) || line != kGlobalHeader) return false;
    if (!LoadGlobalOptions(stream)) return false;

    // Streams are made only once the stream type has named them all, so that
    // a huge stream count in a short record allocates nothing.
    if (SplitStreamType(globalOptions_.streamType).size() != globalOptions_.streamCount) return false;
    for (uint32_t i = 0; i < globalOptions_.streamCount; ++i)
        streams_.push_back(std::make_unique<HmmStream>(patterns_));
    if (!LoadStreamOptions(stream)) return false;

    HmmPositionMap positions;
    if (!LoadPositions(stream, positions)) return false;
    // The position reader stops right after the line feed of "[DATA]", so this is the first data
    // byte, from which the ranges count. Finding the size moves the stream to its end, hence the
    // seek back.
    const uint64_t dataStart = stream.GetPosition();
    const int64_t recordSize = stream.Seek(0, FROM_END);
    if (recordSize < 0 || !PlaceRanges(positions, dataStart, static_cast<uint64_t>(recordSize))) return false;
    SeekToRecordPosition(stream, dataStart);

    if (!duration_.Load(stream, positions, globalOptions_.stateCount)) return false;
    for (const std::unique_ptr<HmmStream>& hmmStream : streams_) {
        if (!hmmStream->Load(stream, positions)) return false;
    }
    return IsConsistent();
}

bool HmmVoice::LoadGlobalOptions(IInputStream& stream) {
    LineReader lines(stream);
    std::string line;
    while (lines.Next(line)) {
        if (line == kStreamHeader) {
            // A line that is absent or empty leaves its number at 0, so this also requires all
            // four lines to have been there.
            return globalOptions_.samplingFrequency != 0 && globalOptions_.framePeriod != 0 &&
                   globalOptions_.stateCount != 0 && globalOptions_.streamCount != 0;
        }
        if (!ApplyGlobalLine(line)) return false;
    }
    return false;
}

bool HmmVoice::ApplyGlobalLine(const std::string& line) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    const std::string key = line.substr(0, colon);
    // Only the first colon divides, so "COMMENT:a:b" gives the value "a:b". Values are kept
    // untrimmed, and a repeated key overwrites the earlier value.
    const std::string value = line.substr(colon + 1);
    GlobalOptions& options = globalOptions_;
    if (key == "HTS_VOICE_VERSION") {
        options.voiceVersion = value;
    } else if (key == "SAMPLING_FREQUENCY") {
        options.samplingFrequency = ParseUInt32(value);
    } else if (key == "FRAME_PERIOD") {
        options.framePeriod = ParseUInt32(value);
    } else if (key == "NUM_STATES") {
        options.stateCount = ParseUInt32(value);
    } else if (key == "NUM_STREAMS") {
        options.streamCount = ParseUInt32(value);
    } else if (key == "STREAM_TYPE") {
        options.streamType = value;
    } else if (key == "FULLCONTEXT_FORMAT") {
        options.fullContextFormat = value;
    } else if (key == "FULLCONTEXT_VERSION") {
        options.fullContextVersion = value;
    } else if (key == "COMMENT") {
        options.comment = value;
    } else if (key != "GV_OFF_CONTEXT" && key != "FORCED_SHIFT") {
        // Reached by unknown keys only: GV_OFF_CONTEXT and FORCED_SHIFT are accepted and their
        // values dropped.
        return false;
    }
    return true;
}

bool HmmVoice::LoadStreamOptions(IInputStream& stream) {
    if (streams_.size() != globalOptions_.streamCount) {
        throw std::logic_error(
            "HmmVoice::LoadStreamOptions() Memory of stream list has to be allocated before loading.");
    }
    const std::vector<std::string> names = SplitStreamType(globalOptions_.streamType);
    if (names.size() != streams_.size()) return false;
    // Names are set before the first line is read, since the lines find their stream by name.
    for (size_t i = 0; i < names.size(); ++i) streams_[i]->SetName(names[i]);
    LineReader lines(stream);
    std::string line;
    while (lines.Next(line)) {
        if (line == kPositionHeader) return true;
        if (!ApplyStreamLine(line)) return false;
    }
    return false;
}

HmmStream* HmmVoice::FindStream(const std::string& name) {
    for (const std::unique_ptr<HmmStream>& stream : streams_) {
        if (stream->GetName() == name) return stream.get();
    }
    return nullptr;
}

// Splits KEY[NAME]:value or KEY:value and hands the value to the part of the voice the key belongs
// to. An unknown key fails the record, but a stream key that names an unknown stream or has an
// empty value is passed over.
bool HmmVoice::ApplyStreamLine(const std::string& line) {
    const size_t bracket = line.find('[');
    const size_t keyEnd = bracket != std::string::npos ? bracket : line.find(':');
    if (keyEnd == std::string::npos || keyEnd == 0) return false;
    const size_t colon = line.find(':', keyEnd);
    if (colon == std::string::npos) return false;
    const std::string key = line.substr(0, keyEnd);
    const std::string value = line.substr(colon + 1);
    std::string name;
    if (bracket != std::string::npos) {
        if (colon == 0 || line[colon - 1] != ']' || colon - 1 <= bracket) return false;
        // For "VECTOR_LENGTH[MCP]:75" the bracket is at 13 and the colon at 18, so 18 - 2 - 13 = 3
        // characters are taken from 14 on: "MCP".
        name = line.substr(bracket + 1, colon - 2 - bracket);
    }

    // A modification line can have several brackets, and the name cut out above would then run
    // across them, so the line is split anew.
    if (key == "USE_VOICE_MODIFICATION") return ApplyModificationLine(line);
    if (key == "USE_GV") return true;
    if (key == "SLUR_SMOOTHING_PATTERNS") {
        StringTokenizer items(value, ",", true);
        for (size_t i = 0; i < items.GetTokenCount(); ++i) {
            if (!items.GetToken(i).empty()) smoothingPatterns_.AddPattern(items.GetToken(i));
        }
        return true;
    }
    if (key == "SMOOTHING_TYPE") {
        // Kept in 8 bits, as the stored form has it.
        smoothingType_ = static_cast<uint8_t>(ParseUInt64(value));
        return true;
    }
    const bool streamKey = key == "VECTOR_LENGTH" || key == "IS_MSD" || key == "NUM_WINDOWS" ||
                           key == "USE_AVAILABLE_RANGE" || key == "OPTION";
    if (!streamKey) return false;
    HmmStream* stream = FindStream(name);
    if (stream == nullptr || value.empty()) return true;
    if (key == "VECTOR_LENGTH") {
        stream->SetVectorLength(ParseUInt32(value));
    } else if (key == "IS_MSD") {
        stream->SetMsd(IsTrueString(value));
    } else if (key == "NUM_WINDOWS") {
        stream->SetWindowCount(ParseUInt32(value));
    } else if (key == "USE_AVAILABLE_RANGE") {
        stream->SetUseAvailableRange(IsTrueString(value));
    } else {
        return ParseStreamOptionList(value, stream->GetOptions());
    }
    return true;
}

// Adds one rule to the list of its target. The first brackets hold the target and the rule starts
// at the second, as in USE_VOICE_MODIFICATION[DUR][2]... A line with the target alone, or with a
// target the voice does not have, adds nothing and still succeeds.
bool HmmVoice::ApplyModificationLine(const std::string& line) {
    const size_t open = std::strlen("USE_VOICE_MODIFICATION");
    if (open >= line.size() || line[open] != '[') return false;
    const size_t close = line.find(']', open + 1);
    if (close == std::string::npos) return false;
    if (close + 1 >= line.size() || line[close + 1] != '[') return true;
    const std::string target = line.substr(open + 1, close - open - 1);
    const std::string rule = line.substr(close + 1);
    HmmDuration::ModifierList* list = nullptr;
    uint64_t size = 0;
    if (target == kDurationTarget) {
        list = &duration_.GetDurationModifiers();
        // One mean per state, so 5 states give 5. IsConsistent later checks against twice that,
        // means and variances together.
        size = globalOptions_.stateCount;
    } else if (target == kPseudoDurationTarget) {
        list = &duration_.GetPseudoDurationModifiers();
        size = 1;
    } else if (HmmStream* stream = FindStream(target)) {
        list = &stream->GetModifiers();
        // The size as it stands at this line; stream lines that follow do not repeat the check
        // made with it.
        size = stream->GetModifiedVectorSize();
    } else {
        return true;
    }
    auto modifier = std::make_unique<HmmVoiceModifier>(patterns_);
    if (!modifier->Load(rule, size)) return false;
    list->push_back(std::move(modifier));
    return true;
}

// Reads a list such as "A=1,B=2". Keys are trimmed before they are added, so " A" and "A" are the
// same key, and a key that the map already holds fails the line.
bool HmmVoice::ParseStreamOptionList(const std::string& value, HmmStream::OptionMap& options) {
    StringTokenizer items(value, ",", true);
    for (size_t i = 0; i < items.GetTokenCount(); ++i) {
        StringTokenizer parts(items.GetToken(i), "=", false);
        if (parts.GetTokenCount() != 2) return false;
        std::string key = parts.GetToken(0);
        std::string optionValue = parts.GetToken(1);
        TrimString(key);
        TrimString(optionValue);
        if (!options.emplace(key, optionValue).second) return false;
    }
    return true;
}

// Fills the map with one entry per name, each a list of ranges counted from the first data byte,
// as in "NAME:0-99,100-249". Both ends belong to the range, so "5-5" is one byte and no range is
// empty. A repeated name fails the record.
bool HmmVoice::LoadPositions(IInputStream& stream, HmmPositionMap& positions) {
    LineReader lines(stream);
    std::string line;
    while (lines.Next(line)) {
        // Compared before trimming, so the data header counts only when it fills its line exactly.
        // Reading must stop here, as what follows is data and not lines.
        if (line == kDataHeader) return true;
        TrimString(line);
        if (line.empty()) continue;
        StringTokenizer parts(line, ":", false);
        if (parts.GetTokenCount() != 2) return false;
        std::string name = parts.GetToken(0);
        TrimString(name);
        std::vector<HmmDataRange> ranges;
        StringTokenizer items(parts.GetToken(1), ",", false);
        for (size_t i = 0; i < items.GetTokenCount(); ++i) {
            StringTokenizer ends(items.GetToken(i), "-", false);
            if (ends.GetTokenCount() != 2) return false;
            HmmDataRange range{ParseUInt64(ends.GetToken(0)), ParseUInt64(ends.GetToken(1))};
            if (range.end < range.start) return false;
            ranges.push_back(range);
        }
        if (!positions.emplace(name, std::move(ranges)).second) return false;
    }
    return false;
}

bool HmmVoice::PlaceRanges(HmmPositionMap& positions, uint64_t dataStart, uint64_t recordSize) const {
    for (auto& [name, ranges] : positions) {
        for (HmmDataRange& range : ranges) {
            // The first test bounds the sum in the second, so that a huge end cannot wrap round to
            // a small position. With data from 200 in a record of 1000 bytes, an end of 799 gives
            // 999 and passes, while 800 gives 1000 and fails.
            if (range.end >= recordSize || dataStart + range.end >= recordSize) return false;
            range.start += dataStart;
            range.end += dataStart;
        }
    }
    return true;
}

namespace {

// An empty model, or one with PDFs of vectorLength means and variances.
bool HasDimensions(const HmmModel& model, uint32_t vectorLength) {
    // A model without PDFs fits any dimension, since there is nothing to read from it.
    return model.GetPdfSize() == 0 ||
           (model.GetVectorLength() == vectorLength && model.GetWindowCount() == 1 && !model.IsMsd());
}

}  // namespace

bool HmmVoice::IsConsistent() const {
    // Means and variances of all states: 5 states give 10 values. Widened before doubling, as a
    // large state count would wrap in 32 bits.
    const uint64_t durationSize = 2 * uint64_t{globalOptions_.stateCount};
    if (!HasDimensions(duration_.GetDurationModel(), globalOptions_.stateCount) ||
        !HasDimensions(duration_.GetPseudoDurationModel(), 1) || !HasDimensions(duration_.GetRealignmentModelC(), 1) ||
        !HasDimensions(duration_.GetRealignmentModelS(), 1)) {
        return false;
    }
    for (const auto& rule : duration_.GetDurationModifiers()) {
        if (!rule->FitsVector(durationSize)) return false;
    }
    for (const auto& rule : duration_.GetPseudoDurationModifiers()) {
        if (!rule->FitsVector(2)) return false;
    }
    for (const std::unique_ptr<HmmStream>& stream : streams_) {
        if (!stream->IsConsistent()) return false;
    }
    return true;
}

// Reads the parts in the exact order ToStream writes them, the pool ahead of the parts built on
// it.
IInputStream& HmmVoice::FromStream(IInputStream& stream) {
    Clear();
    try {
        uint32_t headerBytes = 0;
        stream >> headerBytes;
        std::vector<uint8_t> header;
        ReadBytesBounded(stream, headerBytes, header);
        // The header is read by its own stored length, so a longer one is passed over whole and
        // the pool still starts at the right byte.
        if (header.size() < kStoredHeaderBytes) throw StreamException("HmmVoice::FromStream() Header is too short.");
        patterns_.FromStream(stream);
        globalOptions_.FromStream(stream);
        duration_.FromStream(stream);
        uint32_t streamCount = 0;
        stream >> streamCount;
        ReadOwnedList(stream, streamCount, streams_, [this] { return std::make_unique<HmmStream>(patterns_); });
        smoothingPatterns_.FromStream(stream);
        stream >> smoothingType_;
        // The number of streams is stored twice, in the global options and before the stream list,
        // and the two must agree.
        if (streams_.size() != globalOptions_.streamCount || !IsConsistent()) {
            throw StreamException("HmmVoice::FromStream() Invalid voice.");
        }
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& HmmVoice::ToStream(IOutputStream& stream) {
    stream << kStoredHeaderBytes << kStoredMajorVersion << kStoredMinorVersion;
    patterns_.ToStream(stream);
    globalOptions_.ToStream(stream);
    duration_.ToStream(stream);
    // Cast because FromStream reads a 32-bit count; writing the size type itself could change the
    // layout.
    stream << static_cast<uint32_t>(streams_.size());
    for (const std::unique_ptr<HmmStream>& hmmStream : streams_) hmmStream->ToStream(stream);
    smoothingPatterns_.ToStream(stream);
    return stream << smoothingType_;
}

}  // namespace nwsinger2
