/*
 * Keeps a pronunciation dictionary in linked tables. A word id leads in wordTable_ to pairs of a
 * pronunciation index and an attribute set id; the set id leads in attributeTable_ to pairs of
 * name and value ids, which attributeStrings_ turns into text. The tables are filled either from
 * the stored form by FromStream or from text lines by FromTextStream, which passes each entry
 * through AddEntry. Both start by clearing the dictionary. Candidates hold ids and resolve them
 * through the dictionary when asked, so it has to outlive them and stay unchanged.
 */
#include "engine/text/WordDictionary.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <tuple>
#include <vector>

#include "engine/core/BoundedRead.h"
#include "engine/core/ByteArrayStreams.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/core/StreamTokenizer.h"
#include "engine/core/StringHelpers.h"

namespace nwsinger2 {

namespace {

constexpr const char* kComment = ";;;";

// One text line, held back until the whole stream is read so that the entries can be sorted.
// Attribute index 0 refers to the empty text placed first in attributeTexts, meaning no
// attributes.
struct TextEntry {
    uint64_t wordId;
    uint64_t pronunciationIndex;
    uint64_t attributeIndex;
};

// Strips one pair of enclosing quotes from a value of more than two characters.
void Unquote(std::string& value) {
    // The quotes must match, and at least one character remains: "'a'" becomes "a", while a value
    // of just two quotes is kept as it is.
    if (value.size() > 2 && value.front() == value.back() && (value.front() == '\'' || value.front() == '"')) {
        value = value.substr(1, value.size() - 2);
    }
}

}  // namespace

std::string WordDictionary::Candidate::GetPronunciation() const {
    // In a word's entry the id is the pronunciation index and the value is the attribute set id.
    return dictionary_->pronunciations_.Get(entry_.GetId());
}

bool WordDictionary::CandidateList::HasTrueLiaison() const {
    for (uint64_t i = 0; i < GetSize(); ++i) {
        if (IsTrueString(GetCandidate(i).GetAttribute("LIAISON"))) return true;
    }
    return false;
}

std::string WordDictionary::Candidate::GetAttribute(const std::string& name) const {
    const uint32_t nameId = dictionary_->attributeStrings_.Get(name);
    // Id 0 means that no entry uses this name, so the search can be spared.
    if (nameId == 0) return std::string();
    const IdTable::ResultList set = dictionary_->attributeTable_.GetResultList(entry_.GetValue());
    for (uint64_t i = 0; i < set.GetSize(); ++i) {
        const IdTable::Result pair = set.GetResult(i);
        // The first pair with the name wins if a set holds the name twice. A missing attribute and
        // an unknown name both give an empty string.
        if (pair.GetId() == nameId) return dictionary_->attributeStrings_.GetString(pair.GetValue());
    }
    return std::string();
}

void WordDictionary::Clear() {
    header_.clear();
    pronunciations_.Clear();
    wordTable_.Clear();
    attributeTable_.Clear();
    attributeStrings_.Clear();
}

IInputStream& WordDictionary::FromStream(IInputStream& stream) {
    Clear();
    try {
        uint32_t headerLength = 0;
        stream >> headerLength;
        if (headerLength != 0) {
            ReadBytesBounded(stream, headerLength, header_);
            // Cuts the header at its first zero byte, so padding after the text is not kept.
            header_.resize(std::strlen(header_.c_str()));
        }
        // The tables follow each other without markers here, so their order must stay the same as
        // in ToStream.
        pronunciations_.FromStream(stream);
        wordTable_.FromStream(stream);
        attributeTable_.FromStream(stream);
        attributeStrings_.FromStream(stream);
        // Thrown inside the try block so that a dictionary with broken references is cleared like
        // one whose reading failed.
        if (const char* fault = FindFault()) throw StreamException(fault);
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& WordDictionary::ToStream(IOutputStream& stream) {
    // The length is stored in 32 bits; a header of 4294967296 bytes would be announced as 0 and
    // its text read back as table data. The check comes before anything is written.
    if (header_.size() > std::numeric_limits<uint32_t>::max()) {
        throw StreamException("WordDictionary::ToStream() Header is too long.");
    }
    stream << static_cast<uint32_t>(header_.size());
    ByteArrayWriter(header_.data(), header_.size()).ToStream(stream);
    pronunciations_.ToStream(stream);
    wordTable_.ToStream(stream);
    attributeTable_.ToStream(stream);
    return attributeStrings_.ToStream(stream);
}

const char* WordDictionary::FindFault() const {
    for (uint64_t entry = 0; entry < wordTable_.GetEntryCount(); ++entry) {
        // Pronunciation indices count from 0, so an index equal to the count is already outside.
        if (wordTable_.GetEntryId(entry) >= pronunciations_.GetCount()) {
            return "WordDictionary::FromStream() Pronunciation index is out of range.";
        }
    }
    // String ids run up to and including the size, with 0 standing for none: with 3 strings, ids 0
    // to 3 pass and 4 is refused.
    const uint64_t strings = attributeStrings_.GetSize() + 1;
    for (uint64_t entry = 0; entry < attributeTable_.GetEntryCount(); ++entry) {
        if (attributeTable_.GetEntryId(entry) >= strings || attributeTable_.GetEntryValue(entry) >= strings) {
            return "WordDictionary::FromStream() Attribute string id is out of range.";
        }
    }
    return nullptr;
}

// Reads lines of a word, a pronunciation in square brackets and optional attributes. When a line
// is refused, the header, the pronunciations and the ids given out by words so far remain.
bool WordDictionary::FromTextStream(IInputStream& stream, IStringIdMapper& words) {
    Clear();
    std::vector<std::string> attributeTexts{std::string()};
    std::vector<TextEntry> entries;
    StreamTokenizer lines(&stream);
    lines.SetSeparators("\r\n");
    bool firstLine = true;
    while (lines.GetNextToken()) {
        std::string line = lines.GetToken();
        if (firstLine) {
            firstLine = false;
            if (line.compare(0, std::strlen(kComment), kComment) == 0) {
                header_ = line.substr(std::strlen(kComment));
                TrimString(header_);
                continue;
            }
        }
        // The mark ends the line wherever it stands, even inside brackets or quotes.
        const size_t comment = line.find(kComment);
        if (comment != std::string::npos) line.erase(comment);
        TrimString(line);
        if (line.empty()) continue;

        const size_t wordEnd = line.find_first_of(GetSpaceCharacters());
        if (wordEnd == std::string::npos) return false;
        // The search starts after the word, so a "[" within the word belongs to it. For "cat [k ae
        // t] A=b", wordEnd is 3, open is 4 and close is 11, which gives the pronunciation "k ae t"
        // and the attributes "A=b".
        const size_t open = line.find('[', wordEnd + 1);
        if (open == std::string::npos) return false;
        const size_t close = line.find(']', open + 1);
        if (close == std::string::npos) return false;
        std::string attributes = line.substr(close + 1);
        TrimString(attributes);

        TextEntry entry{};
        entry.wordId = words.Add(line.substr(0, wordEnd));
        entry.pronunciationIndex = pronunciations_.Add(line.substr(open + 1, close - open - 1));
        if (!attributes.empty()) {
            entry.attributeIndex = attributeTexts.size();
            attributeTexts.push_back(attributes);
        }
        entries.push_back(entry);
    }
    // The loop also ends when reading breaks off, so a failed stream has to be told apart from a
    // finished one.
    if (lines.HasStreamFailed()) return false;
    // Brings the entries of one word together however far apart their lines were. For the same
    // word and pronunciation, the line without attributes comes first and the others keep their
    // line order.
    std::sort(entries.begin(), entries.end(), [](const TextEntry& a, const TextEntry& b) {
        return std::tie(a.wordId, a.pronunciationIndex, a.attributeIndex) <
               std::tie(b.wordId, b.pronunciationIndex, b.attributeIndex);
    });
    for (const TextEntry& entry : entries) {
        if (!AddEntry(entry.wordId, entry.pronunciationIndex, attributeTexts[entry.attributeIndex])) return false;
    }
    return true;
}

// Pairs are split by a scan that tracks single and double quotes; inside
// either, "=" and "," are plain characters. A quote preceded by a backslash
// does not count, and the backslash stays in the text.
bool WordDictionary::AddEntry(uint64_t wordId, uint64_t pronunciationIndex, const std::string& attributes) {
    if (pronunciationIndex >= pronunciations_.GetCount()) return false;
    uint64_t set = 0;
    const auto storePair = [&](std::string name, std::string value) {
        TrimString(name);
        TrimString(value);
        // Tested before the quotes come off; since Unquote never empties a value, no empty string
        // is stored.
        if (name.empty() || value.empty()) return false;
        Unquote(value);
        // The set id is chosen when the first pair is stored, so an entry without attributes keeps
        // 0.
        if (set == 0) set = attributeTable_.GetSize();
        const uint32_t nameId = attributeStrings_.Add(name);
        const uint32_t valueId = attributeStrings_.Add(value);
        return attributeTable_.Add(set, nameId, valueId);
    };
    bool inSingle = false;
    bool inDouble = false;
    bool hasName = false;
    size_t pairStart = 0;
    size_t valueStart = 0;
    std::string name;
    // For A="x,y",B=z the comma at index 4 is inside quotes and skipped; the one at 7 closes the
    // first pair, whose value loses its quotes and becomes x,y. The next pair starts at 8.
    for (size_t i = 0; i < attributes.size(); ++i) {
        const char c = attributes[i];
        const bool escaped = i > 0 && attributes[i - 1] == '\\';
        if (c == '\'' && !inDouble && !escaped) {
            inSingle = !inSingle;
        } else if (c == '"' && !inSingle && !escaped) {
            inDouble = !inDouble;
        } else if (inSingle || inDouble) {
            continue;
        } else if (c == '=') {
            // A second "=" outside quotes, as in A=b=c, refuses the entry.
            if (hasName) return false;
            name = attributes.substr(pairStart, i - pairStart);
            hasName = true;
            valueStart = i + 1;
        } else if (c == ',') {
            if (!hasName) return false;
            if (!storePair(name, attributes.substr(valueStart, i - valueStart))) return false;
            hasName = false;
            pairStart = i + 1;
        }
    }
    if (inSingle || inDouble) return false;
    if (hasName) {
        // The last pair has no comma after it to store it.
        if (!storePair(name, attributes.substr(valueStart))) return false;
    } else {
        // A trailing comma ends the list; anything else there is a name
        // without "=".
        std::string rest = attributes.substr(pairStart);
        TrimString(rest);
        if (!rest.empty()) return false;
    }
    // The word table takes 32-bit numbers; a larger one would be narrowed to the index of some
    // other pronunciation or set.
    if (pronunciationIndex > std::numeric_limits<uint32_t>::max() || set > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    // The word's entry is added last, so attributes refused halfway leave no entry that points to
    // an incomplete set.
    return wordTable_.Add(wordId, static_cast<uint32_t>(pronunciationIndex), static_cast<uint32_t>(set));
}

WordDictionary::CandidateList WordDictionary::GetCandidateList(uint64_t wordId) const {
    return CandidateList(*this, wordTable_.GetResultList(wordId));
}

}  // namespace nwsinger2
