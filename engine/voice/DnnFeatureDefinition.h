#pragma once

#include <string>

namespace nwsinger2 {

// One line of a model's feature definitions, as written:
// NAME [{TEXT}] [MIN=v] [MAX=v] [CLIP_MIN=v] [CLIP_MAX=v] [# comment]
struct DnnFeatureDefinition {
    struct Value {
        bool given = false;
        std::string text;
    };

    std::string name;
    bool hasBraces = false;
    std::string braces;
    Value min;
    Value max;
    Value clipMin;
    Value clipMax;
};

// False for an item the syntax does not know, a "{" without a "}" after it,
// or limits that do not suit the braces text: a text with a value
// placeholder needs MIN and MAX with values, a text without one allows
// neither, and no text (or an empty one) needs both.
bool ParseDefinitionLine(const std::string& line, DnnFeatureDefinition& definition);

// Whether the first "%d" of a text is a value placeholder rather than a
// literal escaped by a single "%" before it.
bool HasValuePlaceholder(const std::string& text);

// Runs of "%" become one "%", except directly before a "d", where they
// become "%%".
std::string ReducePercentRuns(const std::string& text);

// The number a limit's text starts with, 0 for an empty text; the standard
// conversion errors for anything else.
double ParseLimit(const std::string& text);

}  // namespace nwsinger2
