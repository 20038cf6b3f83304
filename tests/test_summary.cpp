/*
 * Checks how the lines of several orders are added up into one list. Each case is a short list of
 * orders: storeOf turns it into an order store, consolidate merges equal lines, summaryRows
 * flattens the result, and summaryOf gives the rows as plain text to compare. Two further tests
 * call the quantity helpers directly and check that consolidating leaves the store unchanged.
 */
#include "globals.h"
#include "modules/orderLib/summary.h"
#include "support/fixture.h"

#include <QStringList>

using namespace plvtest;
using oLib::OrderItem;
using oLib::OrderRecord;

namespace {

// The record decides whether two lines are the same, not the name: Cola and Coke with record 500
// merge, while Cola 500 and Cola 501 stay apart.
OrderItem mainLine(const QString &name, const QString &record, const QString &qty = QStringLiteral("1"))
{
    OrderItem i = item(name, qty);
    i.record = record;
    return i;
}

OrderItem condiment(const QString &name, const QString &record, const QString &qty = QStringLiteral("1"))
{
    OrderItem i = mainLine(name, record, qty);
    i.condiment = true;
    return i;
}

OrderItem message(const QString &text)
{
    OrderItem i;
    i.name = text;
    i.textMessage = true;
    return i;
}

struct Order {
    oLib::OrderStatus status;
    std::vector<OrderItem> items;
};

oLib::OrderStore storeOf(const std::vector<Order> &orders)
{
    oLib::OrderStore store;
    int n = 0;
    for (const Order &o : orders) {
        OrderRecord r;
        r.orderStatus = o.status;
        r.items = o.items;
        // The counter gives order1, order2 and so on, so two orders of a case never share a key.
        store.insert(QStringLiteral("order%1").arg(++n), r);
    }
    return store;
}

// The summary as a cook reads it: each row's text, a condiment's set in.
QStringList summaryOf(const std::vector<Order> &orders)
{
    QStringList out;
    for (const oLib::SummaryRow &row : oLib::summaryRows(oLib::consolidate(storeOf(orders))))
        out << (row.condiment ? QStringLiteral("  ") : QString()) + row.text;
    return out;
}

const oLib::OrderStatus kLive = oLib::OrderStatus::Live;

// The edge becomes part of the test's name, so it has to be unique in the table and made of
// letters and digits.
struct MergeCase {
    const char *edge;
    std::vector<Order> orders;
    QStringList rows;
};

class SummaryMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(SummaryMerge, addsUpTheOpenOrders)
{
    EXPECT_EQ(summaryOf(GetParam().orders), GetParam().rows);
}

const OrderItem kBurger = mainLine("Burger", "100");
const OrderItem kCheese = condiment("Cheese", "901");
const OrderItem kBacon = condiment("Bacon", "902");

// Condiments match whatever their order, and the merged entry keeps the order of the first. When
// the same one comes twice, quantities add up by position: cheese 1 and 1 with cheese 1 and 3
// gives 2 and 4. Another set of condiments, such as cheese twice against cheese and bacon, starts
// a new entry. A quantity that is no number counts as 1 in a sum, so "two" plus "2" gives 3, while
// an unmerged "lots" or "02" is shown as it came.
INSTANTIATE_TEST_SUITE_P(
    Summary, SummaryMerge,
    ::testing::Values(
        MergeCase{"condimentsInAnotherOrderMerge",
                  {{kLive, {kBurger, kCheese, kBacon}}, {kLive, {kBurger, kBacon, kCheese}}},
                  {"2 x Burger", "  2 x Cheese", "  2 x Bacon"}},
        MergeCase{"sameCondimentTwiceDoesNotMergeWithTwoDifferent",
                  {{kLive, {kBurger, kCheese, kBacon}}, {kLive, {kBurger, kCheese, kCheese}}},
                  {"1 x Burger", "  1 x Cheese", "  1 x Bacon", "1 x Burger", "  1 x Cheese", "  1 x Cheese"}},
        MergeCase{"sameCondimentTwiceMergesByPairs",
                  {{kLive, {kBurger, kCheese, kCheese}}, {kLive, {kBurger, kCheese, condiment("Cheese", "901", "3")}}},
                  {"2 x Burger", "  2 x Cheese", "  4 x Cheese"}},
        MergeCase{"withAndWithoutCondimentsStayApart",
                  {{kLive, {kBurger, kCheese}}, {kLive, {kBurger}}, {kLive, {kBurger, kCheese}}},
                  {"2 x Burger", "  2 x Cheese", "1 x Burger"}},
        MergeCase{"sameNameAnotherRecordStaysApart",
                  {{kLive, {mainLine("Cola", "500")}}, {kLive, {mainLine("Cola", "501")}}},
                  {"1 x Cola", "1 x Cola"}},
        MergeCase{"anotherNameSameRecordMergesUnderTheFirst",
                  {{kLive, {mainLine("Cola", "500")}}, {kLive, {mainLine("Coke", "500")}}},
                  {"2 x Cola"}},
        MergeCase{"textMessagesAreSkippedAndKeepCondimentsWithTheirLine",
                  {{kLive, {kBurger, message("NO ONIONS"), kCheese}}, {kLive, {kBurger, kCheese}}},
                  {"2 x Burger", "  2 x Cheese"}},
        MergeCase{"fractionalQuantitiesAdd",
                  {{kLive, {mainLine("Cheddar", "700", "2")}}, {kLive, {mainLine("Cheddar", "700", "2.5")}}},
                  {"4.5 x Cheddar"}},
        MergeCase{"aQuantityIsShownAsReceivedUntilAMerge",
                  {{kLive, {mainLine("Soup", "300", "02")}}, {kLive, {mainLine("Tea", "400", "1.50")}}},
                  {"02 x Soup", "1.50 x Tea"}},
        MergeCase{"aQuantityThatIsNoNumberCountsAsOne",
                  {{kLive, {mainLine("Soup", "300", "two")}}, {kLive, {mainLine("Soup", "300", "2")}},
                   {kLive, {mainLine("Tea", "400", "lots")}}},
                  {"3 x Soup", "lots x Tea"}},
        MergeCase{"aLineWithoutQuantityCountsAsOne",
                  {{kLive, {[] { OrderItem i = mainLine("Bread", "200"); i.qty.reset(); return i; }()}},
                   {kLive, {mainLine("Bread", "200")}}},
                  {"2 x Bread"}},
        MergeCase{"linesWithoutRecordStandAlone",
                  {{kLive, {item("Special", "1")}}, {kLive, {item("Special", "1")}}},
                  {"1 x Special", "1 x Special"}},
        MergeCase{"aCondimentBeforeAnyMainLineIsLeftOut",
                  {{kLive, {message("ALLERGY"), kCheese, kBurger}}},
                  {"1 x Burger"}},
        MergeCase{"finishedOrdersAreLeftOutPeggedAndRecalledCount",
                  {{oLib::OrderStatus::Finished, {kBurger}}, {oLib::OrderStatus::Pegged, {kBurger}},
                   {oLib::OrderStatus::Recalled, {kBurger}}, {kLive, {mainLine("Fries", "310")}}},
                  {"2 x Burger", "1 x Fries"}},
        MergeCase{"setMenuChildrenAreLinesOfTheirOwn",
                  {{kLive,
                    {mainLine("Meal Deal", "800"),
                     [] { OrderItem i = mainLine("Burger", "100"); i.parentRecord = "800"; i.setMenuRecord = "800"; return i; }(),
                     kCheese}},
                   {kLive, {kBurger, kCheese}}},
                  {"1 x Meal Deal", "2 x Burger", "  2 x Cheese"}},
        MergeCase{"anOrderWithNoLinesAddsNothing", {{kLive, {}}}, {}}),
    [](const ::testing::TestParamInfo<MergeCase> &i) { return std::string(i.param.edge); });

TEST(SummaryRules, quantitiesAndTheirText)
{
    // Text that is no finite number counts as one, as does a missing quantity. Spaces around a
    // number are ignored and a minus sign is kept. The table has inf and nan because a number
    // parser may accept both.
    const struct {
        std::optional<QString> text;
        double counts;
    } quantities[] = {{"2", 2}, {"2.5", 2.5}, {" 3 ", 3}, {"-1", -1}, {"two", 1}, {"", 1},
                      {"inf", 1}, {"nan", 1}, {std::nullopt, 1}};
    for (const auto &q : quantities)
        EXPECT_EQ(oLib::summaryQuantity(q.text), q.counts) << q.text.value_or("(none)").toStdString();

    EXPECT_EQ(oLib::plainNumber(4.5), "4.5");
    EXPECT_EQ(oLib::plainNumber(4), "4");
    // In doubles this sum is 0.30000000000000004, so the text has to be rounded to fewer digits.
    EXPECT_EQ(oLib::plainNumber(0.1 + 0.2), "0.3");
    EXPECT_EQ(oLib::plainNumber(1e7), "10000000");
    EXPECT_EQ(oLib::plainNumber(-0.0), "0");
}

TEST(SummaryRules, theOrderStoreIsLeftAsItWas)
{
    const oLib::OrderStore store = storeOf({{kLive, {kBurger, kCheese}}, {kLive, {kBurger, kCheese}}});
    // Merging 1 and 1 into 2 must not touch the stored orders. The store is copied beforehand, and
    // after the call each record still has to equal its copy.
    const oLib::OrderStore before = store;
    const std::vector<oLib::OrderSummaryEntry> summary = oLib::consolidate(store);
    // Ends the test if the lines did not merge into one entry, since the next checks index it.
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0].item.qty, "2");
    EXPECT_EQ(summary[0].condiments.at(0).qty, "2");
    for (const auto &[key, record] : store)
        EXPECT_EQ(record, *before.find(key));
}

} // namespace
