/*
 * Checks a single XML element as a node that holds attributes, text and owned children and writes
 * itself as text. Trees are built in code and compared with the exact output of WriteText, line
 * breaks included.
 */
#include "engine/core/XmlData.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/core/tests/ExpectThrowWithText.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;

namespace {

std::string TextOf(XmlData& element) {
    std::ostringstream stream;
    element.WriteText(stream);
    return stream.str();
}

}  // namespace

TEST(XmlData, RepeatedAttributeKeepsFirstValue) {
    XmlData element("note", "");
    // The result says whether the name was new. The second call changes nothing, and a missing
    // name reads as an empty string.
    EXPECT_TRUE(element.addAttribute("id", "1"));
    EXPECT_FALSE(element.addAttribute("id", "2"));
    EXPECT_EQ(element.GetAttribute("id"), "1");
    EXPECT_EQ(element.GetAttribute("missing"), "");
}

TEST(XmlData, NullChildIsRefused) {
    XmlData element("note", "");
    ExpectThrowWithText<std::invalid_argument>([&] { element.addChild(nullptr); }, "XmlData::addChild() nullptr");
    // The null is refused without a change to the child list.
    EXPECT_TRUE(element.GetChildren().empty());
}

TEST(XmlData, TextForms) {
    struct Case {
        const char* what;
        std::unique_ptr<XmlData> element;
        const char* expected;
    };
    auto withAttributes = std::make_unique<XmlData>("tie", "");
    // Added as type, number but written as number, type: the output follows name order, not the
    // order of the calls.
    withAttributes->addAttribute("type", "start");
    withAttributes->addAttribute("number", "1");

    auto withText = std::make_unique<XmlData>("step", "C");

    auto withChildren = std::make_unique<XmlData>("pitch", "");
    withChildren->addChild(std::make_unique<XmlData>("step", "D"));
    withChildren->addChild(std::make_unique<XmlData>("alter", "-1"));

    auto textAndChildren = std::make_unique<XmlData>("a", "t");
    textAndChildren->addChild(std::make_unique<XmlData>("b", ""));

    auto escaped = std::make_unique<XmlData>("text", "Tom & \"Jerry\" <3> it's");
    escaped->addAttribute("title", "a<b&c\"d'e");

    // An element without text or children takes the short form, while one with children closes on
    // a line of its own. In both text and values, &, < and double quotes are escaped and
    // apostrophes are left alone.
    Case cases[] = {
        {"empty element with attributes in name order", std::move(withAttributes),
         "<tie number=\"1\" type=\"start\" />\n"},
        {"text alone on one line", std::move(withText), "<step>C</step>\n"},
        {"children on their own lines", std::move(withChildren),
         "<pitch>\n<step>D</step>\n<alter>-1</alter>\n</pitch>\n"},
        {"own text right after the start tag", std::move(textAndChildren), "<a>t\n<b />\n</a>\n"},
        {"text and values escaped", std::move(escaped),
         "<text title=\"a&lt;b&amp;c&quot;d'e\">Tom &amp; &quot;Jerry&quot; &lt;3&gt; it's</text>\n"},
    };
    for (Case& c : cases) EXPECT_EQ(TextOf(*c.element), c.expected) << c.what;
}
