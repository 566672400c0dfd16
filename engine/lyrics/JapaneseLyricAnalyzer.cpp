/*
 * Turns a phrase of Japanese label notes into phoneme groups, with one InfoAdder for each note.
 * Load fills the phoneme and macron tables, the mark lists and the vowel judge that all reading
 * methods share, so it has to succeed before Convert is called. Convert strips the score marks
 * from a lyric into flags, then either matches the rest piece by piece against the phoneme table
 * or takes the note's explicit pronunciations. A note that only prolongs the one before goes
 * through ContinuePrevious, which may change the previous note's last group as well as fill the
 * current one.
 */
#include "engine/lyrics/JapaneseLyricAnalyzer.h"

#include <algorithm>

#include "engine/core/Languages.h"
#include "engine/core/StringHelpers.h"
#include "engine/core/StringTokenizer.h"
#include "engine/lyrics/JapaneseInfoAdder.h"
#include "engine/lyrics/ScoreFlags.h"
#include "engine/lyrics/ScorePhonemeInfo.h"

namespace nwsinger2 {

namespace {

constexpr const char* kKanaTableFile = "/japanese.utf_8.table";
constexpr const char* kRomajiTableFile = "/japanese.romaji.table";
constexpr const char* kConfigurationFile = "/japanese.utf_8.conf";
constexpr const char* kMacronFile = "/japanese.macron";

constexpr const char* kScoreMarksKey = "SCORE_MARKS";
constexpr const char* kMacronKey = "MACRON";
constexpr const char* kClosureKey = "PHONEME_CL";
constexpr const char* kReductionKey = "VOWEL_REDUCTION";
constexpr const char* kVowelsKey = "VOWELS";
// Used when the configuration gives no VOWELS; a configured list replaces this one whole instead
// of adding to it.
constexpr const char* kDefaultVowels = "a,i,u,e,o,N";
constexpr const char* kUndefinedGroup = "UNDEFINED";

constexpr char kListSeparator = ',';
constexpr char kGroupSeparator = ';';
constexpr const char* kSilence = "sil";

// The pieces of text between single separators, trimmed.
std::vector<std::string> SplitTrimmed(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    StringTokenizer split(text, std::string(1, separator), false, &pieces);
    // Pieces may be empty after trimming, so callers that must not store an empty entry test for
    // it.
    for (std::string& piece : pieces) TrimString(piece);
    return pieces;
}

// Removes the first mark that text begins with; false when it begins with
// none. Marks are never empty.
bool TakeMark(std::string& text, const std::vector<std::string>& marks) {
    // List order decides, not length: if "a" stands before "ab", the text "abc" loses only "a". A
    // text shorter than the mark compares unequal.
    for (const std::string& mark : marks) {
        if (text.compare(0, mark.size(), mark) == 0) {
            text.erase(0, mark.size());
            return true;
        }
    }
    return false;
}

bool ReadList(const Configuration& configuration, const std::string& key, bool trim, std::vector<std::string>& out) {
    out.clear();
    std::vector<std::string> items;
    Configuration::ListGetter getter(&items, kListSeparator);
    if (!configuration.GetList(key, getter)) return false;
    for (std::string& item : items) {
        if (trim) TrimString(item);
        // An empty mark would match every lyric without consuming it.
        if (!item.empty()) out.push_back(item);
    }
    return true;
}

}  // namespace

void JapaneseLyricAnalyzer::PhonemeJudge::Set(const std::string& vowels, const std::string& closures) {
    for (const std::string& vowel : SplitTrimmed(vowels, kListSeparator)) {
        if (!vowel.empty()) vowels_.insert(vowel);
    }
    for (const std::string& closure : SplitTrimmed(closures, kListSeparator)) {
        if (!closure.empty()) closures_.insert(closure);
    }
}

const char* JapaneseLyricAnalyzer::PhonemeJudge::Judge(const std::string& phoneme) const {
    // Vowels are tested first, so a phoneme listed both as vowel and closure counts as a vowel.
    if (vowels_.count(phoneme) != 0) return kPhonemeKindVowel;
    if (closures_.count(phoneme) != 0) return kPhonemeKindBreath;
    return kPhonemeKindConsonant;
}

void JapaneseLyricAnalyzer::PhonemeJudge::Clear() {
    vowels_.clear();
    closures_.clear();
}

JapaneseLyricAnalyzer::JapaneseLyricAnalyzer(const std::string& encodings, uint32_t romaji) : romaji_(romaji) {
    for (std::string encoding : SplitTrimmed(encodings, kListSeparator)) {
        // Stored in lower case to match IsAcceptedEncoding, which lowers the name it is asked
        // about.
        ToLower(encoding);
        acceptedEncodings_.insert(encoding);
    }
}

JapaneseLyricAnalyzer::~JapaneseLyricAnalyzer() {
    Clear();
}

void JapaneseLyricAnalyzer::Clear() {
    // Drops everything Load fills, but not the accepted encodings or romaji_, which come from the
    // constructor and must outlive a reload.
    scoreMarks_.Clear();
    macronTable_.Clear();
    phonemeTable_.Clear();
    judge_.Clear();
    macronMarks_.clear();
    closurePhoneme_.clear();
    reductionMarks_.clear();
}

bool JapaneseLyricAnalyzer::LoadPhonemeTable(StreamDictionary& dictionary, const std::string& file, bool append) {
    const std::string key = StreamDictionary::MakeKey(nullptr, file);
    // A missing file is reported as failure before Get is called for it.
    return dictionary.Contains(key) && phonemeTable_.Load(dictionary.Get(key), append);
}

bool JapaneseLyricAnalyzer::Load(StreamDictionary& dictionary) {
    // PhonemeJudge::Set only inserts, so without this a second Load would mix old vowels with new
    // ones. A Load that fails midway keeps what it had read up to then.
    Clear();
    if (!LoadPhonemeTable(dictionary, kKanaTableFile, false)) return false;
    // Comes after the kana table and appends to it; romaji are read only when romaji_ is exactly
    // 1.
    if (romaji_ == 1 && !LoadPhonemeTable(dictionary, kRomajiTableFile, true)) return false;
    const std::string configurationKey = StreamDictionary::MakeKey(nullptr, kConfigurationFile);
    Configuration configuration;
    if (!dictionary.Contains(configurationKey) || !configuration.Load(dictionary.Get(configurationKey))) return false;
    const std::string macronKey = StreamDictionary::MakeKey(nullptr, kMacronFile);
    if (!dictionary.Contains(macronKey) || !macronTable_.Load(dictionary.Get(macronKey))) return false;
    return ReadScoreMarks(configuration) && ReadSettings(configuration);
}

// Group i of the marks sets flag bit 31 - i, the same bit as the flag
// symbol at that place.
bool JapaneseLyricAnalyzer::ReadScoreMarks(const Configuration& configuration) {
    std::vector<std::string> groups;
    Configuration::ListGetter getter(&groups, kGroupSeparator);
    if (!configuration.GetList(kScoreMarksKey, getter)) return false;
    for (uint64_t index = 0; index < groups.size(); ++index) {
        std::string group = groups[index];
        TrimString(group);
        // Skipped but still counted, so the groups after it keep their bits: in "x;UNDEFINED;y"
        // the mark y has index 2 and sets bit 29.
        if (group == kUndefinedGroup) continue;
        for (const std::string& mark : SplitTrimmed(group, kListSeparator)) {
            if (mark.empty()) continue;
            if (!scoreMarks_.Add(mark.data(), mark.size(), GetScoreFlagBit(index))) return false;
        }
    }
    return true;
}

bool JapaneseLyricAnalyzer::ReadSettings(const Configuration& configuration) {
    // Macron marks are not trimmed here, while reduction marks are. Either key missing makes the
    // load fail, whereas an empty VOWELS falls back to the default.
    if (!ReadList(configuration, kMacronKey, false, macronMarks_)) return false;
    closurePhoneme_ = configuration.Get(kClosureKey);
    if (!ReadList(configuration, kReductionKey, true, reductionMarks_)) return false;
    const std::string& vowels = configuration.Get(kVowelsKey);
    judge_.Set(vowels.empty() ? kDefaultVowels : vowels, closurePhoneme_);
    return true;
}

bool JapaneseLyricAnalyzer::IsAcceptedEncoding(const std::string& encoding) const {
    std::string lower = encoding;
    ToLower(lower);
    return acceptedEncodings_.count(lower) != 0;
}

uint32_t JapaneseLyricAnalyzer::RemoveScoreMarks(std::string& text) const {
    uint32_t flags = ParseScoreFlagSymbols(text, &charRange_);
    size_t position = 0;
    while (position < text.size()) {
        const uint64_t length = charRange_.GetCharLength(static_cast<uint8_t>(text[position]));
        // A character cut off at the end of the text is looked up with the bytes that are left, so
        // the read stays inside the string.
        const uint64_t available = std::min<uint64_t>(length, text.size() - position);
        uint32_t value = 0;
        if (scoreMarks_.Get(text.data() + position, available, value)) {
            flags |= value;
            // position stays put, since the next character has moved into this place; two marks in
            // a row are both found.
            text.erase(position, available);
        } else {
            position += length;
        }
    }
    return flags;
}

bool JapaneseLyricAnalyzer::Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) {
    // Another encoding is not an error: the notes are left without syllables and the call still
    // succeeds.
    if (!IsAcceptedEncoding(encoding)) return true;
    // Reserved whole, so that previous stays where it is.
    std::vector<InfoAdder> adders;
    adders.reserve(static_cast<size_t>(last - first));
    for (ConvertableIterator it = first; it != last; ++it) {
        InfoAdder* previous = adders.empty() ? nullptr : &adders.back();
        InfoAdder& current = adders.emplace_back(**it, closurePhoneme_, judge_);
        std::string lyric = (*it)->GetLyric();
        current.SetFlags(RemoveScoreMarks(lyric));
        if ((*it)->GetPronunciations().empty()) {
            ReadLyric(lyric, previous, current);
        } else {
            // previous is not passed on, so a note with explicit pronunciations takes nothing from
            // the note before it. The note after it can still continue its last group.
            ApplyExplicitPronunciations(lyric, **it, current);
        }
    }
    // Flushing waits for the whole phrase: a later note may still take part
    // of an earlier note's last syllable.
    for (InfoAdder& adder : adders) adder.Flush();
    return true;
}

void JapaneseLyricAnalyzer::ReadLyric(std::string& lyric, InfoAdder* previous, InfoAdder& current) const {
    // An empty lyric prolongs the note before; on the first note of the range there is nothing to
    // prolong and it stays without a group.
    if (lyric.empty() && previous != nullptr) ContinuePrevious(*previous, current);
    while (!lyric.empty()) {
        // A reduction mark that does not directly follow a table entry has nothing to reduce and
        // is just dropped.
        if (TakeMark(lyric, reductionMarks_)) continue;
        if (TakeMark(lyric, macronMarks_)) {
            current.SetMacron();
            if (!current.HasGroup()) {
                // A long mark at the start of the note holds the previous note's sound. Later in
                // the note it only sets the macron text, and closes an open group.
                if (previous != nullptr) ContinuePrevious(*previous, current);
            } else if (current.IsOpen()) {
                // A prolonged syllable keeps its vowel: [s,u] marked as reduced and then long
                // stays whole, and a following [k,a] starts a new group instead of giving [s,k,a].
                current.CloseOpenGroup();
            }
            continue;
        }
        const PhonemeTable::Result* entry = phonemeTable_.Search(lyric);
        // Reading ends at the first text the table does not know; the groups found so far are kept
        // and the rest is ignored.
        if (entry == nullptr) break;
        lyric.erase(0, entry->key.size());
        // Has to be taken before HoldsOnlyMarks and the next search, as the mark belongs to the
        // entry just read.
        const bool reduced = TakeMark(lyric, reductionMarks_);
        const bool closureOnly = entry->phonemes.size() == 1 && entry->phonemes.front() == closurePhoneme_;
        // A note holding just a closure has no vowel of its own, so it first takes over the
        // previous sound: after [k,a] it becomes [a] and, with the closure added below, [a] plus
        // closure.
        if (closureOnly && !current.HasGroup() && previous != nullptr && HoldsOnlyMarks(lyric)) {
            ContinuePrevious(*previous, current);
        }
        current.Add(entry->phonemes, reduced);
    }
}

// The lyric is read only to see whether it is Japanese; the note sings its
// explicit pronunciations when it is, when the note says so, or when there
// is nothing to read.
void JapaneseLyricAnalyzer::ApplyExplicitPronunciations(std::string& lyric, const IConvertable& note,
                                                        InfoAdder& current) const {
    // Noted first because ConsumeLyric eats the lyric as it goes, which would make a fully read
    // lyric look empty.
    const bool emptyLyric = lyric.empty();
    // Runs even when the note's language already settles the matter, since it also records a long
    // mark for the note.
    const bool consumed = ConsumeLyric(lyric, current);
    // Returning here leaves current without groups, so its Flush adds no syllable to the note.
    if (note.GetLanguage() != kLanguageJapanese && !emptyLyric && !consumed) return;
    for (const std::vector<std::string>& list : note.GetPronunciations()) current.Add(list, false);
}

bool JapaneseLyricAnalyzer::ConsumeLyric(std::string& lyric, InfoAdder& current) const {
    while (!lyric.empty()) {
        if (TakeMark(lyric, reductionMarks_)) continue;
        if (TakeMark(lyric, macronMarks_)) {
            current.SetMacron();
            continue;
        }
        // Follows the same matching steps as ReadLyric but adds no phonemes; the two must accept
        // the same text, or a lyric could be judged differently from how it is read.
        const PhonemeTable::Result* entry = phonemeTable_.Search(lyric);
        if (entry == nullptr) return false;
        lyric.erase(0, entry->key.size());
        TakeMark(lyric, reductionMarks_);
    }
    return true;
}

bool JapaneseLyricAnalyzer::HoldsOnlyMarks(std::string text) const {
    // Works on its own copy of the text, so the caller's lyric is not consumed by the test.
    while (TakeMark(text, reductionMarks_) || TakeMark(text, macronMarks_)) {
    }
    return text.empty();
}

// The note held on from previous sings the continuation the macron table
// gives for previous's last syllable, else its final vowel. Consonants after
// that vowel (a geminate, say) move with the continuation into current.
bool JapaneseLyricAnalyzer::ContinuePrevious(InfoAdder& previous, InfoAdder& current) const {
    // current must still be empty, so a note can take over a sound only before it has one of its
    // own.
    if (current.HasGroup() || !previous.HasGroup()) return false;
    PhonemeSequence& group = previous.GetLastGroup();
    if (group.empty()) return false;
    PhonemeSequence replacement;
    PhonemeSequence continuation;
    // The whole group is tried first, so a table entry that includes the trailing consonants wins
    // over the general handling below.
    if (macronTable_.Match(group, replacement, continuation)) {
        group = replacement;
        if (!continuation.empty()) current.Add(continuation, false);
        return true;
    }
    if (judge_.IsVowel(group.back())) {
        current.Add({group.back()}, false);
        return true;
    }
    PhonemeSequence taken;
    // Stops at the last vowel or at a single remaining phoneme, so the group never runs empty.
    // Inserting at the front keeps the consonants in their sung order.
    while (group.size() >= 2 && !judge_.IsVowel(group.back())) {
        taken.insert(taken.begin(), group.back());
        group.pop_back();
    }
    // Also ends the recursion: once the consonants are gone, the group ends in a vowel or has one
    // phoneme left, and the inner call takes nothing more.
    if (taken.empty()) return false;
    // For a previous [k,a,t], the t is taken, the inner call gives current [a], and the result is
    // [k,a] then [a,t]. HasGroup is tested too because a table match with an empty continuation
    // succeeds without giving current anything.
    if (ContinuePrevious(previous, current) && current.HasGroup()) {
        PhonemeSequence& target = current.GetLastGroup();
        target.insert(target.end(), taken.begin(), taken.end());
        return true;
    }
    // Nothing could hold the syllable on: it keeps what was taken from it.
    PhonemeSequence& restored = previous.GetLastGroup();
    restored.insert(restored.end(), taken.begin(), taken.end());
    return false;
}

void JapaneseLyricAnalyzer::GetSilencePhoneme(std::string& out) const {
    out = kSilence;
}

bool JapaneseLyricAnalyzer::IsSupportedLanguage(int32_t language) const {
    return language == kLanguageJapanese;
}

bool JapaneseLyricAnalyzer::IsConvertible(uint64_t, int32_t language, std::string& out) const {
    if (!IsSupportedLanguage(language)) return false;
    // The mark bits are ignored: Japanese gives an empty mark string for every value.
    out.clear();
    return true;
}

}  // namespace nwsinger2
