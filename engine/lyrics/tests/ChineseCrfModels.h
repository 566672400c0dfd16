/*
 * Builds two small CRF models by hand, with weights chosen so that the expected label wins. A
 * template expands to a key made of its prefix and the cells it names, and a key found in the
 * weights adds its row to the label scores. Longer matches weigh more than shorter ones.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/text/tests/CrfModelWriter.h"

namespace nwsinger2::testing {

// The syllable models of the test packages: the initial from the first
// one or two letters, the final from the last one, two or three.
inline CrfModelSpec InitialModelSpec() {
    CrfModelSpec spec;
    spec.labels = {"-", "b", "ch", "k", "l", "m", "sh", "zh"};
    spec.columnCount = 12;
    spec.templates = {"U00:%x[0,0]", "U01:%x[0,0]%x[0,1]"};
    // Stores a row with the weight at one label and zero at the others. A second vote for the same
    // key would replace the first, not add to it.
    auto vote = [&](const std::string& key, const std::string& label, float weight) {
        std::vector<float> weights(spec.labels.size(), 0.0f);
        for (size_t i = 0; i < spec.labels.size(); ++i) {
            if (spec.labels[i] == label) weights[i] = weight;
        }
        spec.weights[key] = weights;
    };
    for (const char* letter : {"b", "k", "l", "m"}) vote(std::string("U00:") + letter, letter, 1.0f);
    for (const char* pair : {"zh", "ch", "sh"}) vote(std::string("U01:") + pair, pair, 2.0f);
    return spec;
}

inline CrfModelSpec FinalModelSpec() {
    CrfModelSpec spec;
    spec.labels = {"-", "a", "an", "ang", "ao", "o", "ong", "ou", "u"};
    spec.columnCount = 12;
    // These templates read the last three of the 12 columns. With h, a, o there, "U11:ao" gives ao
    // 2 and "U12:o" gives o 1, so ao wins.
    spec.templates = {"U10:%x[0,9]%x[0,10]%x[0,11]", "U11:%x[0,10]%x[0,11]", "U12:%x[0,11]"};
    auto vote = [&](const std::string& key, const std::string& label, float weight) {
        std::vector<float> weights(spec.labels.size(), 0.0f);
        for (size_t i = 0; i < spec.labels.size(); ++i) {
            if (spec.labels[i] == label) weights[i] = weight;
        }
        spec.weights[key] = weights;
    };
    // Each three-letter key needs its own vote, as no shorter key here matches an ending in "ng".
    vote("U10:ong", "ong", 3.0f);
    vote("U10:ang", "ang", 3.0f);
    for (const char* pair : {"an", "ao", "ou"}) vote(std::string("U11:") + pair, pair, 2.0f);
    for (const char* letter : {"a", "o", "u"}) vote(std::string("U12:") + letter, letter, 1.0f);
    return spec;
}

}  // namespace nwsinger2::testing
