/*
 * Parses in-memory documents with XmlParser and checks the resulting tree, the reported encoding
 * or the exact error message. Each text is wrapped in an input stream first, and trees are often
 * turned back into text, so one string comparison covers names, attributes, texts and nesting.
 * Those comparisons therefore depend on XmlData's writer as well as on the parser.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "engine/core/ConverterFromStringToInputStream.h"
#include "synthesisdata/XmlParser.h"
#include "synthesisdata/tests/Utf16Text.h"

using namespace nwsynthesisdata;
using nwsynthesisdata::testing::ToUtf16;

namespace {

// Takes the caller's parser so that GetEncoding() can be asked after the parse; the overload below
// discards its parser.
std::unique_ptr<XmlData> ParseText(const std::string& text, XmlParser& parser) {
    nwsinger2::ConverterFromStringToInputStream stream(text);
    return parser.Parse(stream);
}

std::unique_ptr<XmlData> ParseText(const std::string& text) {
    XmlParser parser;
    return ParseText(text, parser);
}

std::string WrittenText(XmlData& element) {
    std::ostringstream text;
    element.WriteText(text);
    return text.str();
}

// Only StreamException becomes a message. Any other exception type escapes and fails the test that
// called this.
std::string ParseError(const std::string& text) {
    try {
        ParseText(text);
    } catch (const StreamException& e) {
        return e.what();
    }
    return "no error";
}

// Mixes a '>' inside a comment, both quote styles, indentation between tags, and characters of
// three and four UTF-8 bytes. The four-byte one needs a surrogate pair in UTF-16.
const std::string kProject =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<!-- a > inside a comment -->\n"
    "<Project Version=\"1\">\n"
    "  <Track Name=\"\xE6\xAD\x8C\" Volume='0.5'>\n"
    "    <Note Lyric=\"\xE3\x81\x82\" />\n"
    "    <Text>tail \xF0\x9F\x8E\xB5</Text>\n"
    "  </Track>\n"
    "</Project>\n";

}  // namespace

TEST(SynthesisDataXmlParser, EveryEncodingOfADocumentGivesTheSameTree) {
    const std::string expected = WrittenText(*ParseText(kProject));
    // Pinning the plain UTF-8 result to a literal first keeps the cases below from merely agreeing
    // on the same wrong tree.
    EXPECT_EQ(expected,
              "<Project Version=\"1\">\n<Track Name=\"\xE6\xAD\x8C\" Volume=\"0.5\">\n"
              "<Note Lyric=\"\xE3\x81\x82\" />\n<Text>tail \xF0\x9F\x8E\xB5</Text>\n</Track>\n</Project>\n");
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + kProject},
        {"UTF-16 LE with mark", ToUtf16(kProject, true, true)},
        {"UTF-16 BE with mark", ToUtf16(kProject, false, true)},
        {"UTF-16 LE without mark", ToUtf16(kProject, true, false)},
        {"UTF-16 BE without mark", ToUtf16(kProject, false, false)},
    };
    for (const Case& c : cases) {
        XmlParser parser;
        EXPECT_EQ(WrittenText(*ParseText(c.bytes, parser)), expected) << c.what;
        // The UTF-16 inputs report "utf-8" too: this is the name in the XML declaration, not the
        // encoding found in the bytes.
        EXPECT_EQ(parser.GetEncoding(), "utf-8") << c.what;
    }
}

TEST(SynthesisDataXmlParser, ALongUtf16DocumentOfThreeByteCharactersParsesWhole) {
    std::string lyric;
    // The text grows in conversion: 4000 bytes of UTF-16 become 6000 of UTF-8, so an output buffer
    // sized like the input would cut it short.
    for (int i = 0; i < 2000; ++i) lyric += "\xE6\xBC\xA2";  // one CJK ideograph, three bytes in UTF-8
    const std::string document = "<a><b>" + lyric + "</b></a>";
    std::unique_ptr<XmlData> root = ParseText(ToUtf16(document, true, true));
    ASSERT_EQ(root->GetChildren().size(), 1u);
    EXPECT_EQ(root->GetChildren()[0]->GetText(), lyric);
}

TEST(SynthesisDataXmlParser, OnlyTheTextBeforeTheEndTagIsKept) {
    // The x before the child is dropped. What follows the child is trimmed at both ends, while the
    // two spaces between y and z stay.
    std::unique_ptr<XmlData> root = ParseText("<a>\n x <b/>  y  z \n</a>");
    EXPECT_EQ(root->GetText(), "y  z");
    EXPECT_EQ(root->GetChildren()[0]->GetName(), "b");
}

TEST(SynthesisDataXmlParser, AttributeQuotesAndSpacing) {
    // A value runs to the next quote of its own kind, so the other kind may stand inside it. A
    // backslash escapes nothing: z ends at the quote right behind its last backslash. No space is
    // needed between x's closing quote and y.
    std::unique_ptr<XmlData> root = ParseText("<a x='say \"hi\"'y=\"it's\"  z = \"C:\\dir\\\" w='\\'></a>");
    EXPECT_EQ(root->getAttribute("x"), "say \"hi\"");
    EXPECT_EQ(root->getAttribute("y"), "it's");
    EXPECT_EQ(root->getAttribute("z"), "C:\\dir\\");
    EXPECT_EQ(root->getAttribute("w"), "\\");
}

TEST(SynthesisDataXmlParser, EscapedValuesAndTextsReadBackAsWritten) {
    // The literal &amp; is written as &amp;amp; and must be decoded exactly once; a second pass
    // would reduce it to a bare ampersand.
    const std::string awkward = "a&b<c>d\"e'f &amp; \\";
    XmlData written("Unit", awkward);
    written.addAttribute("CastId", awkward);
    written.addAttribute("FilePath", "safe");
    std::unique_ptr<XmlData> read = ParseText(WrittenText(written));
    EXPECT_EQ(read->getAttribute("CastId"), awkward);
    EXPECT_EQ(read->getAttribute("FilePath"), "safe");
    EXPECT_EQ(read->GetAttributes().size(), 2u);
    EXPECT_EQ(read->GetText(), awkward);
}

TEST(SynthesisDataXmlParser, ReferencesAreDecoded) {
    // Hexadecimal 41 is A and decimal 66 is B. An unknown reference stays in the value unchanged
    // instead of raising an error.
    std::unique_ptr<XmlData> root = ParseText("<a v=\"&#x41;&#66;&lt;&unknown;\">&quot;&apos;&gt;</a>");
    EXPECT_EQ(root->getAttribute("v"), "AB<&unknown;");
    EXPECT_EQ(root->GetText(), "\"'>");
}

TEST(SynthesisDataXmlParser, CommentsDeclarationsAndInstructionsAreSkipped) {
    XmlParser parser;
    // The comment holding just '>' must not end at that character. The encoding stays empty
    // because the xml declaration names none and the one in the other instruction doesn't count.
    std::unique_ptr<XmlData> root =
        ParseText("<?xml version='1.0'?><!DOCTYPE x><?other encoding='x'?><!-->--><a><!-- b > c --><b/></a>", parser);
    EXPECT_EQ(root->GetChildren().size(), 1u);
    EXPECT_EQ(parser.GetEncoding(), "");
}

TEST(SynthesisDataXmlParser, NothingAfterTheRootIsRead) {
    EXPECT_EQ(ParseText("<a></a><<<broken")->GetName(), "a");
    EXPECT_EQ(ParseText("<a></a></b>")->GetName(), "a");
}

TEST(SynthesisDataXmlParser, EachMalformedDocumentGivesItsMessage) {
    struct Case {
        std::string document;
        const char* message;
    };
    const Case cases[] = {
        {ToUtf16("<a>", true, true) + std::string("\x00\xD8", 2), "failed to convert to utf-8"},
        {"", "GetChar() end of file"},
        {"<", "GetChar() end of file"},
        {"<a><b></b>", "GetChar() end of file"},
        {"<a x=\"1\"", "GetChar() end of file"},
        {"<a/>", "GetChar() end of file"},
        {"<a></ >", "end tag is empty : </ >"},
        {"</a>", "start tag is needed before end tag"},
        {"<a></A>", "start tag and end tag are not match"},
        {"<a><b></a>", "start tag and end tag are not match"},
        {"<a x></a>", "createXmlData() '=' is not exist"},
        {"<a x=\"1\"y></a>", "createXmlData() '=' is not exist"},
        {"<a x=\"1\" =\"2\"></a>", "createXmlData() '=' is at the head of tag"},
        {"<a x=1></a>", "xml attribute value needs \" or '"},
        {"<a x=></a>", "xml attribute value needs \" or '"},
        {"<a x=\"1></a>", "xml attribute value needs \" or '"},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseError(c.document), c.message) << c.document;
}

TEST(SynthesisDataXmlParser, GuardsThatATrimmedTagCannotReach) {
    // Calls createXmlData() directly, since a leading space is what trimming would have removed
    // from the tag.
    EXPECT_THROW(createXmlData(" a"), StreamException);
    EXPECT_EQ(createXmlData("a")->GetName(), "a");
}

TEST(SynthesisDataXmlParser, DeepNestingIsAnErrorNotACrash) {
    std::string document;
    for (int i = 0; i < 100000; ++i) document += "<e>";
    // No tag is ever closed, so getting this message instead of the end of file one shows that the
    // depth limit acts while start tags are still being read.
    EXPECT_EQ(ParseError(document), "elements are nested too deeply");
}
