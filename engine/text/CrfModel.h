#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nwsinger2 {

// A linear-chain CRF model in the binary form CRF++ writes (version 100):
// labels, feature templates, a double-array trie from feature keys to
// weight ids, and float weights. Everything is checked when the model is
// opened, so tagging never reads outside it.
class CrfModel {
public:
    // One token: its feature columns.
    using Row = std::vector<std::string>;

    CrfModel() = default;
    CrfModel(const CrfModel&) = delete;
    CrfModel& operator=(const CrfModel&) = delete;
    virtual ~CrfModel() = default;

    // False, with GetLastError, for anything but a whole, well-formed model.
    bool Open(const std::vector<uint8_t>& image);
    const std::string& GetLastError() const { return lastError_; }

    size_t GetLabelCount() const { return labels_.size(); }
    const std::string& GetLabel(size_t index) const { return labels_.at(index); }
    // The number of columns every token must have.
    uint32_t GetColumnCount() const { return columnCount_; }

    // The weights a feature key owns: one per label for a unigram key, one
    // per label pair for a bigram key. False for an unknown key.
    bool FindFeature(const std::string& key, std::vector<float>& weights) const;

    // The best label sequence (Viterbi; ties go to the smaller label index).
    // False when a row has fewer columns than the model uses.
    bool Tag(const std::vector<Row>& rows, std::vector<size_t>& labels) const;

private:
    // A template compiled into literal text and %x[row,column] references.
    struct TemplatePart {
        std::string literal;
        bool isReference = false;
        int32_t row = 0;
        uint32_t column = 0;
    };
    using Template = std::vector<TemplatePart>;

    bool Fail(const std::string& error);
    bool ReadTemplates(const std::string& block);
    bool CompileTemplate(const std::string& text, Template& compiled);
    bool CheckFeatureIds();
    bool Lookup(const std::string& key, uint32_t& id) const;
    std::string Expand(const Template& compiled, const std::vector<Row>& rows, size_t position) const;
    std::vector<uint32_t> FeatureIds(const std::vector<Template>& templates, const std::vector<Row>& rows,
                                     size_t position) const;

    std::vector<std::string> labels_;
    std::vector<Template> unigramTemplates_;
    std::vector<Template> bigramTemplates_;
    std::vector<int32_t> base_;
    std::vector<uint32_t> check_;
    std::vector<float> weights_;
    uint32_t columnCount_ = 0;
    std::string lastError_;
};

}  // namespace nwsinger2
