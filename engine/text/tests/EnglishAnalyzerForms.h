#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ConverterFromStringToInputStream.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StringIdTree.h"
#include "engine/text/WfstNetwork.h"
#include "engine/text/tests/StoredFormWriter.h"

namespace nwsinger2::testing {

// Stored forms of the English analysers' data, made for the tests and the
// fuzz seeds.

// The number reader of the tests: 1, 2, 3, 5, 12 and "." (55 and 9 it cannot
// read); kOrdinalReading adds 3rd.
inline const char* const kNumberReading =
    "0 1 0x31 one\n0 2 0x32 two\n0 3 0x31 <eps>\n3 4 0x32 twelve\n0 5 0x33 three\n"
    "0 1 0x35 five\n0 1 0x2e point\n1\n2\n4\n5\n";
inline const char* const kOrdinalReading = "0 6 0x33 <eps>\n6 7 r <eps>\n7 8 d third\n8\n";

// A text normaliser over a transducer in text form; without output symbols
// when asked.
inline std::vector<uint8_t> NormalizerForm(const std::string& network, bool withOutputs = true) {
    StringIdTree inputs;
    StringIdTree outputs;
    WfstNetwork transducer;
    ConverterFromStringToInputStream text(network);
    if (!transducer.FromTextStream(text, inputs, outputs)) throw std::runtime_error("bad test transducer");
    StringIdTree noOutputs;
    MemoryStream form;
    inputs.ToStream(form);
    (withOutputs ? outputs : noOutputs).ToStream(form);
    transducer.ToStream(form);
    return form.GetBytes();
}

// A part-of-speech analyser over a uniform bigram of the tags 1-4 and the
// start symbol 5, so that the candidates' own scores choose. Candidates per
// word id: 1 (the) DT; 2 (dog) NN, or VB at -2; 3 (?) and 4 (!) PUNC; 5, the
// unknown-word key, VB, or NN at -1 (none when asked); 6 (runs) none.
inline std::vector<uint8_t> PosAnalyzerForm(bool withOovCandidates, uint64_t start = 5, uint64_t oov = 5) {
    const NgramForm model{36.0, {6, 6}, {std::vector<double>(6, 6.0), std::vector<double>(36, 1.0)}};
    CandidateTableForm table;
    table.counts = {0, 1, 2, 1, 1, withOovCandidates ? 2u : 0u, 0};
    table.offsets = {0, 0, 1, 3, 4, 5, 5};
    table.ids = {1, 2, 3, 4, 4};
    table.scores = {0.0, 0.0, -2.0, 0.0, 0.0};
    if (withOovCandidates) {
        table.ids.insert(table.ids.end(), {2, 3});
        table.scores.insert(table.scores.end(), {-1.0, 0.0});
    }
    return StoredFormWriter().PutForm(model.Write()).PutForm(table.Write()).Put(start).Put(oov).Bytes();
}

// A phrase-break analyser over the parts of speech noun 1, verb 2 and punc 3,
// start symbol 4, no-break mark 1 and break mark 2: a uniform bigram over the
// marks, and a trigram (previous part of speech, this one, mark) that favours
// a break after punc eight to one and no break elsewhere eight to one. A
// context order below 3 drops orders from the end when asked.
inline std::vector<uint8_t> PhraseAnalyzerForm(uint32_t contextOrder = 3, uint64_t start = 4, uint64_t breakMark = 2,
                                               uint64_t noBreakMark = 1) {
    const NgramForm marks{9.0, {3, 3}, {std::vector<double>(3, 3.0), std::vector<double>(9, 1.0)}};
    NgramForm context{0.0, {3, 5, 5}, {std::vector<double>(3, 1.0), std::vector<double>(15, 1.0), {}}};
    for (uint64_t mark = 0; mark < 3; ++mark) {
        for (uint64_t current = 0; current < 5; ++current) {
            for (uint64_t previous = 0; previous < 5; ++previous) {
                const bool favoured = (previous == 3) == (mark == 2);
                const double count = mark == 0 ? 0.0 : favoured ? 8.0 : 1.0;
                context.tables[2].push_back(count);
                context.total += count;
            }
        }
    }
    context.widths.resize(contextOrder);
    context.tables.resize(contextOrder);
    return StoredFormWriter()
        .PutForm(marks.Write())
        .PutForm(context.Write())
        .Put(start)
        .Put(breakMark)
        .Put(noBreakMark)
        .Bytes();
}

// A decision tree that asks, in turn, whether the feature equals each value
// and answers that value's answer; when none is equal it answers the
// default, or walks out of the tree when the default is null.
inline DecisionTreeForm ChainTreeForm(uint32_t feature, const std::vector<std::pair<std::string, std::string>>& cases,
                                      const char* fallback) {
    constexpr uint8_t kLeaf = 1;
    constexpr uint8_t kStringEqual = 2;
    DecisionTreeForm tree;
    for (uint32_t k = 0; k < cases.size(); ++k) {
        tree.questions.push_back(cases[k].first);
        tree.answers.push_back(cases[k].second);
        tree.nodes.push_back({2 * k + 1, kStringEqual, feature, k + 1});
        tree.nodes.push_back({0, kLeaf, 0, k + 1});
    }
    if (fallback != nullptr) {
        // An answer stored once: the empty one is entry 0 already.
        const auto known = std::find(tree.answers.begin(), tree.answers.end(), fallback);
        if (known == tree.answers.end()) tree.answers.push_back(fallback);
        const auto answer = std::find(tree.answers.begin(), tree.answers.end(), fallback) - tree.answers.begin();
        tree.nodes.push_back({0, kLeaf, 0, static_cast<uint32_t>(answer)});
    }
    return tree;
}

// An unknown-word analyser whose onset tree reads the last onset letter (b,
// n, or none), whose nucleus is always "aa" and whose coda tree gives "n/t"
// for a syllable ending in t and no coda otherwise.
inline std::vector<uint8_t> UnknownWordAnalyzerForm() {
    return StoredFormWriter()
        .PutForm(ChainTreeForm(6, {{"b", "b"}, {"n", "n"}}, "-").Write())
        .PutForm(ChainTreeForm(0, {}, "aa").Write())
        .PutForm(ChainTreeForm(3, {{"t", "n/t"}}, "").Write())
        .Bytes();
}

}  // namespace nwsinger2::testing
