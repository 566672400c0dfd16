/*
 * Converts a talk track's metadata text into structured-text XML. ConvertTalkMetadata cuts the
 * text into parts, ReadPart turns each decoded part into lines of word records, and BuildTalkText
 * fills a StructuredText from them and writes it out. A malformed layout travels back as false or
 * a result code, while number errors pass through as exceptions. Much rests on how Split treats
 * empty pieces: lines and fields lose theirs, but per-word lists keep them so that positions stay
 * aligned.
 */
#include "synthesisdata/TalkMetadata.h"

#include <algorithm>
#include <sstream>

#include "engine/core/NumberConversions.h"

#include "synthesisdata/Base64.h"
#include "synthesisdata/StructuredTextWriter.h"
#include "synthesisdata/SynthesisDataResult.h"

namespace nwsynthesisdata {

namespace {

constexpr char kPartSeparator = ';';
constexpr char kLineSeparator = '\x00';
constexpr char kFieldSeparator = '\x01';
constexpr char kWordSeparator = '\x02';
constexpr size_t kFewestFields = 7;
constexpr size_t kFullLayoutFields = 10;
constexpr char kPause[] = "pau";
constexpr int kSuccess = static_cast<int>(kSynthesisDataSuccess);
constexpr int kMalformed = static_cast<int>(kSynthesisDataFailed);

// Cuts text at every delimiter. Dropped empty pieces still leave one final
// empty piece for a text that ends with the delimiter or is empty.
std::vector<std::string> Split(const std::string& text, char delimiter, bool keepEmpty) {
    std::vector<std::string> pieces;
    size_t from = 0;
    for (size_t at = text.find(delimiter); at != std::string::npos; at = text.find(delimiter, from)) {
        if (keepEmpty || at > from) pieces.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    pieces.push_back(text.substr(from));
    return pieces;
}

// An empty field counts as 0 and never reaches the conversion. Split keeps the final piece of a
// line, so the last field can arrive empty.
uint64_t ReadNumber(const std::string& field) {
    return field.empty() ? 0 : nwsinger2::ConvertToUInt64(field);
}

// Field positions of a one-word line; a negative position gives an empty text.
struct OneWordLayout {
    int text;
    int pronunciation;
    int phoneme;
    int accentPattern;
    int question;
    int exclamation;
    int leader;
};

// For 7, 8, 9 and 10 or more fields.
constexpr OneWordLayout kOneWordLayouts[] = {
    {-1, -1, 1, -1, 4, 5, 6},
    {1, -1, -1, 5, 4, 6, 7},
    {1, 2, 3, -1, 6, 7, 8},
    {1, 2, 3, 7, 6, 8, 9},
};

std::string FieldText(const std::vector<std::string>& fields, int position) {
    return position < 0 ? std::string() : fields[static_cast<size_t>(position)];
}

TalkWordRecord ReadOneWord(const std::vector<std::string>& fields) {
    // Split has dropped empty fields, so the count tells which ones remain. In the 10-field order
    // the phoneme is at 3 and the question at 6; without fields 1, 2 and 7 they move to 1 and 4,
    // which is the 7-field row. Nine fields give 9 - 7 = row 2, and twelve are capped to row 3.
    // Fewer than seven would wrap the subtraction, so ReadPart refuses them first.
    const size_t row = std::min(fields.size(), kFullLayoutFields) - kFewestFields;
    const OneWordLayout& layout = kOneWordLayouts[row];
    TalkWordRecord word;
    word.text = FieldText(fields, layout.text);
    word.pronunciation = FieldText(fields, layout.pronunciation);
    word.phoneme = FieldText(fields, layout.phoneme);
    word.accentPattern = FieldText(fields, layout.accentPattern);
    word.question = ReadNumber(fields[static_cast<size_t>(layout.question)]);
    word.exclamation = ReadNumber(fields[static_cast<size_t>(layout.exclamation)]);
    word.leader = ReadNumber(fields[static_cast<size_t>(layout.leader)]);
    return word;
}

// One word per piece of field 1; false when the line lacks a field or a list
// shorter than field 1's.
bool ReadSeveralWords(const std::vector<std::string>& fields, std::vector<TalkWordRecord>& words) {
    if (fields.size() < kFullLayoutFields) return false;
    std::vector<std::vector<std::string>> lists(kFullLayoutFields);
    // Field 1 must come first, because its length is the word count the other lists are measured
    // against. Entry j of each list belongs to word j; a longer list passes and its surplus is
    // ignored.
    for (size_t field : {1, 2, 3, 6, 7, 8, 9}) {
        lists[field] = Split(fields[field], kWordSeparator, true);
        if (lists[field].size() < lists[1].size()) return false;
    }
    for (size_t j = 0; j < lists[1].size(); ++j) {
        TalkWordRecord word;
        word.text = lists[1][j];
        word.pronunciation = lists[2][j];
        word.phoneme = lists[3][j];
        word.question = ReadNumber(lists[6][j]);
        word.accentPattern = lists[7][j];
        word.exclamation = ReadNumber(lists[8][j]);
        word.leader = ReadNumber(lists[9][j]);
        word.chained = j == 0 ? 0 : 1;
        words.push_back(std::move(word));
    }
    return true;
}

// The words of one Base64 part, line by line; false when malformed.
bool ReadPart(const std::string& part, std::vector<std::vector<TalkWordRecord>>& lines) {
    for (const std::string& line : Split(DecodeBase64Prefix(part), kLineSeparator, false)) {
        const std::vector<std::string> fields = Split(line, kFieldSeparator, false);
        if (fields.size() < kFewestFields) return false;
        std::vector<TalkWordRecord> words;
        // Field 1 alone picks the reader, so a line with a word separator there but only nine
        // fields is refused, not read as one word.
        if (fields[1].find(kWordSeparator) == std::string::npos) {
            words.push_back(ReadOneWord(fields));
        } else if (!ReadSeveralWords(fields, words)) {
            return false;
        }
        lines.push_back(std::move(words));
    }
    return true;
}

// Only a value of exactly 1 writes the attribute; 0 or 2 leaves it out.
void SetFlag(StructuredText::Word& word, const char* name, uint64_t value) {
    if (value == 1) word.SetAttribute(name, "1");
}

}  // namespace

int BuildTalkText(const std::vector<std::vector<TalkWordRecord>>& lines, std::string& xml) {
    std::vector<const TalkWordRecord*> records;
    for (const auto& line : lines) {
        for (const TalkWordRecord& record : line) records.push_back(&record);
    }
    if (records.empty()) return kMalformed;

    StructuredText text;
    StructuredText::DataManager& manager = text.GetDataManager();
    // Every word exists before any is filled, so record i and word i share an index. Deletions
    // wait until the end because they would shift it.
    for (size_t i = 0; i < records.size(); ++i) manager.InsertWord(i, std::string(), false, false);
    for (size_t i = 0; i < records.size(); ++i) {
        const TalkWordRecord& record = *records[i];
        StructuredText::Word& word = *manager.GetWord(i);
        word.SetText(record.text);
        word.SetAttribute("hl", record.accentPattern);
        word.SetAttribute("pronunciation", record.pronunciation);
        word.SetAttribute("phoneme", record.phoneme);
        SetFlag(word, "is_question", record.question);
        SetFlag(word, "is_exclamation", record.exclamation);
        SetFlag(word, "is_leader", record.leader);
        word.SetAttribute("chain", record.chained == 1 ? "1" : "0");
        if (record.phoneme == kPause) manager.SetEndOfPhrase(i, true, StructuredText::kAcousticPhrase);
    }
    // A pause at either end carries no text; a part of nothing else writes nothing.
    if (manager.GetWord(manager.GetWordCount() - 1)->GetText().empty()) {
        manager.DeleteWord(manager.GetWordCount() - 1);
    }
    // The deletion above may have removed the only word, so the count is checked before word 0 is
    // touched.
    if (manager.GetWordCount() > 0 && manager.GetWord(0)->GetText().empty()) manager.DeleteWord(0);

    std::ostringstream written;
    StructuredTextWriter(text, StructuredTextWriter::kAcousticPhrases).WriteText(written);
    xml = written.str();
    return kSuccess;
}

int ConvertTalkMetadata(const std::string& metadata, std::string& editedText, std::string& baseText) {
    const std::vector<std::string> parts = Split(metadata, kPartSeparator, false);
    for (size_t i = 0; i < parts.size(); ++i) {
        std::vector<std::vector<TalkWordRecord>> lines;
        if (!ReadPart(parts[i], lines)) return kMalformed;
        // Parts after the second are read only for their errors: a malformed third part still
        // fails the whole conversion.
        if (i > 1) continue;
        std::string xml;
        const int result = BuildTalkText(lines, xml);
        if (result != kSuccess) return result;
        // With parts A and B, A fills both outputs and B then replaces only the edited text. If B
        // fails, A's text is already in both.
        if (i == 0) baseText = xml;
        editedText = xml;
    }
    return kSuccess;
}

}  // namespace nwsynthesisdata
