/*
 * Turns a phrase of Korean notes into phoneme syllables in stages. Convert first reads the lyrics
 * of all notes into one shared sequence of Hangul syllables, each note remembering its range in
 * it. The pronunciation rules then change that sequence in place, one run between stops at a time.
 * Next every note gets an adder that collects its phonemes and may take over the end of the
 * previous note's last syllable. Only when all adders are filled are the syllables handed to the
 * notes. Load must have succeeded before, since without the phoneme table no Hangul yields
 * phonemes.
 */
#include "engine/lyrics/KoreanLyricAnalyzer.h"

#include <algorithm>
#include <memory>

#include "engine/core/Configuration.h"
#include "engine/core/Languages.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/core/StringHelpers.h"
#include "engine/lyrics/ScoreFlags.h"

namespace nwsinger2 {

namespace {

constexpr const char* kLanguageFolder = "ko_KR";
constexpr const char* kDictionaryFile = "/dict.bin";
constexpr uint16_t kMajorVersion = 1;
constexpr uint16_t kMinorVersion = 0;
constexpr const char* kMarkersKey = "MACRON";
constexpr char kMarkerSeparator = ',';
constexpr char kWordBreak = '/';
constexpr const char* kSilentPhoneme = "-";
constexpr const char* kKoreanSilence = "sil";
constexpr const char* kSyllableText = "0";
constexpr uint32_t kRulePasses = 3;

using PhonemeList = std::vector<std::string>;

// The syllables one note will receive, handed over in Flush.
class KoreanInfoAdder {
public:
    KoreanInfoAdder(IConvertable& note, const KoreanInfo& info, uint32_t flags) : note_(note), info_(info), flags_(flags) {}

    bool HasSyllable() const { return !syllables_.empty(); }
    void AddSyllable(const PhonemeList& phonemes) { syllables_.push_back(phonemes); }

    // This note sings on the vowel of previous's last syllable, which keeps
    // what comes up to that vowel.
    void ContinueFrom(KoreanInfoAdder& previous) {
        // A note that already has syllables is left alone, and so is one whose predecessor has
        // none. Holds can be chained: with "아" and two empty notes after it, the third note splits
        // what the second took from the first.
        if (HasSyllable() || !previous.HasSyllable()) return;
        PhonemeList tail;
        int64_t tailFlags = 0;
        info_.SplitForStretch(previous.syllables_.back(), previous.flags_, tail, tailFlags);
        if (!tail.empty()) syllables_.push_back(tail);
        // The flags handed back by the split replace this note's own, even when the tail is empty.
        flags_ = static_cast<uint32_t>(tailFlags);
    }

    // Consonant-only syllables join the next syllable with a vowel, or the
    // one before at the end of the note.
    void MergeVowellessSyllables() {
        // A single syllable has no neighbour to join, so it stays even without a vowel.
        if (syllables_.size() < 2) return;
        std::vector<bool> voiced;
        for (const PhonemeList& syllable : syllables_) {
            voiced.push_back(std::any_of(syllable.begin(), syllable.end(),
                                         [&](const std::string& phoneme) { return info_.IsVowel(phoneme); }));
        }
        const size_t voicedCount = static_cast<size_t>(std::count(voiced.begin(), voiced.end(), true));
        if (voicedCount == voiced.size()) return;
        std::vector<PhonemeList> merged;
        PhonemeList held;
        // Consonants wait in held for the next vowel; those after the last vowel go to the
        // syllable already finished. With a and o as vowels, [k] [a] [n] [o] [t] becomes [k a] [n
        // o t].
        for (size_t i = 0; i < syllables_.size(); ++i) {
            const PhonemeList& syllable = syllables_[i];
            if (voiced[i]) {
                held.insert(held.end(), syllable.begin(), syllable.end());
                merged.push_back(held);
                held.clear();
            } else if (merged.empty() || voicedCount == 0 || !IsAfterLastVoiced(voiced, i)) {
                held.insert(held.end(), syllable.begin(), syllable.end());
            } else {
                merged.back().insert(merged.back().end(), syllable.begin(), syllable.end());
            }
        }
        // Something is still held here only when no syllable has a vowel; all of them then become
        // one syllable.
        if (!held.empty()) merged.push_back(held);
        syllables_ = merged;
    }

    void Flush() {
        for (const PhonemeList& syllable : syllables_) {
            std::vector<ScorePhonemeInfo> phonemes;
            ILanguageInfo::PhonemeAdder adder(phonemes);
            // Every phoneme of the note is passed on with the same note flags.
            for (const std::string& phoneme : syllable) info_.AddPhoneme(phoneme, flags_, adder);
            note_.AddSyllable(phonemes, kLanguageKorean, kSyllableText);
        }
        // Emptied so that a second Flush would add nothing.
        syllables_.clear();
    }

private:
    static bool IsAfterLastVoiced(const std::vector<bool>& voiced, size_t index) {
        return std::find(voiced.begin() + static_cast<std::ptrdiff_t>(index), voiced.end(), true) == voiced.end();
    }

    IConvertable& note_;
    const KoreanInfo& info_;
    uint32_t flags_;
    std::vector<PhonemeList> syllables_;
};

// The table can answer "-" for a consonant that is not sung; ToPhonemes leaves such a phoneme out.
bool IsSounded(const std::string& phoneme) {
    return !phoneme.empty() && phoneme != kSilentPhoneme;
}

}  // namespace

KoreanLyricAnalyzer::~KoreanLyricAnalyzer() {
    markers_.clear();
}

bool KoreanLyricAnalyzer::Load(StreamDictionary& dictionary) {
    // Cleared before reading, so that a failed load does not keep the markers of an earlier one.
    markers_.clear();
    try {
        IInputStream& stream = dictionary.Get(kLanguageFolder, kDictionaryFile);
        uint16_t major = 0;
        uint16_t minor = 0;
        stream >> major >> minor;
        // The version is checked before the configuration is read, so another format is never
        // parsed as this one.
        if (major != kMajorVersion || minor != kMinorVersion) return false;
        Configuration configuration;
        configuration.FromStream(stream);
        if (!info_.Initialize(configuration)) return false;
        std::vector<std::string> markers;
        Configuration::ListGetter getter(&markers, kMarkerSeparator);
        if (!configuration.GetList(kMarkersKey, getter)) return false;
        // An empty marker would match every lyric without consuming it.
        for (const std::string& marker : markers) {
            if (!marker.empty()) markers_.push_back(marker);
        }
        return true;
    } catch (...) {
        markers_.clear();
        return false;
    }
}

bool KoreanLyricAnalyzer::TakeMarker(std::string& lyric, size_t& position) const {
    // The first marker that matches wins, not the longest, so the order in the configuration
    // counts: with "-" listed before "--", the text "--" is taken as two markers. position must
    // not lie beyond the end of the lyric, or compare throws.
    for (const std::string& marker : markers_) {
        if (lyric.compare(position, marker.size(), marker) == 0) {
            position += marker.size();
            return true;
        }
    }
    return false;
}

bool KoreanLyricAnalyzer::SplitLyric(std::string lyric, NoteRecord& record, std::vector<HangulSyllable>& sequence,
                                     std::set<size_t>& stops) const {
    const KoreanPhonemeTable* table = info_.GetPhonemeTable();
    record.first = sequence.size();
    record.markerBits.clear();
    record.startsWithMarker = false;
    // Set by a marker that follows a syllable of this note, and passed to the next syllable read.
    // With no further syllable it has no effect.
    bool pending = false;
    size_t position = 0;
    while (position < lyric.size()) {
        if (lyric[position] == kWordBreak) {
            // The stop is stored as the index of the last syllable before the "/". That may belong
            // to an earlier note: "나" followed by "/라" gives stop 0. At the very start of the
            // phrase there is nothing to separate.
            if (!sequence.empty()) stops.insert(sequence.size() - 1);
            ++position;
            continue;
        }
        if (TakeMarker(lyric, position)) {
            if (sequence.size() == record.first) {
                record.startsWithMarker = true;
            } else {
                pending = true;
            }
            continue;
        }
        HangulSyllable syllable;
        // A jamo standing alone becomes a syllable with just an initial or just a medial. One with
        // only a consonant has no vowel and is joined to a neighbour in MergeVowellessSyllables.
        Jamo jamo = kJamoNone;
        if (const size_t taken = DecomposeHangulSyllable(lyric, position, syllable)) {
            std::vector<Jamo> parts;
            if (syllable.finals.size() == 1 && IsFinalCluster(syllable.finals[0]) && table != nullptr &&
                table->GetClusterDecomposition(syllable.finals[0], parts)) {
                // The cluster is replaced by its parts, so the rules meet the two consonants
                // separately; ToPhonemes brings them back to one.
                syllable.finals = parts;
            }
            syllable.NormalizeMedial();
            position += taken;
        } else if (const size_t jamoBytes = GetCompatibilityJamo(lyric, position, jamo)) {
            (IsHangulConsonantJamo(jamo) ? syllable.initial : syllable.medial) = jamo;
            position += jamoBytes;
        } else {
            // One unreadable character rejects the whole lyric: the note is left with an empty
            // range and the caller marks it as not ok.
            record.end = record.first;
            return false;
        }
        sequence.push_back(syllable);
        record.markerBits.push_back(pending);
        pending = false;
    }
    record.end = sequence.size();
    return true;
}

// A boundary is a stop where a breath mark falls between the notes of its
// two syllables, or where a lyric has a "/".
std::vector<bool> KoreanLyricAnalyzer::FindStops(const std::vector<NoteRecord>& records, const std::set<size_t>& stops,
                                                 size_t syllableCount) const {
    std::vector<bool> isStop(syllableCount, false);
    for (size_t j = 0; j + 1 < syllableCount; ++j) {
        // a is the note holding syllable j and b the one holding j + 1; equal means the boundary
        // lies inside a note, where no breath can fall. Notes without syllables in between count
        // too: with ends 2, 2 and 3, boundary 1 gives a = 0 and b = 2, so a breath on the empty
        // note 1 also makes a stop.
        size_t a = 0;
        while (a < records.size() && records[a].end <= j) ++a;
        size_t b = a;
        while (b < records.size() && records[b].end <= j + 1) ++b;
        if (a == records.size() || b == records.size() || a == b) continue;
        for (size_t n = a; n < b; ++n) {
            if (records[n].breath) isStop[j] = true;
        }
    }
    for (size_t x : stops) {
        // A "/" after the last syllable is dropped, as no boundary follows it.
        if (x + 1 < syllableCount) isStop[x] = true;
    }
    return isStop;
}

bool KoreanLyricAnalyzer::ToPhonemes(const HangulSyllable& syllable, std::vector<std::string>& phonemes) const {
    phonemes.clear();
    const KoreanPhonemeTable* table = info_.GetPhonemeTable();
    if (table == nullptr) return false;
    std::string text;
    // The initial is looked up together with the medial, as its phoneme may depend on the vowel.
    // One that is missing or silent is merely left out, whereas an unknown medial below rejects
    // the syllable.
    if (syllable.initial != kJamoNone && table->GetInitialPhoneme(syllable.initial, syllable.medial, text) &&
        IsSounded(text)) {
        phonemes.push_back(text);
    }
    if (syllable.medial != kJamoNone) {
        if (!table->GetMedialPhoneme(syllable.medial, text)) {
            phonemes.clear();
            return false;
        }
        phonemes.push_back(text);
    }
    Jamo final = kJamoNone;
    if (syllable.finals.size() == 1) {
        final = syllable.finals[0];
    } else if (syllable.finals.size() == 2 && !table->ResolveFinalCluster(syllable.cluster, final)) {
        final = kJamoNone;
    }
    if (final != kJamoNone && table->GetFinalPhoneme(final, text) && IsSounded(text)) phonemes.push_back(text);
    return !phonemes.empty();
}

bool KoreanLyricAnalyzer::Convert(const std::string&, ConvertableIterator first, ConvertableIterator last) {
    std::vector<HangulSyllable> sequence;
    std::set<size_t> stops;
    std::vector<NoteRecord> records;
    for (ConvertableIterator it = first; it != last; ++it) {
        NoteRecord record;
        record.note = *it;
        record.breath = record.note->HasBreath();
        std::string lyric = record.note->GetLyric();
        TrimString(lyric);
        record.flags = ParseScoreFlagSymbols(lyric, nullptr);
        record.pronunciations = record.note->GetPronunciations();
        // A note without lyric still gets its place in the sequence, which FindStops needs to find
        // its breath mark. Its ok stays true, so it later holds the previous vowel.
        record.first = record.end = sequence.size();
        if (!lyric.empty()) record.ok = SplitLyric(lyric, record, sequence, stops);
        // Explicit phonemes on a Korean note make up for a lyric that could not be read.
        if (!record.pronunciations.empty() && record.note->GetLanguage() == kLanguageKorean) record.ok = true;
        records.push_back(std::move(record));
    }

    const std::vector<bool> isStop = FindStops(records, stops, sequence.size());
    size_t runStart = 0;
    for (size_t i = 0; i < sequence.size(); ++i) {
        // The end of the sequence closes the last run. With five syllables and a stop at 1, the
        // rules get the ranges 0 to 2 and 2 to 5, ends excluded.
        if (isStop[i] || i + 1 == sequence.size()) {
            info_.GetRules().Apply(sequence, runStart, i + 1, kRulePasses);
            runStart = i + 1;
        }
    }

    // Held by pointer so that previous stays valid when push_back makes the vector grow.
    std::vector<std::unique_ptr<KoreanInfoAdder>> adders;
    for (const NoteRecord& record : records) {
        KoreanInfoAdder* previous = adders.empty() ? nullptr : adders.back().get();
        adders.push_back(std::make_unique<KoreanInfoAdder>(*record.note, info_, record.flags));
        KoreanInfoAdder& adder = *adders.back();
        // A rejected note keeps an empty adder, so a hold right after it finds nothing to
        // continue.
        if (!record.ok) continue;
        // Explicit phonemes are taken as they are, without rules or merging, and replace what the
        // lyric would give.
        if (!record.pronunciations.empty()) {
            for (const PhonemeList& list : record.pronunciations) {
                if (!list.empty()) adder.AddSyllable(list);
            }
            continue;
        }
        // Reached by an empty lyric as well as by one made up of markers or "/" alone.
        if (record.first == record.end) {
            if (previous != nullptr) adder.ContinueFrom(*previous);
            continue;
        }
        // The held vowel becomes the note's first syllable, and its own syllables follow.
        if (record.startsWithMarker && previous != nullptr) adder.ContinueFrom(*previous);
        for (size_t k = record.first; k < record.end; ++k) {
            // Takes effect only when the syllables before the marker gave no phonemes, since
            // otherwise the note already has something to sing.
            if (record.markerBits[k - record.first] && !adder.HasSyllable() && previous != nullptr) {
                adder.ContinueFrom(*previous);
            }
            PhonemeList phonemes;
            if (ToPhonemes(sequence[k], phonemes)) adder.AddSyllable(phonemes);
        }
        adder.MergeVowellessSyllables();
    }
    // Flushing waits for all notes, because ContinueFrom on a later note can still shorten the
    // last syllable of the one before.
    for (const std::unique_ptr<KoreanInfoAdder>& adder : adders) adder->Flush();
    return true;
}

void KoreanLyricAnalyzer::GetSilencePhoneme(std::string& out) const {
    out = kKoreanSilence;
}

bool KoreanLyricAnalyzer::IsSupportedLanguage(int32_t language) const {
    return language == info_.GetLanguage();
}

bool KoreanLyricAnalyzer::IsConvertible(uint64_t, int32_t language, std::string& out) const {
    // For another language out is left untouched; for Korean it comes back empty.
    if (!IsSupportedLanguage(language)) return false;
    out.clear();
    return true;
}

}  // namespace nwsinger2
