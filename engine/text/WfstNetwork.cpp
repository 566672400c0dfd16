/*
 * Holds a weighted network as flat arrays: a state's first arc and arc count select its run in
 * four parallel arc arrays, and final states sit in a sorted list beside their weights. The
 * contents come from a binary stream, from text or from arcs in memory, and a refused load leaves
 * the network empty. Within a run the arcs are ordered by input label, epsilon (0) first, which
 * FindArc() relies on. Epsilon cycles that carry weight are refused, because a decoder could
 * improve a score round them without end.
 */
#include "engine/text/WfstNetwork.h"

#include <algorithm>
#include <limits>
#include <string>
#include <tuple>

#include "engine/core/BoundedRead.h"
#include "engine/core/ByteArrayStreams.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/core/StreamTokenizer.h"
#include "engine/core/StringHelpers.h"
#include "engine/core/StringTokenizer.h"

namespace nwsinger2 {

namespace {

constexpr uint64_t kNetworkEpsilon = 0;

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

uint64_t LabelOf(const std::string& symbol, IStringIdMapper& symbols) {
    if (symbol == "<eps>" || symbol == "<epsilon>" || symbol == "<EPS>" || symbol == "<EPSILON>") return kNetworkEpsilon;
    // "0x41" stands for the single byte 0x41, so that blanks and other bytes
    // that cannot stand in a field have a spelling.
    if (symbol.size() == 4 && symbol[0] == '0' && symbol[1] == 'x' && IsHexDigit(symbol[2]) && IsHexDigit(symbol[3])) {
        // "0x2f" gives 2 * 16 + 15 = 47, the byte "/"; a spelling of another length, such as
        // "0x2", stays an ordinary symbol.
        return symbols.Add(std::string(1, static_cast<char>(HexValue(symbol[2]) * 16 + HexValue(symbol[3]))));
    }
    return symbols.Add(symbol);
}

uint64_t ToState(const std::string& field) {
    return field.empty() ? 0 : std::stoull(field);
}

double ToWeight(const std::string& field) {
    return field.empty() ? 0.0 : std::stod(field);
}

}  // namespace

void WfstNetwork::Clear() {
    firstArc_.clear();
    arcCount_.clear();
    inputLabel_.clear();
    outputLabel_.clear();
    nextState_.clear();
    arcWeight_.clear();
    finalState_.clear();
    finalWeight_.clear();
}

IInputStream& WfstNetwork::FromStream(IInputStream& stream) {
    Clear();
    try {
        uint64_t states = 0;
        uint64_t arcs = 0;
        uint64_t finals = 0;
        stream >> states >> arcs >> finals;
        if (states == 0) {
            if (arcs != 0) throw StreamException("WfstNetwork::FromStream() Invalid format.");
            return stream;
        }
        // The arrays come in the order ToStream() writes them, so the two methods must change
        // together.
        ReadArrayBounded(stream, states, firstArc_);
        ReadArrayBounded(stream, states, arcCount_);
        if (arcs != 0) {
            ReadArrayBounded(stream, arcs, inputLabel_);
            ReadArrayBounded(stream, arcs, outputLabel_);
            ReadArrayBounded(stream, arcs, nextState_);
            ReadArrayBounded(stream, arcs, arcWeight_);
        }
        if (finals != 0) {
            ReadArrayBounded(stream, finals, finalState_);
            ReadArrayBounded(stream, finals, finalWeight_);
        }
        // FindArc() and the decoder index by these values without checks of their own, so ranges
        // and order are settled before the network is used.
        if (const char* fault = FindFault()) throw StreamException(fault);
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& WfstNetwork::ToStream(IOutputStream& stream) {
    const uint64_t states = firstArc_.size();
    const uint64_t arcs = inputLabel_.size();
    const uint64_t finals = finalState_.size();
    if (arcCount_.size() != states || outputLabel_.size() != arcs || nextState_.size() != arcs ||
        arcWeight_.size() != arcs || finalWeight_.size() != finals) {
        throw StreamException("WfstNetwork::ToStream() Data is invalid.");
    }
    if (states == 0 && arcs != 0) throw StreamException("WfstNetwork::ToStream() Invalid format.");
    stream << states << arcs << finals;
    if (states == 0) return stream;
    WriteArray(stream, firstArc_);
    WriteArray(stream, arcCount_);
    WriteArray(stream, inputLabel_);
    WriteArray(stream, outputLabel_);
    WriteArray(stream, nextState_);
    WriteArray(stream, arcWeight_);
    WriteArray(stream, finalState_);
    return WriteArray(stream, finalWeight_);
}

bool WfstNetwork::FromTextStream(IInputStream& stream, IStringIdMapper& inputSymbols, IStringIdMapper& outputSymbols) {
    Clear();
    std::vector<Arc> arcs;
    std::vector<FinalState> finals;
    StreamTokenizer lines(&stream);
    lines.SetSeparators("\n");
    while (lines.GetNextToken()) {
        std::string line = lines.GetToken();
        TrimString(line);
        if (line.empty()) continue;
        std::vector<std::string> fields;
        StringTokenizer split(line, " \t\r", false, &fields);
        // The number of fields tells the kind of line: "1 0.25" makes state 1 final with weight
        // 0.25, and "0 1 a b 0.5" is an arc from state 0 to state 1. A missing weight is 0.0, and
        // any other number of fields refuses the whole text.
        if (fields.size() == 1 || fields.size() == 2) {
            finals.push_back({ToState(fields[0]), fields.size() == 2 ? ToWeight(fields[1]) : 0.0});
        } else if (fields.size() == 4 || fields.size() == 5) {
            Arc arc{};
            arc.source = ToState(fields[0]);
            arc.destination = ToState(fields[1]);
            arc.input = LabelOf(fields[2], inputSymbols);
            arc.output = LabelOf(fields[3], outputSymbols);
            arc.weight = fields.size() == 5 ? ToWeight(fields[4]) : 0.0;
            arcs.push_back(arc);
        } else {
            Clear();
            return false;
        }
    }
    BuildFromArcs(arcs);
    // Final lines may come in any order; lookups need them by state.
    std::stable_sort(finals.begin(), finals.end(),
                     [](const FinalState& a, const FinalState& b) { return a.state < b.state; });
    for (const FinalState& entry : finals) {
        // Sorting has put equal states side by side, so comparing with the last one stored finds a
        // state declared final twice.
        if (!finalState_.empty() && finalState_.back() == entry.state) {
            Clear();
            return false;
        }
        finalState_.push_back(entry.state);
        finalWeight_.push_back(entry.weight);
    }
    if (HasWeightedEpsilonCycle()) {
        Clear();
        return false;
    }
    return true;
}

bool WfstNetwork::Build(std::vector<Arc> arcs, std::vector<FinalState> finals) {
    Clear();
    BuildFromArcs(arcs);
    std::stable_sort(finals.begin(), finals.end(),
                     [](const FinalState& a, const FinalState& b) { return a.state < b.state; });
    for (const FinalState& entry : finals) {
        // The arcs alone decide how many states exist: if the highest they name is 3, a final
        // state 4 is refused.
        if (entry.state >= firstArc_.size() || (!finalState_.empty() && finalState_.back() == entry.state)) {
            Clear();
            return false;
        }
        finalState_.push_back(entry.state);
        finalWeight_.push_back(entry.weight);
    }
    if (HasWeightedEpsilonCycle()) {
        Clear();
        return false;
    }
    return true;
}

void WfstNetwork::BuildFromArcs(std::vector<Arc>& arcs) {
    // Ordering by source lets each state's arcs be appended as one run, and ordering by input
    // label allows the binary search. The remaining keys make the layout independent of the order
    // in which the arcs arrived.
    std::sort(arcs.begin(), arcs.end(), [](const Arc& a, const Arc& b) {
        return std::tie(a.source, a.input, a.destination, a.output, a.weight) <
               std::tie(b.source, b.input, b.destination, b.output, b.weight);
    });
    // As sources ascend, the last state appended is the arc's own, so back() is its count. Sources
    // 0, 0 and 2 give first arcs 0, 2, 2 and counts 2, 0, 1, with state 1 left empty.
    for (const Arc& arc : arcs) {
        while (arc.source >= firstArc_.size()) AppendState();
        inputLabel_.push_back(arc.input);
        outputLabel_.push_back(arc.output);
        nextState_.push_back(arc.destination);
        arcWeight_.push_back(arc.weight);
        ++arcCount_.back();
    }
    // A state that is just a destination has no arcs but still needs its entries, or FindArc()
    // would index past the end.
    for (const uint64_t destination : nextState_) {
        while (destination >= firstArc_.size()) AppendState();
    }
}

void WfstNetwork::AppendState() {
    firstArc_.push_back(inputLabel_.size());
    arcCount_.push_back(0);
}

double WfstNetwork::GetFinalWeight(uint64_t state) const {
    const auto found = std::lower_bound(finalState_.begin(), finalState_.end(), state);
    // A final state may weigh 0.0 too, so IsFinal() is what tells the two cases apart.
    if (found == finalState_.end() || *found != state) return 0.0;
    return finalWeight_[found - finalState_.begin()];
}

bool WfstNetwork::IsFinal(uint64_t state) const {
    return std::binary_search(finalState_.begin(), finalState_.end(), state);
}

// The result is a position within the state's run, not in the arc table. For labels 0, 3, 3, 7 a
// search for 3 gives 1, for 5 gives 3 and for 9 gives 4, the arc count; the caller must compare
// the label it lands on.
uint64_t WfstNetwork::FindArc(uint64_t state, uint64_t label) const {
    const uint64_t count = arcCount_[state];
    if (count == 0) return 0;
    const auto begin = inputLabel_.begin() + firstArc_[state];
    // Epsilon is the smallest label, so the search below would return position 0 even for a run
    // without epsilon arcs.
    if (label == kNetworkEpsilon && *begin != kNetworkEpsilon) return count;
    return std::lower_bound(begin, begin + count, label) - begin;
}

const char* WfstNetwork::FindFault() const {
    const uint64_t states = firstArc_.size();
    const uint64_t arcs = inputLabel_.size();
    for (uint64_t state = 0; state < states; ++state) {
        const uint64_t first = firstArc_[state];
        const uint64_t count = arcCount_[state];
        // Subtracting avoids a sum that could overflow: with 10 arcs, a first arc of 8 and a count
        // of 3, 3 exceeds 2 and is refused. The test on first comes before it so that the
        // difference cannot wrap.
        if (first > arcs || count > arcs - first) return "WfstNetwork::FromStream() Arcs lie outside the arc table.";
        if (!std::is_sorted(inputLabel_.begin() + first, inputLabel_.begin() + first + count)) {
            return "WfstNetwork::FromStream() Arcs of a state are not sorted by input label.";
        }
    }
    for (const uint64_t next : nextState_) {
        if (next >= states) return "WfstNetwork::FromStream() Next state is out of range.";
    }
    for (uint64_t entry = 0; entry < finalState_.size(); ++entry) {
        if (finalState_[entry] >= states) return "WfstNetwork::FromStream() Final state is out of range.";
        // Strict order also rules out duplicates such as 2, 5, 5, and the binary searches over
        // final states depend on it.
        if (entry > 0 && finalState_[entry] <= finalState_[entry - 1])
            return "WfstNetwork::FromStream() Final states are not in ascending order.";
    }
    // This check comes last because it uses first arcs and next states as indices, which the
    // checks above have put in range.
    if (HasWeightedEpsilonCycle()) return "WfstNetwork::FromStream() Epsilon cycle carries weight.";
    return nullptr;
}

// An epsilon arc lies on a cycle exactly when both its ends belong to one
// strongly connected component of the epsilon arcs; the components come from
// Tarjan's algorithm, run with an explicit stack so that long chains cannot
// exhaust the call stack.
bool WfstNetwork::HasWeightedEpsilonCycle() const {
    const uint64_t states = firstArc_.size();
    constexpr uint64_t kUnvisited = std::numeric_limits<uint64_t>::max();
    // Here order numbers the states as they are entered, low is the smallest such number found
    // reachable among open states, and component stays kUnvisited until the state's component is
    // closed.
    std::vector<uint64_t> order(states, kUnvisited);
    std::vector<uint64_t> low(states, 0);
    std::vector<uint64_t> component(states, kUnvisited);
    std::vector<uint64_t> open;
    struct Frame {
        uint64_t state;
        uint64_t position;
    };
    std::vector<Frame> frames;
    uint64_t counter = 0;
    // Epsilon arcs lead each sorted run, so stepping until this turns false covers them all.
    const auto isEpsilonArc = [this](uint64_t state, uint64_t position) {
        return position < arcCount_[state] && inputLabel_[firstArc_[state] + position] == kNetworkEpsilon;
    };
    const auto enter = [&](uint64_t state) {
        order[state] = low[state] = counter++;
        open.push_back(state);
        frames.push_back({state, 0});
    };
    for (uint64_t root = 0; root < states; ++root) {
        if (order[root] != kUnvisited) continue;
        enter(root);
        while (!frames.empty()) {
            Frame& frame = frames.back();
            const uint64_t state = frame.state;
            if (isEpsilonArc(state, frame.position)) {
                const uint64_t next = nextState_[firstArc_[state] + frame.position];
                // The position moves on before enter(), which may reallocate the frames and
                // invalidate the reference.
                ++frame.position;
                if (order[next] == kUnvisited) {
                    enter(next);
                } else if (component[next] == kUnvisited) {
                    // A state still open has a path back to this one, so both share a component;
                    // arcs into a closed component change nothing.
                    low[state] = std::min(low[state], order[next]);
                }
                continue;
            }
            frames.pop_back();
            // No earlier open state can be reached, so this state and those above it in open form
            // one component. With epsilon arcs 0 to 1 and 1 to 0, the low of state 1 drops to 0,
            // so it stays open until state 0 closes both.
            if (low[state] == order[state]) {
                uint64_t member = 0;
                do {
                    member = open.back();
                    open.pop_back();
                    component[member] = state;
                } while (member != state);
            }
            if (!frames.empty()) low[frames.back().state] = std::min(low[frames.back().state], low[state]);
        }
    }
    // Arcs are judged singly, not by their sum round the cycle: weights 1.0 and -1.0 are refused
    // although they cancel. A self-loop counts as a cycle.
    for (uint64_t state = 0; state < states; ++state) {
        for (uint64_t position = 0; isEpsilonArc(state, position); ++position) {
            const uint64_t arc = firstArc_[state] + position;
            // NaN is not 0.0 either, and a NaN score would never settle.
            if (component[nextState_[arc]] == component[state] && !(arcWeight_[arc] == 0.0)) return true;
        }
    }
    return false;
}

}  // namespace nwsinger2
