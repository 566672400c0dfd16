/*
 * Looks up elements and attributes in a parsed document and converts start times to and from text.
 * The searches return pointers into the tree they are given, so the tree must outlive the result.
 * Attribute numbers go through the parsers of ProjectNumbers, whose exceptions pass through to the
 * caller.
 */
#include "synthesisdata/QspDocument.h"

#include <cmath>
#include <iomanip>
#include <sstream>

#include "synthesisdata/ProjectNumbers.h"
#include "synthesisdata/TextHelpers.h"

namespace nwsynthesisdata {

namespace {
constexpr double kSecondsPerHour = 3600;
constexpr double kSecondsPerMinute = 60;
}  // namespace

bool HasAttribute(const XmlData& element, const char* name) {
    return !element.getAttribute(name).empty();
}

uint64_t UnsignedAttribute(const XmlData& element, const char* name) {
    return ParseUnsigned(element.getAttribute(name));
}

double DoubleAttribute(const XmlData& element, const char* name) {
    return ParseDouble(element.getAttribute(name));
}

const XmlData* FindElement(const XmlData& element, const std::string& name) {
    if (element.GetName() == name) return &element;
    for (const auto& child : element.GetChildren()) {
        // The search finishes one child's whole subtree before it turns to the next child, so a
        // deep match in an earlier child wins over a direct child further on.
        if (const XmlData* found = FindElement(*child, name)) return found;
    }
    return nullptr;
}

const XmlData* FindUnitByGroup(const XmlData& root, const std::string& id) {
    const XmlData* units = FindElement(root, "Units");
    if (!units) return nullptr;
    for (const auto& child : units->GetChildren()) {
        if (child->GetName() == "Unit" && child->getAttribute("Group") == id) return child.get();
    }
    return nullptr;
}

bool IsTrueFlag(const std::string& text) {
    std::string lower = text;
    ToLower(lower);
    return lower == "true";
}

std::string FormatStartTime(double seconds) {
    // Whole hours and minutes are truncated as doubles: the caller keeps times
    // within what a 64-bit count of hours can hold.
    const double hours = std::trunc(seconds / kSecondsPerHour);
    // For 3725.5 seconds hours is 1, rest 125.5, minutes 2 and secondsOfMinute 5.5, which gives
    // "01:02:5.5".
    const double rest = seconds - kSecondsPerHour * hours;
    const double minutes = std::trunc(std::trunc(rest) / kSecondsPerMinute);
    const double secondsOfMinute = rest - kSecondsPerMinute * minutes;
    std::ostringstream text;
    // setw holds for one output only, so it is repeated for the minutes and leaves the seconds
    // without padding.
    text << std::setfill('0') << std::setw(2) << static_cast<long long>(hours) << ':' << std::setw(2)
         << static_cast<long long>(minutes) << ':' << std::setfill(' ') << secondsOfMinute;
    return text.str();
}

double ParseStartTime(const std::string& text) {
    const size_t first = text.find(':');
    if (first == std::string::npos) return 0.0;
    const int hours = ParseInt(text.substr(0, first));
    const size_t second = text.find(':', first + 1);
    // With a single colon only the hours count: "02:" gives 7200.
    if (second == std::string::npos) return kSecondsPerHour * hours;
    const int minutes = ParseInt(text.substr(first + 1, second - first - 1));
    const double secondsOfMinute = ParseDouble(text.substr(second + 1));
    // "01:02:5.5" gives 3600 + 120 + 5.5 = 3725.5.
    return kSecondsPerHour * hours + kSecondsPerMinute * minutes + secondsOfMinute;
}

}  // namespace nwsynthesisdata
