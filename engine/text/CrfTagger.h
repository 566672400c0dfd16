#pragma once

#include <string>
#include <vector>

#include "engine/text/CrfModel.h"

namespace nwsinger2 {

// Tags one sequence of tokens at a time with a model.
class CrfTagger {
public:
    explicit CrfTagger(const CrfModel& model) : model_(model) {}
    virtual ~CrfTagger() = default;

    // False for a token with fewer columns than the model uses.
    bool Add(const CrfModel::Row& row);
    bool Parse();
    const std::string& GetLabel(size_t index) const { return model_.GetLabel(labels_.at(index)); }
    size_t GetSize() const { return rows_.size(); }
    void Clear();

private:
    const CrfModel& model_;
    std::vector<CrfModel::Row> rows_;
    std::vector<size_t> labels_;
};

}  // namespace nwsinger2
