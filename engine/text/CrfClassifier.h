#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/StreamForward.h"
#include "engine/text/CrfModel.h"
#include "engine/text/CrfTagger.h"

namespace nwsinger2 {

// A CRF tagger over a model read from an engine stream: one label per token,
// each token a row of feature columns as the model's templates expect.
class CrfClassifier {
public:
    CrfClassifier() = default;
    CrfClassifier(const CrfClassifier&) = delete;
    CrfClassifier& operator=(const CrfClassifier&) = delete;
    virtual ~CrfClassifier() { Clear(); }

    // Reads the whole stream as a model and replaces the one held. False,
    // and nothing loaded, when the stream does not hold a whole model.
    bool Load(IInputStream& stream);
    // Throws std::logic_error when no model is loaded. No rows: true and no
    // labels. A row the model cannot take: false and no labels.
    bool estimate(const std::vector<CrfModel::Row>& rows, std::vector<std::string>& labels);
    void Clear();
    bool IsLoaded() const { return model_ != nullptr && tagger_ != nullptr; }
    // Why the last Load failed.
    const std::string& GetLastError() const { return lastError_; }

private:
    std::unique_ptr<CrfModel> model_;
    std::unique_ptr<CrfTagger> tagger_;
    std::string lastError_;
};

}  // namespace nwsinger2
