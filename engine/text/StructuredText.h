#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nwsinger2 {

// The working document of text analysis: words in text order, each with its
// syllables, phonemes and attributes, grouped three ways at once into
// linguistic phrases, acoustic phrases and acoustic utterances. Phrases hold
// only word counts: in each level they cover the words in order, and their
// counts add up to the number of words.
class StructuredText {
public:
    enum PhraseLevel : int32_t {
        kLinguisticPhrase = 0,
        kAcousticPhrase = 1,
        kAcousticUtterance = 2,
    };
    static constexpr int32_t kPhraseLevelCount = 3;

    class AttributeData {
    public:
        AttributeData() = default;
        AttributeData(const AttributeData&) = default;
        AttributeData& operator=(const AttributeData&) = default;
        virtual ~AttributeData() = default;

        // Null when the name is absent.
        const std::string* FindAttribute(const std::string& name) const;
        // An absent attribute reads as the empty string and is not added.
        const std::string& GetAttribute(const std::string& name) const;
        void SetAttribute(const std::string& name, const std::string& value) { attributes_[name] = value; }
        void RemoveAttribute(const std::string& name) { attributes_.erase(name); }
        // Without overwrite, names present here keep their values.
        void CopyAttributes(const AttributeData& source, bool overwrite);
        // Names and values in name order; values may be null.
        void GetAttributeList(std::vector<std::string>& names, std::vector<std::string>* values) const;
        const std::map<std::string, std::string>& GetAttributes() const { return attributes_; }

    private:
        std::map<std::string, std::string> attributes_;
    };

    class Phoneme {
    public:
        Phoneme() = default;
        Phoneme(std::string phonemeName, std::string phonemeType)
            : name(std::move(phonemeName)), type(std::move(phonemeType)) {}
        Phoneme(const Phoneme&) = default;
        Phoneme& operator=(const Phoneme&) = default;
        virtual ~Phoneme() = default;

        std::string name;
        // "v" for a vowel; anything else counts as a consonant.
        std::string type;
    };

    class Syllable : public AttributeData {
    public:
        const Phoneme* GetLastPhoneme() const { return phonemes.empty() ? nullptr : &phonemes.back(); }
        void AddPhoneme(const Phoneme& phoneme) { phonemes.push_back(phoneme); }

        std::vector<Phoneme> phonemes;
    };

    class Phrase : public AttributeData {
    public:
        explicit Phrase(uint64_t count) : wordCount(count) {}
        bool IsPhraseBoundaryFixed() const { return boundaryFixed; }

        // Changed by the manager only, which remembers where phrases begin.
        uint64_t wordCount;
        bool boundaryFixed = false;
    };

    class Word;

    // Phrase questions asked of a word; words reach them through their owner.
    class IDataController {
    public:
        virtual ~IDataController() = default;
        virtual bool IsEndOfLinguisticPhrase(const Word* word) const = 0;
        virtual void SetEndOfLinguisticPhrase(const Word* word, bool end) = 0;
        virtual bool IsLinguisticPhraseBoundaryFixed(const Word* word) const = 0;
        virtual bool IsEndOfAcousticPhrase(const Word* word) const = 0;
        virtual void SetEndOfAcousticPhrase(const Word* word, bool end) = 0;
        virtual bool IsAcousticPhraseBoundaryFixed(const Word* word) const = 0;
        virtual bool IsEndOfAcousticUtterance(const Word* word) const = 0;
        virtual void SetEndOfAcousticUtterance(const Word* word, bool end) = 0;
        virtual bool IsAcousticUtteranceBoundaryFixed(const Word* word) const = 0;
    };

    // A piece that a word separator found inside a joined word form.
    struct SubWord {
        std::string text;
        uint64_t wordId = 0;
    };

    class Word : public AttributeData {
    public:
        Word(IDataController* owner, std::string text, bool mark, bool noSeparation)
            : owner_(owner), text_(std::move(text)), mark_(mark), noSeparation_(noSeparation) {}
        Word(const Word&) = delete;
        Word& operator=(const Word&) = delete;

        IDataController* GetOwner() const { return owner_; }
        const std::string& GetText() const { return text_; }
        // The sub-words belong to the old text and are dropped.
        void SetText(const std::string& text);
        uint64_t GetWordId() const { return wordId_; }
        void SetWordId(uint64_t id) { wordId_ = id; }
        // A punctuation or symbol word.
        bool IsMark() const { return mark_; }
        void SetMark(bool mark) { mark_ = mark; }
        // A mark whose text is only white space.
        bool IsBlankMark() const;
        bool IsNoSeparation() const { return noSeparation_; }
        void SetNoSeparation(bool noSeparation) { noSeparation_ = noSeparation; }

        std::vector<Syllable>& GetSyllables() { return syllables_; }
        const std::vector<Syllable>& GetSyllables() const { return syllables_; }
        std::vector<SubWord>& GetSubWords() { return subWords_; }
        const std::vector<SubWord>& GetSubWords() const { return subWords_; }

        // Null when there is none.
        const Syllable* GetFirstSyllable() const;
        const Syllable* GetLastSyllable() const;
        const Phoneme* GetFirstPhoneme() const;
        const Phoneme* GetLastPhoneme() const;
        void GetPhonemeNames(std::vector<std::string>& out) const;

    private:
        IDataController* owner_;
        std::string text_;
        uint64_t wordId_ = 0;
        bool mark_;
        bool noSeparation_;
        std::vector<Syllable> syllables_;
        std::vector<SubWord> subWords_;
    };

    class DataManager : public IDataController {
    public:
        DataManager() = default;
        DataManager(const DataManager&) = delete;
        DataManager& operator=(const DataManager&) = delete;
        ~DataManager() override;

        // index may equal the word count (append). The new word joins, in
        // every level, the phrase of the word it is inserted before, or the
        // last phrase when appended; the first word gets one phrase per level.
        Word* InsertWord(uint64_t index, const std::string& text, bool mark, bool noSeparation);
        // The word's phrase in every level loses it; a phrase left empty goes.
        void DeleteWord(uint64_t index);
        Word* GetWord(uint64_t index);
        const Word* GetWord(uint64_t index) const;
        uint64_t GetWordCount() const { return words_.size(); }
        uint64_t GetWordIndex(const Word* word) const;

        Phrase* GetLinguisticPhrase(uint64_t index);
        Phrase* GetAcousticPhrase(uint64_t index);
        Phrase* GetAcousticUtterance(uint64_t index);
        uint64_t GetPhraseCount(PhraseLevel level) const;
        uint64_t GetPhraseIndexFromWordIndex(uint64_t wordIndex, PhraseLevel level) const;
        // The caller keeps the counts of the level adding up to the word count.
        void InsertPhrase(PhraseLevel level, uint64_t phraseIndex, uint64_t wordCount);
        void InsertPhrase(uint64_t phraseIndex, uint64_t wordCount, PhraseLevel level) {
            InsertPhrase(level, phraseIndex, wordCount);
        }
        void DeletePhrase(uint64_t phraseIndex, PhraseLevel level);

        bool IsEndOfPhrase(uint64_t wordIndex, PhraseLevel level) const;
        // Makes or removes the boundary after the word: a new phrase takes the
        // rest of the word's phrase, or the word's phrase merges into the next
        // (which keeps its own attributes).
        void SetEndOfPhrase(uint64_t wordIndex, bool end, PhraseLevel level);
        bool IsPhraseBoundaryFixed(uint64_t wordIndex, PhraseLevel level) const;
        void Clear();

        bool IsEndOfLinguisticPhrase(const Word* word) const override;
        void SetEndOfLinguisticPhrase(const Word* word, bool end) override;
        bool IsLinguisticPhraseBoundaryFixed(const Word* word) const override;
        bool IsEndOfAcousticPhrase(const Word* word) const override;
        void SetEndOfAcousticPhrase(const Word* word, bool end) override;
        bool IsAcousticPhraseBoundaryFixed(const Word* word) const override;
        bool IsEndOfAcousticUtterance(const Word* word) const override;
        void SetEndOfAcousticUtterance(const Word* word, bool end) override;
        bool IsAcousticUtteranceBoundaryFixed(const Word* word) const override;

    private:
        using PhraseList = std::vector<std::unique_ptr<Phrase>>;

        PhraseList& Layer(PhraseLevel level);
        const PhraseList& Layer(PhraseLevel level) const;
        Phrase* GetPhrase(PhraseList& layer, uint64_t index, const char* method);
        void RemoveWordFromLayer(uint64_t wordIndex, PhraseLevel level, const char* emptyPhraseMessage);

        struct PhrasePlace {
            uint64_t phrase;
            uint64_t wordsBefore;
        };
        // The first phrase of the level whose words run past wordIndex; false
        // when the counts fall short of it.
        bool FindPhrase(uint64_t wordIndex, PhraseLevel level, PhrasePlace& place) const;
        void RememberPhrase(PhraseLevel level, const PhrasePlace& place) const;
        // After any change to a count, or a phrase handed out that may change one.
        void ForgetPhrases() const;

        std::vector<std::unique_ptr<Word>> words_;
        PhraseList layers_[kPhraseLevelCount];
        // Where GetWordIndex last found a word: words are mostly asked for in
        // order, so the search starts there.
        mutable std::atomic<uint64_t> lastFoundWord_{0};
        // Per level, the phrase last found and the words before it, packed in
        // one word so that readers on several threads never see half of one;
        // 0 when nothing is remembered. Phrases are mostly asked for in word
        // order, so the walk starts there instead of at the first phrase.
        mutable std::atomic<uint64_t> lastPhrase_[kPhraseLevelCount] = {};
    };

    StructuredText() = default;
    StructuredText(const StructuredText&) = delete;
    StructuredText& operator=(const StructuredText&) = delete;
    virtual ~StructuredText();

    DataManager& GetDataManager() { return dataManager_; }
    const DataManager& GetDataManager() const { return dataManager_; }
    // Marks where the texts of two notes meet; word separators cut there.
    const std::string& GetNoteSeparator() const { return noteSeparator_; }
    void SetNoteSeparator(const std::string& separator) { noteSeparator_ = separator; }

    // Inserts a word before the word at index, which it takes its attributes
    // from; never null.
    Word* InsertWordBefore(uint64_t index, const std::string& text, bool mark);
    // The texts of all words with nothing between them.
    std::string GetText() const;
    // The nearest word before index that is not a mark, across blank marks
    // only and without crossing an acoustic phrase end or a word that may
    // not connect to the next; null otherwise.
    Word* GetPreviousConnectedWord(uint64_t index);
    // The same forward, starting with word index's own connection.
    Word* GetNextConnectedWord(uint64_t index);
    // The first phoneme of the nearest following word that is not a mark,
    // unless an acoustic phrase ends first.
    const Phoneme* GetNextWordFirstPhoneme(uint64_t index) const;

private:
    DataManager dataManager_;
    std::string noteSeparator_;
};

}  // namespace nwsinger2
