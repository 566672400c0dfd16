/*
 * Builds small XmlData trees by hand, without the parser, and checks the text they write and how
 * they take attributes and children. The written form is compared byte for byte, so spacing, line
 * breaks and attribute order are all part of what these tests fix.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/core/tests/ExpectThrowWithText.h"
#include "synthesisdata/XmlData.h"

using namespace nwsynthesisdata;
using nwsinger2::testing::ExpectThrowWithText;

namespace {

std::string Written(XmlData& element) {
    std::ostringstream text;
    element.WriteText(text);
    return text.str();
}

}  // namespace

TEST(SynthesisDataXmlData, AttributesAreWrittenInByteOrderOfTheirNames) {
    // Names go in as z, a, Ab and come out as Ab, a, z: byte order puts capitals (A is 0x41)
    // before small letters (a is 0x61), whatever the order of insertion.
    XmlData element("A", "");
    element.addAttribute("z", "1");
    element.addAttribute("a", "2");
    element.addAttribute("Ab", "3");
    EXPECT_EQ(Written(element), "<A Ab=\"3\" a=\"2\" z=\"1\" />\n");
}

TEST(SynthesisDataXmlData, TheThreeShapesOfAnElement) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<XmlData>()> make;
        const char* expected;
    };
    // The line break after the start tag appears only when there are children. Text then sits
    // directly behind the start tag, before that break, and nested elements get no indentation.
    const Case cases[] = {
        {"no text, no children", [] { return std::make_unique<XmlData>("e", ""); }, "<e />\n"},
        {"text only", [] { return std::make_unique<XmlData>("e", "x y"); }, "<e>x y</e>\n"},
        {"children and no text",
         [] {
             auto e = std::make_unique<XmlData>("e", "");
             e->addChild(std::make_unique<XmlData>("c", "1"));
             e->addChild(std::make_unique<XmlData>("d", ""));
             return e;
         },
         "<e>\n<c>1</c>\n<d />\n</e>\n"},
        {"children and text",
         [] {
             auto e = std::make_unique<XmlData>("e", "t");
             e->addChild(std::make_unique<XmlData>("c", ""));
             return e;
         },
         "<e>t\n<c />\n</e>\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Written(*c.make()), c.expected) << c.what;
}

TEST(SynthesisDataXmlData, MarkupBytesInValuesAndTextsAreEscaped) {
    XmlData element("Unit", "Tom & \"Jerry\" <3> it's");
    // A crafted value must stay one attribute and never add another.
    element.addAttribute("CastId", "x\" FilePath=\"evil");
    EXPECT_EQ(Written(element),
              "<Unit CastId=\"x&quot; FilePath=&quot;evil\">Tom &amp; &quot;Jerry&quot; &lt;3&gt; it&apos;s</Unit>\n");
}

TEST(SynthesisDataXmlData, TheFirstValueOfAnAttributeWins) {
    XmlData element("e", "");
    EXPECT_TRUE(element.addAttribute("a", "1"));
    // A duplicate is reported by the return value alone, without an exception, so a caller that
    // ignores it keeps the old value unknowingly.
    EXPECT_FALSE(element.addAttribute("a", "2"));
    EXPECT_EQ(element.getAttribute("a"), "1");
}

TEST(SynthesisDataXmlData, AMissingAttributeReadsLikeAnEmptyOne) {
    XmlData element("e", "");
    element.addAttribute("empty", "");
    EXPECT_EQ(element.getAttribute("missing"), "");
    // Equal addresses show that every miss here yields a reference to one shared empty string. By
    // value, a caller can't tell a missing attribute from an empty one.
    EXPECT_EQ(&element.getAttribute("missing"), &element.getAttribute("other"));
    EXPECT_EQ(element.getAttribute("empty"), "");
}

TEST(SynthesisDataXmlData, ChildrenKeepTheirOrderAndANullChildIsRefused) {
    XmlData element("e", "");
    // The return value is the index of the new child.
    EXPECT_EQ(element.addChild(std::make_unique<XmlData>("first", "")), 0u);
    EXPECT_EQ(element.addChild(std::make_unique<XmlData>("second", "")), 1u);
    ExpectThrowWithText<std::exception>([&] { element.addChild(nullptr); }, "XmlData::addChild() nullptr");
    // The size is still 2, so the refused null left the list unchanged.
    ASSERT_EQ(element.GetChildren().size(), 2u);
    EXPECT_EQ(element.GetChildren()[0]->GetName(), "first");
    EXPECT_EQ(element.GetChildren()[1]->GetName(), "second");
}

TEST(SynthesisDataXmlData, WritesThroughTheStreamOperator) {
    XmlData element("e", "x");
    std::ostringstream text;
    text << element << "after";
    EXPECT_EQ(text.str(), "<e>x</e>\nafter");
}
