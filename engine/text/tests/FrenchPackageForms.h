#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/ConverterFromStringToInputStream.h"
#include "engine/core/LanguageDataBlock.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamDictionary.h"
#include "engine/core/StringIdTree.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/text/WordDictionary.h"
#include "engine/text/tests/CrfModelWriter.h"
#include "engine/text/tests/FrenchAnalyzerForms.h"
#include "engine/text/tests/StoredFormWriter.h"

namespace nwsinger2::testing {

// The French test package, compiled from the readable sources in
// engine/text/tests/data/french: words.txt (words, written syllables,
// pronunciations with and without liaison), letters.rules (letter-to-sound
// rules), syllables.crf (the syllable CRF's weights) and settings.conf (the
// configuration). The same functions serve the tests and the package maker
// tool, so both make the same bytes.

struct FrenchPackageSources {
    std::string words;
    std::string letters;
    std::string syllables;
    std::string settings;
};

inline std::string ReadSourceFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline FrenchPackageSources ReadFrenchPackageSources(const std::string& folder) {
    return {ReadSourceFile(folder + "/words.txt"), ReadSourceFile(folder + "/letters.rules"),
            ReadSourceFile(folder + "/syllables.crf"), ReadSourceFile(folder + "/settings.conf")};
}

#ifdef CANTELO_SOURCE_DIR
inline const FrenchPackageSources& FrenchSources() {
    static const FrenchPackageSources sources =
        ReadFrenchPackageSources(std::string(CANTELO_SOURCE_DIR) + "/engine/text/tests/data/french");
    return sources;
}
#endif

// The non-empty lines of a source that are not comments ("#"), each cut
// into its blank-separated fields.
inline std::vector<std::vector<std::string>> SourceRows(const std::string& source) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(source);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '#') continue;
        std::istringstream fields(line);
        std::vector<std::string> row;
        for (std::string field; fields >> field;) row.push_back(field);
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

inline size_t CountUtf8Characters(const std::string& text) {
    size_t count = 0;
    for (unsigned char byte : text) count += (byte & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// The dictionary text form of words.txt: one line per candidate, each with
// its SYLLABLE entry, and LIAISON on the words that have a liaison form.
inline std::string CompileWordList(const std::string& source) {
    std::string text;
    for (const std::vector<std::string>& row : SourceRows(source)) {
        if (row.size() != 2 && row.size() != 3) throw std::runtime_error("bad word line: " + row[0]);
        std::string written;
        std::string ends;
        size_t characters = 0;
        size_t start = 0;
        while (start <= row[0].size()) {
            size_t end = row[0].find('|', start);
            if (end == std::string::npos) end = row[0].size();
            const std::string syllable = row[0].substr(start, end - start);
            if (syllable.empty()) throw std::runtime_error("empty written syllable: " + row[0]);
            written += syllable;
            characters += CountUtf8Characters(syllable);
            ends += (ends.empty() ? "" : "|") + std::to_string(characters);
            start = end + 1;
        }
        const std::string entry = written + " [" + row[1] + "] SYLLABLE=" + ends;
        if (row.size() == 2) {
            text += entry + "\n";
        } else {
            text += entry + ",LIAISON=false\n";
            text += written + " [" + row[2] + "] SYLLABLE=" + ends + ",LIAISON=true\n";
        }
    }
    return text;
}

inline std::string HexByte(unsigned char byte) {
    const char* digits = "0123456789abcdef";
    return std::string("0x") + digits[byte / 16] + digits[byte % 16];
}

// The line form of the letter-to-sound network of letters.rules.
//
// States: start, onset (consonants before the syllable's vowel), vowel,
// nasal vowel (which no vowel may follow: "an" in "maman" but not in
// "ananas"), coda (consonants after a vowel), one final state per liaison
// phoneme of the silent endings, and after the liaison marker "<l>". Between
// two vowels a consonant opens the next syllable ("|"); of two consonants the
// first may close the syllable, which costs less than opening one. Every rule
// costs 1, so one rule over several letters beats the rules of its parts,
// and a silent ending a little less, so that it beats a sounded consonant.
class LetterRuleLattice {
public:
    explicit LetterRuleLattice(const std::string& source) {
        for (const std::vector<std::string>& row : SourceRows(source)) {
            if (row.size() < 3) throw std::runtime_error("bad letter rule: " + row[0]);
            const std::string& letters = row[0];
            const std::string phonemes = row[1] == "-" ? std::string() : row[1];
            const std::string& kind = row[2];
            if (kind == "v" || kind == "n") {
                const int vowel = kind == "v" ? kVowel : kNasal;
                Add(kStart, vowel, letters, phonemes, kRuleCost);
                Add(kOnset, vowel, letters, "," + phonemes, kRuleCost);
                Add(kVowel, vowel, letters, "|" + phonemes, kRuleCost + kHiatusCost);
            } else if (kind == "c") {
                Add(kStart, kOnset, letters, phonemes, kRuleCost);
                Add(kOnset, kOnset, letters, "," + phonemes, kRuleCost);
                for (int vowel : {kVowel, kNasal}) {
                    Add(vowel, kOnset, letters, "|" + phonemes, kRuleCost + kOpenCost);
                    Add(vowel, kCoda, letters, "," + phonemes, kRuleCost);
                }
                Add(kCoda, kCoda, letters, "," + phonemes, kRuleCost);
                Add(kCoda, kOnset, letters, "|" + phonemes, kRuleCost);
            } else if (kind == "s") {
                for (int state : {kStart, kOnset, kVowel, kNasal, kCoda}) Add(state, state, letters, "", kRuleCost);
            } else if (kind == "f" && row.size() == 4) {
                const int ending = EndingState(row[3]);
                for (int state : {kVowel, kNasal, kCoda}) Add(state, ending, letters, "", kSilentEndingCost);
            } else {
                throw std::runtime_error("bad letter rule: " + row[0]);
            }
        }
        for (int state : {kVowel, kNasal, kCoda}) Add(state, kAfterLiaison, "<l>", "", 0.0);
        for (const auto& [phoneme, state] : endings_) {
            Add(state, kAfterLiaison, "<l>", phoneme == "-" ? "" : "," + phoneme, 0.0);
        }
        // The network finds final states by binary search: list them in order.
        std::set<int> finals = {kVowel, kNasal, kCoda, kAfterLiaison};
        for (const auto& [phoneme, state] : endings_) finals.insert(state);
        for (int state : finals) lines_ += std::to_string(state) + "\n";
    }
    const std::string& GetText() const { return lines_; }

private:
    static constexpr int kStart = 0;
    static constexpr int kOnset = 1;
    static constexpr int kVowel = 2;
    static constexpr int kCoda = 3;
    static constexpr int kNasal = 4;
    static constexpr int kAfterLiaison = 5;
    static constexpr double kRuleCost = 1.0;
    static constexpr double kSilentEndingCost = 0.9;
    static constexpr double kOpenCost = 0.1;
    static constexpr double kHiatusCost = 0.5;

    int EndingState(const std::string& phoneme) {
        const auto found = endings_.find(phoneme);
        if (found != endings_.end()) return found->second;
        endings_[phoneme] = next_;
        return next_++;
    }
    // One arc per byte of the letters; the first carries the output.
    void Add(int from, int to, const std::string& letters, const std::string& output, double cost) {
        int state = from;
        for (size_t k = 0; k < letters.size(); ++k) {
            const int target = k + 1 == letters.size() ? to : next_++;
            std::ostringstream line;
            line << state << " " << target << " " << HexByte(static_cast<unsigned char>(letters[k])) << " "
                 << (k == 0 && !output.empty() ? output : "<eps>");
            if (k == 0 && cost != 0.0) line << " " << cost;
            lines_ += line.str() + "\n";
            state = target;
        }
    }

    std::map<std::string, int> endings_;
    int next_ = kAfterLiaison + 1;
    std::string lines_;
};

// The CRF model that syllables.crf describes; "{class}" in a feature key stands for
// each letter of that class.
inline CrfModelSpec CompileSyllableModel(const std::string& source) {
    CrfModelSpec spec;
    std::map<std::string, std::vector<std::string>> classes;
    for (const std::vector<std::string>& row : SourceRows(source)) {
        if (row[0] == "labels") {
            spec.labels.assign(row.begin() + 1, row.end());
        } else if (row[0] == "template" && row.size() == 2) {
            spec.templates.push_back(row[1]);
        } else if (row[0] == "class" && row.size() > 2) {
            classes[row[1]].assign(row.begin() + 2, row.end());
        } else {
            std::vector<float> weights;
            for (size_t k = 1; k < row.size(); ++k) weights.push_back(std::stof(row[k]));
            const size_t open = row[0].find('{');
            if (open == std::string::npos) {
                spec.weights[row[0]] = weights;
                continue;
            }
            const size_t close = row[0].find('}', open);
            if (close == std::string::npos) throw std::runtime_error("bad feature: " + row[0]);
            const auto found = classes.find(row[0].substr(open + 1, close - open - 1));
            if (found == classes.end()) throw std::runtime_error("unknown class in " + row[0]);
            for (const std::string& letter : found->second) {
                spec.weights[row[0].substr(0, open) + letter + row[0].substr(close + 1)] = weights;
            }
        }
    }
    return spec;
}

struct FrenchPackageOptions {
    uint16_t major = 1;
    uint16_t minor = 0;
    // Settings replaced after settings.conf is read; kErased removes one.
    std::map<std::string, std::string> settings;
    // The line form of the letter-to-sound network; letters.rules when empty.
    std::string lattice;
    bool withUserDictionary = false;
    std::string userDictionary;
    bool withSyllableModel = true;
    static constexpr const char* kErased = "<erased>";
};

inline std::vector<uint8_t> FrenchCompiledDictionaryForm(const FrenchPackageSources& sources,
                                                         const FrenchPackageOptions& options = {}) {
    StoredFormWriter out;
    out.Put(options.major).Put(options.minor);
    Configuration configuration;
    ConverterFromStringToInputStream settings(sources.settings);
    if (!configuration.Load(settings)) throw std::runtime_error("bad settings");
    for (const auto& [key, value] : options.settings) {
        if (value == FrenchPackageOptions::kErased) {
            configuration.Erase(key);
        } else {
            configuration.Set(key, value);
        }
    }
    StringIdTree words;
    words.Add("_OOV_");
    WordDictionary dictionary;
    ConverterFromStringToInputStream text(CompileWordList(sources.words));
    if (!dictionary.FromTextStream(text, words)) throw std::runtime_error("bad word list");
    MemoryStream stream;
    configuration.ToStream(stream);
    words.ToStream(stream);
    dictionary.ToStream(stream);
    out.PutForm(stream.GetBytes());
    out.PutForm(
        LetterToSoundForm(options.lattice.empty() ? LetterRuleLattice(sources.letters).GetText() : options.lattice));
    return out.Bytes();
}

inline std::vector<uint8_t> FrenchSyllableModelForm(const FrenchPackageSources& sources) {
    return CrfModelWriter::Write(CompileSyllableModel(sources.syllables));
}

// The package's streams under "fr_FR", kept alive with the dictionary that
// lists them, and as caller-owned blocks for the facade.
struct FrenchPackage {
    std::vector<std::vector<uint8_t>> files;
    std::vector<std::string> names;
    std::vector<std::unique_ptr<MemoryStream>> streams;
    StreamDictionary dictionary;

    FrenchPackage(const FrenchPackageSources& sources, const FrenchPackageOptions& options = {}) {
        Add("/dict.bin", FrenchCompiledDictionaryForm(sources, options));
        if (options.withUserDictionary) {
            Add("/user.dict", std::vector<uint8_t>(options.userDictionary.begin(), options.userDictionary.end()));
        }
        if (options.withSyllableModel) Add("/ssep.bin", FrenchSyllableModelForm(sources));
    }
#ifdef CANTELO_SOURCE_DIR
    explicit FrenchPackage(const FrenchPackageOptions& options = {}) : FrenchPackage(FrenchSources(), options) {}
#endif
    void Add(const std::string& file, const std::vector<uint8_t>& bytes) {
        files.push_back(bytes);
        names.push_back(StreamDictionary::MakeKey("fr_FR", file));
        auto stream = std::make_unique<MemoryStream>();
        FillStream(*stream, bytes);
        dictionary.Add(names.back(), *stream);
        streams.push_back(std::move(stream));
    }
    std::vector<LanguageDataBlock> Blocks() const {
        std::vector<LanguageDataBlock> blocks;
        for (size_t k = 0; k < files.size(); ++k) blocks.push_back({files[k].size(), files[k].data(), names[k]});
        return blocks;
    }
};

}  // namespace nwsinger2::testing
