#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Deleter.h"
#include "engine/lyrics/IConvertable.h"
#include "engine/score/TemporalScore.h"

namespace nwsinger2 {

class ScoreConverter;

// A score filter that groups the notes the way the converters see them (a
// note with its tied continuations) and can take the bracketed
// pronunciations out of every lyric, so that the next sink converts them
// afresh.
class ScorePronunciationEditor : public TemporalScore {
public:
    // A buffered note that its group may still change.
    using NotePronData = TemporalScore::NoteAdder;

    // One sung unit as the converters see it.
    class NotePronConv : public IConvertable {
    public:
        struct Syllable {
            std::vector<ScorePhonemeInfo> phonemes;
            int32_t language = 0;
            std::string text;
        };

        explicit NotePronConv(double startSeconds) : startTime_(startSeconds), endTime_(startSeconds) {}

        bool IsRest() const override;
        bool IsConverted() const override { return converted_; }
        // Moves the brackets of the group's lyric into its pronunciation
        // lists and strips them from the lyric of every note it holds.
        bool ApplyPronunciation(const ICharRange* charRange) override;
        std::string GetLyric() const override { return lyric_; }
        // The one language its notes give; 0 when none or several do.
        int32_t GetLanguage() const override;
        ScoreSyllabic GetSyllabic() const override { return syllabic_; }
        bool HasBreath() const override { return breath_; }
        const PronunciationLists& GetPronunciations() const override { return pronunciations_; }
        void AddSyllable(const std::vector<ScorePhonemeInfo>& phonemes, int32_t language,
                         const std::string& text) override;

        void AddNote(NotePronData& record);
        void ExtendTo(double endSeconds) { endTime_ = endSeconds; }
        void ClearPronunciations() { pronunciations_.clear(); }
        double GetStartTime() const { return startTime_; }
        double GetEndTime() const { return endTime_; }
        size_t GetNoteCount() const { return notes_.size(); }
        const std::vector<Syllable>& GetSyllables() const { return syllables_; }

    private:
        std::vector<NotePronData*> notes_;
        bool converted_ = false;
        std::string accumulatedLyric_;
        std::string lyric_;
        bool breath_ = false;
        PronunciationLists pronunciations_;
        std::vector<Syllable> syllables_;
        ScoreSyllabic syllabic_ = ScoreSyllabic::kSingle;
        double startTime_;
        double endTime_;
    };

    ScorePronunciationEditor() = default;
    ~ScorePronunciationEditor() override;

    void SetEncoding(const std::string& encoding) override;
    void AddTempoMark(double tempo) override;
    void AddNote(const ScoreNote& note) override;
    void ClearData() override;

    // Strips the bracketed pronunciations of every group whose brackets
    // parse; a group with an unclosed bracket keeps its notes as they are.
    void ResetConversions(const ScoreConverter& converter);

    size_t GetGroupCount() const { return groups_.size(); }
    NotePronConv& GetGroup(size_t index) { return *groups_.at(index); }

private:
    void DeleteGroups();

    std::string encoding_;
    std::vector<NotePronConv*> groups_;
    Deleter<NotePronConv> groupDeleter_;
    bool tieOpen_ = false;
    double tempo_ = 100.0;
};

}  // namespace nwsinger2
