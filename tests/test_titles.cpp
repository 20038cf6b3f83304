/*
 * Checks which text becomes the title of an order's ticket, and how its covers and ticket number
 * are worked out. The title tests store one record, set the title keys in G.config and ask
 * oLib::getTicketTitle(), which needs no grid. The choice runs from the configured type to the
 * fallback type, then to the consecutive number and last to the order key. The TicketHeader tests
 * instead place a grid, send order documents through oLib::processXML() and read the record and
 * the ticket that come out.
 */
#include "globals.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/orderLib/grid.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/titles.h"
#include "platform/kit/scrollview.h"
#include "platform/stage.h"
#include "support/fixture.h"


#include <functional>

using namespace plvtest;
using oLib::OrderRecord;
using oLib::OrderTicket;

namespace {

// An order that has every title source, each with a value of its own.
OrderRecord everySource()
{
    OrderRecord r;
    r.orderStatus = oLib::OrderStatus::Live;
    r.orderNumber = "57";
    r.orderNumber2 = "D-318";
    r.checkNumber = "1043";
    r.tableNumber = "12";
    r.consec = "88231";
    r.checkText = "Delivery";
    r.locationText = "Zone 2";
    r.websaleID = "7781";
    // Five lines are needed because title types 9 to 13 each show one of them: type 9 the first,
    // type 13 the fifth.
    r.webshopInfo = oLib::OrderWebshopInfo{std::nullopt, QStringList{"Info 1", "Info 2", "Info 3", "Info 4", "Info 5"}};
    return r;
}

class TitleFixture : public PlatformTest {
protected:
    TitleFixture() : PlatformTest(Needs().quietConsole().themeColours()) {}

    // The store is emptied and all three title keys are written on every call, so a second call in
    // the same test takes over nothing from the first.
    QString titleOf(const OrderRecord &record, int type, int fallback, bool suppress = false)
    {
        G.orderData.clear();
        G.orderData.insert(kKey, record);
        G.config.set("ticketTitleTypeNo", type);
        G.config.set("fallBackTicketTitleTypeNo", fallback);
        G.config.set("suppressTitlePrefix", suppress);
        return oLib::getTicketTitle(kKey);
    }

    // Differs from every value in everySource(), so a title equal to it can only mean that no
    // other source was left.
    static inline const QString kKey = QStringLiteral("0123456789abcdef0123456789abcdef");
};

// The two texts are equal for types that have no prefix. Only types 2, 4, 5 and 8 put words before
// the value, and suppressTitlePrefix removes them.
struct TypeCase {
    const char *name;
    int type;
    QString withPrefix;
    QString withoutPrefix;
};

class TitleType : public TitleFixture, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(TitleType, showsItsSourceWithItsPrefix)
{
    const TypeCase &c = GetParam();
    // A fallback that would show something else, so that a wrong fall back shows.
    const int fallback = c.type == 3 ? 6 : 3;
    EXPECT_EQ(titleOf(everySource(), c.type, fallback), c.withPrefix);
    EXPECT_EQ(titleOf(everySource(), c.type, fallback, true), c.withoutPrefix);
}

INSTANTIATE_TEST_SUITE_P(
    AllThirteen, TitleType,
    ::testing::Values(TypeCase{"respectsTillFlags", 1, "57", "57"},
                      TypeCase{"orderNumber", 2, "Order No: D-318", "D-318"},
                      TypeCase{"checkNumber", 3, "1043", "1043"},
                      TypeCase{"tableNumber", 4, "Table No: 12", "12"},
                      TypeCase{"consecutiveNumber", 5, "Consec No: 88231", "88231"},
                      TypeCase{"checkText", 6, "Delivery", "Delivery"},
                      TypeCase{"locationText", 7, "Zone 2", "Zone 2"},
                      TypeCase{"webSaleId", 8, "Web Sale ID: 7781", "7781"},
                      TypeCase{"infoLine1", 9, "Info 1", "Info 1"}, TypeCase{"infoLine2", 10, "Info 2", "Info 2"},
                      TypeCase{"infoLine3", 11, "Info 3", "Info 3"}, TypeCase{"infoLine4", 12, "Info 4", "Info 4"},
                      TypeCase{"infoLine5", 13, "Info 5", "Info 5"}),
    [](const ::testing::TestParamInfo<TypeCase> &p) { return std::string(p.param.name); });

// Each case names what to remove from a full record, the two configured types and the title that
// must result.
struct FallbackCase {
    const char *name;
    std::function<void(OrderRecord &)> strip;
    int type;
    int fallback;
    bool suppress;
    QString expected; // "<key>" stands for the order key
};

class TitleFallback : public TitleFixture, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(TitleFallback, fallsBackInOrder)
{
    const FallbackCase &c = GetParam();
    OrderRecord r = everySource();
    c.strip(r);
    const QString expected = c.expected == QLatin1String("<key>") ? kKey : c.expected;
    EXPECT_EQ(titleOf(r, c.type, c.fallback, c.suppress), expected);
}

// An order number of "-1" counts as missing. So does an info line beyond the end of the list: type
// 12 needs a fourth line, finds two, and fallback 3 gives 1043. When the fallback is missing as
// well, no further type is tried. Type 2 with "-1" goes to type 1, finds no number there and ends
// at the consecutive number 88231, which keeps its prefix unless prefixes are suppressed.
INSTANTIATE_TEST_SUITE_P(
    Rules, TitleFallback,
    ::testing::Values(
        FallbackCase{"orderNumberMinusOneTakesFallback", [](OrderRecord &r) { r.orderNumber2 = "-1"; }, 2, 4, false,
                     "Table No: 12"},
        FallbackCase{"missingSourceTakesFallback", [](OrderRecord &r) { r.orderNumber.reset(); }, 1, 3, false, "1043"},
        FallbackCase{"noWebshopTakesFallbackConsec", [](OrderRecord &r) { r.webshopInfo.reset(); r.consec = "1234"; },
                     9, 5, false, "Consec No: 1234"},
        FallbackCase{"tooFewInfoLinesTakeFallback",
                     [](OrderRecord &r) { r.webshopInfo->orderInfo = QStringList{"Info 1", "Info 2"}; }, 12, 3, false,
                     "1043"},
        FallbackCase{"webshopWithoutInfoLinesTakesFallback",
                     [](OrderRecord &r) { r.webshopInfo->orderInfo.reset(); }, 9, 6, false, "Delivery"},
        FallbackCase{"bothMissingGivesConsec",
                     [](OrderRecord &r) { r.tableNumber.reset(); r.websaleID.reset(); }, 4, 8, false,
                     "Consec No: 88231"},
        FallbackCase{"bothMissingGivesConsecWithoutPrefix",
                     [](OrderRecord &r) { r.tableNumber.reset(); r.websaleID.reset(); }, 4, 8, true, "88231"},
        FallbackCase{"fallbackIsAppliedOnlyOnce",
                     [](OrderRecord &r) { r.orderNumber2 = "-1"; r.orderNumber.reset(); }, 2, 1, false,
                     "Consec No: 88231"},
        FallbackCase{"nothingLeftGivesTheKey",
                     [](OrderRecord &r) { r.tableNumber.reset(); r.websaleID.reset(); r.consec.reset(); }, 4, 8, false,
                     "<key>"},
        // A settings file may hold a number that names no title type: it
        // counts as the built-in type ("Respects Till Flags", and "Order
        // Number" for the fallback).
        FallbackCase{"typeOutsideTheListIsTheBuiltInType", [](OrderRecord &) {}, 14, 3, false, "57"},
        FallbackCase{"typeZeroIsTheBuiltInType", [](OrderRecord &) {}, 0, 4, false, "57"},
        FallbackCase{"fallbackOutsideTheListIsTheBuiltInFallback", [](OrderRecord &r) { r.orderNumber.reset(); }, 1,
                     -7, false, "Order No: D-318"}),
    [](const ::testing::TestParamInfo<FallbackCase> &p) { return std::string(p.param.name); });

// The store holds no such order, so there is no record to read, and the key itself is the answer.
TEST_F(TitleFixture, unknownOrderIsTitledByItsKey)
{
    EXPECT_EQ(oLib::getTicketTitle("ffffffffffffffffffffffffffffffff"), "ffffffffffffffffffffffffffffffff");
}

// Text that is a number as a whole stays as it is, including 2.5. Anything else is cut to a single
// digit, not to the first number, so "12 pax" gives 1. Without a digit there is no value at all,
// which is different from an empty text.
TEST_F(TitleFixture, coversAreCutToTheirFirstDigitUnlessTheyAreANumber)
{
    const struct {
        const char *name;
        QString covers;
        std::optional<QString> shown;
    } rows[] = {
        {"number", "12", "12"},
        {"decimal", "2.5", "2.5"},
        {"adults", "4 adults", "4"},
        {"pax", "12 pax", "1"},
        {"digitAfterWords", "table of 6", "6"},
        {"noDigit", "lots", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(oLib::normalisedCovers(row.covers), row.shown) << row.name;
}

// Tickets drawn on a real grid, for the record's covers and ticket number.
class TicketHeader : public TitleFixture {
protected:
    void SetUp() override
    {
        TitleFixture::SetUp();
        // Orders that arrive through processXML() get their tickets drawn on this grid, so it has
        // to be there before the first arrive().
        placeOrderGrid();
    }

    // Finds the new order by comparing the keys before and after, so a test need not know how a
    // key is made. If the document added no order, the result is an empty string.
    QString arrive(QString document)
    {
        const QStringList before = G.orderData.keys();
        oLib::processXML(document, oLib::OrderSource::Demo);
        for (const QString &key : G.orderData.keys())
            if (!before.contains(key))
                return key;
        return {};
    }
    // The key must be in the store. The cast gives null when the order has no ticket or holds
    // another kind of object, so tests assert on it before they use the ticket.
    OrderTicket *ticketOf(const QString &key)
    {
        return qobject_cast<OrderTicket *>(G.orderData.find(key)->ticketObject.data());
    }
    // Ticket numbers start at 1, so -1 can't be mistaken for a real one.
    int numberOf(const QString &key) { return G.orderData.find(key)->ticketNumber.value_or(-1); }
};

TEST_F(TicketHeader, coversWordsAreRewrittenToTheirDigit)
{
    QString doc = orderFile("simple.xml");
    doc.replace("<COVERS>4</COVERS>", "<COVERS>4 adults</COVERS>");
    const QString key = arrive(doc);
    ASSERT_NE(ticketOf(key), nullptr);
    // The record itself is rewritten, not just the drawing: "4 adults" is stored as "4", and the
    // label and the text on the stage show the same digit.
    EXPECT_EQ(G.orderData.find(key)->covers, QString("4"));
    EXPECT_EQ(ticketOf(key)->labels(), QStringList{"Covers:4"});
    EXPECT_TRUE(stageShowsText("Covers:4"));
}

TEST_F(TicketHeader, coversWithoutADigitShowNoCoversLine)
{
    QString doc = orderFile("simple.xml");
    doc.replace("<COVERS>4</COVERS>", "<COVERS>some</COVERS>");
    const QString key = arrive(doc);
    ASSERT_NE(ticketOf(key), nullptr);
    // The words are dropped from the record as well, so no label with an empty value appears on
    // the ticket.
    EXPECT_FALSE(G.orderData.find(key)->covers.has_value());
    EXPECT_TRUE(ticketOf(key)->labels().isEmpty());
}

TEST_F(TicketHeader, numbersAreTheSmallestFreeAndStayWithTheirOrder)
{
    const QString first = arrive(orderFile("simple.xml"));
    const QString second = arrive(orderFile("eat-in.xml"));
    const QString third = arrive(orderFile("webshop.xml"));
    EXPECT_EQ(numberOf(first), 1);
    EXPECT_EQ(numberOf(second), 2);
    EXPECT_EQ(numberOf(third), 3);
    EXPECT_EQ(ticketOf(second)->ticketNumber->text(), "2");

    // The order holding 1 leaves the store: the next new order takes 1.
    G.orderData.erase(first);
    const QString fourth = arrive(orderFile("customer.xml"));
    EXPECT_EQ(numberOf(fourth), 1);

    // Drawing an order again, even finished on the other grid, keeps its number.
    auto *archive = oLib::createScrollGrid({}, {}, oLib::GridKind::Archive);
    archive->setParentItem(plat::stage().screenLayer());
    // A finished order is drawn on this grid, so it is put in place before createOrderTicket() is
    // called.
    G.recallScrollView = archive;
    OrderRecord &r = *G.orderData.find(second);
    r.orderStatus = oLib::OrderStatus::Finished;
    // For a finished order this field holds the finish time in epoch seconds and no longer a
    // running count, so the record is brought into that form by hand.
    r.timerValue = plat::clock().epochSeconds();
    oLib::TicketOptions again;
    // The index names an order that is already stored, so this is a redraw. The number 2 must come
    // from the record and not be handed out anew.
    again.index = second;
    OrderTicket *redrawn = oLib::createOrderTicket(again, oLib::FinishedPrint::Skip);
    ASSERT_NE(redrawn, nullptr);
    EXPECT_EQ(numberOf(second), 2);
    EXPECT_EQ(redrawn->ticketNumber->text(), "2");
}

TEST_F(TicketHeader, titleAndNameFollowTheTitleSetting)
{
    // Set before the order arrives, because the title is written into the ticket when it is drawn.
    G.config.set("ticketTitleTypeNo", 4);
    const QString key = arrive(orderFile("simple.xml"));
    OrderTicket *t = ticketOf(key);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->orderNotxt->text(), "Table No: 12");
    // The name is built from the same title, prefix included, so both follow the setting together.
    EXPECT_EQ(t->name, "Ticket for Table No: 12");
}

} // namespace
