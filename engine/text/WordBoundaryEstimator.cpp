/*
 * Aligns a given phoneme sequence with the dictionary phonemes of a text's words and turns the
 * alignment into one phoneme list and pause flag for each word in the lattice. BuildLattice fills
 * network_ and symbols_ together, and DecodeBoundaries needs both, so it has to run after it with
 * the same phonemes. The decoder's output is cut at the boundary symbols into Result, whose flags
 * ApplyResult then writes to the text without using the lattice. After a failed Estimate the
 * lattice stays until the next BuildLattice or Clear.
 */
#include "engine/text/WordBoundaryEstimator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "engine/text/WfstDecoder.h"

namespace nwsinger2 {

namespace {

constexpr uint64_t kBoundaryEpsilon = 0;

bool IsBoundaryHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A weight as it reads back after being written with six significant
// digits, so that equal edit costs compare the same way at every position.
double SixDigits(double weight) {
    // "%g" keeps six significant digits, so 0.99990000000000001 and 0.9999 both come back as the
    // double nearest 0.9999.
    char text[32];
    std::snprintf(text, sizeof(text), "%g", weight);
    return std::strtod(text, nullptr);
}

void AddOnce(std::vector<std::string>& inventory, const std::string& phoneme, const std::string& silence,
             const std::string& pause) {
    // Silence and pause get no insertion or substitution arcs. A given pause can therefore be
    // consumed only at a word end, or where a word's own dictionary phonemes contain it.
    if (phoneme == silence || phoneme == pause) return;
    if (std::find(inventory.begin(), inventory.end(), phoneme) == inventory.end()) inventory.push_back(phoneme);
}

}  // namespace

void WordBoundaryEstimator::Result::Add(const std::vector<std::string>& phonemes, bool pause) {
    // Both vectors grow together, so one index addresses a word's list and its pause flag.
    lists_.push_back(phonemes);
    pauses_.push_back(pause);
}

const std::vector<std::string>& WordBoundaryEstimator::Result::GetPhonemeList(uint64_t index) const {
    if (index >= lists_.size()) {
        throw std::range_error("WordBoundaryEstimator::Result::GetPhonemeList() index is larger than list size.");
    }
    return lists_[index];
}

void WordBoundaryEstimator::Result::Clear() {
    lists_.clear();
    pauses_.clear();
}

bool WordBoundaryEstimator::SetConfiguration(const Configuration& configuration) {
    const std::string& silence = configuration.Get("SILENCE_PHONEME");
    if (!silence.empty()) silence_ = silence;
    const std::string& pause = configuration.Get("PAUSE_PHONEME");
    if (!pause.empty()) pause_ = pause;
    return true;
}

bool WordBoundaryEstimator::Estimate(const StructuredText& text, const std::vector<std::string>& phonemes,
                                     Result& result) {
    if (!BuildLattice(text, phonemes)) return false;
    if (!DecodeBoundaries(phonemes, result)) return false;
    Clear();
    return true;
}

void WordBoundaryEstimator::Clear() {
    network_.Clear();
    symbols_.Clear();
}

bool WordBoundaryEstimator::IsAcceptedPhonemeName(const std::string& name) {
    if (name.empty() || name.find_first_of(" \t\r\n") != std::string::npos) return false;
    if (name == "<eps>" || name == kWordBoundary || name == kPausedWordBoundary) return false;
    const bool byteSpelling = name.size() == 4 && name[0] == '0' && name[1] == 'x' && IsBoundaryHexDigit(name[2]) &&
                              IsBoundaryHexDigit(name[3]);
    return !byteSpelling;
}

bool WordBoundaryEstimator::BuildLattice(const StructuredText& text, const std::vector<std::string>& phonemes) {
    Clear();
    std::vector<std::string> inventory;
    for (const std::string& phoneme : phonemes) {
        if (!IsAcceptedPhonemeName(phoneme)) return false;
        AddOnce(inventory, phoneme, silence_, pause_);
    }
    // Expected phonemes word after word; an empty entry is a word's end.
    std::vector<std::string> expected;
    const StructuredText::DataManager& words = text.GetDataManager();
    for (uint64_t i = 0; i < words.GetWordCount(); ++i) {
        const StructuredText::Word& word = *words.GetWord(i);
        // A word skipped here or for want of phoneme names adds no states, and so gets no list in
        // the result.
        if (word.IsMark() || word.GetSyllables().empty()) continue;
        std::vector<std::string> names;
        word.GetPhonemeNames(names);
        if (names.empty()) continue;
        for (const std::string& name : names) {
            if (!IsAcceptedPhonemeName(name)) return false;
            expected.push_back(name);
            AddOnce(inventory, name, silence_, pause_);
        }
        // The empty entry cannot be mistaken for a phoneme, because IsAcceptedPhonemeName has
        // refused empty names.
        expected.emplace_back();
    }
    // State 0 names the whole inventory in its insertion arcs before anything else, so sorting
    // makes the symbol numbers independent of the order in which the phonemes came.
    std::sort(inventory.begin(), inventory.end());

    // Symbols are numbered in the order the arcs name them, input side
    // first; epsilon is label 0.
    const auto label = [this](const std::string& symbol) -> uint64_t {
        return symbol == "<eps>" ? kBoundaryEpsilon : symbols_.Add(symbol);
    };
    std::vector<WfstNetwork::Arc> arcs;
    const auto arc = [&](uint64_t from, uint64_t to, const std::string& input, const std::string& output,
                         double weight) {
        const uint64_t in = label(input);
        const uint64_t out = label(output);
        arcs.push_back({from, to, in, out, SixDigits(weight)});
    };
    const uint64_t count = expected.size();
    // State g stands before expected[g]. A single word "k a" gives the entries "k", "a" and the
    // empty one, hence states 0 to 3 with state 3 final.
    for (uint64_t g = 0; g < count; ++g) {
        // The position tilts the edit costs to settle ties: at g = 2 an insertion costs 0.9998 and
        // a drop 1.0002, against 1.0 for both at g = 0. Among equal edits, a later insertion and
        // an earlier drop are thus the cheaper ones.
        const double position = static_cast<double>(g) * 0.0001;
        const std::string& entry = expected[g];
        if (entry.empty()) {
            // Both arcs lead to the next state, so a path emits exactly one boundary symbol here
            // whether or not a pause was given. A word-end state has no insertion loop, so an
            // extra phoneme cannot be taken in between.
            arc(g, g + 1, "<eps>", kWordBoundary, 0.0);
            arc(g, g + 1, pause_, kPausedWordBoundary, 0.0);
            continue;
        }
        for (const std::string& inserted : inventory) arc(g, g, inserted, inserted, 1.0 - position);
        arc(g, g + 1, entry, entry, 0.0);
        // Dropping a phoneme consumes no input but moves one state on, so these weighted epsilon
        // arcs form no cycle, which Build would refuse.
        arc(g, g + 1, "<eps>", "<eps>", position + 1.0);
        for (const std::string& substitute : inventory) {
            // The entry itself already has its free arc; a second one with the same labels would
            // only offer the same step at cost 1.0.
            if (substitute != entry) arc(g, g + 1, substitute, substitute, 1.0);
        }
    }
    // Without any expected phoneme there is no state to end in: the lattice
    // is empty and nothing can be decoded.
    if (count == 0) return network_.Build({}, {});
    // With the last state as the one final state, a complete path has to pass the end of each word
    // in the lattice.
    return network_.Build(std::move(arcs), {{count, 0.0}});
}

// Lists are appended to whatever result already holds, so a reused Result needs Clear first. When
// decoding fails, nothing has been added yet.
bool WordBoundaryEstimator::DecodeBoundaries(const std::vector<std::string>& phonemes, Result& result) {
    WfstDecoder decoder(network_);
    decoder.SetPolicy(WfstDecoder::Min);
    decoder.SetSearchBandWidth(kSearchBandWidth);
    for (const std::string& phoneme : phonemes) {
        // Silence is passed over without cost, and so appears in no word's list.
        if (phoneme == silence_) continue;
        if (!decoder.Transit(symbols_.Get(phoneme))) return false;
    }
    if (!decoder.Finalize()) return false;
    std::vector<uint64_t> outputs;
    decoder.GetResult(0, outputs);
    std::vector<std::string> current;
    for (const uint64_t output : outputs) {
        const std::string symbol = symbols_.GetString(static_cast<uint32_t>(output));
        if (symbol == kWordBoundary || symbol == kPausedWordBoundary) {
            result.Add(current, symbol == kPausedWordBoundary);
            current.clear();
        } else {
            current.push_back(symbol);
        }
    }
    // Nothing is left in current here, because the lattice's last step is a word end and that
    // flushes it.
    return true;
}

bool WordBoundaryEstimator::ApplyResult(const Result& result, StructuredText& text) {
    StructuredText::DataManager& words = text.GetDataManager();
    const uint64_t count = words.GetWordCount();
    // Counts the lists used, while i counts words: for word, mark, word, the words at 0 and 2 take
    // lists 0 and 1. When the lists run out, flags set before that point stay.
    uint64_t index = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const StructuredText::Word* word = words.GetWord(i);
        if (!word->GetSyllables().empty()) {
            if (index >= result.GetSize()) return false;
            words.SetEndOfAcousticPhrase(word, result.GetPause(index));
            ++index;
        } else if (i + 1 < count) {
            words.SetEndOfAcousticPhrase(word, false);
        }
    }
    // Moves a phrase end past the words without syllables that follow it. Going left to right
    // carries it along a whole run: with two marks after a word, the flag goes from 0 to 1, then
    // from 1 to 2.
    for (uint64_t i = 0; i + 1 < count; ++i) {
        const StructuredText::Word* first = words.GetWord(i);
        const StructuredText::Word* second = words.GetWord(i + 1);
        if (words.IsEndOfAcousticPhrase(first) && second->GetSyllables().empty()) {
            words.SetEndOfAcousticPhrase(first, false);
            words.SetEndOfAcousticPhrase(second, true);
        }
    }
    return true;
}

}  // namespace nwsinger2
