#pragma once

#include <string>
#include <vector>

#include "engine/core/StreamForward.h"
#include "engine/text/CrfClassifier.h"
#include "engine/text/StructuredText.h"

namespace nwsinger2 {

// Gives every acoustic phrase of an English sentence a ToBI label: each
// phrase becomes one row of 41 features (punctuation and tags of its first
// and last five words, and its word count), and a CRF tags the rows.
class EnglishTobiAnalyzer {
public:
    static constexpr size_t kFeatureCount = 41;

    EnglishTobiAnalyzer() = default;
    EnglishTobiAnalyzer(const EnglishTobiAnalyzer&) = delete;
    EnglishTobiAnalyzer& operator=(const EnglishTobiAnalyzer&) = delete;
    virtual ~EnglishTobiAnalyzer() = default;

    // False when the stream does not hold a whole CRF model.
    bool Load(IInputStream& stream);
    void Clear() { classifier_.Clear(); }

    // Sets "_tobi" and "_lang_dependent_attr1" of every phrase that has no
    // "_tobi" yet. False, nothing changed, when the CRF cannot tag the rows;
    // without a model it throws std::logic_error.
    bool Analyze(StructuredText& text);
    // The feature rows of the acoustic phrases, one per phrase.
    static std::vector<CrfModel::Row> MakeFeatureRows(const StructuredText& text);

private:
    CrfClassifier classifier_;
};

}  // namespace nwsinger2
