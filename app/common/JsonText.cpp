#include "app/common/JsonText.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace cantelo {

namespace {

using Pointer = juce::String::CharPointerType;

// Exponents of more digits give infinity or zero for any non-zero mantissa; the
// reader's int holds all exponents of this many digits.
constexpr int kMostExponentDigits = 9;
// Beyond this the value is infinity or zero however the mantissa reads.
constexpr int64_t kLargestDecimalExponent = 400;
constexpr const char* kInfinity = "1e999";
constexpr const char* kZero = "0.0";
constexpr const char* kRefused = "!";

bool IsAsciiDigit(juce::juce_wchar c) {
    return c >= '0' && c <= '9';
}

// What may not follow a number: in JSON a number ends at a blank or a delimiter.
bool RunsOnIntoMore(juce::juce_wchar c) {
    return IsAsciiDigit(c) || c == '.' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Where the reader's floating-point conversion stops when it starts at start, and
// whether its exponent would overflow.
struct DoubleScan {
    Pointer end;
    bool exponentTooLong = false;
};

DoubleScan ScanDouble(Pointer start) {
    Pointer text = start.findEndOfWhitespace();
    const Pointer afterWhitespace = text;
    if (*text == '-' || *text == '+') ++text;
    const juce::juce_wchar first = *text;
    if (first == 'n' || first == 'N' || first == 'i' || first == 'I') {
        // Letter by letter: stepping on from a terminating null would leave the text.
        const char* rest = first == 'n' || first == 'N' ? "aAnN" : "nNfF";
        Pointer letter = text + 1;
        for (int i = 0; i < 4; i += 2, ++letter) {
            if (*letter != static_cast<juce::juce_wchar>(rest[i]) &&
                *letter != static_cast<juce::juce_wchar>(rest[i + 1]))
                return {afterWhitespace};
        }
        return {letter};
    }
    bool pointFound = false;
    bool digitsFound = false;
    for (;;) {
        if (text.isDigit()) {
            digitsFound = true;
            ++text;
        } else if (!pointFound && *text == '.') {
            pointFound = true;
            ++text;
        } else {
            break;
        }
    }
    if (!digitsFound) return {afterWhitespace};
    if (*text != 'e' && *text != 'E') return {text};
    const Pointer startOfExponent = text;
    ++text;
    if (*text == '-' || *text == '+') ++text;
    const Pointer startOfDigits = text;
    int significantDigits = 0;
    for (; text.isDigit(); ++text) {
        if (*text != '0' || significantDigits > 0) ++significantDigits;
    }
    if (text == startOfDigits) return {startOfExponent};
    return {text, significantDigits > kMostExponentDigits};
}

// The reader's number from start (the first digit, or what follows "-" and
// blanks): where it ends and whether reading it overflows.
struct NumberScan {
    Pointer end;
    bool unsafe = false;
};

NumberScan ScanNumber(Pointer start) {
    Pointer text = start;
    const juce::juce_wchar first = text.getAndAdvance();
    // The reader would step past the terminating null.
    if (first == 0) return {start, true};
    int64_t value = static_cast<int64_t>(first) - '0';
    bool overflows = false;
    for (;;) {
        const Pointer last = text;
        const juce::juce_wchar c = text.getAndAdvance();
        if (IsAsciiDigit(c)) {
            overflows = overflows || __builtin_mul_overflow(value, 10, &value) ||
                        __builtin_add_overflow(value, static_cast<int64_t>(c - '0'), &value);
            continue;
        }
        if (c == '.' || c == 'e' || c == 'E') {
            const DoubleScan number = ScanDouble(start);
            return {number.end, overflows || number.exponentTooLong};
        }
        return {last, overflows};
    }
}

// Quoted strings as the reader takes them: in double or single quotes, a backslash
// escaping the character after it. Both passes over a text step through strings with
// this one scanner, so they agree on where each ends and no bracket or number one of
// them takes for part of a string is read by the other as outside it.
class QuotedText {
public:
    // c was just read and at points past it. True when c belongs to a string (its
    // quotes included); at then also steps over an escaped character.
    bool Takes(juce::juce_wchar c, Pointer& at) {
        if (quote == 0) {
            if (c != '"' && c != '\'') return false;
            quote = c;
            return true;
        }
        if (c == '\\' && !at.isEmpty())
            ++at;
        else if (c == quote)
            quote = 0;
        return true;
    }

private:
    juce::juce_wchar quote = 0;
};

// The decimal number text (digits, an optional fraction and exponent) as the same
// value with a one-digit integer part and a small exponent.
std::string RewriteNumber(const std::string& number) {
    size_t at = 0;
    std::string integerDigits;
    for (; at < number.size() && IsAsciiDigit(number[at]); ++at) {
        if (number[at] != '0' || !integerDigits.empty()) integerDigits += number[at];
    }
    std::string fractionDigits;
    if (at < number.size() && number[at] == '.') {
        for (++at; at < number.size() && IsAsciiDigit(number[at]); ++at) fractionDigits += number[at];
    }
    bool negativeExponent = false;
    std::string exponentDigits;
    if (at < number.size() && (number[at] == 'e' || number[at] == 'E')) {
        ++at;
        if (at < number.size() && (number[at] == '-' || number[at] == '+')) negativeExponent = number[at++] == '-';
        for (; at < number.size() && IsAsciiDigit(number[at]); ++at) {
            if (number[at] != '0' || !exponentDigits.empty()) exponentDigits += number[at];
        }
    }
    const std::string mantissa = integerDigits + fractionDigits;
    if (mantissa.find_first_not_of('0') == std::string::npos) return kZero;
    if (exponentDigits.size() > kMostExponentDigits) return negativeExponent ? kZero : kInfinity;
    const int64_t exponent = exponentDigits.empty() ? 0 : std::stoll(exponentDigits);
    // 0.<mantissa> times ten to the power of scale.
    const int64_t scale = static_cast<int64_t>(integerDigits.size()) + (negativeExponent ? -exponent : exponent);
    if (scale > kLargestDecimalExponent) return kInfinity;
    if (scale < -kLargestDecimalExponent) return kZero;
    return "0." + mantissa + "e" + std::to_string(scale);
}

}  // namespace

juce::String MakeJsonNumbersReadable(const juce::String& text) {
    // Made as bytes, which grow by doubling: a string appended to at every rewritten
    // number would be copied whole each time, which a long answer of many would make
    // quadratic.
    std::string result;
    Pointer copiedUpTo = text.getCharPointer();
    bool changed = false;
    QuotedText quoted;
    for (Pointer at = text.getCharPointer(); !at.isEmpty();) {
        const Pointer here = at;
        const juce::juce_wchar c = at.getAndAdvance();
        if (quoted.Takes(c, at)) continue;
        const bool negative = c == '-';
        if (!negative && !IsAsciiDigit(c)) continue;
        const Pointer start = negative ? at.findEndOfWhitespace() : here;
        NumberScan number = ScanNumber(start);
        // A digit written in an overlong UTF-8 form is a digit read character by
        // character but not byte by byte, as the reader's fraction scan reads: the scan
        // can then end where it began, and the number is refused up to past that digit.
        const bool stuck = number.end.getAddress() <= here.getAddress();
        if (stuck) number.end = at;
        at = number.end;
        const bool startsWithDigit = IsAsciiDigit(*start);
        // A rewritten number that ran on into more would read differently the next
        // time ("1e999999999999e5" would become "1e999e5"), so it is refused whole.
        const bool refused = stuck || !startsWithDigit || RunsOnIntoMore(*number.end) ||
                             number.end.getAddress() - start.getAddress() > kMostJsonNumberChars;
        if (!number.unsafe && !refused) continue;
        const Pointer replaced = refused ? here : start;
        result.append(copiedUpTo.getAddress(), replaced.getAddress());
        result += refused ? std::string(kRefused)
                          : RewriteNumber(std::string(start.getAddress(), number.end.getAddress()));
        copiedUpTo = number.end;
        changed = true;
    }
    if (!changed) return text;
    result += copiedUpTo.getAddress();
    return juce::String::fromUTF8(result.data(), static_cast<int>(result.size()));
}

int JsonNestingDepth(const juce::String& text) {
    int depth = 0;
    int deepest = 0;
    QuotedText quoted;
    for (Pointer at = text.getCharPointer(); !at.isEmpty();) {
        const juce::juce_wchar c = at.getAndAdvance();
        if (quoted.Takes(c, at)) {
            continue;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

juce::Result ReadJsonText(const juce::String& text, juce::var& value) {
    value = juce::var();
    if (JsonNestingDepth(text) > kMostJsonNesting) return juce::Result::fail("JSON nested too deeply");
    return juce::JSON::parse(MakeJsonNumbersReadable(text), value);
}

juce::var ParseJsonText(const juce::String& text) {
    juce::var value;
    if (ReadJsonText(text, value).failed()) return {};
    return value;
}

}  // namespace cantelo
