/*
 * Keeps the started and stopped slur numbers of a note free of duplicates, with a stop cancelling
 * an earlier start.
 */
#include "engine/score/ScoreSlur.h"

#include <algorithm>

namespace nwsinger2 {

namespace {

bool Contains(const std::vector<int32_t>& numbers, int32_t number) {
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

void Remove(std::vector<int32_t>& numbers, int32_t number) {
    numbers.erase(std::remove(numbers.begin(), numbers.end(), number), numbers.end());
}

}  // namespace

void ScoreSlur::Start(int32_t number) {
    if (!Contains(started_, number)) started_.push_back(number);
}

// The order of calls matters: starting 1 and then stopping it leaves both lists empty, while
// stopping 1 and then starting it keeps 1 in both, as one slur ends and the next begins.
void ScoreSlur::Stop(int32_t number) {
    if (Contains(started_, number)) {
        Remove(started_, number);
        Remove(stopped_, number);
    } else if (!Contains(stopped_, number)) {
        stopped_.push_back(number);
    }
}

void ScoreSlur::Apply(const ScoreSlur& other) {
    for (int32_t number : other.stopped_) Stop(number);
    for (int32_t number : other.started_) Start(number);
}

void ScoreSlur::Clear() {
    started_.clear();
    stopped_.clear();
}

}  // namespace nwsinger2
