#include "modules/xmlsp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ostream>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Properties = std::vector<xml::XmlNode::Property>;

std::shared_ptr<xml::XmlNode> parse(const QString &text)
{
    return xml::newParser()->ParseXmlText(text);
}

// The message of the error that parsing `text` raises, or "(no error)".
std::string parseError(const QString &text)
{
    try {
        parse(text);
    } catch (const xml::XmlError &error) {
        return error.what();
    }
    return "(no error)";
}

struct TextCase {
    const char *name;
    QString input;
    QString expected;
};

void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

template <typename Case>
std::string caseName(const testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

// ---------------------------------------------------------------------------

class FromXmlStringTest : public testing::TestWithParam<TextCase> {};

TEST_P(FromXmlStringTest, decodes)
{
    EXPECT_EQ(xml::newParser()->FromXmlString(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FromXmlStringTest,
    testing::Values(
        TextCase{"plainTextUnchanged", u"fish and chips"_s, u"fish and chips"_s},
        TextCase{"fiveNamedEntities", u"&quot;&apos;&gt;&lt;&amp;"_s, u"\"'><&"_s},
        TextCase{"escapedAmpersandBeforeLtStaysEntityText", u"&amp;lt;"_s, u"&lt;"_s},
        TextCase{"escapedAmpersandBeforeDecimalRefStaysText", u"&amp;#65;"_s, u"&#65;"_s},
        TextCase{"hexRefToAmpersandThenNamedEntity", u"&#x26;lt;"_s, u"<"_s},
        TextCase{"decimalRefToAmpersandThenNamedEntity", u"&#38;lt;"_s, u"<"_s},
        TextCase{"decimalRefToAmpersandThenEscapedLt", u"&#38;amp;lt;"_s, u"&lt;"_s},
        TextCase{"hexRefProducesDecimalRef", u"&#x26;#65;"_s, u"A"_s},
        TextCase{"hexRefJoinsPrecedingAmpersandIntoDecimalRef", u"&&#x23;65;"_s, u"A"_s},
        TextCase{"hexRefDigitsCompleteDecimalRef", u"&#&#x36;&#x35;;"_s, u"A"_s},
        TextCase{"hexRefProducingHexRefNotDecodedAgain", u"&#x26;#x41;"_s, u"&#x41;"_s},
        TextCase{"decimalRefProducingDecimalRefNotDecodedAgain", u"&#38;#65;"_s, u"&#65;"_s},
        TextCase{"decimal65IsA", u"&#65;"_s, u"A"_s},
        TextCase{"decimalLeadingZeros", u"&#0065;"_s, u"A"_s},
        TextCase{"hexLowerAndUpperDigits", u"&#xe9;&#xE9;"_s, u"\u00e9\u00e9"_s},
        TextCase{"decimal163IsPound", u"&#163;"_s, u"\u00a3"_s},
        TextCase{"hex00A3IsPound", u"&#x00A3;"_s, u"\u00a3"_s},
        TextCase{"decimal128IsEuro", u"&#128;"_s, u"\u20ac"_s},
        TextCase{"hex80IsEuro", u"&#x80;"_s, u"\u20ac"_s},
        TextCase{"hexOutsideBasicPlane", u"&#x1F600;"_s, QString::fromUcs4(U"\U0001F600")},
        TextCase{"zeroIsReplacementChar", u"&#0;"_s, u"\ufffd"_s},
        TextCase{"surrogateIsReplacementChar", u"&#xD800;"_s, u"\ufffd"_s},
        TextCase{"aboveUnicodeIsReplacementChar", u"&#x110000;"_s, u"\ufffd"_s},
        TextCase{"overlongDigitsIsReplacementChar", u"&#99999999999999999999999;"_s, u"\ufffd"_s},
        TextCase{"upperCaseXNotDecoded", u"&#X41;"_s, u"&#X41;"_s},
        TextCase{"upperCaseEntityNotDecoded", u"&AMP; &LT;"_s, u"&AMP; &LT;"_s},
        TextCase{"otherEntityNotDecoded", u"&nbsp;&eacute;"_s, u"&nbsp;&eacute;"_s},
        TextCase{"referenceWithoutDigitsNotDecoded", u"&#; &#x;"_s, u"&#; &#x;"_s},
        TextCase{"referenceWithoutSemicolonNotDecoded", u"&#65 &#x41"_s, u"&#65 &#x41"_s},
        TextCase{"strayAmpersandsKept", u"a & b &"_s, u"a & b &"_s},
        TextCase{"emptyText", QString(), QString()}),
    caseName<TextCase>);

// ---------------------------------------------------------------------------

class ToXmlStringTest : public testing::TestWithParam<TextCase> {};

TEST_P(ToXmlStringTest, escapes)
{
    EXPECT_EQ(xml::newParser()->ToXmlString(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToXmlStringTest,
    testing::Values(
        TextCase{"lettersDigitsBlanksKept", u"Table 12\tA"_s, u"Table 12\tA"_s},
        TextCase{"ampersandEscapedOnce", u"a&b&amp;"_s, u"a&amp;b&amp;amp;"_s},
        TextCase{"markupCharsEscaped", u"<\">"_s, u"&lt;&quot;&gt;"_s},
        TextCase{"apostropheAndPunctuationKept", u"it's #1! (50%) {x}"_s, u"it's #1! (50%) {x}"_s},
        TextCase{"lineFeedBecomesHexA", u"a\nb"_s, u"a&#xA;b"_s},
        TextCase{"carriageReturnEscaped", u"\r"_s, u"&#xD;"_s},
        TextCase{"nonAsciiUpperCaseHex", u"caf\u00e9 \u20ac"_s, u"caf&#xE9; &#x20AC;"_s},
        TextCase{"outsideBasicPlaneIsOneReference", QString::fromUcs4(U"\U0001F600"), u"&#x1F600;"_s}),
    caseName<TextCase>);

TEST(XmlStrings, escapedTextDecodesBackToItself)
{
    const auto parser = xml::newParser();
    const QString text = u"Fish & \"Chips\" <large>\n\t caf\u00e9 \u00a3 \u20ac it's &amp;"_s
                         + QString::fromUcs4(U"\U0001F600");
    EXPECT_EQ(parser->FromXmlString(parser->ToXmlString(text)), text);
}

// ---------------------------------------------------------------------------

struct ArgsCase {
    const char *name;
    QString text;
    Properties expected;
};

void PrintTo(const ArgsCase &c, std::ostream *os)
{
    *os << c.name;
}

class ParseArgsTest : public testing::TestWithParam<ArgsCase> {};

TEST_P(ParseArgsTest, readsAttributes)
{
    xml::XmlNode node(u"i"_s);
    xml::newParser()->ParseArgs(node, GetParam().text);
    EXPECT_EQ(node.properties(), GetParam().expected);
    EXPECT_EQ(node.numProperties(), int(GetParam().expected.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseArgsTest,
    testing::Values(
        ArgsCase{"bothQuoteKinds", u" a=\"1\" b='2'"_s, {{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}}},
        ArgsCase{"noSeparatorNeeded", u"a='1'b='2'"_s, {{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}}},
        ArgsCase{"blanksAroundEqualsNotRecognised", u" a = \"1\" b =\"2\" c= \"3\""_s, {}},
        ArgsCase{"unquotedValueNotRecognised", u" a=1 b=\"2\""_s, {{u"b"_s, u"2"_s}}},
        ArgsCase{"doubleQuotesInsideApostrophes", u" a='say \"hi\"'"_s, {{u"a"_s, u"say \"hi\""_s}}},
        ArgsCase{"apostropheInsideDoubleQuotes", u" a=\"it's\""_s, {{u"a"_s, u"it's"_s}}},
        ArgsCase{"valueEndsAtNextQuoteOfItsKind", u" a=\"x\"y\""_s, {{u"a"_s, u"x"_s}}},
        ArgsCase{"valueDecoded", u" a=\"Fish &amp; Chips &#163;5\""_s, {{u"a"_s, u"Fish & Chips \u00a35"_s}}},
        ArgsCase{"emptyValueIsPresent", u" a=\"\""_s, {{u"a"_s, QString()}}},
        ArgsCase{"equalsInsideValueIgnored", u" a=\"x=y\" b='2'"_s, {{u"a"_s, u"x=y"_s}, {u"b"_s, u"2"_s}}},
        ArgsCase{"nameIsAlphanumericRunBeforeEquals", u" data-x=\"1\" _y='2'"_s, {{u"x"_s, u"1"_s}, {u"y"_s, u"2"_s}}},
        ArgsCase{"unterminatedValuePassedOver", u" a=\"open b='2'"_s, {{u"b"_s, u"2"_s}}},
        ArgsCase{"repeatedNameGivesTwoPairs", u" n=\"1\" n=\"2\""_s, {{u"n"_s, u"1"_s}, {u"n"_s, u"2"_s}}},
        ArgsCase{"garbagePassedOver", u" / = == '' \"\" =\"x\""_s, {}}),
    caseName<ArgsCase>);

TEST(XmlNodeAttributes, repeatedAttributeIsListInOrder)
{
    const auto root = parse(u"<i n=\"1\" n=\"2\" m=\"x\"/>"_s);
    const xml::XmlNode *i = root->child(u"i"_s);
    ASSERT_NE(i, nullptr);
    EXPECT_TRUE(i->attributeIsList(u"n"_s));
    EXPECT_EQ(i->attributeList(u"n"_s), QStringList({u"1"_s, u"2"_s}));
    EXPECT_EQ(i->attribute(u"n"_s), u"1"_s);
    EXPECT_FALSE(i->attributeIsList(u"m"_s));
    EXPECT_EQ(i->attribute(u"m"_s), u"x"_s);
    EXPECT_EQ(i->attribute(u"missing"_s), std::nullopt);
    EXPECT_TRUE(i->attributeList(u"missing"_s).isEmpty());
    EXPECT_EQ(i->numProperties(), 3);
}

// ---------------------------------------------------------------------------

TEST(XmlParseValues, textIsJoinedDecodedAndKeepsItsBlanks)
{
    const auto root = parse(u"<r><a>1 &amp; 2</a><b>x<c/>y</b><d> x </d><e>  \n\t </e><f></f></r>"_s);
    const xml::XmlNode *r = root->child(u"r"_s);
    ASSERT_NE(r, nullptr);

    EXPECT_EQ(r->childValue(u"a"_s), u"1 & 2"_s);

    const xml::XmlNode *b = r->child(u"b"_s);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->value(), u"xy"_s);
    ASSERT_EQ(b->numChildren(), 1);
    EXPECT_EQ(b->children().front()->name(), u"c"_s);
    EXPECT_EQ(b->children().front()->value(), std::nullopt);

    EXPECT_EQ(r->childValue(u"d"_s), u" x "_s);
    EXPECT_EQ(r->childValue(u"e"_s), std::nullopt);
    EXPECT_EQ(r->childValue(u"f"_s), std::nullopt);
    EXPECT_EQ(r->value(), std::nullopt);
}

// Texts and values that repeat in a document are made once and shared by
// the nodes; each node must still read as if it had its own.
TEST(XmlParseValues, repeatedTextsAndValuesReadAsTheirOwn)
{
    const auto root = parse(u"<r v=\"\"><a v=\"x\">2</a><b v=\"x\">2</b><c v=\"x&amp;\">2&lt;</c>"
                            u"<d v=\"x&amp;\">2&lt;</d><e v=\"2\">x</e></r>"_s);
    const xml::XmlNode *r = root->child(u"r"_s);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->attribute(u"v"_s), u""_s);
    EXPECT_FALSE(r->attribute(u"v"_s)->isNull());

    xml::XmlNode *a = r->child(u"a"_s);
    ASSERT_NE(a, nullptr);
    a->setValue(u"changed"_s);
    a->addProperty(u"v"_s, u"y"_s);
    EXPECT_EQ(r->childValue(u"b"_s), u"2"_s);
    EXPECT_EQ(r->child(u"b"_s)->attributeList(u"v"_s), QStringList{u"x"_s});
    for (const QString &tag : {u"c"_s, u"d"_s}) {
        EXPECT_EQ(r->childValue(tag), u"2<"_s) << tag.toStdString();
        EXPECT_EQ(r->child(tag)->attribute(u"v"_s), u"x&"_s) << tag.toStdString();
    }
    EXPECT_EQ(r->childValue(u"e"_s), u"x"_s);
    EXPECT_EQ(r->child(u"e"_s)->attribute(u"v"_s), u"2"_s);

    // The next document starts afresh: nothing of the first is taken over.
    const auto next = parse(u"<a v=\"z\">3</a>"_s);
    EXPECT_EQ(next->childValue(u"a"_s), u"3"_s);
    EXPECT_EQ(next->child(u"a"_s)->attribute(u"v"_s), u"z"_s);
    EXPECT_EQ(r->childValue(u"b"_s), u"2"_s);
}

TEST(XmlParseValues, entitySplitByTagIsNotDecoded)
{
    const auto root = parse(u"<a>&am<b/>p;</a>"_s);
    EXPECT_EQ(root->childValue(u"a"_s), u"&amp;"_s);
}

TEST(XmlParseValues, lessThanThatStartsNoTagStaysText)
{
    const auto root = parse(u"<r><a>1 < 2</a><b><!-- note --></b><c><?pi x?></c><d><![CDATA[x]]></d></r>"_s);
    const xml::XmlNode *r = root->child(u"r"_s);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->childValue(u"a"_s), u"1 < 2"_s);
    EXPECT_EQ(r->childValue(u"b"_s), u"<!-- note -->"_s);
    EXPECT_EQ(r->childValue(u"c"_s), u"<?pi x?>"_s);
    EXPECT_EQ(r->childValue(u"d"_s), u"<![CDATA[x]]>"_s);
}

TEST(XmlParseStructure, declarationBecomesRootValue)
{
    const auto root = parse(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KPPRINT/>"_s);
    EXPECT_FALSE(root->hasName());
    EXPECT_EQ(root->value(), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"_s);
    ASSERT_EQ(root->numChildren(), 1);
    EXPECT_EQ(root->children().front()->name(), u"KPPRINT"_s);
}

TEST(XmlParseStructure, singleChildThenListInDocumentOrder)
{
    const auto one = parse(u"<r><i n=\"1\"/></r>"_s);
    const xml::XmlNode *r1 = one->child(u"r"_s);
    ASSERT_NE(r1, nullptr);
    EXPECT_FALSE(r1->childIsList(u"i"_s));
    ASSERT_NE(r1->child(u"i"_s), nullptr);
    EXPECT_EQ(r1->child(u"i"_s)->attribute(u"n"_s), u"1"_s);

    const auto two = parse(u"<r><i n=\"1\"/><j/><i n=\"2\"></i><i n=\"3\"/></r>"_s);
    const xml::XmlNode *r2 = two->child(u"r"_s);
    ASSERT_NE(r2, nullptr);
    EXPECT_TRUE(r2->childIsList(u"i"_s));
    QStringList order;
    for (const xml::XmlNode *i : r2->childList(u"i"_s))
        order.append(i->attribute(u"n"_s).value_or(u"?"_s));
    EXPECT_EQ(order, QStringList({u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(r2->child(u"i"_s)->attribute(u"n"_s), u"1"_s);
    EXPECT_EQ(r2->numChildren(), 4);
    EXPECT_EQ(r2->children()[1]->name(), u"j"_s);
    EXPECT_EQ(r2->child(u"missing"_s), nullptr);
    EXPECT_TRUE(r2->childList(u"missing"_s).empty());
    EXPECT_FALSE(r2->childIsList(u"missing"_s));
}

TEST(XmlParseStructure, nestedChildrenStandInDocumentOrder)
{
    const auto root = parse(u"<r><a><x/></a><b/><c><y></y></c></r>"_s);
    const xml::XmlNode *r = root->child(u"r"_s);
    ASSERT_NE(r, nullptr);
    QStringList names;
    for (const auto &c : r->children())
        names.append(c->name());
    EXPECT_EQ(names, QStringList({u"a"_s, u"b"_s, u"c"_s}));
    EXPECT_NE(r->child(u"a"_s)->child(u"x"_s), nullptr);
    EXPECT_NE(r->child(u"c"_s)->child(u"y"_s), nullptr);
}

// Far more distinct tag and attribute names than a till's documents hold,
// in sibling elements of one depth: each element keeps its own children,
// and every one is found by its tag and its attribute by its name.
TEST(XmlParseStructure, manyDistinctNamesInSiblingElementsAreEachFound)
{
    constexpr int kNames = 150;
    QString text = u"<r>"_s;
    for (const char *element : {"a", "b"}) {
        text += u'<' + QString::fromLatin1(element) + u'>';
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < kNames; ++i)
                text += u"<t%1 k%1=\"%2%3\"/>"_s.arg(i).arg(QString::fromLatin1(element)).arg(round);
        text += u"</"_s + QString::fromLatin1(element) + u'>';
    }
    text += u"</r>"_s;

    const auto root = parse(text);
    const xml::XmlNode *r = root->child(u"r"_s);
    ASSERT_NE(r, nullptr);
    for (const char *element : {"a", "b"}) {
        const QString e = QString::fromLatin1(element);
        const xml::XmlNode *node = r->child(e);
        ASSERT_NE(node, nullptr) << element;
        EXPECT_EQ(node->numChildren(), 2 * kNames) << element;
        for (int i = 0; i < kNames; ++i) {
            const QString tag = u"t%1"_s.arg(i);
            const QString key = u"k%1"_s.arg(i);
            ASSERT_TRUE(node->childIsList(tag)) << element << " " << i;
            const std::vector<xml::XmlNode *> both = node->childList(tag);
            ASSERT_EQ(both.size(), 2u) << element << " " << i;
            EXPECT_EQ(both[0]->name(), tag);
            EXPECT_EQ(both[0]->attribute(key), e + u'0') << element << " " << i;
            EXPECT_EQ(both[1]->attribute(key), e + u'1') << element << " " << i;
            EXPECT_EQ(node->child(tag), both[0]);
            EXPECT_EQ(both[0]->attribute(u"k%1"_s.arg(i + 1)), std::nullopt);
        }
    }
}

TEST(XmlParseStructure, tagNameEndsAtHyphen)
{
    const auto root = parse(u"<my-tag x=\"1\">v</my-tag>"_s);
    ASSERT_EQ(root->numChildren(), 1);
    const xml::XmlNode *my = root->child(u"my"_s);
    ASSERT_NE(my, nullptr);
    EXPECT_EQ(my->value(), u"v"_s);
    EXPECT_EQ(my->attribute(u"x"_s), u"1"_s);
}

TEST(XmlParseStructure, tagNamesMayHoldUnderscoreAndColon)
{
    const auto root = parse(u"<ns:a><PARENT_PLUREC>15</PARENT_PLUREC></ns:a>"_s);
    const xml::XmlNode *a = root->child(u"ns:a"_s);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->childValue(u"PARENT_PLUREC"_s), u"15"_s);
}

TEST(XmlParseStructure, greaterThanInsideAttributeEndsTag)
{
    const auto root = parse(u"<a b=\"1>2\">t</a>"_s);
    const xml::XmlNode *a = root->child(u"a"_s);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->numProperties(), 0);
    EXPECT_EQ(a->value(), u"2\">t"_s);
}

TEST(XmlParseStructure, emptyElementMarkWinsOverClosingMark)
{
    const auto root = parse(u"<r></i n=\"1\"/></r>"_s);
    const xml::XmlNode *r = root->child(u"r"_s);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->child(u"i"_s), nullptr);
    EXPECT_EQ(r->child(u"i"_s)->attribute(u"n"_s), u"1"_s);
}

TEST(XmlParseStructure, topLevelElementsAndTextBetweenThemBelongToRoot)
{
    const auto root = parse(u"lead<a/>mid<b></b>  <c/>tail ignored"_s);
    EXPECT_EQ(root->numChildren(), 3);
    EXPECT_EQ(root->value(), u"leadmid"_s);
}

TEST(XmlParseStructure, textWithoutTagsGivesBareRoot)
{
    for (const QString &text : {QString(), u"   "_s, u"no tags here"_s, u"<?xml?> <!-- x --> < a>"_s,
                                u"<open but never ended"_s}) {
        SCOPED_TRACE(text.toStdString());
        const auto root = parse(text);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->numChildren(), 0);
        EXPECT_EQ(root->value(), std::nullopt);
        EXPECT_FALSE(root->hasName());
    }
}

TEST(XmlParseStructure, unterminatedTagAfterDocumentIsIgnored)
{
    const auto root = parse(u"<r>x</r><a b=\"1\""_s);
    EXPECT_EQ(root->numChildren(), 1);
    EXPECT_EQ(root->childValue(u"r"_s), u"x"_s);
}

TEST(XmlParseStructure, parserServesDocumentsOneAfterAnother)
{
    const auto parser = xml::newParser();
    EXPECT_THROW(parser->ParseXmlText(u"<a><b>"_s), xml::XmlError);
    const auto root = parser->ParseXmlText(u"<b>1</b>"_s);
    EXPECT_EQ(root->numChildren(), 1);
    EXPECT_EQ(root->childValue(u"b"_s), u"1"_s);
}

// Nesting this deep must neither overflow the stack while parsing nor when
// the tree is released.
TEST(XmlParseStructure, deeplyNestedDocumentIsHandled)
{
    constexpr int kDepth = 200000;
    QString text;
    text.reserve(kDepth * 7);
    for (int i = 0; i < kDepth; ++i)
        text += u"<a>";
    text += u"x";
    for (int i = 0; i < kDepth; ++i)
        text += u"</a>";
    auto root = parse(text);
    ASSERT_EQ(root->numChildren(), 1);
    root.reset();

    text.chop(4);
    EXPECT_EQ(parseError(text), "XmlParser: unclosed a");
}

// ---------------------------------------------------------------------------

struct ErrorCase {
    const char *name;
    QString text;
    std::string message;
};

void PrintTo(const ErrorCase &c, std::ostream *os)
{
    *os << c.name;
}

class ParseErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(ParseErrorTest, failsWithMessage)
{
    EXPECT_EQ(parseError(GetParam().text), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseErrorTest,
    testing::Values(
        ErrorCase{"closeOtherThanOpen", u"<a></b>"_s, "XmlParser: trying to close a with b"},
        ErrorCase{"closeOuterWhileInnerOpen", u"<a><b></a>"_s, "XmlParser: trying to close b with a"},
        ErrorCase{"namesCaseSensitive", u"<a></A>"_s, "XmlParser: trying to close a with A"},
        ErrorCase{"closeWithNothingOpen", u"text</a>"_s, "XmlParser: nothing to close with a"},
        ErrorCase{"closeOnceTooOften", u"<a></a></a>"_s, "XmlParser: nothing to close with a"},
        ErrorCase{"neverClosed", u"<a>"_s, "XmlParser: unclosed a"},
        ErrorCase{"innermostNamedWhenUnclosed", u"<a><b>x"_s, "XmlParser: unclosed b"},
        ErrorCase{"wellFormed", u"<a><b/></a>"_s, "(no error)"}),
    caseName<ErrorCase>);

// ---------------------------------------------------------------------------

TEST(XmlNodeApi, addChildFilesUnderCurrentName)
{
    const auto parent = xml::newNode(u"p"_s);
    EXPECT_TRUE(parent->hasName());
    EXPECT_FALSE(xml::newNode()->hasName());

    auto first = xml::newNode(u"x"_s);
    first->setValue(u"1"_s);
    auto second = xml::newNode(u"y"_s);
    second->setName(u"x"_s);
    second->setValue(u"2"_s);
    parent->addChild(first);
    EXPECT_FALSE(parent->childIsList(u"x"_s));
    parent->addChild(second);
    EXPECT_TRUE(parent->childIsList(u"x"_s));
    EXPECT_EQ(parent->child(u"y"_s), nullptr);
    EXPECT_EQ(parent->childValue(u"x"_s), u"1"_s);
    ASSERT_EQ(parent->childList(u"x"_s).size(), 2u);
    EXPECT_EQ(parent->childList(u"x"_s)[1], second.get());
    EXPECT_EQ(parent->numChildren(), 2);
}

TEST(XmlNodeApi, subtreeHeldElsewhereSurvivesItsRoot)
{
    auto root = parse(u"<r><a><b>keep</b></a></r>"_s);
    std::shared_ptr<xml::XmlNode> a = root->child(u"r"_s)->children().front();
    root.reset();
    ASSERT_EQ(a->numChildren(), 1);
    EXPECT_EQ(a->childValue(u"b"_s), u"keep"_s);
}

// The nodes of a document share their memory: whatever part of it is kept
// must stay whole while the rest goes and other documents come, and may be
// let go on another thread.
TEST(XmlNodeApi, partsOfManyDocumentsOutliveTheirRootsWhereverTheyAreLetGo)
{
    std::vector<std::shared_ptr<xml::XmlNode>> kept;
    for (int d = 0; d < 40; ++d) {
        QString text = u"<r>"_s;
        // Enough elements that a document takes more than one block.
        for (int i = 0; i < 150; ++i)
            text += u"<e n=\"%1\"><v>%2</v></e>"_s.arg(i).arg(d * 1000 + i);
        text += u"</r>"_s;
        auto root = parse(text);
        const auto &elements = root->children().front()->children();
        ASSERT_EQ(elements.size(), 150u);
        kept.push_back(elements[d % 150]);
        kept.push_back(elements[149]);
    }
    const auto check = [&] {
        for (size_t k = 0; k < kept.size(); ++k) {
            const int d = int(k / 2);
            const int i = k % 2 ? 149 : d % 150;
            EXPECT_EQ(kept[k]->name(), u"e"_s);
            EXPECT_EQ(kept[k]->attribute(u"n"_s), QString::number(i));
            EXPECT_EQ(kept[k]->childValue(u"v"_s), QString::number(d * 1000 + i));
        }
    };
    check();
    std::vector<std::shared_ptr<xml::XmlNode>> elsewhere;
    for (size_t k = 1; k < kept.size(); k += 2)
        elsewhere.push_back(std::move(kept[k]));
    std::thread([gone = std::move(elsewhere)]() mutable { gone.clear(); }).join();
    std::erase(kept, nullptr);
    for (int d = 0; d < 40; ++d)
        parse(u"<r><e n=\"x\"><v>y</v></e></r>"_s);
    for (size_t k = 0; k < kept.size(); ++k) {
        EXPECT_EQ(kept[k]->attribute(u"n"_s), QString::number(int(k) % 150));
        EXPECT_EQ(kept[k]->childValue(u"v"_s), QString::number(int(k) * 1000 + int(k) % 150));
    }
}

// ---------------------------------------------------------------------------

QStringList g_warnings;

void captureWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        g_warnings.append(message);
}

class XmlLoadFileTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    void write(const QString &name, const QByteArray &content)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir m_dir;
};

TEST_F(XmlLoadFileTest, readsUtf8FileInDirectory)
{
    write(u"statuskeys.xml"_s, "<KEYS><KEY record=\"3\">Caf\xc3\xa9 &#163;</KEY></KEYS>");
    const auto parser = xml::newParser();
    const auto viaDirectory = parser->loadFile(u"statuskeys.xml"_s, m_dir.path());
    ASSERT_NE(viaDirectory, nullptr);
    const xml::XmlNode *key = viaDirectory->child(u"KEYS"_s)->child(u"KEY"_s);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->value(), u"Caf\u00e9 \u00a3"_s);
    EXPECT_EQ(key->attribute(u"record"_s), u"3"_s);

    const auto viaPath = parser->loadFile(m_dir.filePath(u"statuskeys.xml"_s), QString());
    ASSERT_NE(viaPath, nullptr);
    EXPECT_EQ(viaPath->numChildren(), 1);
}

TEST_F(XmlLoadFileTest, missingFileWarnsAndGivesNothing)
{
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
    const auto root = xml::newParser()->loadFile(u"listplus.xml"_s, m_dir.path());
    qInstallMessageHandler(previous);
    EXPECT_EQ(root, nullptr);
    ASSERT_EQ(g_warnings.size(), 1);
    EXPECT_TRUE(g_warnings.front().contains(u"listplus.xml"_s)) << g_warnings.front().toStdString();
}

TEST_F(XmlLoadFileTest, parseErrorPropagates)
{
    write(u"broken.xml"_s, "<a><b></a>");
    EXPECT_THROW(xml::newParser()->loadFile(u"broken.xml"_s, m_dir.path()), xml::XmlError);
}

// ---------------------------------------------------------------------------

TEST(XmlKitchenDocument, orderDocumentReadEndToEnd)
{
    const QString document = uR"(<?xml version="1.0" encoding="UTF-8"?>
<KPPRINT>
  <CURRENTDATE>27/12/2024</CURRENTDATE>
  <HEADER>
    <CHECKNUMBER>1042</CHECKNUMBER>
    <COVERS>4</COVERS>
    <NEWHEADER>
      <TABLE>12</TABLE>
      <EATINTEXT record="2">Eat In</EATINTEXT>
      <CUSTOMERINFO><FIRSTNAME>Ann</FIRSTNAME><NOTE1>Ring &quot;twice&quot; &amp; wait</NOTE1></CUSTOMERINFO>
      <WEBSHOP><ORDERINFOLINES><L>§DHOT§d  </L><L></L><L>Extra</L></ORDERINFOLINES></WEBSHOP>
    </NEWHEADER>
  </HEADER>
  <ITEM Colour="FF0000" Indent="0">Fish &amp; Chips<PRICE>&#163;8.50</PRICE><QTY>1</QTY>
    <DEPT number="3" name="Mains &lt;hot&gt;"/><RECORD>101</RECORD>
  </ITEM>
  <ITEM Colour='00FF00'>No Salt<CONDIMENT/><PARENTRECORD>101</PARENTRECORD></ITEM>
  <ITEM>Mushy peas &#128;1<PARENT_PLUREC>101</PARENT_PLUREC></ITEM>
  <TRAILER><CLERK>Sam</CLERK><CONSEC>000917</CONSEC></TRAILER>
</KPPRINT>
<KPPRINT><HEADER/></KPPRINT>
)"_s;

    const auto root = xml::newParser()->ParseXmlText(document);
    ASSERT_EQ(root->numChildren(), 2);
    EXPECT_EQ(root->value(), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"_s);
    const xml::XmlNode *order = root->children().front().get();
    EXPECT_EQ(order->name(), u"KPPRINT"_s);
    EXPECT_EQ(order->value(), std::nullopt);

    QStringList tags;
    for (const auto &c : order->children())
        tags.append(c->name());
    EXPECT_EQ(tags, QStringList({u"CURRENTDATE"_s, u"HEADER"_s, u"ITEM"_s, u"ITEM"_s, u"ITEM"_s,
                                 u"TRAILER"_s}));

    const xml::XmlNode *header = order->child(u"HEADER"_s);
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(order->childIsList(u"HEADER"_s));
    EXPECT_EQ(header->childValue(u"CHECKNUMBER"_s), u"1042"_s);
    EXPECT_EQ(header->childValue(u"COVERS"_s), u"4"_s);
    const xml::XmlNode *newHeader = header->child(u"NEWHEADER"_s);
    ASSERT_NE(newHeader, nullptr);
    EXPECT_EQ(newHeader->childValue(u"TABLE"_s), u"12"_s);
    EXPECT_EQ(newHeader->child(u"EATINTEXT"_s)->attribute(u"record"_s), u"2"_s);
    const xml::XmlNode *customer = newHeader->child(u"CUSTOMERINFO"_s);
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->childValue(u"NOTE1"_s), u"Ring \"twice\" & wait"_s);
    const xml::XmlNode *lines = newHeader->child(u"WEBSHOP"_s)->child(u"ORDERINFOLINES"_s);
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->numChildren(), 3);
    EXPECT_EQ(lines->children()[0]->value(), u"§DHOT§d  "_s);
    EXPECT_EQ(lines->children()[1]->value(), std::nullopt);

    ASSERT_TRUE(order->childIsList(u"ITEM"_s));
    const std::vector<xml::XmlNode *> items = order->childList(u"ITEM"_s);
    ASSERT_EQ(items.size(), 3u);

    EXPECT_EQ(items[0]->value(), u"Fish & Chips"_s);
    EXPECT_EQ(items[0]->attribute(u"Colour"_s), u"FF0000"_s);
    EXPECT_EQ(items[0]->childValue(u"PRICE"_s), u"\u00a38.50"_s);
    const xml::XmlNode *dept = items[0]->child(u"DEPT"_s);
    ASSERT_NE(dept, nullptr);
    EXPECT_EQ(dept->attribute(u"number"_s), u"3"_s);
    EXPECT_EQ(dept->attribute(u"name"_s), u"Mains <hot>"_s);
    EXPECT_EQ(items[0]->child(u"CONDIMENT"_s), nullptr);

    EXPECT_EQ(items[1]->value(), u"No Salt"_s);
    EXPECT_EQ(items[1]->attribute(u"Colour"_s), u"00FF00"_s);
    EXPECT_NE(items[1]->child(u"CONDIMENT"_s), nullptr);
    EXPECT_EQ(items[1]->childValue(u"PARENTRECORD"_s), u"101"_s);

    EXPECT_EQ(items[2]->value(), u"Mushy peas \u20ac1"_s);
    EXPECT_EQ(items[2]->childValue(u"PARENT_PLUREC"_s), u"101"_s);
    EXPECT_EQ(items[2]->attribute(u"Colour"_s), std::nullopt);

    const xml::XmlNode *trailer = order->child(u"TRAILER"_s);
    ASSERT_NE(trailer, nullptr);
    EXPECT_EQ(trailer->childValue(u"CONSEC"_s), u"000917"_s);
    EXPECT_EQ(trailer->childValue(u"CLERK"_s), u"Sam"_s);

    EXPECT_EQ(root->children()[1]->name(), u"KPPRINT"_s);
}

} // namespace
