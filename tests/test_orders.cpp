/*
 * Feeds order documents to oLib::processXML and checks the record that comes out, then its JSON
 * form and the store that holds it. Input is either a fixture document or a small one put together
 * with It and document(), and the result is read back from G.orderData, or from G.fakeOrderData
 * for previews. Most tests go through take(), which empties the store, processes one document and
 * hands back a reference to its record. Settings in G.config steer sorting, prefixes and
 * suppression, and the log and console collect messages, so table tests must set or clear these
 * again for each row. The intake tests also need an open server socket, because processing a
 * till's order starts the accept poll.
 */
#include "globals.h"
#include "modules/logging.h"
#include "modules/network.h"
#include "modules/orderLib/arrange.h"
#include "modules/orderLib/orderLib.h"
#include "support/fixture.h"

#include <QJsonArray>
#include <QRegularExpression>

using namespace plvtest;
using oLib::OrderItem;
using oLib::OrderRecord;
using oLib::OrderSource;

namespace {

// Small documents for the arrangement cases.
QString tagged(const QString &tag, const QString &text)
{
    // The text goes in unescaped. That lets setMenu() nest elements, but a bare & or < in a plain
    // value would break the document.
    return "<" + tag + ">" + text + "</" + tag + ">";
}

// Builds one ITEM element. Each setter appends a child and returns the object itself, so calls can
// be chained, and the order of the calls is the order of the elements in the document.
class It {
public:
    explicit It(const QString &name) : m_name(name) {}
    It &record(const QString &v) { return add(tagged("RECORD", v)); }
    It &parent(const QString &v) { return add(tagged("PARENTRECORD", v)); }
    // The name is made from the number, so cat("5") carries number 5 and name C5; dept and group
    // work alike with D and G.
    It &cat(const QString &v) { return add("<CAT number=\"" + v + "\" name=\"C" + v + "\"/>"); }
    It &dept(const QString &v) { return add("<DEPT number=\"" + v + "\" name=\"D" + v + "\"/>"); }
    It &group(const QString &v) { return add("<GROUP number=\"" + v + "\" name=\"G" + v + "\"/>"); }
    It &seat(const QString &v) { return add(tagged("SEAT", v)); }
    It &num(const QString &v) { return add(tagged("NUMBER", v)); }
    It &setMenu(const QString &v) { return add("<FROMSETMENU>" + tagged("RECORD", v) + tagged("ITEM", "Menu") + "</FROMSETMENU>"); }
    It &condiment() { return add("<CONDIMENT/>"); }
    It &message() { return add("<TEXTMESSAGE/>"); }
    // The name is the element's own text and comes before the children. With an empty name the
    // item has child elements but no text, which is how a nameless item is made.
    QString xml() const { return "<ITEM Colour=\"000000\">" + m_name + m_children + "</ITEM>"; }

private:
    It &add(const QString &child)
    {
        m_children += child;
        return *this;
    }
    QString m_name;
    QString m_children;
};

It msg(const QString &name) { return It(name).message(); }
It cond(const QString &name) { return It(name).condiment(); }

// Wraps the items in a complete document. The extra header text goes inside HEADER, after the
// check number. The trailer's consecutive number has a default because an order without one is not
// stored.
QString document(const std::vector<It> &items, const QString &header = {}, const QString &consec = "500")
{
    QString s = "<KPPRINT><HEADER><CHECKNUMBER>1</CHECKNUMBER>" + header + "</HEADER>";
    for (const It &i : items)
        s += i.xml();
    return s + "<TRAILER><CONSEC>" + consec + "</CONSEC></TRAILER></KPPRINT>";
}

// An item without a name is listed as "(none)", so it cannot be mistaken for one whose name is an
// empty text.
QStringList names(const OrderRecord &r)
{
    QStringList out;
    for (const OrderItem &i : r.items)
        out << i.name.value_or("(none)");
    return out;
}

const QStringList kSortKeys{"sortByCat", "sortByDept", "sortByGroup", "sortBySeat"};

// Base of the fixtures below. It keeps two records of messages apart: logged() looks in the
// program's debug log, printed() in the lines sent to the console.
class OrdersTest : public PlatformTest {
protected:
    OrdersTest()
        : PlatformTest(Needs()
                           .config({{"setMenuItemPrefix", false}, {"selectedSound", 2}})
                           .console([this](const QString &line) { console << line; }))
    {
    }
    // With the sort keys off, items keep the order of the document after arranging, unless a test
    // switches a key on.
    void SetUp() override
    {
        PlatformTest::SetUp();
        for (const QString &k : kSortKeys)
            G.config.set(k, false);
    }

    // The one record the last document left in the store.
    const OrderRecord &only()
    {
        // EXPECT_EQ is used because googletest's ASSERT macros need a function returning void.
        // After a failed count the static empty record still gives callers a valid reference to
        // read.
        static const OrderRecord none;
        EXPECT_EQ(G.orderData.size(), 1);
        return G.orderData.empty() ? none : G.orderData.begin()->second;
    }
    // The reference points into G.orderData and ends with the next take() or clear(), so finish
    // with one record before taking another, or copy it as the JSON tests do.
    const OrderRecord &take(const QString &text, OrderSource source = OrderSource::Till)
    {
        G.orderData.clear();
        oLib::processXML(text, source);
        return only();
    }
    bool logged(const QString &part) const
    {
        return std::any_of(G.PTDEBUGLOG.begin(), G.PTDEBUGLOG.end(), [&](const QString &e) { return e.contains(part); });
    }
    bool printed(const QString &part) const
    {
        return std::any_of(console.begin(), console.end(), [&](const QString &e) { return e.contains(part); });
    }
    // logged() and printed() accept a match in any entry, so without clearing, a message from an
    // earlier row would satisfy a later one.
    void clearLogs()
    {
        G.PTDEBUGLOG.clear();
        console.clear();
    }

    QStringList console;
};

using Text = oLib::OptionalText;

} // namespace

// -- reading the document --

class OrderDocumentTest : public OrdersTest {};

TEST_F(OrderDocumentTest, simpleOrderFillsHeaderItemsAndTrailer)
{
    // The clock starts at 1800000000 seconds and moves on 2500 ms. The record keeps whole seconds,
    // rounded down, hence the 1800000002 expected below.
    clock().setEpochStart(1800000000);
    advance(2500);
    const OrderRecord &r = take(orderFile("simple.xml"));
    EXPECT_EQ(r.checkNumber, Text("1042"));
    EXPECT_EQ(r.orderNumber, Text("57"));
    EXPECT_EQ(r.orderType, Text("ORDERNUMBER"));
    EXPECT_EQ(r.tableNumber, Text("12"));
    EXPECT_EQ(r.covers, Text("4"));
    EXPECT_EQ(r.refText, Text("Window table"));
    EXPECT_EQ(r.clerk, Text("Marta"));
    EXPECT_EQ(r.machine, Text("TILL 2"));
    EXPECT_EQ(r.time, Text("19:42"));
    EXPECT_EQ(r.consec, Text("88231"));
    EXPECT_EQ(r.orderStatus, oLib::OrderStatus::Live);
    EXPECT_EQ(r.receivedTime, 1800000002);
    // Fields that the document does not give must be absent, not empty texts. The message after <<
    // names the unexpected value.
    for (const Text &absent : {r.checkText, r.orderNumber2, r.eatinText, r.eatinRecord, r.locationText, r.wendaryRef,
                               r.websaleID})
        EXPECT_FALSE(absent.has_value()) << absent.value_or("").toStdString();
    EXPECT_FALSE(r.customerInfo || r.webshopInfo || r.modifier);
    // Drawing the ticket gives the record its number, length and timer.
    EXPECT_TRUE(r.timer && r.ticketNumber && r.ticketLength);

    ASSERT_EQ(names(r), QStringList({"Cheeseburger", "Fish & Chips", "Garden Salad"}));
    const OrderItem &burger = r.items[0];
    EXPECT_EQ(burger.color, Text("FF0000"));
    EXPECT_EQ(burger.price, Text("8.50"));
    EXPECT_EQ(burger.qty, Text("2"));
    EXPECT_EQ(burger.record, Text("101"));
    EXPECT_EQ(burger.deptNum, Text("1"));
    EXPECT_EQ(burger.deptName, Text("Mains"));
    EXPECT_EQ(burger.groupNum, Text("3"));
    EXPECT_EQ(burger.groupName, Text("Burgers"));
    EXPECT_EQ(burger.catNum, Text("2"));
    EXPECT_EQ(burger.catName, Text("Grill"));
    EXPECT_EQ(burger.itemNum, Text("1"));
    EXPECT_EQ(burger.altText, Text("Chz Brgr"));
    EXPECT_FALSE(burger.condiment);
    // Whether an item is a text message is an optional bool, absent here, whereas condiment is a
    // plain flag that is simply false.
    EXPECT_FALSE(burger.textMessage.has_value());
    EXPECT_FALSE(burger.seat || burger.parentRecord || burger.setMenuRecord || burger.fromListPLU);
    EXPECT_FALSE(burger.hasCondiments || burger.hasMessages || burger.hasChildren || burger.isSetMenu);
    EXPECT_EQ(r.items[2].seat, Text("2"));
    EXPECT_EQ(r.items[2].fromListPLU, Text("15"));
}

TEST_F(OrderDocumentTest, customerBlockFillsItsFieldsAndAnEmptyElementStaysAbsent)
{
    const OrderRecord &r = take(orderFile("customer.xml"));
    EXPECT_EQ(r.checkText, Text("Delivery"));
    EXPECT_EQ(r.orderNumber2, Text("D-318"));
    EXPECT_FALSE(r.orderNumber.has_value());
    EXPECT_EQ(r.locationText, Text("Delivery - Zone 2"));
    EXPECT_EQ(r.wendaryRef, Text("W318"));
    ASSERT_TRUE(r.customerInfo);
    const oLib::OrderCustomerInfo &c = *r.customerInfo;
    EXPECT_EQ(c.number, Text("4471"));
    EXPECT_EQ(c.firstName, Text("Aoife"));
    EXPECT_EQ(c.lastName, Text("Brennan"));
    EXPECT_EQ(c.address1, Text("14 Quay Street"));
    EXPECT_EQ(c.address2, Text("Flat 3"));
    EXPECT_EQ(c.address3, Text("Harbourside"));
    EXPECT_EQ(c.address4, Text("Westport"));
    EXPECT_EQ(c.postCode, Text("F28 X2Y4"));
    EXPECT_EQ(c.phone1, Text("087 555 0142"));
    EXPECT_EQ(c.phone2, Text("098 555 0199"));
    // Absent, which differs from a present but empty text.
    EXPECT_FALSE(c.phone3.has_value());
    EXPECT_EQ(c.note1, Text("Ring the bell twice"));
    EXPECT_EQ(c.note4, Text("Pays by card"));
    EXPECT_EQ(names(r), QStringList{"Margherita Pizza 12\""});
    EXPECT_TRUE(printed("processing customer information..."));
}

TEST_F(OrderDocumentTest, webShopNotesKeepPrinterCodesInfoLinesLoseThem)
{
    const OrderRecord &r = take(orderFile("webshop.xml"));
    EXPECT_EQ(r.orderNumber, Text("WEB-7781"));
    EXPECT_EQ(r.websaleID, Text("7781"));
    ASSERT_TRUE(r.webshopInfo);
    // The notes keep the section sign codes and even the trailing blanks. The sign is written as a
    // QChar number, so the result does not depend on the encoding of the source. The info lines
    // come out without codes.
    EXPECT_EQ(r.webshopInfo->orderNotes,
              std::optional<QStringList>({"Please cut the pizza in squares", QChar(0xA7) + QString("BNo onions") + QChar(0xA7) + "b  "}));
    EXPECT_EQ(r.webshopInfo->orderInfo, std::optional<QStringList>({"Collection 18:30", "Paid online", "HOT"}));
    EXPECT_TRUE(printed("processing web sale information..."));
}

TEST_F(OrderDocumentTest, eatInStatusKeyAndTheLaterTableAndNewerCovers)
{
    const OrderRecord &r = take(orderFile("eat-in.xml"));
    EXPECT_EQ(r.eatinText, Text("EAT IN"));
    // This record number also forms the name of the setting that suppresses such orders,
    // suppressKV12, as the intake tests show.
    EXPECT_EQ(r.eatinRecord, Text("12"));
    EXPECT_EQ(r.tableNumber, Text("14"));
    EXPECT_EQ(r.covers, Text("3"));
    EXPECT_TRUE(printed("eatinRecord: 12"));
}

TEST_F(OrderDocumentTest, headerRulesForCoversTableAndRepeats)
{
    struct Row {
        const char *edge;
        QString header;
        Text covers, table;
    };
    // Covers and table follow different rules. Covers from NEWHEADER win wherever they stand: 4
    // and 2 give 2 in both orders, and an empty element there clears the value. Between two plain
    // header values the first stays. For the table simply the later element counts, so 3 then 14
    // gives 14, and 14 then 3 gives 3.
    const Row rows[] = {
        {"newHeaderCoversAfterHeaderWins", "<COVERS>4</COVERS><NEWHEADER><COVERS>2</COVERS></NEWHEADER>", "2", {}},
        {"newHeaderCoversBeforeHeaderWins", "<NEWHEADER><COVERS>2</COVERS></NEWHEADER><COVERS>4</COVERS>", "2", {}},
        {"firstOfTwoHeaderCoversWins", "<COVERS>4</COVERS><COVERS>6</COVERS>", "4", {}},
        {"emptyNewHeaderCoversClears", "<COVERS>4</COVERS><NEWHEADER><COVERS></COVERS></NEWHEADER>", {}, {}},
        {"newHeaderTableAfterHeaderWins", "<TABLE>3</TABLE><NEWHEADER><TABLE>14</TABLE></NEWHEADER>", {}, "14"},
        {"headerTableAfterNewHeaderWins", "<NEWHEADER><TABLE>14</TABLE></NEWHEADER><TABLE>3</TABLE>", {}, "3"},
    };
    for (const Row &row : rows) {
        const OrderRecord &r = take(document({It("A")}, row.header));
        EXPECT_EQ(r.covers, row.covers) << row.edge;
        EXPECT_EQ(r.tableNumber, row.table) << row.edge;
    }
}

TEST_F(OrderDocumentTest, laterParentTagWinsAndLaterBlocksReplaceWhole)
{
    // The parent record can come under two tag names, and the later one in the item counts: C ends
    // with 1 and D with 12. A second customer or web shop block replaces the first whole, so Ann
    // and her phone number are gone rather than merged with Byrne. Reading stops after the first
    // root element, so the item of the second document does not appear.
    const QString text =
        "<?xml version=\"1.0\"?><KPPRINT><CURRENTDATE>1/1/2026</CURRENTDATE><HEADER><NEWHEADER>"
        "<CUSTOMERINFO><FIRSTNAME>Ann</FIRSTNAME><PHONE1>1</PHONE1></CUSTOMERINFO>"
        "<CUSTOMERINFO><LASTNAME>Byrne</LASTNAME></CUSTOMERINFO>"
        "<WEBSHOP><ORDERNOTES><N>a</N></ORDERNOTES></WEBSHOP><WEBSHOP><ORDERINFOLINES><L> b </L></ORDERINFOLINES>"
        "</WEBSHOP></NEWHEADER></HEADER>"
        "<ITEM>P<RECORD>1</RECORD></ITEM>"
        "<ITEM>C<PARENTRECORD>12</PARENTRECORD><PARENT_PLUREC>1</PARENT_PLUREC></ITEM>"
        "<ITEM>D<PARENT_PLUREC>1</PARENT_PLUREC><PARENTRECORD>12</PARENTRECORD></ITEM>"
        "<TRAILER><CONSEC>9</CONSEC></TRAILER></KPPRINT>"
        "<KPPRINT><ITEM>Second document</ITEM></KPPRINT>";
    const OrderRecord &r = take(text);
    // D names record 12, which no item before it has, so it is dropped.
    EXPECT_EQ(names(r), QStringList({"P", "C"}));
    EXPECT_EQ(r.items[1].parentRecord, Text("1"));
    ASSERT_TRUE(r.customerInfo);
    EXPECT_FALSE(r.customerInfo->firstName || r.customerInfo->phone1);
    EXPECT_EQ(r.customerInfo->lastName, Text("Byrne"));
    ASSERT_TRUE(r.webshopInfo);
    EXPECT_FALSE(r.webshopInfo->orderNotes);
    EXPECT_EQ(r.webshopInfo->orderInfo, std::optional<QStringList>(QStringList{"b"}));
}

TEST_F(OrderDocumentTest, itemWithoutTextHasNoNameAndIsPassedOverByPrefixAndModifiers)
{
    G.config.set("setMenuItemPrefix", true);
    // The second item is a child from a set menu with the prefix switched on, but having no name
    // it must not get one made of the prefix alone. The last is a message without text, so there
    // is nothing to search for a modifier.
    const OrderRecord &r = take(document({It("Menu").record("5"),
                                          It("").record("6").parent("5").setMenu("5"),
                                          It("").message()}));
    ASSERT_EQ(r.items.size(), 3u);
    EXPECT_FALSE(r.items[1].name.has_value());
    EXPECT_FALSE(r.items[2].name.has_value());
    EXPECT_FALSE(r.modifier);
}

// -- arranging the items --

class OrderArrangementTest : public OrdersTest {};

TEST_F(OrderArrangementTest, condimentsAndMessagesFollowTheirItemChildrenTheirParent)
{
    // M was sent before K, yet condiments are placed ahead of messages, giving A, K, M. B names
    // A's record as its parent, so it follows with its own condiment D. The flags describe direct
    // attachments: D counts for B and not for A.
    const OrderRecord &r = take(document({It("A").record("10"), msg("M"), cond("K"),
                                          It("B").parent("10"), cond("D"), It("E").record("20")}));
    ASSERT_EQ(names(r), QStringList({"A", "K", "M", "B", "D", "E"}));
    const OrderItem &a = r.items[0];
    EXPECT_TRUE(a.hasCondiments && a.hasMessages && a.hasChildren);
    EXPECT_FALSE(a.isSetMenu);
    EXPECT_TRUE(r.items[3].hasCondiments);
    EXPECT_FALSE(r.items[3].hasMessages || r.items[3].hasChildren);
    EXPECT_FALSE(r.items[5].hasCondiments || r.items[5].hasMessages || r.items[5].hasChildren);
    // Text messages take the highest sort value where the till gave none.
    const OrderItem &m = r.items[2];
    EXPECT_EQ(m.catNum, Text("999999"));
    EXPECT_EQ(m.deptNum, Text("999999"));
    EXPECT_EQ(m.groupNum, Text("999999"));
    // The filling value is for messages; a condiment without a category stays without one.
    EXPECT_FALSE(r.items[1].catNum.has_value());
}

TEST_F(OrderArrangementTest, fixturesArrangeAsTheKitchenReadsThem)
{
    const OrderRecord &steak = take(orderFile("condiments-messages.xml"));
    EXPECT_EQ(names(steak), QStringList({"Ribeye Steak", "Medium Rare", "Peppercorn Sauce", "NO MUSHROOMS - ALLERGY",
                                         "Chips", "Extra Salt"}));
    EXPECT_TRUE(steak.items[0].hasCondiments && steak.items[0].hasMessages);
    EXPECT_TRUE(steak.items[1].condiment);
    EXPECT_EQ(steak.items[3].textMessage, std::optional<bool>(true));

    // Storing this document ends the steak record, so its checks have to come before this line.
    const OrderRecord &menu = take(orderFile("set-menu.xml"));
    EXPECT_EQ(names(menu), QStringList({"Early Bird Menu", "Soup of the Day", "Roast Chicken", "No Gravy",
                                        "Burger Meal", "Cola"}));
    // What makes a set menu is a child that carries a set menu record, not just having children:
    // Burger Meal has the child Cola and is still no set menu.
    EXPECT_TRUE(menu.items[0].isSetMenu && menu.items[0].hasChildren);
    EXPECT_EQ(menu.items[2].parentRecord, Text("500"));
    EXPECT_EQ(menu.items[2].setMenuRecord, Text("500"));
    EXPECT_EQ(menu.items[2].setMenuItem, Text("Early Bird Menu"));
    EXPECT_TRUE(menu.items[2].hasCondiments);
    EXPECT_TRUE(menu.items[4].hasChildren);
    EXPECT_FALSE(menu.items[4].isSetMenu);

    // The setting is looked up as a document is processed, so the same document now gets prefixes.
    // They go to children from a set menu, not to the condiment No Gravy or to Cola.
    G.config.set("setMenuItemPrefix", true);
    const OrderRecord &prefixed = take(orderFile("set-menu.xml"));
    EXPECT_EQ(names(prefixed), QStringList({"Early Bird Menu", "[S] Soup of the Day", "[S] Roast Chicken",
                                            "No Gravy", "Burger Meal", "Cola"}));
}

TEST_F(OrderArrangementTest, setMenuParentIsMarkedWithOrWithoutThePrefix)
{
    for (bool prefix : {true, false}) {
        G.config.set("setMenuItemPrefix", prefix);
        // S names 77 as its set menu while its parent A has record 10. A is marked all the same:
        // the mark comes from having such a child, and the numbers need not agree. The setting
        // changes just the name of S.
        const OrderRecord &r =
            take(document({It("A").record("10"), It("S").parent("10").setMenu("77")}));
        EXPECT_EQ(names(r), QStringList({"A", prefix ? "[S] S" : "S"})) << prefix;
        EXPECT_TRUE(r.items[0].isSetMenu) << prefix;
    }
}

TEST_F(OrderArrangementTest, childWithoutItsParentIsDroppedWithAWarningNamingIt)
{
    // Record 10 does exist, but E, an item without a parent, has come between, so A no longer
    // takes children. X is dropped together with the condiment and the message that follow it, as
    // they would otherwise end up under E.
    const OrderRecord &r = take(document({It("A").record("10"), It("E").record("20"),
                                          It("X").parent("10"), cond("X's sauce"), msg("X's note")}));
    EXPECT_EQ(names(r), QStringList({"A", "E"}));
    EXPECT_FALSE(r.items[0].hasChildren);
    EXPECT_TRUE(logged("WARNING: child item \"X\" (parent record 10)"));
}

TEST_F(OrderArrangementTest, leadingMessageOrCondimentStandsAlone)
{
    struct Row {
        const char *edge;
        std::vector<It> items;
        const char *sortKey;
        QStringList expected;
    };
    // parent() returns a reference to the temporary made by cond(), so the item is copied into a
    // value of its own while that temporary still lives.
    const It leadingCondimentWithParent = cond("K").parent("10");
    // A message with no item before it stays first when nothing is sorted. With a category sort it
    // goes last, because it was given 999999 against 3 and 5. A leading condiment is kept as an
    // entry of its own, unless it names a parent, since no such item has come before it.
    const Row rows[] = {
        {"messageFirstUnsorted", {msg("M"), It("A").cat("5"), cond("K")}, nullptr, {"M", "A", "K"}},
        {"messageFirstSortedByCategoryGoesBehind",
         {msg("M"), It("A").cat("5"), It("B").cat("3")},
         "sortByCat",
         {"B", "A", "M"}},
        {"condimentFirstIsAnEntry", {cond("K"), It("A")}, nullptr, {"K", "A"}},
        {"condimentFirstWithParentIsDropped", {leadingCondimentWithParent, It("A")}, nullptr, {"A"}},
    };
    for (const Row &row : rows) {
        // Writes each key on each pass, so the one used by the previous row is switched off again.
        // The null check keeps rows without a key from being compared.
        for (const QString &k : kSortKeys)
            G.config.set(k, row.sortKey && k == QLatin1String(row.sortKey));
        EXPECT_EQ(names(take(document(row.items))), row.expected) << row.edge;
    }
}

TEST_F(OrderArrangementTest, sortsByTheFirstKeyThatIsOn)
{
    struct Row {
        const char *edge;
        QStringList on;
        std::vector<It> items;
        QStringList expected;
    };
    // Numbers decide and not text, so department 9 comes before 10. Equal categories fall back to
    // the item number: D with 3 precedes A with 5. When two keys are on, category is used and seat
    // ignored. Children move with their parent and are sorted among themselves, so P brings d (1),
    // then c (3) with its condiment c1. Items whose key is missing or not a number go last in the
    // order they were sent, as A and B do behind D.
    const Row rows[] = {
        {"noSortKeepsDocumentOrder",
         {},
         {It("A").cat("2"), It("B").cat("1")},
         {"A", "B"}},
        {"categoryThenItemNumber",
         {"sortByCat"},
         {It("A").cat("2").num("5"), It("B").cat("1"), It("D").cat("2").num("3")},
         {"B", "D", "A"}},
        {"keysCompareAsNumbers",
         {"sortByDept"},
         {It("A").dept("10"), It("B").dept("9")},
         {"B", "A"}},
        {"group", {"sortByGroup"}, {It("A").group("4"), It("B").group("2")}, {"B", "A"}},
        {"categoryBeatsSeat",
         {"sortByCat", "sortBySeat"},
         {It("A").cat("2").seat("1"), It("B").cat("1").seat("2")},
         {"B", "A"}},
        {"seatMissingGoesLast",
         {"sortBySeat"},
         {It("A").seat("2"), It("B"), It("D").seat("1")},
         {"D", "A", "B"}},
        {"childrenSortWithinTheirParentAndKeepTheirCondiments",
         {"sortByCat"},
         {It("P").record("1").cat("9"), It("c").parent("1").cat("3"), cond("c1"),
          It("d").parent("1").cat("1"), It("Q").record("2").cat("4")},
         {"Q", "P", "d", "c", "c1"}},
        {"equalItemsAreNeverMerged", {"sortByCat"}, {It("A").cat("1"), It("A").cat("1")}, {"A", "A"}},
        {"missingOrNonNumericKeysSortLast",
         {"sortByCat"},
         {It("A").cat("x"), It("B"), It("D").cat("7")},
         {"D", "A", "B"}},
    };
    for (const Row &row : rows) {
        for (const QString &k : kSortKeys)
            G.config.set(k, row.on.contains(k));
        EXPECT_EQ(names(take(document(row.items))), row.expected) << row.edge;
    }
}

TEST_F(OrderArrangementTest, seatSortGivesMissingSeatsNineNineNineButNotToALoneItem)
{
    G.config.set("sortBySeat", true);
    // B has no seat and gets 999 stored in its record, which puts it behind seats 1 and 2. A
    // single item needs no sorting, so its seat stays absent.
    const OrderRecord &r = take(document({It("A").seat("2"), It("B"), It("D").seat("1")}));
    EXPECT_EQ(r.items[2].seat, Text("999"));
    const OrderRecord &lone = take(document({It("A")}));
    EXPECT_FALSE(lone.items[0].seat.has_value());
}

// -- text modifiers --

class OrderModifierTest : public OrdersTest {};

TEST_F(OrderModifierTest, lastKeywordDecidesAndParametersMustBeMinutesInRange)
{
    struct Row {
        const char *edge;
        QStringList messages;
        std::optional<oLib::TicketModifier> expected;
        bool warned;
    };
    using M = oLib::TicketModifier;
    // Blanks are removed before the parameter is read, so "1 5" becomes 15. Two keywords in one
    // message leave text where the number should be, so no modifier results. The limit of 1440
    // minutes, 24 times 60, is itself allowed and 1440.5 is not. Values such as 1e17, nan and inf
    // must be refused although they can be read as floating point numbers. A refused message logs
    // a warning and leaves an earlier good modifier in place.
    const Row rows[] = {
        {"pegFor", {"#PLVPEGFOR# 10"}, M{"#PLVPEGFOR#", "10"}, false},
        {"blanksAnywhereGo", {" #PLVTIMER#1 5 "}, M{"#PLVTIMER#", "15"}, false},
        {"oneShotTimerIsNotTheTimer", {"#PLVTIMEROS# 8"}, M{"#PLVTIMEROS#", "8"}, false},
        {"secondKeywordMakesTheParameterText", {"#PLVTIMER# #PLVPEGFOR# 10"}, std::nullopt, true},
        {"wordsAreNoNumber", {"#PLVTIMER# abc"}, std::nullopt, true},
        {"emptyParameter", {"#PLVPEGFOR#"}, std::nullopt, true},
        {"laterMessageDecides", {"#PLVPEGFOR# 10", "#PLVDEFERFOR# 5"}, M{"#PLVDEFERFOR#", "5"}, false},
        {"badLaterMessageLeavesTheGoodOne", {"#PLVPEGFOR# 10", "#PLVTIMER# abc"}, M{"#PLVPEGFOR#", "10"}, true},
        {"lowerCaseIsNoKeyword", {"#plvpegfor# 10"}, std::nullopt, false},
        // Minutes are more than 0 and at most a day; a deferral may be 0.
        {"fractionOfAMinute", {"#PLVTIMER# 1.5"}, M{"#PLVTIMER#", "1.5"}, false},
        {"oneDayIsTheLongest", {"#PLVPEGFOR# 1440"}, M{"#PLVPEGFOR#", "1440"}, false},
        {"longerThanADay", {"#PLVTIMEROS# 1440.5"}, std::nullopt, true},
        {"hugeNumber", {"#PLVTIMER# 1e300"}, std::nullopt, true},
        {"pegForBeyondADay", {"#PLVPEGFOR# 1e17"}, std::nullopt, true},
        {"negativeTimer", {"#PLVTIMER# -5"}, std::nullopt, true},
        {"zeroTimer", {"#PLVTIMER# 0"}, std::nullopt, true},
        {"zeroPegFor", {"#PLVPEGFOR# 0"}, std::nullopt, true},
        {"zeroDeferralIsTaken", {"#PLVDEFERFOR# 0"}, M{"#PLVDEFERFOR#", "0"}, false},
        {"negativeDeferral", {"#PLVDEFERFOR# -1"}, std::nullopt, true},
        {"notANumber", {"#PLVTIMER# nan"}, std::nullopt, true},
        {"infinity", {"#PLVDEFERFOR# inf"}, std::nullopt, true},
        {"outOfRangeLaterMessageLeavesTheGoodOne", {"#PLVTIMER# 5", "#PLVPEGFOR# 1e17"}, M{"#PLVTIMER#", "5"}, true},
    };
    for (const Row &row : rows) {
        // Needed for the rows that expect no warning, which would otherwise see the one from the
        // row before.
        clearLogs();
        // A main item goes first so the messages have something to belong to. It is skipped again
        // by mid(1) when the names are compared.
        std::vector<It> items{It("Roast").record("1")};
        for (const QString &m : row.messages)
            items.push_back(msg(m));
        const OrderRecord &r = take(document(items));
        EXPECT_EQ(r.modifier, row.expected) << row.edge;
        EXPECT_EQ(logged("WARNING: modifier #PLV"), row.warned) << row.edge;
        // The message stays on the ticket as sent, and the order is drawn.
        EXPECT_EQ(names(r).mid(1), row.messages) << row.edge;
        EXPECT_TRUE(logged("Processing Order Ticket....")) << row.edge;
    }
}

TEST_F(OrderModifierTest, keywordInAMainItemIsNoModifier)
{
    // The keyword counts in text messages; the same text as the name of an ordinary item is left
    // alone.
    EXPECT_FALSE(take(document({It("#PLVPEGFOR# 10")})).modifier);
}

TEST_F(OrderModifierTest, eachModifierFixture)
{
    struct Row {
        const char *file;
        oLib::TicketModifier expected;
    };
    for (const Row &row : {Row{"modifier-peg.xml", {"#PLVPEGFOR#", "10"}}, Row{"modifier-defer.xml", {"#PLVDEFERFOR#", "25"}},
                           Row{"modifier-timer.xml", {"#PLVTIMER#", "15"}},
                           Row{"modifier-timer-os.xml", {"#PLVTIMEROS#", "8"}}}) {
        const OrderRecord &r = take(orderFile(row.file));
        // Wrapped in an optional so that a missing modifier shows up as a failed comparison
        // instead of being dereferenced.
        EXPECT_EQ(r.modifier, std::optional(row.expected)) << row.file;
    }
}

// -- the intake --

class IntakeTest : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        // Port 0 lets the system choose a free port. The poll must be off at the start, or the
        // tests could not tell that an order switched it on.
        ASSERT_TRUE(net::openServerSocket(0));
        ASSERT_FALSE(net::acceptPollRunning());
    }
};

TEST_F(IntakeTest, tillOrderRestartsTheAcceptPollWhateverBecameOfIt)
{
    G.config.set("suppressKV12", true);
    struct Row {
        const char *edge;
        QString text;
        int stored;
    };
    // Whatever happens to the document, drawn, suppressed or refused, the poll has to be running
    // afterwards, or the next order from the till would not be accepted. The suppressed order is
    // still stored and just not drawn.
    const Row rows[] = {
        {"drawn", orderFile("simple.xml"), 1},
        {"suppressed", orderFile("eat-in.xml"), 1},
        {"broken", "<KPPRINT><HEADER></KPPRINT>", 0},
        {"empty", "", 0},
        {"noConsec", "<KPPRINT><ITEM>A</ITEM></KPPRINT>", 0},
        {"notAnOrder", "<PROGDATA><CONSEC>1</CONSEC></PROGDATA>", 0},
    };
    for (const Row &row : rows) {
        // Each row begins with fresh globals, so the setting, the console sink and the socket are
        // put in place again before the document is processed.
        resetGlobals();
        G.config.set("suppressKV12", true);
        logging::setConsoleSink([this](const QString &line) { console << line; });
        console.clear();
        ASSERT_TRUE(net::openServerSocket(0));
        oLib::processXML(row.text);
        EXPECT_EQ(G.orderData.size(), row.stored) << row.edge;
        EXPECT_TRUE(net::acceptPollRunning()) << row.edge;
        EXPECT_TRUE(printed("Start Listening to Till!")) << row.edge;
    }
}

TEST_F(IntakeTest, badDocumentsAreLoggedAndStoreNothing)
{
    struct Row {
        const char *edge;
        QString text;
        const char *error; // nullptr: nothing to report
    };
    // Text without any element is no error, so nothing is reported. In the last row ORDER is the
    // first element and therefore the document; the KPPRINT after it is not read, although it has
    // a consecutive number.
    const Row rows[] = {
        {"brokenNesting", "<KPPRINT><HEADER></KPPRINT>", "ERROR: broken XML"},
        {"emptyText", "", nullptr},
        {"onlyText", "hello", nullptr},
        {"noTrailer", "<KPPRINT><ITEM>A</ITEM></KPPRINT>", "ERROR: order document has no consecutive number"},
        {"otherFirstElement", "<ORDER/><KPPRINT><TRAILER><CONSEC>1</CONSEC></TRAILER></KPPRINT>",
         "ERROR: order document has no consecutive number"},
    };
    for (const Row &row : rows) {
        clearLogs();
        // Sent as a demo order, which leaves the accept poll out of this test.
        oLib::processXML(row.text, OrderSource::Demo);
        EXPECT_TRUE(G.orderData.empty()) << row.edge;
        EXPECT_TRUE(logged("Ticket Data Received:")) << row.edge;
        if (row.error)
            EXPECT_TRUE(logged(row.error)) << row.edge;
        else
            EXPECT_FALSE(logged("ERROR: ")) << row.edge;
        EXPECT_FALSE(logged("Processing Order Ticket....")) << row.edge;
    }
}

// A till's document comes with its bytes; the log must hold what it would
// hold for the decoded text alone, whatever the bytes are.
TEST_F(IntakeTest, documentLoggedFromItsBytesAsFromItsText)
{
    struct Row {
        const char *edge;
        QByteArray item;
        bool validUtf8;
    };
    // The euro literal is split in two because a hex escape takes as many hex digits as follow,
    // and the 5 would become part of it. The text with a NUL needs its length given, or it would
    // end after "So". The last four rows are not valid UTF-8: a stray byte, a sequence cut short,
    // an overlong form and a surrogate.
    const Row rows[] = {
        {"ascii", "Soup", true},
        {"accentsAndEuro", "Caf\xC3\xA9 \xE2\x82\xAC" "5 \xF0\x9F\x8D\x94", true},
        {"byteOrderMark", "\xEF\xBB\xBFSoup", true},
        {"nul", QByteArray("So\0up", 5), true},
        {"invalidByte", "So\xFFup", false},
        {"cutSequence", "Soup\xE2\x82", false},
        {"overlong", "So\xC0\xAFup", false},
        {"encodedSurrogate", "So\xED\xA0\x80up", false},
    };
    // The first two entries, as the log file has them; the rest name the
    // order's key, which differs from order to order.
    const auto received = [] {
        const QByteArray &all = G.PTDEBUGLOG.text();
        // Finds the second line break by searching from just behind the first, and keeps the text
        // up to and including it. With fewer than two breaks the search gives -1, so the result is
        // empty.
        return all.left(all.indexOf('\n', all.indexOf('\n') + 1) + 1);
    };
    for (const Row &row : rows) {
        const QByteArray bytes = "<KPPRINT><ITEM>" + row.item + "</ITEM><TRAILER><CONSEC>7</CONSEC></TRAILER></KPPRINT>";
        const QString text = QString::fromUtf8(bytes);

        // First the decoded text alone, to learn what the log should hold, then the same text with
        // its bytes. The store is emptied in between, so the count of 1 below belongs to the
        // second call.
        clearLogs();
        oLib::processXML(text);
        const QByteArray fromText = received();
        const QStringList consoleFromText = console.mid(0, 2);
        G.orderData.clear();

        clearLogs();
        oLib::processXML(text, bytes);
        EXPECT_EQ(received(), fromText) << row.edge;
        EXPECT_EQ(console.mid(0, 2), consoleFromText) << row.edge;
        // Valid bytes must appear in the log unchanged. Invalid ones must not, since decoding has
        // replaced them.
        EXPECT_EQ(received().contains(bytes), row.validUtf8) << row.edge;
        EXPECT_EQ(G.orderData.size(), 1) << row.edge;
        G.orderData.clear();
    }
}

TEST_F(IntakeTest, demoAndPreviewLeaveTheAcceptPollAlone)
{
    oLib::processXML(orderFile("simple.xml"), OrderSource::Demo);
    oLib::processXML(orderFile("simple.xml"), OrderSource::Preview);
    EXPECT_FALSE(net::acceptPollRunning());
    EXPECT_FALSE(printed("Start Listening to Till!"));
}

TEST_F(IntakeTest, demoNumbersCountEveryDocumentThatGetsFarEnough)
{
    const OrderRecord &first = take(orderFile("simple.xml"), OrderSource::Demo);
    // Skips the five characters of "Demo!" to get the number. It is read into an int now because
    // the next take() ends the record that first refers to.
    const int start = first.checkNumber.value_or("").mid(5).toInt();
    EXPECT_TRUE(first.checkNumber->startsWith("Demo!"));
    EXPECT_GE(start, 500);
    EXPECT_LE(start, 900);
    EXPECT_EQ(first.orderNumber, first.checkNumber);
    EXPECT_EQ(take(orderFile("simple.xml"), OrderSource::Demo).checkNumber, "Demo!" + QString::number(start + 1));
    // A till's order and a keyless document count; a broken one does not.
    oLib::processXML(orderFile("simple.xml"), OrderSource::Till);
    // The running number after the two demo orders is start + 1. The till's order uses start + 2
    // and this document, well formed but without a consecutive number, start + 3. The unclosed one
    // after it is refused before it is counted, so the next demo order shows start + 4.
    oLib::processXML("<KPPRINT/>", OrderSource::Demo);
    oLib::processXML("<KPPRINT>", OrderSource::Demo);
    EXPECT_EQ(take(orderFile("simple.xml"), OrderSource::Demo).checkNumber, "Demo!" + QString::number(start + 4));
}

TEST_F(IntakeTest, previewGoesToTheFakeStoreOnly)
{
    oLib::processXML(orderFile("simple.xml"), OrderSource::Preview);
    oLib::processXML(orderFile("webshop.xml"), OrderSource::Preview);
    EXPECT_TRUE(G.orderData.empty());
    // Previews are appended in the order they come and keep the check number of the document,
    // unlike demo orders.
    ASSERT_EQ(G.fakeOrderData.size(), 2u);
    EXPECT_EQ(G.fakeOrderData[0].consec, Text("88231"));
    EXPECT_EQ(G.fakeOrderData[1].consec, Text("88310"));
    EXPECT_EQ(G.fakeOrderData[0].checkNumber, Text("1042"));
}

TEST_F(IntakeTest, statusKeySuppressionStoresButDrawsNothing)
{
    struct Row {
        const char *edge;
        std::optional<bool> setting;
        bool suppressed;
    };
    // A missing setting behaves like one that is off, but differs on the console: the name of the
    // setting is printed whenever it exists, whichever value it has.
    for (const Row &row : {Row{"switchedOn", true, true}, Row{"switchedOff", false, false},
                           Row{"noSuchSetting", std::nullopt, false}}) {
        // Removes the setting of the row before, which the row without a setting depends on.
        resetGlobals();
        logging::setConsoleSink([this](const QString &line) { console << line; });
        clearLogs();
        if (row.setting)
            G.config.set("suppressKV12", *row.setting);
        const OrderRecord &r = take(orderFile("eat-in.xml"), OrderSource::Till);
        EXPECT_EQ(r.orderStatus, oLib::OrderStatus::Live) << row.edge;
        EXPECT_EQ(printed("WARNING: Suppressed by Status Key Type"), row.suppressed) << row.edge;
        EXPECT_EQ(printed("suppressKV12"), row.setting.has_value()) << row.edge;
        EXPECT_EQ(logged("Processing Order Ticket...."), !row.suppressed) << row.edge;
    }
}

TEST_F(IntakeTest, keysAreHexDigestsAndNeverCollide)
{
    // Same consecutive number, same millisecond: two orders all the same.
    oLib::processXML(orderFile("simple.xml"), OrderSource::Demo);
    oLib::processXML(orderFile("simple.xml"), OrderSource::Demo);
    advance(1);
    oLib::processXML(orderFile("simple.xml"), OrderSource::Demo);
    ASSERT_EQ(G.orderData.size(), 3);
    static const QRegularExpression hex("^[0-9a-f]{32}$");
    for (const auto &[key, record] : G.orderData)
        EXPECT_TRUE(hex.match(key).hasMatch()) << key.toStdString();
}

// -- the JSON form and the store --

class OrderJsonTest : public OrdersTest {};

TEST_F(OrderJsonTest, fieldNamesAreTheRecordsOwnAndAbsentFieldsAreLeftOut)
{
    // A copy, since the record is changed below and the stored one should stay as it was.
    OrderRecord r = take(orderFile("simple.xml"));
    r.refText = QString(); // present but empty
    // A new timer replaces the one made by drawing, so the values expected below are known. It
    // counts as running without being told so, while flags left at false, such as increase, do not
    // appear in the JSON.
    r.timer = oLib::OrderTimer();
    r.timer->decrease = true;
    r.timer->prevValue = 42;
    r.timerValue = 1200;
    r.timestamp = QStringLiteral("14/03/2026 19:50");
    const QJsonObject o = oLib::toJson(r);
    QStringList keys = o.keys();
    keys.sort();
    EXPECT_EQ(keys, QStringList({"checkNumber", "clerk", "consec", "covers", "items", "machine", "orderNumber",
                                 "orderStatus", "orderType", "receivedTime", "refText", "tableNumber", "ticketLength",
                                 "ticketNumber", "time", "timer", "timerValue", "timestamp", "totalRows"}));
    // The default text is returned when the key is missing, which tells a field left out from one
    // that is there but empty.
    EXPECT_EQ(o["refText"].toString("absent"), "");
    EXPECT_EQ(o["timer"].toObject(), QJsonObject({{"decrease", true}, {"running", true}, {"prevValue", 42}}));
    QStringList itemKeys = o["items"].toArray().at(0).toObject().keys();
    itemKeys.sort();
    // The condiment flag is written even when false. Flags such as hasCondiments, which are false
    // for this item, are left out.
    EXPECT_EQ(itemKeys, QStringList({"altText", "catName", "catNum", "color", "condiment", "deptName", "deptNum",
                                     "groupName", "groupNum", "itemNum", "name", "price", "qty", "record"}));

    // The collection form keeps the order's own data but drops its items and its timer values.
    const QJsonObject collection = oLib::toJson(r, oLib::RecordJson::Collection);
    EXPECT_FALSE(collection.contains("items") || collection.contains("timer") || collection.contains("timerValue"));
    EXPECT_EQ(collection["consec"].toString(), "88231");
}

TEST_F(OrderJsonTest, everyFieldSurvivesTheRoundTrip)
{
    for (const char *file : {"customer.xml", "webshop.xml", "set-menu.xml", "modifier-peg.xml"}) {
        OrderRecord r = take(orderFile(file));
        // Sets fields that the documents do not fill, so a field lost on the way shows up as a
        // difference. The timestamp is a number here and a text in the test above; both kinds have
        // to be kept.
        r.ticketNumber = 7;
        r.totalRows = 9;
        r.ticketLength = 81.5;
        r.timer = oLib::OrderTimer();
        r.timer->increase = true;
        r.timer->running = false;
        r.timer->isNegative = true;
        r.timerValue = -30;
        r.maxTime = 600;
        r.amberTime = 300;
        r.timerColour = std::array<double, 4>{1, 0.75, 0, 1};
        r.wasPegged = false;
        r.timestamp = qint64(1800000123);
        r.items.front().highlightColor = QStringLiteral("0066FF");
        r.items.front().hasPrinted = true;
        const OrderRecord back = oLib::orderRecordFromJson(oLib::toJson(r));
        EXPECT_EQ(back, r) << file;
        // Compares the JSON too, so that a difference the record's own comparison might pass over
        // is still seen.
        EXPECT_EQ(oLib::toJson(back), oLib::toJson(r)) << file;
    }
}

TEST_F(OrderJsonTest, anEmptyTextStaysPresentAndIsNotAnAbsentOne)
{
    const QJsonObject o{{"consec", "7"}, {"refText", ""}, {"items", QJsonArray{QJsonObject{{"name", ""}}}}};
    const OrderRecord r = oLib::orderRecordFromJson(o);
    ASSERT_TRUE(r.refText.has_value());
    EXPECT_EQ(*r.refText, "");
    EXPECT_FALSE(r.orderType.has_value());
    ASSERT_EQ(r.items.size(), 1u);
    EXPECT_TRUE(r.items.front().name.has_value());
    EXPECT_FALSE(r.items.front().qty.has_value());

    // Differs from r in one point, the reference text being absent instead of empty. The two must
    // be unequal and must also look different in the JSON.
    OrderRecord absent = r;
    absent.refText.reset();
    EXPECT_NE(absent, r);
    EXPECT_FALSE(oLib::toJson(absent).contains("refText"));
    const QJsonObject back = oLib::toJson(r);
    EXPECT_EQ(back["refText"].toString("absent"), "");
    EXPECT_EQ(back["items"].toArray().at(0).toObject()["name"].toString("absent"), "");
    EXPECT_EQ(oLib::orderRecordFromJson(back), r);
}

// Copies of a text share it: taking it out of one copy, or setting one,
// leaves every other copy as it was.
TEST_F(OrderJsonTest, aTextSharedByCopiesStaysWithTheOthersWhenOneIsTakenOrSet)
{
    Text name(QStringLiteral("Grilled Dish"));
    const Text kept = name;
    Text other = name;
    // take() hands the text out and leaves this copy absent. If it emptied the shared text itself,
    // kept would lose its value as well.
    EXPECT_EQ(name.take(), QStringLiteral("Grilled Dish"));
    EXPECT_FALSE(name.has_value());
    EXPECT_EQ(kept, Text("Grilled Dish"));
    other = QStringLiteral("Fries");
    EXPECT_EQ(kept, Text("Grilled Dish"));
    EXPECT_EQ(other, Text("Fries"));
    Text alone = other;
    other.reset();
    EXPECT_EQ(alone.take(), QStringLiteral("Fries"));

    // A null QString given as a value counts as present and is stored as an empty text that is not
    // null. To get an absent one, use a default Text or an empty optional.
    const Text empty = QString();
    ASSERT_TRUE(empty.has_value()) << "a present null string is an empty text";
    EXPECT_FALSE(empty->isNull());
    EXPECT_NE(empty, Text());
    EXPECT_EQ(Text(std::optional<QString>()), Text());
}

TEST_F(OrderJsonTest, statusIsReadAsOneOfFourOrAsAnotherThatKeepsItsText)
{
    struct Case {
        const char *edge;
        QJsonValue stored; // undefined: the record has no status
        oLib::OrderStatus status;
        QJsonValue written;
    };
    using S = oLib::OrderStatus;
    // Four exact spellings are known. Anything else becomes Other with its text remembered, so
    // HELD is written back as HELD and the number 5 as "5". An empty or missing status also reads
    // as Other, but has no text to write, so the key stays out.
    const Case cases[] = {
        {"live", "LIVE", S::Live, "LIVE"},
        {"pegged", "PEGGED", S::Pegged, "PEGGED"},
        {"finished", "FINISHED", S::Finished, "FINISHED"},
        {"recalled", "RECALLED", S::Recalled, "RECALLED"},
        {"anotherStatusKeepsItsText", "HELD", S::Other, "HELD"},
        {"lowerCaseIsAnotherStatus", "live", S::Other, "live"},
        {"numberIsReadAsItsText", 5, S::Other, "5"},
        {"emptyIsLeftOut", "", S::Other, QJsonValue::Undefined},
        {"absentStaysAbsent", QJsonValue::Undefined, S::Other, QJsonValue::Undefined},
    };
    for (const Case &c : cases) {
        QJsonObject o{{"consec", "7"}};
        if (!c.stored.isUndefined())
            o.insert("orderStatus", c.stored);
        const OrderRecord r = oLib::orderRecordFromJson(o);
        EXPECT_EQ(r.orderStatus, c.status) << c.edge;
        EXPECT_EQ(oLib::toJson(r).value("orderStatus"), c.written) << c.edge;
    }
}

TEST_F(OrderJsonTest, storeKeepsArrivalOrderThroughTheBackupForm)
{
    oLib::OrderStore store;
    // The times deliberately disagree with the order of insertion, to show that the store itself
    // goes by arrival and not by time.
    const qint64 times[] = {300, 100, 200};
    for (int k = 0; k < 3; ++k) {
        OrderRecord r;
        r.consec = QString::number(k);
        r.receivedTime = times[k];
        store.insert(QStringList{"c", "b", "a"}[k], r);
    }
    EXPECT_EQ(store.keys(), QStringList({"c", "b", "a"}));

    // Replacing keeps the place; copies are independent.
    OrderRecord replacement;
    replacement.consec = "new";
    replacement.receivedTime = 300;
    store.insert("b", replacement);
    EXPECT_EQ(store.keys(), QStringList({"c", "b", "a"}));
    // Changing or erasing in the copy must not reach the original, which still has three entries
    // after "c" is gone here.
    oLib::OrderStore copy = store;
    copy.find("b")->consec = "changed in copy";
    EXPECT_EQ(store.find("b")->consec, Text("new"));
    EXPECT_TRUE(copy.erase("c"));
    EXPECT_FALSE(copy.erase("c"));
    EXPECT_EQ(store.size(), 3);
    EXPECT_EQ(copy.keys(), QStringList({"b", "a"}));

    // Restored from JSON, the order is worked out anew: a has 200, while b has 300 since its
    // replacement and ties with c, so their keys decide and b comes first.
    const oLib::OrderStore back = oLib::orderStoreFromJson(oLib::toJson(store));
    EXPECT_EQ(back.keys(), QStringList({"a", "b", "c"})); // by time received, then key
    EXPECT_EQ(back.find("b")->consec, Text("new"));
}
