/*
 * Tokenizes with JUCE, which leaves the quotes on a quoted token, so they are cut off after the
 * first token is picked.
 */
#include "app/common/CommandLine.h"

namespace cantelo {

juce::String ParseCommandLineFile(const juce::String& commandLine) {
    if (commandLine.isEmpty()) return {};
    juce::StringArray tokens;
    tokens.addTokens(commandLine, " ", "\"");
    tokens.removeEmptyStrings();
    if (tokens.isEmpty()) return {};
    juce::String token = tokens[0];
    // A lone quote is both first and last character; the length test keeps it as it is.
    if (token.length() >= 2 && token.startsWithChar('"') && token.endsWithChar('"'))
        token = token.substring(1, token.length() - 1);
    return token;
}

}  // namespace cantelo
