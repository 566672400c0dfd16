/*
 * Builds and owns the converters for a language list, along with the language infos and text
 * analysers they refer to. Initialize parses the list and adds its entries one by one; each
 * analyser is loaded before it is listed. The converters_ vector owns, while active_ borrows the
 * ones that are called directly, in order; Japanese analysers are instead reached through a shared
 * group. FillGroup passes the active converters on to a caller's group as plain pointers.
 */
#include "engine/lyrics/LyricConverterManager.h"

#include "engine/core/Languages.h"
#include "engine/lyrics/ChineseLyricAnalyzer.h"
#include "engine/lyrics/EnglishInfo.h"
#include "engine/lyrics/FrenchInfo.h"
#include "engine/lyrics/JapaneseLyricAnalyzer.h"
#include "engine/lyrics/KoreanLyricAnalyzer.h"
#include "engine/lyrics/LyricAnalyzer.h"
#include "engine/text/EnglishTextAnalyzer.h"
#include "engine/text/FrenchTextAnalyzer.h"

namespace nwsinger2 {

namespace {
constexpr const char* kJapaneseEncodings = "utf_8, utf8, utf-8";
constexpr const char* kNoConverterSilence = "sil";
}  // namespace

LyricConverterManager::~LyricConverterManager() {
    // Members are destroyed in reverse order of declaration, which would free the text analysers
    // and infos before the converters that refer to them. Clear takes them down in the right
    // order.
    Clear();
}

void LyricConverterManager::Clear() {
    // Borrowed pointers go first, then the converters, and last the infos and text analysers that
    // a LyricAnalyzer holds by reference.
    active_.clear();
    japanese_ = nullptr;
    japaneseGroup_ = nullptr;
    converters_.clear();
    infos_.clear();
    textAnalyzers_.clear();
}

bool LyricConverterManager::Initialize(const std::string& languages, StreamDictionary& dictionary,
                                       const Configuration& configuration) {
    Clear();
    std::vector<LanguageListEntry> entries;
    if (!ParseLanguageList(languages, entries)) return false;
    for (const LanguageListEntry& entry : entries) {
        // Stops at the first language that fails, so later ones are not tried.
        if (!AddEntry(entry, dictionary, configuration)) return false;
    }
    return true;
}

bool LyricConverterManager::AddEntry(const LanguageListEntry& entry, StreamDictionary& dictionary,
                                     const Configuration& configuration) {
    switch (entry.language) {
        case kLanguageJapanese:
            if (!AddJapanese(entry.romaji, dictionary)) return false;
            // Japanese lyrics may hold English words, read by an English
            // analyser that gives Japanese phonemes; the romaji form has none.
            return entry.romaji != 0 || AddEnglish(kLanguageJapanese, dictionary, configuration);
        case kLanguageUsEnglish:
        case kLanguageAustralianEnglish: return AddEnglish(entry.language, dictionary, configuration);
        case kLanguageFrench: return AddFrench(dictionary, configuration);
        case kLanguageMandarin: return AddLoaded(std::make_unique<MandarinLyricAnalyzer>(), dictionary);
        case kLanguageTaiwaneseMandarin: return AddLoaded(std::make_unique<TaiwaneseLyricAnalyzer>(), dictionary);
        case kLanguageKorean: return AddLoaded(std::make_unique<KoreanLyricAnalyzer>(), dictionary);
        default: return false;
    }
}

template <typename Analyzer>
bool LyricConverterManager::AddLoaded(std::unique_ptr<Analyzer> analyzer, StreamDictionary& dictionary) {
    // Loading comes before Own, so an analyser that fails is destroyed here and does not enter the
    // list.
    if (!analyzer->Load(dictionary)) return false;
    Own(std::move(analyzer), true);
    return true;
}

bool LyricConverterManager::AddJapanese(uint32_t romaji, StreamDictionary& dictionary) {
    auto japanese = std::make_unique<JapaneseLyricAnalyzer>(kJapaneseEncodings, romaji);
    if (!japanese->Load(dictionary)) {
        // Without a current Japanese analyser, GetCharRange gives null.
        japanese_ = nullptr;
        return false;
    }
    japanese_ = japanese.get();
    // The group is made once and keeps the place of the first Japanese entry. For "ja_JP, ko_KR,
    // ja_JP" the active list is group, English, Korean, English, and the group holds both Japanese
    // analysers.
    if (japaneseGroup_ == nullptr) {
        auto group = std::make_unique<LyricConverterGroup>();
        japaneseGroup_ = group.get();
        Own(std::move(group), true);
    }
    japaneseGroup_->AddConf(japanese_);
    // Not active, because the group already calls it; listing it as well would offer it the same
    // notes twice.
    Own(std::move(japanese), false);
    return true;
}

bool LyricConverterManager::AddEnglish(int32_t language, StreamDictionary& dictionary,
                                       const Configuration& configuration) {
    // English words in Japanese lyrics are read with US English data.
    auto analyzer =
        std::make_unique<EnglishTextAnalyzer>(language == kLanguageJapanese ? kLanguageUsEnglish : language);
    // The analyser must be loaded and configured first, since the info below is initialised from
    // its built-in configuration.
    if (!analyzer->Load(dictionary) || !analyzer->SetConfiguration(configuration)) return false;
    // The info gets the requested language, not the one the analyser reads. LyricAnalyzer checks
    // languages against its info, so this decides which notes the converter takes.
    auto info = std::make_unique<EnglishInfo>(language);
    if (!info->Initialize(analyzer->GetBuiltInConfiguration())) return false;
    // The converter keeps references to both objects. Moving the unique_ptrs into the vectors
    // below does not move the objects, so the references stay valid.
    Own(std::make_unique<LyricAnalyzer>(*analyzer, *info), true);
    infos_.push_back(std::move(info));
    textAnalyzers_.push_back(std::move(analyzer));
    return true;
}

bool LyricConverterManager::AddFrench(StreamDictionary& dictionary, const Configuration& configuration) {
    auto analyzer = std::make_unique<FrenchTextAnalyzer>();
    if (!analyzer->Load(dictionary) || !analyzer->SetConfiguration(configuration)) return false;
    // The vowel lists come with the language data, not with the caller.
    auto info = std::make_unique<FrenchInfo>();
    if (!info->Initialize(analyzer->GetConfiguration())) return false;
    // As for English, the references hold because the two objects are kept in the vectors until
    // Clear.
    Own(std::make_unique<LyricAnalyzer>(*analyzer, *info), true);
    infos_.push_back(std::move(info));
    textAnalyzers_.push_back(std::move(analyzer));
    return true;
}

void LyricConverterManager::Own(std::unique_ptr<ILyricConverter> converter, bool active) {
    // The plain pointer must be taken before the move on the next line empties converter.
    if (active) active_.push_back(converter.get());
    converters_.push_back(std::move(converter));
}

void LyricConverterManager::GetSilencePhoneme(std::string& out) const {
    if (active_.empty()) {
        out = kNoConverterSilence;
        return;
    }
    active_.front()->GetSilencePhoneme(out);
}

bool LyricConverterManager::IsConvertible(uint64_t markBits, int32_t language, std::string& out) const {
    for (const ILyricConverter* converter : active_) {
        if (converter->IsConvertible(markBits, language, out)) return true;
    }
    return false;
}

void LyricConverterManager::ApplyPronunciations(const std::string& encoding, ConvertableIterator first,
                                                ConvertableIterator last) const {
    // Looked up once for the whole range of notes. It is null when there is no Japanese analyser
    // or it does not accept the encoding, and the notes are then given null.
    const ICharRange* range = GetCharRange(encoding);
    for (ConvertableIterator it = first; it != last; ++it) (*it)->ApplyPronunciation(range);
}

const ICharRange* LyricConverterManager::GetCharRange(const std::string& encoding) const {
    if (japanese_ == nullptr || !japanese_->IsAcceptedEncoding(encoding)) return nullptr;
    // Points into the Japanese analyser, so it is valid only until the next Clear or Initialize.
    return &japanese_->GetCharRange();
}

void LyricConverterManager::FillGroup(LyricConverterGroup& group) {
    // The group receives borrowed pointers, so it must be filled again after Clear or Initialize
    // and must not be used after this manager is gone.
    group.Clear();
    for (ILyricConverter* converter : active_) group.AddConf(converter);
    // Last, so that it is offered only the notes the converters before it left unconverted.
    group.AddConf(&fallback_);
}

}  // namespace nwsinger2
