#include "engine/lyrics/GraphemeToPinyinConverter.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/StringHelpers.h"
#include "engine/lyrics/ConvertableWrapper.h"
#include "engine/lyrics/ScoreFlags.h"

namespace nwsinger2 {

namespace {

struct PendingText {
    ConvertableWrapper* wrapper;
    std::string remaining;
    uint32_t flags;
};

bool UpdateWordContinues(bool continues, const ScoreSyllabic& syllabic) {
    if (continues) return !(syllabic == ScoreSyllabic::kSingle || syllabic == ScoreSyllabic::kEnd);
    return syllabic == ScoreSyllabic::kBegin || syllabic == ScoreSyllabic::kMiddle;
}

// Characters of a UTF-8 text: every byte that does not continue a multi-byte
// character starts one.
size_t CountCharacters(const std::string& text) {
    size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

// Cuts pinyin after each run of tone digits and apostrophes, where the pinyin
// stage ends its syllables: "zhong1guo2" gives "zhong1" and "guo2".
std::vector<std::string> CutSyllables(const std::string& pinyin) {
    static const char* const kSyllableEnds = "01234'";
    std::vector<std::string> syllables;
    size_t start = 0;
    while (start < pinyin.size()) {
        size_t end = pinyin.find_first_of(kSyllableEnds, start);
        if (end == std::string::npos) end = pinyin.size();
        end = pinyin.find_first_not_of(kSyllableEnds, end);
        if (end == std::string::npos) end = pinyin.size();
        syllables.push_back(pinyin.substr(start, end - start));
        start = end;
    }
    return syllables;
}

// When a match of count bytes runs past the front note and its pinyin has one
// syllable per matched character, each note the match runs past gets the
// syllables of its own characters, so a word written over its notes is sung
// one character per note. Otherwise (a single syllable spelt over several
// notes, a word whose reading does not split by character) nothing is planned.
std::vector<std::string> PlanSyllableShares(const std::deque<PendingText>& queue, uint64_t count,
                                            const std::string& pinyin) {
    std::vector<size_t> characters;
    for (const PendingText& entry : queue) {
        const uint64_t available = entry.remaining.size();
        const size_t matched = CountCharacters(available < count ? entry.remaining : entry.remaining.substr(0, count));
        if (matched == 0) return {};
        characters.push_back(matched);
        if (available >= count) break;
        count -= available;
    }
    if (characters.size() < 2) return {};
    const std::vector<std::string> syllables = CutSyllables(pinyin);
    size_t total = 0;
    for (const size_t n : characters) total += n;
    if (total != syllables.size()) return {};
    std::vector<std::string> shares;
    size_t next = 0;
    for (size_t note = 0; note + 1 < characters.size(); ++note) {
        std::string share;
        for (size_t i = 0; i < characters[note]; ++i) share += syllables[next++];
        shares.push_back(share);
    }
    return shares;
}

// Takes count bytes from the front of the queue's texts; a note whose text is
// used up gets its flag symbols back and leaves the queue. Each note's share
// of pinyin is added as its text is used: a match that runs past a note gives
// it its planned syllables, else the first byte of the pinyin, which the
// pinyin stage joins with the next note's text.
void Charge(std::deque<PendingText>& queue, uint64_t count, std::string pinyin) {
    const std::vector<std::string> planned =
        pinyin.empty() ? std::vector<std::string>() : PlanSyllableShares(queue, count, pinyin);
    size_t note = 0;
    while (count > 0 && !queue.empty()) {
        PendingText& entry = queue.front();
        std::string share;
        const uint64_t available = entry.remaining.size();
        if (available < count) {
            if (note < planned.size()) {
                share = planned[note];
                pinyin.erase(0, share.size());
            } else if (pinyin.size() >= 2) {
                share = pinyin.substr(0, 1);
                pinyin.erase(0, 1);
            }
            entry.remaining.clear();
            count -= available;
        } else {
            entry.remaining.erase(0, count);
            share = pinyin;
            pinyin.clear();
            count = 0;
        }
        ++note;
        std::string text = entry.wrapper->GetLyric() + share;
        if (entry.remaining.empty() && entry.flags != 0) {
            text += FormatScoreFlagSymbols(entry.flags);
            entry.flags = 0;
        }
        entry.wrapper->SetLyric(text);
        if (entry.remaining.empty()) queue.pop_front();
    }
}

void ConvertQueue(const GraphemeToPinyinConverter& converter, std::deque<PendingText>& queue) {
    std::string joined;
    for (const PendingText& entry : queue) joined += entry.remaining;
    size_t position = 0;
    while (position < joined.size() && !queue.empty()) {
        // Blanks between matches belong to the note they stand in.
        size_t blanks = 0;
        while (position + blanks < joined.size() && IsSpaceChar(joined[position + blanks])) ++blanks;
        if (blanks > 0) {
            Charge(queue, blanks, std::string());
            position += blanks;
            continue;
        }
        const GraphemeToPinyinConverter::Result result = converter.Lookup(joined.substr(position));
        if (!result.pinyin.empty() && result.consumed > 0) {
            position += result.consumed;
            Charge(queue, result.consumed, result.pinyin);
        } else {
            position += queue.front().remaining.size();
            queue.pop_front();
        }
    }
}

}  // namespace

bool GraphemeToPinyinConverter::Load(IInputStream& stream) {
    table_.Clear();
    return table_.Load(stream);
}

void GraphemeToPinyinConverter::Clear() {
    table_.Clear();
}

GraphemeToPinyinConverter::Result GraphemeToPinyinConverter::Lookup(const std::string& text) const {
    const PinyinTable::Result found = table_.Find(text);
    if (!found.IsFound()) return Result();
    return Result(found.GetValue(), found.GetLength());
}

bool GraphemeToPinyinConverter::Convert(const std::string& encoding, ConvertableIterator first,
                                        ConvertableIterator last) {
    std::vector<std::unique_ptr<ConvertableWrapper>> wrappers;
    std::deque<PendingText> queue;
    bool wordContinues = false;
    for (ConvertableIterator it = first; it != last; ++it) {
        std::string lyric = (*it)->GetLyric();
        const uint32_t flags = ParseScoreFlagSymbols(lyric, nullptr);
        TrimString(lyric);
        wrappers.push_back(std::make_unique<ConvertableWrapper>(**it));
        ConvertableWrapper* wrapper = wrappers.back().get();
        wordContinues = UpdateWordContinues(wordContinues, (*it)->GetSyllabic());
        if (!lyric.empty()) {
            queue.push_back({wrapper, lyric, flags});
        } else {
            wrapper->SetLyric(FormatScoreFlagSymbols(flags));
        }
        if (!wordContinues) {
            ConvertQueue(*this, queue);
            queue.clear();
        }
    }
    ConvertableList references;
    for (const auto& wrapper : wrappers) {
        if (wrapper->GetLyric().empty()) wrapper->SetLyric(wrapper->GetNote().GetLyric());
        references.push_back(wrapper.get());
    }
    return next_->Convert(encoding, references.begin(), references.end());
}

}  // namespace nwsinger2
