/*
 * Reads small text files under the source tree and turns them into word and tag lists, a
 * configuration map, a CRF model description and the byte forms that the analyzers load. Most
 * builders take their file through ReadSourceLines, which splits it into keys and values, then
 * scan those lines for the keys they know and pass over the others. Nothing is cached here, so
 * each call opens its file again. The order of lines matters wherever a position stands for an id
 * or an n-gram order. A missing file throws std::runtime_error.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/StringHelpers.h"
#include "engine/text/tests/CrfModelWriter.h"
#include "engine/text/tests/EnglishAnalyzerForms.h"
#include "engine/text/tests/StoredFormWriter.h"

namespace nwsinger2::testing {

// The readable sources of the tests' English package, checked in beside the
// tests (data/english), and the stored forms made from them.

inline std::string EnglishSourcePath(const std::string& name) {
    // The CANTELO_SOURCE_DIR macro has to be defined as a string when this header is compiled; the
    // name is appended to the path unchanged.
    return std::string(CANTELO_SOURCE_DIR) + "/engine/text/tests/data/english/" + name;
}

inline std::string ReadEnglishSource(const std::string& name) {
    // Binary mode keeps the bytes as stored, with no newline translation, because some callers
    // pass the text on whole instead of splitting it into lines.
    std::ifstream file(EnglishSourcePath(name), std::ios::binary);
    if (!file) throw std::runtime_error("missing English package source " + name);
    std::ostringstream text;
    // For an empty file this insertion sets the fail bit on text, but str() still returns an empty
    // string, so an empty source is not an error.
    text << file.rdbuf();
    return text.str();
}

// "key: value value ..." lines, in order; blank lines and lines starting
// with "#" are skipped.
struct SourceLine {
    // Everything before the first colon. A space in front of the colon would stay in the key, and
    // the exact comparisons in the builders would then miss the line.
    std::string key;
    // Split at whitespace, so a value cannot contain a space; the list is empty when nothing
    // follows the colon.
    std::vector<std::string> values;
};

inline std::vector<SourceLine> ReadSourceLines(const std::string& name) {
    std::vector<SourceLine> lines;
    std::istringstream text(ReadEnglishSource(name));
    std::string line;
    while (std::getline(text, line)) {
        TrimString(line);
        if (line.empty() || line[0] == '#') continue;
        // Only the first colon separates, so a value may hold colons of its own: "template:
        // U00:%x[0,0]" gives the key "template" and the single value "U00:%x[0,0]".
        const size_t colon = line.find(':');
        if (colon == std::string::npos) throw std::runtime_error(name + ": a line without a key: " + line);
        SourceLine entry;
        entry.key = line.substr(0, colon);
        std::istringstream values(line.substr(colon + 1));
        std::string value;
        while (values >> value) entry.values.push_back(value);
        lines.push_back(entry);
    }
    return lines;
}

// std::stod throws when a value does not start with a number, so a misspelt cell stops the test
// instead of turning into zero.
inline std::vector<double> Numbers(const std::vector<std::string>& values) {
    std::vector<double> numbers;
    for (const std::string& value : values) numbers.push_back(std::stod(value));
    return numbers;
}

// Takes the first line that has this key and exactly one value. A line with the key and two values
// is passed over, and the call throws if no other line fits.
inline uint64_t SourceInteger(const std::vector<SourceLine>& lines, const std::string& key) {
    for (const SourceLine& line : lines) {
        if (line.key == key && line.values.size() == 1) return std::stoull(line.values[0]);
    }
    throw std::runtime_error("English package source: no single value for " + key);
}

// The built-in configuration: "KEY=value" lines, "#" lines skipped.
inline std::map<std::string, std::string> SourceConfiguration() {
    std::map<std::string, std::string> entries;
    std::istringstream text(ReadEnglishSource("configuration.conf"));
    std::string line;
    while (std::getline(text, line)) {
        TrimString(line);
        if (line.empty() || line[0] == '#') continue;
        // The first equals sign separates, so "a=b=c" stores "b=c" under "a".
        const size_t equals = line.find('=');
        if (equals == std::string::npos) throw std::runtime_error("configuration.conf: no = in " + line);
        std::string key = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        TrimString(key);
        TrimString(value);
        // A key given twice keeps its last value, and the map hands the entries out sorted by key,
        // not in file order.
        entries[key] = value;
    }
    return entries;
}

// The words of the word-ID map in id order.
inline std::vector<std::string> SourceWords() {
    std::vector<std::string> words;
    std::istringstream text(ReadEnglishSource("words.txt"));
    std::string line;
    while (std::getline(text, line)) {
        TrimString(line);
        // Skipped lines take up no position. A word inserted before others moves their ids, and
        // the ids written in tagger.txt then have to move with them.
        if (!line.empty() && line[0] != '#') words.push_back(line);
    }
    return words;
}

// The tags of a tag map in id order.
inline std::vector<std::string> SourceTags(const std::string& map) {
    for (const SourceLine& line : ReadSourceLines("tags.txt")) {
        if (line.key == map) return line.values;
    }
    throw std::runtime_error("tags.txt: no map " + map);
}

// An n-gram model from the lines "<name>-total", "<name>-widths",
// "<name>-table" (starts an order's cells) and "<name>-table-row" (more
// cells of the last order).
inline NgramForm SourceNgram(const std::vector<SourceLine>& lines, const std::string& name) {
    NgramForm form;
    for (const SourceLine& line : lines) {
        // Keys are compared whole, so "<name>-table" does not also match "<name>-table-row", and
        // two models with different names can share one file.
        if (line.key == name + "-total") form.total = std::stod(line.values.at(0));
        if (line.key == name + "-widths") {
            for (const std::string& width : line.values) form.widths.push_back(static_cast<uint32_t>(std::stoul(width)));
        }
        if (line.key == name + "-table") form.tables.push_back(Numbers(line.values));
        if (line.key == name + "-table-row") {
            const std::vector<double> row = Numbers(line.values);
            // Extends the table opened last, so a row line must come after a table line of the
            // same name; back() needs a table to exist.
            form.tables.back().insert(form.tables.back().end(), row.begin(), row.end());
        }
    }
    return form;
}

// The part-of-speech tagger: its n-gram, the candidates of each word id as
// "id tag@score ...", the start symbol and the unknown word's id.
inline std::vector<uint8_t> SourceTaggerForm() {
    const std::vector<SourceLine> lines = ReadSourceLines("tagger.txt");
    CandidateTableForm table;
    for (const SourceLine& line : lines) {
        if (line.key != "candidates") continue;
        // The first value repeats the word id and must equal the number of entries read so far,
        // which makes an entry's position its id. The third candidates line, for example, has to
        // start with 2.
        if (std::stoull(line.values.at(0)) != table.counts.size()) {
            throw std::runtime_error("tagger.txt: candidates must follow word ids 0, 1, 2, ...");
        }
        // All candidates lie in one flat list, and each word records where its run starts. If word
        // 0 has none and word 1 has two, the offsets of words 0, 1 and 2 are 0, 0 and 2.
        table.offsets.push_back(table.ids.size());
        // The word id is not a candidate, hence the minus one; a line holding only the id gives a
        // word without candidates.
        table.counts.push_back(static_cast<uint32_t>(line.values.size() - 1));
        for (size_t k = 1; k < line.values.size(); ++k) {
            const std::string& candidate = line.values[k];
            // "2@-0.5" becomes tag id 2 with the score -0.5.
            const size_t at = candidate.find('@');
            table.ids.push_back(std::stoull(candidate.substr(0, at)));
            table.scores.push_back(std::stod(candidate.substr(at + 1)));
        }
    }
    return StoredFormWriter()
        .PutForm(SourceNgram(lines, "ngram").Write())
        .PutForm(table.Write())
        .Put(SourceInteger(lines, "start"))
        .Put(SourceInteger(lines, "unknown-word"))
        .Bytes();
}

// Both n-grams come from phrases.txt and are told apart by their name prefix. The fields are
// written in a fixed order: marks, context, start, break, no-break.
inline std::vector<uint8_t> SourcePhraseForm() {
    const std::vector<SourceLine> lines = ReadSourceLines("phrases.txt");
    return StoredFormWriter()
        .PutForm(SourceNgram(lines, "marks").Write())
        .PutForm(SourceNgram(lines, "context").Write())
        .Put(SourceInteger(lines, "start"))
        .Put(SourceInteger(lines, "break"))
        .Put(SourceInteger(lines, "no-break"))
        .Bytes();
}

// An id converter of "key>value" pairs.
inline std::vector<uint8_t> SourceConverterForm(const std::string& name) {
    for (const SourceLine& line : ReadSourceLines("converters.txt")) {
        if (line.key != name) continue;
        std::vector<std::pair<uint64_t, uint64_t>> pairs;
        for (const std::string& pair : line.values) {
            // "3>1" becomes the pair (3, 1); pairs stay in the order they are listed.
            const size_t arrow = pair.find('>');
            pairs.emplace_back(std::stoull(pair.substr(0, arrow)), std::stoull(pair.substr(arrow + 1)));
        }
        return WriteIdConverterForm(pairs);
    }
    throw std::runtime_error("converters.txt: no converter " + name);
}

// A chain tree from "<name>-feature", "<name>-case" (value, answer) and an
// optional "<name>-default" (no value: the empty answer).
inline DecisionTreeForm SourceChainTree(const std::vector<SourceLine>& lines, const std::string& name) {
    uint32_t feature = 0;
    std::vector<std::pair<std::string, std::string>> cases;
    // Kept apart from fallback because a default with an empty answer and no default at all are
    // different: the first passes "" to ChainTreeForm, the second a null pointer.
    bool hasDefault = false;
    std::string fallback;
    for (const SourceLine& line : lines) {
        if (line.key == name + "-feature") feature = static_cast<uint32_t>(std::stoul(line.values.at(0)));
        // A case needs both a value and an answer, otherwise at() throws; cases keep their file
        // order.
        if (line.key == name + "-case") cases.emplace_back(line.values.at(0), line.values.at(1));
        if (line.key == name + "-default") {
            hasDefault = true;
            fallback = line.values.empty() ? "" : line.values[0];
        }
    }
    return ChainTreeForm(feature, cases, hasDefault ? fallback.c_str() : nullptr);
}

// The three trees share one file under the prefixes onset, nucleus and coda, and are stored in
// that order.
inline std::vector<uint8_t> SourceUnknownWordForm() {
    const std::vector<SourceLine> lines = ReadSourceLines("unknown-words.txt");
    return StoredFormWriter()
        .PutForm(SourceChainTree(lines, "onset").Write())
        .PutForm(SourceChainTree(lines, "nucleus").Write())
        .PutForm(SourceChainTree(lines, "coda").Write())
        .Bytes();
}

// A CRF model from "labels", "columns", "template" and "weight key w...".
inline CrfModelSpec SourceCrfModel(const std::string& name) {
    CrfModelSpec spec;
    for (const SourceLine& line : ReadSourceLines(name)) {
        // A later labels or columns line replaces the earlier one, while template lines add up in
        // file order.
        if (line.key == "labels") spec.labels = line.values;
        if (line.key == "columns") spec.columnCount = static_cast<uint32_t>(std::stoul(line.values.at(0)));
        if (line.key == "template") spec.templates.push_back(line.values.at(0));
        if (line.key == "weight") {
            std::vector<float> weights;
            // Starts at 1 because the first value is the feature key; the rest are its weights.
            // Their number is not checked here, and a repeated key replaces the earlier weights.
            for (size_t k = 1; k < line.values.size(); ++k) weights.push_back(std::stof(line.values[k]));
            spec.weights[line.values.at(0)] = weights;
        }
    }
    return spec;
}

}  // namespace nwsinger2::testing
