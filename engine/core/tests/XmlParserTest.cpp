/*
 * Checks the path from a byte stream to an XmlData tree: UTF-16 input is turned into UTF-8 and
 * other bytes are left alone, then text and tags are cut apart and elements are built and nested.
 * Whole documents go through Parse, by way of ParseText for strings or ParseBytes for raw bytes
 * arriving in small portions, while the XmlParserSteps tests call the lower steps directly. Trees
 * are checked by their members or by writing them out again, and failures by the text of the
 * StreamException.
 */
#include "engine/core/XmlParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/ConverterFromStringToInputStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/core/tests/StreamTestSources.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;

namespace {

std::unique_ptr<XmlData> ParseText(const std::string& text, std::string* encoding = nullptr) {
    ConverterFromStringToInputStream stream(text);
    // Parse needs a string for the encoding, so this one serves callers that pass none. Stream and
    // parser end with this function, while the tree lives on.
    std::string ignored;
    return XmlParser().Parse(stream, encoding != nullptr ? *encoding : ignored);
}

std::unique_ptr<XmlData> ParseBytes(const std::vector<uint8_t>& bytes) {
    // Portions of 7 bytes split 2-byte code units across reads.
    nwsinger2::testing::TricklingInput stream(bytes, 7);
    std::string encoding;
    return XmlParser().Parse(stream, encoding);
}

std::string WrittenText(XmlData& element) {
    std::ostringstream stream;
    element.WriteText(stream);
    return stream.str();
}

// UTF-16 code units of ASCII and BMP text given as UTF-32.
std::vector<uint8_t> Utf16(const std::u32string& text, bool littleEndian, bool mark) {
    std::vector<uint8_t> bytes;
    auto put = [&](uint32_t unit) {
        const uint8_t high = static_cast<uint8_t>(unit >> 8);
        const uint8_t low = static_cast<uint8_t>(unit & 0xFF);
        bytes.push_back(littleEndian ? low : high);
        bytes.push_back(littleEndian ? high : low);
    };
    // The mark goes through put like the other units, so it comes out as FF FE or FE FF to match
    // the byte order.
    if (mark) put(0xFEFF);
    for (char32_t c : text) {
        if (c >= 0x10000) {
            // A surrogate pair: U+1F3B5 less 0x10000 is 0xF3B5, whose upper bits give 0xD83C and
            // whose lower ten bits give 0xDFB5.
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return bytes;
}

const char* const kSmallDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE score-partwise PUBLIC \"-//X//DTD Y//EN\" \"http://127.0.0.1/y.dtd\">\n"
    "<!-- a comment with <tags> and > inside -->\n"
    "<root a=\"1\" b='2'>\n"
    "  <empty/>\n"
    "  <child x = \"y\">  some text  </child>\n"
    "</root>\n";

}  // namespace

TEST(XmlParser, ReadsElementsAttributesAndText) {
    std::string encoding;
    std::unique_ptr<XmlData> root = ParseText(kSmallDocument, &encoding);
    EXPECT_EQ(encoding, "UTF-8");
    EXPECT_EQ(root->GetName(), "root");
    EXPECT_EQ(root->GetAttribute("a"), "1");
    EXPECT_EQ(root->GetAttribute("b"), "2");
    ASSERT_EQ(root->GetChildren().size(), 2u);
    EXPECT_EQ(root->GetChildren()[0]->GetName(), "empty");
    const XmlData& child = *root->GetChildren()[1];
    EXPECT_EQ(child.GetAttribute("x"), "y");
    EXPECT_EQ(child.GetText(), "some text");
}

// An xml declaration that names no encoding leaves the caller's string alone, and so do other
// processing instructions.
TEST(XmlParser, EncodingLeftAloneWithoutDeclaredEncoding) {
    std::string encoding = "before";
    ParseText("<?xml version=\"1.0\"?><a/>x<b></b>", &encoding);
    EXPECT_EQ(encoding, "before");
    ParseText("<?xml-stylesheet href=\"s.xsl\"?><?other x?><a></a>", &encoding);
    EXPECT_EQ(encoding, "before");
}

TEST(XmlParser, ElementKeepsOnlyTextBeforeItsEndTag) {
    std::unique_ptr<XmlData> root = ParseText("<a>first<b>inner</b>last</a>");
    // An element keeps one text, and the one right before its end tag replaces what came earlier,
    // so "first" is lost.
    EXPECT_EQ(root->GetText(), "last");
    EXPECT_EQ(root->GetChildren()[0]->GetText(), "inner");
}

TEST(XmlParser, BackslashedQuoteDoesNotEndAValue) {
    // Were the value to end at the backslashed quote, the quotes after it would pair up wrongly.
    // The backslash itself stays in the value.
    std::unique_ptr<XmlData> root = ParseText("<a v=\"x\\\"y\" w='p'/>tail<b></b>");
    EXPECT_EQ(root->GetName(), "b");
    root = ParseText("<a v=\"x\\\"y\" w='p\\'q'></a>");
    EXPECT_EQ(root->GetAttribute("v"), "x\\\"y");
    EXPECT_EQ(root->GetAttribute("w"), "p\\'q");
}

TEST(XmlParser, RepeatedAttributeKeepsFirstValue) {
    EXPECT_EQ(ParseText("<a v=\"1\" v=\"2\"></a>")->GetAttribute("v"), "1");
}

TEST(XmlParser, DecodesReferencesInTextAndAttributes) {
    struct Case {
        const char* written;
        const char* decoded;
    };
    // References that name no character, such as 0, a surrogate or a number above 0x10FFFF, stay
    // as written, and so do unknown names and a lone &. Decoding makes one pass, so &amp;amp;
    // becomes &amp; and not &.
    const Case cases[] = {
        {"a &amp; b", "a & b"},
        {"&lt;&gt;&quot;&apos;", "<>\"'"},
        {"&#65;&#x42;&#X43;", "ABC"},
        {"&#x3042;&#12354;", "\xE3\x81\x82\xE3\x81\x82"},
        {"&#x1F3B5;", "\xF0\x9F\x8E\xB5"},
        {"&nbsp; &unknown; & alone", "&nbsp; &unknown; & alone"},
        {"&#0; &#xD800; &#x110000; &#; &#x; &#12a;", "&#0; &#xD800; &#x110000; &#; &#x; &#12a;"},
        {"&amp;amp;", "&amp;"},
        {"&#0000000065;", "A"},
    };
    for (const Case& c : cases) {
        // The same string serves as value and as text, which works because no case holds a raw <
        // or double quote or has blanks at its ends.
        const std::string document = std::string("<a v=\"") + c.written + "\">" + c.written + "</a>";
        std::unique_ptr<XmlData> root = ParseText(document);
        EXPECT_EQ(root->GetText(), c.decoded) << c.written;
        EXPECT_EQ(root->GetAttribute("v"), c.decoded) << c.written;
    }
}

TEST(XmlParser, EscapedTextSurvivesARoundTrip) {
    XmlData element("t", "<&> \"quoted\" 'single'");
    element.addAttribute("v", "a\"b<c>&d");
    std::unique_ptr<XmlData> back = ParseText(WrittenText(element));
    EXPECT_EQ(back->GetText(), element.GetText());
    EXPECT_EQ(back->GetAttribute("v"), "a\"b<c>&d");
}

TEST(XmlParser, Utf16FormsGiveTheSameTree) {
    const std::u32string text =
        U"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<lyric><text>\u3042\u3044\u3046 la \U0001F3B5</text></lyric>\n";
    const std::string utf8 =
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<lyric><text>\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86 la "
        "\xF0\x9F\x8E\xB5</text></lyric>\n";
    const std::string expected = WrittenText(*ParseText(utf8));
    // All four forms must be recognised. Without the mark, the byte order has to be found from the
    // text itself.
    for (bool littleEndian : {true, false}) {
        for (bool mark : {true, false}) {
            nwsinger2::testing::TricklingInput stream(Utf16(text, littleEndian, mark), 7);
            XmlParser parser;
            std::string encoding;
            std::unique_ptr<XmlData> root = parser.Parse(stream, encoding);
            EXPECT_EQ(WrittenText(*root), expected) << littleEndian << mark;
            EXPECT_EQ(encoding, "UTF-16");
            EXPECT_TRUE(parser.IsConvertedFromUtf16());
        }
    }
    XmlParser parser;
    ConverterFromStringToInputStream stream(utf8);
    std::string encoding;
    parser.Parse(stream, encoding);
    // The bytes decide and not the declaration, which says UTF-16 here too.
    EXPECT_FALSE(parser.IsConvertedFromUtf16());
}

TEST(XmlParser, Utf16TextThatGrowsInUtf8KeepsItsEnd) {
    std::u32string text = U"<a>";
    std::string utf8Text;
    // U+6B4C takes 2 bytes in UTF-16 and 3 in UTF-8, so 1000 bytes of text become 1500. A buffer
    // sized by the input would lose the end tag.
    for (int i = 0; i < 500; ++i) {
        text += U'\u6B4C';
        utf8Text += "\xE6\xAD\x8C";
    }
    text += U"</a>";
    std::unique_ptr<XmlData> root = ParseBytes(Utf16(text, true, true));
    EXPECT_EQ(root->GetText(), utf8Text);
}

TEST(XmlParser, BrokenUtf16IsRefused) {
    std::vector<uint8_t> bytes = Utf16(U"<a>x</a>", true, true);
    // In little-endian order 00 D8 is 0xD800, a high surrogate with no partner after it. It comes
    // after the root's end tag and still makes the parse fail.
    bytes.push_back(0x00);
    bytes.push_back(0xD8);
    ExpectThrowWithText<StreamException>([&] { ParseBytes(bytes); }, "failed to convert to utf-8");
}

TEST(XmlParser, ReadTextLeavesEightBitTextAsItIs) {
    // FE FF is not valid UTF-8, yet it passes through unchanged, as does the UTF-8 mark at the
    // start.
    const std::string text = "\xEF\xBB\xBF<a>\xFE\xFF</a>";
    ConverterFromStringToInputStream stream(text);
    MemoryStream memory;
    ASSERT_TRUE(XmlParser().ReadText(stream, memory));
    EXPECT_EQ(std::string(memory.GetBytes().begin(), memory.GetBytes().end()), text);
    // The position is at the start, so a reader of this memory begins at the first byte.
    EXPECT_EQ(memory.GetPosition(), 0u);
    EXPECT_EQ(ParseText(text)->GetText(), "\xFE\xFF");
}

TEST(XmlParser, MalformedDocuments) {
    struct Case {
        const char* document;
        const char* error;
    };
    // Input that runs out before an end tag has closed the root fails as end of file, which
    // includes <root/> on its own. A > inside a comment does not end it. The blank in </ > is
    // trimmed, which leaves an empty name.
    const Case cases[] = {
        {"", "GetChar() end of file"},
        {"<", "GetChar() end of file"},
        {"<root/>", "GetChar() end of file"},
        {"<a><b></a>", "start tag and end tag are not match"},
        {"</a>", "start tag is needed before end tag"},
        {"<a></ >", "end tag is empty : </ >"},
        {"<a><b v></b></a>", "createXmlData() '=' is not exist"},
        {"<a v=1></a>", "xml attribute value needs \" or '"},
        {"<a v=\"1></a>", "xml attribute value needs \" or '"},
        {"<a v=></a>", "xml attribute value needs \" or '"},
        {"<a v=\"1\" =\"2\"></a>", "createXmlData() '=' is at the head of tag"},
        {"<a>< /></a>", "end tag is empty : </ >"},
        {"<a><!-- never closed > </a>", "GetChar() end of file"},
        {"<a>text", "GetChar() end of file"},
        {"<a><b>", "GetChar() end of file"},
    };
    for (const Case& c : cases) {
        ExpectThrowWithText<StreamException>([&] { ParseText(c.document); }, c.error);
    }
}

TEST(XmlParser, DeepNestingIsAnErrorNotACrash) {
    std::string fits;
    for (size_t i = 0; i < XmlParser::kMaxNestingDepth; ++i) fits += "<a>";
    for (size_t i = 0; i < XmlParser::kMaxNestingDepth; ++i) fits += "</a>";
    EXPECT_EQ(ParseText(fits)->GetName(), "a");

    std::string tooDeep;
    // None of these tags is closed, so the depth error has to come before the end of the input is
    // reached, which would give another text.
    for (int i = 0; i < 100000; ++i) tooDeep += "<a>";
    ExpectThrowWithText<StreamException>([&] { ParseText(tooDeep); }, "elements are nested too deeply");
}

TEST(XmlParser, CommentsAndDeclarationsAreSkippedAnywhere) {
    // The shortest comment is <!---->, and -- > with a blank does not close one. Parsing stops at
    // </a>, so the unfinished tag behind it raises no error.
    std::unique_ptr<XmlData> root =
        ParseText("<a><!----><!-- x -- > y --><b/><!DOCTYPE z><?pi data?><c>t</c></a>trailing <junk");
    ASSERT_EQ(root->GetChildren().size(), 2u);
    EXPECT_EQ(root->GetChildren()[1]->GetText(), "t");
}

TEST(XmlParserSteps, CreateXmlDataFromTagBody) {
    std::unique_ptr<XmlData> element = createXmlData("note  default-x=\"1.5\"\tprint-object='no' ");
    EXPECT_EQ(element->GetName(), "note");
    EXPECT_EQ(element->GetAttribute("default-x"), "1.5");
    EXPECT_EQ(element->GetAttribute("print-object"), "no");
    // The body must start with the name, so a leading blank counts as no tag. ReadTextAndTag trims
    // the tag, so its result meets this.
    ExpectThrowWithText<StreamException>([] { createXmlData(" note"); }, "createXmlData() no tag");
}

TEST(XmlParserSteps, ReadTextAndTagTrimsBoth) {
    const std::string document = "  hello world \n< note a=\"1\" >";
    // The cursor is a pair of raw pointers into document, which must therefore outlive it.
    XmlCursor cursor{document.data(), document.data() + document.size()};
    std::string text;
    std::string tag;
    ReadTextAndTag(cursor, text, tag);
    EXPECT_EQ(text, "hello world");
    EXPECT_EQ(tag, "note a=\"1\"");
    ExpectThrowWithText<StreamException>([&] { GetChar(cursor); }, "GetChar() end of file");
}

TEST(XmlParser, ReadTreeTakesFurtherChildrenAndAttributes) {
    std::unique_ptr<XmlData> root = ParseText("<a z='1'><b>t</b><c/></a>");
    XmlData& b = *root->GetChildren()[0];
    b.addChild(std::make_unique<XmlData>("added", "new"));
    EXPECT_TRUE(b.addAttribute("k", "v"));
    // The name z is known from the parse and is refused, while m is new and is written ahead of z.
    EXPECT_FALSE(root->addAttribute("z", "2"));
    EXPECT_TRUE(root->addAttribute("m", "3"));
    // The added subtree comes from a parse of its own, whose parser and stream are already gone,
    // so its elements must stay valid under the new parent.
    root->addChild(ParseText("<other><deep>d</deep></other>"));
    EXPECT_EQ(WrittenText(*root),
              "<a m=\"3\" z=\"1\">\n<b k=\"v\">t\n<added>new</added>\n</b>\n<c />\n"
              "<other>\n<deep>d</deep>\n</other>\n</a>\n");
}

TEST(XmlParser, LargeTreeKeepsEveryElementInOrder) {
    // Names and texts longer than a string holds in place, attributes out of
    // name order, and more children than one block of storage takes.
    const std::string longName(40, 'n');
    const std::string longText(300, 't');
    std::string document = "<" + longName + " c=\"3\" a=\"1\" b=\"2\">";
    constexpr int kChildren = 5000;
    // Each element carries its own number in attribute and text, so a lost or swapped one shows
    // up.
    for (int i = 0; i < kChildren; ++i) {
        document += "<item n=\"" + std::to_string(i) + "\">" + longText + std::to_string(i) + "</item>";
    }
    document += "</" + longName + ">";
    std::unique_ptr<XmlData> root = ParseText(document);
    EXPECT_EQ(root->GetName(), longName);
    const auto& attributes = root->GetAttributes();
    ASSERT_EQ(attributes.size(), 3u);
    EXPECT_EQ(attributes[0].first, "a");
    EXPECT_EQ(attributes[2].second, "3");
    ASSERT_EQ(root->GetChildren().size(), static_cast<size_t>(kChildren));
    for (int i = 0; i < kChildren; i += 997) {
        EXPECT_EQ(root->GetChildren()[i]->GetAttribute("n"), std::to_string(i));
        EXPECT_EQ(root->GetChildren()[i]->GetText(), longText + std::to_string(i));
    }
}

TEST(XmlParser, ASecondRootReplacesAnEmptyFirstOne) {
    // A root that closes itself does not end the parse. When another root follows, the first is
    // given up together with its attribute.
    std::unique_ptr<XmlData> root = ParseText("<first a='1'/><second><c/></second>");
    EXPECT_EQ(WrittenText(*root), "<second>\n<c />\n</second>\n");
}

TEST(XmlParser, ManyAttributesKeepNameOrderAndFirstValues) {
    // Written in falling name order, each name twice with the first value
    // ahead of the second.
    constexpr int kNames = 20000;
    std::string document = "<a";
    for (int i = kNames - 1; i >= 0; --i) {
        // Starting at 100000 keeps all numbers at six digits, so name order equals number order
        // and attributes[i] is the name made from i.
        const std::string name = "n" + std::to_string(100000 + i);
        document += " " + name + "=\"first" + std::to_string(i) + "\"";
        // Only even numbers are repeated, so 30000 attributes are written and 20000 must remain.
        if (i % 2 == 0) document += " " + name + "=\"second\"";
    }
    document += "></a>";
    std::unique_ptr<XmlData> root = ParseText(document);
    const auto& attributes = root->GetAttributes();
    ASSERT_EQ(attributes.size(), static_cast<size_t>(kNames));
    // The step is odd, so the samples alternate between repeated and single names.
    for (int i = 0; i < kNames; i += 1999) {
        EXPECT_EQ(attributes[i].first, "n" + std::to_string(100000 + i));
        EXPECT_EQ(attributes[i].second, "first" + std::to_string(i));
    }
}
