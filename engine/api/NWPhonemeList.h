#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nwsinger2 {

struct PhonemeSequence;

// Phonemes in sung order, read back the way NWAnalyzedScore reads an
// analysis, with nothing behind them. Each getter empties its output first.
class NWPhonemeList {
public:
    NWPhonemeList();
    ~NWPhonemeList();
    NWPhonemeList(const NWPhonemeList&) = delete;
    NWPhonemeList& operator=(const NWPhonemeList&) = delete;

    // 0 once the call that fills the list has filled it; else that call's
    // code for the list (5 until a call has filled it), and the list is empty.
    int GetResult() const { return result_; }
    // 1 first phoneme of its label note, 2 last, 3 both, 0 neither.
    void GetPositionsInNote(std::vector<uint64_t>& out) const;
    // The same within the phoneme's syllable.
    void GetPositionsInSyllable(std::vector<uint64_t>& out) const;
    // With the analysis suffixes appended when withSuffix is set.
    void GetPhonemes(std::vector<std::string>& out, bool withSuffix) const;

    PhonemeSequence& GetSequence() { return *sequence_; }
    void SetResult(int result) { result_ = result; }

private:
    std::unique_ptr<PhonemeSequence> sequence_;
    int result_;
};

}  // namespace nwsinger2
