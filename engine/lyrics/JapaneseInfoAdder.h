#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/lyrics/IConvertable.h"
#include "engine/lyrics/JapaneseLyricAnalyzer.h"
#include "engine/lyrics/MacronTable.h"

namespace nwsinger2 {

// Collects the syllables of one Japanese note as phoneme groups while its
// lyric is read, so that the following notes can still take part of its
// last syllable; Flush hands the groups to the note.
class InfoAdder {
public:
    static constexpr int64_t kNoReducedPhoneme = -1;

    InfoAdder(IConvertable& note, const std::string& closure, const JapaneseLyricAnalyzer::PhonemeJudge& judge)
        : note_(note), closure_(closure), judge_(judge) {}
    InfoAdder(const InfoAdder&) = delete;
    InfoAdder(InfoAdder&&) = default;
    InfoAdder& operator=(const InfoAdder&) = delete;
    virtual ~InfoAdder() = default;

    // Adds one piece read from the lyric. A piece with a vowel starts a
    // syllable unless one is waiting open; a piece without joins the last
    // syllable. reduced keeps the syllable open so that its vowel is
    // dropped when the next voiced piece joins it.
    void Add(const PhonemeSequence& piece, bool reduced);
    // Closes an open syllable and gives the note its syllables; a group
    // that begins with the vowel the one before ended with loses that vowel.
    void Flush();

    bool HasGroup() const { return !groups_.empty(); }
    PhonemeSequence& GetLastGroup() { return groups_.back(); }
    void CloseOpenGroup() {
        open_ = false;
        reducedIndex_ = kNoReducedPhoneme;
    }
    bool IsOpen() const { return open_; }
    void SetFlags(uint32_t flags) { flags_ = flags; }
    void SetMacron() { macron_ = true; }

private:
    void EraseReducedPhoneme(PhonemeSequence& group) const;

    IConvertable& note_;
    std::string closure_;
    const JapaneseLyricAnalyzer::PhonemeJudge& judge_;
    bool open_ = false;
    int64_t reducedIndex_ = kNoReducedPhoneme;
    uint32_t flags_ = 0;
    bool macron_ = false;
    std::vector<PhonemeSequence> groups_;
};

}  // namespace nwsinger2
