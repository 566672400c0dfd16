/*
 * Gathers token rows, refusing short ones, and hands them to the model on Parse; Clear starts the
 * next sequence.
 */
#include "engine/text/CrfTagger.h"

namespace nwsinger2 {

bool CrfTagger::Add(const CrfModel::Row& row) {
    if (row.size() < model_.GetColumnCount()) return false;
    rows_.push_back(row);
    return true;
}

bool CrfTagger::Parse() {
    return model_.Tag(rows_, labels_);
}

void CrfTagger::Clear() {
    rows_.clear();
    labels_.clear();
}

}  // namespace nwsinger2
