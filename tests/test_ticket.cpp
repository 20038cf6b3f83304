/*
 * Tests how an order document from the till becomes a ticket on the grid, from its tiles, header,
 * rows, colours and footer to its answers to touches. A test usually sets config and colour
 * tables, then calls arrive(), which feeds the XML to oLib::processXML and returns the new record
 * in G.orderData; the drawn ticket is reached through the record's ticketObject. Settings must be
 * in place before the order arrives or redraw() is called, because drawing is what takes them up.
 * The RowLook tests put a hand-made record into G.orderData and ask for the look of single rows.
 * State is shared through the global G, and timed effects are stepped with tap() and advance().
 */
#include "globals.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/orderLib/backup.h"
#include "modules/orderLib/grid.h"
#include "modules/orderLib/helpers.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/ticketList.h"
#include "modules/orderLib/ticketRows.h"
#include "modules/ticketColours.h"
#include "modules/toolbar/toolbar.h"
#include "platform/files.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "support/fixture.h"
#include "support/touch.h"

#include <QCoreApplication>
#include <QFile>
#include <QGraphicsScene>
#include <QRegularExpression>

using namespace plvtest;
using oLib::OrderItem;
using oLib::OrderRecord;
using oLib::OrderTicket;
using oLib::TicketList;
using oLib::TicketRowParams;

namespace {

// The condiments of that order as a till sends them without a colour.
QString condimentsWithoutColour()
{
    // The replacement needs this exact markup in the order file. If the attributes were written
    // differently, nothing would be replaced and the condiments would keep their colour.
    QString doc = orderFile("condiments-messages.xml");
    doc.replace(QStringLiteral("<ITEM Colour=\"000000\" Indent=\"1\">"), QStringLiteral("<ITEM Indent=\"1\">"));
    return doc;
}

// An order of `count` main items.
QString longOrder(int count)
{
    // Check number, table and consecutive number are the same for any count, so two such orders
    // differ just in their items. The items share one category, so a list sorted by group would
    // hold a single group.
    QString doc = QStringLiteral("<KPPRINT><HEADER><CHECKNUMBER>77</CHECKNUMBER><TABLE>9</TABLE></HEADER>");
    for (int i = 1; i <= count; ++i)
        doc += QStringLiteral("<ITEM Colour=\"000000\">Dish %1<QTY>1</QTY><CAT number=\"2\" name=\"Grill\"/></ITEM>").arg(i);
    return doc + QStringLiteral("<TRAILER><CLERK>Ana</CLERK><MACHINE>TILL 3</MACHINE><CONSEC>90001</CONSEC></TRAILER></KPPRINT>");
}

// Takes six hex digits without the leading "#", the form in which the colour tables and highlight
// colours are written.
QColor hex(const char *rgb)
{
    return QColor(QStringLiteral("#") + QLatin1String(rgb));
}

// Sets up a stage of 480 by 320 units in a window of 960 by 640, so one unit is two pixels in a
// rendered image. Two rows over a height of 320 give the tile height of 160 that one of the tests
// asserts.
class TicketFixture : public PlatformTest {
protected:
    TicketFixture()
        : PlatformTest(Needs()
                           .content(480, 320)
                           .window(QSize(960, 640))
                           .config({{"columns", 4}, {"rows", 2}, {"horizontalMode", false}})
                           .orderGrid(480, 320)
                           .quietConsole()
                           .themeColours())
    {
    }
    void SetUp() override
    {
        // The base set-up comes first because the lines below use the director, the stage and G.
        PlatformTest::SetUp();
        for (const char *name : {"scenes.orders", "scenes.archive"})
            plat::director().registerScene(name, [] { return std::make_unique<plat::Scene>(); });
        // Both grids must exist before an order arrives: live tickets are parented to the order
        // grid and finished ones to the archive grid.
        buildGrid(oLib::GridKind::Order);
        buildGrid(oLib::GridKind::Archive);
        plat::director().change("scenes.orders", 0, {});
    }

    // Stores the view in the G pointer that belongs to its kind, since tickets find their grid
    // through G. The archive grid starts hidden, so finished tickets are not in sight beside the
    // live ones.
    void buildGrid(oLib::GridKind kind)
    {
        auto *view = oLib::createScrollGrid({}, {}, kind);
        view->setParentItem(plat::stage().screenLayer());
        if (kind == oLib::GridKind::Archive) {
            view->setVisible(false);
            G.recallScrollView = view;
        } else {
            G.orderScrollView = view;
        }
    }

    // Takes an order document in from the till; returns its record.
    OrderRecord *arrive(const QString &document)
    {
        // The new record is found by comparing the keys before and after the document is
        // processed. The pointer returned leads into G.orderData, and tests go on using it after
        // further orders have arrived, so the container must not move its records on insertion.
        // The result is null if no key was added.
        const QStringList before = G.orderData.keys();
        oLib::processXML(document);
        for (const QString &key : G.orderData.keys()) {
            if (!before.contains(key))
                return G.orderData.find(key);
        }
        return nullptr;
    }
    // An order finished now, with kitchen printing on and a till too old to
    // print, so that each print it is sent shows as a log line.
    OrderRecord *finishedWithPrintingOn()
    {
        // Both settings are made before the order comes in. The order itself is drawn as a live
        // one and is turned into a finished one afterwards, so a test has to call redraw() to get
        // its finished ticket.
        G.config.set("printToKP", true);
        G.config.set("nProtocolInUse", 0);
        OrderRecord *r = arrive(orderFile("simple.xml"));
        r->orderStatus = oLib::OrderStatus::Finished;
        // For a finished order timerValue holds the moment of finishing in epoch seconds; for a
        // live one it holds the seconds left, such as 1200 for 20:00.
        r->timerValue = plat::clock().epochSeconds();
        return r;
    }
    // Gives null for a null record, for a record whose ticket has been deleted, and for an object
    // that is not an OrderTicket, so callers can assert on the result.
    static OrderTicket *ticketOf(const OrderRecord *r)
    {
        return r ? qobject_cast<OrderTicket *>(r->ticketObject.data()) : nullptr;
    }
    // Compares addresses, not contents, so r has to point at the record inside G.orderData. A copy
    // of a record gives an empty key.
    static QString keyOf(const OrderRecord *r)
    {
        for (const auto &[key, record] : G.orderData)
            if (&record == r)
                return key;
        return {};
    }
    // Builds a fresh ticket from the record as it is now, which is how changes made to a record by
    // hand become visible. With the default of Skip no kitchen print is sent for a finished order.
    OrderTicket *redraw(const OrderRecord *r, oLib::FinishedPrint print = oLib::FinishedPrint::Skip)
    {
        oLib::TicketOptions options;
        options.index = keyOf(r);
        return oLib::createOrderTicket(options, print);
    }

    // Searches the whole debug log for a part of a line. A line once logged is found from then on,
    // so a check that something was not logged has to come before the step that logs it.
    bool logged(const QString &text) const
    {
        for (const QString &line : G.PTDEBUGLOG)
            if (line.contains(text))
                return true;
        return false;
    }

    // What a drawn row of the ticket's item list shows.
    struct RowView {
        // The text is kept with its leading blanks, as in "  EAT IN", because rowWithText()
        // compares it whole.
        QString text;
        QColor background;
        // Transparent when the row has no outline, so a test can look at the alpha value alone.
        QColor stroke;
        QColor ink;
        bool bold = false;
        // Left edge of the text within the row, which shows the indent: 3 for a main item and 12
        // for a condiment at the default settings.
        double x = 0;
    };
    // Reads the row from the graphics items really drawn, not from its parameters. Rows count from
    // 1, and the result is empty if there is no list or the row is not there.
    static std::optional<RowView> rowView(TicketList *list, int index)
    {
        plat::kit::ListRow *row = list ? list->rowAt(index) : nullptr;
        if (!row)
            return std::nullopt;
        RowView v;
        v.background = row->bg()->fillColor();
        // A pen without a style still reports a colour, black by default, so a missing outline has
        // to be told by its style.
        v.stroke = row->bg()->pen().style() == Qt::NoPen ? QColor(Qt::transparent) : row->bg()->pen().color();
        for (QGraphicsItem *child : row->childItems()) {
            // The first child with a text wins and later ones are passed over, so a price drawn
            // after the name does not replace it.
            if (auto *t = dynamic_cast<plat::TextItem *>(child); t && v.text.isEmpty()) {
                v.text = t->text();
                v.ink = t->color();
                v.bold = t->bold();
                v.x = t->x();
            }
        }
        return v;
    }
    // Row numbers start at 1, which leaves 0 free to mean that no row shows exactly this text. If
    // two rows show it, the upper one is returned.
    static int rowWithText(TicketList *list, const QString &text)
    {
        for (int i = 1; list && i <= list->rowCount(); ++i) {
            if (std::optional<RowView> v = rowView(list, i); v && v->text == text)
                return i;
        }
        return 0;
    }
};

class TicketTest : public TicketFixture {};

// Follows one order from document to stage: the record, the tile it takes, the visible texts, the
// parts of the ticket, the running timer and the backup file.
TEST_F(TicketTest, newOrderIsDrawnOnTheFirstFreeTilesWithItsHeaderRowsAndFooter)
{
    OrderRecord *r = arrive(orderFile("simple.xml"));
    ASSERT_NE(r, nullptr);
    OrderTicket *t = ticketOf(r);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(plat::objectType(t), "TICKET");
    EXPECT_EQ(t->parentItem(), G.orderScrollView->content());
    ASSERT_TRUE(t->pos.has_value());
    EXPECT_EQ(*t->pos, (oLib::GridPos{1, 1}));
    // The tile must be marked as taken as well as used, since the mark is what shows the spot is
    // no longer free.
    EXPECT_TRUE(oLib::tileIndex(oLib::GridKind::Order).at(1, 1)->occupied);
    EXPECT_EQ(t->name, "Ticket for 57");

    for (const char *text : {"57", "Covers:4", "1", "20:00", "2  Cheeseburger", "1  Fish & Chips", "1  Garden Salad",
                             "Marta", "TILL 2", "88231"})
        EXPECT_TRUE(stageShowsText(text)) << text;
    EXPECT_FALSE(stageShowsText("19:42")) << "the till's time is off by default";

    EXPECT_EQ(plat::objectType(t->bg), "BACKGROUND");
    EXPECT_EQ(plat::objectType(t->footerGroup), "FOOTER DISPLAY GROUP");
    EXPECT_EQ(plat::objectType(t->orderScrollView), "ORDER SCROLLVIEW");
    EXPECT_EQ(t->flipScrollView, nullptr) << "made when the ticket is first shown flipped";
    // The toggle is global, while showTicketSide() applies it to the one ticket it is given. So it
    // is called after each change, and the ticket ends on its order side again.
    G.flipTicketToggle = true;
    oLib::showTicketSide(t);
    EXPECT_EQ(plat::objectType(t->flipScrollView), "FLIP SCROLLVIEW");
    G.flipTicketToggle = false;
    oLib::showTicketSide(t);
    EXPECT_EQ(plat::objectType(t->timertxt), "DISPLAY TEXT");
    // The timer counts down from 1200 seconds, which the header shows as 20:00.
    EXPECT_TRUE(r->timer.has_value() && r->timer->running && r->timer->decrease);
    EXPECT_EQ(r->timerValue, 1200);
    // Pending saves are waited for first, because the file need not be on disk yet when arrive()
    // returns.
    oLib::waitForOrderSaves();
    EXPECT_TRUE(QFile::exists(docsDir() + "/orders.json")) << "drawing a ticket writes the backup";
}

// The seconds left live in the record, not in the ticket. 734 is 12 * 60 + 14, so the new ticket
// has to show 12:14 instead of starting at 20:00 again.
TEST_F(TicketTest, redrawnTicketKeepsItsNumberAndGoesOnCounting)
{
    OrderRecord *r = arrive(orderFile("simple.xml"));
    r->timerValue = 734;
    OrderTicket *again = redraw(r);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->timertxt->text(), "12:14");
    EXPECT_EQ(again->ticketNumber->text(), "1");
    // The record must point at the new ticket, as later lookups go through it.
    EXPECT_EQ(r->ticketObject.data(), again);
}

TEST_F(TicketTest, rowsTakeTheirColours)
{
    G.config.set("itemColourFromKPCat", true);
    // Two entries with the name Grill under different keys: the one with the higher key must win,
    // so the steak gets FFD27F and not AAAAAA.
    ticketColourConfigs().KPCATS[1] = TicketColourEntry{"Grill", "AAAAAA", 1, std::nullopt};
    ticketColourConfigs().KPCATS[2] = TicketColourEntry{"Grill", "FFD27F", 2, std::nullopt};
    OrderRecord *r = arrive(condimentsWithoutColour());
    TicketList *list = ticketOf(r)->orderScrollView;

    const std::optional<RowView> steak = rowView(list, rowWithText(list, "1  Ribeye Steak"));
    ASSERT_TRUE(steak);
    EXPECT_EQ(steak->background, hex("FFD27F")) << "the later of two entries of one name";
    EXPECT_EQ(steak->ink, QColor(Qt::black));
    EXPECT_EQ(steak->x, 3);

    // A condiment sent without a colour is drawn in blue, while the message below keeps its red
    // ink.
    const std::optional<RowView> condiment = rowView(list, rowWithText(list, "1  Medium Rare"));
    ASSERT_TRUE(condiment);
    EXPECT_EQ(condiment->ink, plat::rgbF(0, 0, 1));
    EXPECT_EQ(condiment->x, 12);

    const std::optional<RowView> message = rowView(list, rowWithText(list, "  NO MUSHROOMS - ALLERGY"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->ink, hex("ff0000"));
    EXPECT_EQ(message->background, QColor(Qt::white));

    const std::optional<RowView> chips = rowView(list, rowWithText(list, "2  Chips"));
    ASSERT_TRUE(chips);
    EXPECT_EQ(chips->background, QColor(Qt::white)) << "no colour entry for its category";

    const QImage img = renderStage(QSize(960, 640));
    // Samples 30 units to the right of the row's centre, so that the pixel read is the fill of the
    // row and not a letter. This checks the painted image as well as the item's stored colour.
    const QPointF steakAt = list->rowAt(rowWithText(list, "1  Ribeye Steak"))->sceneBoundingRect().center();
    EXPECT_TRUE(near(colourAtContent(img, steakAt + QPointF(30, 0)), hex("FFD27F")));
}

TEST_F(TicketTest, eatInRowIsWhiteBoldOnRedAndLocationBlueOnGreen)
{
    OrderRecord *r = arrive(orderFile("eat-in.xml"));
    // The location is put into the record after the arrival, so the first ticket lacks the row and
    // the order has to be redrawn.
    r->locationText = "Terrace";
    OrderTicket *t = redraw(r);
    TicketList *list = t->orderScrollView;
    const std::optional<RowView> eatIn = rowView(list, rowWithText(list, "  EAT IN"));
    ASSERT_TRUE(eatIn);
    EXPECT_EQ(eatIn->background, hex("ff0000"));
    EXPECT_EQ(eatIn->ink, QColor(Qt::white));
    EXPECT_TRUE(eatIn->bold);
    const std::optional<RowView> location = rowView(list, rowWithText(list, "  Terrace"));
    ASSERT_TRUE(location);
    EXPECT_EQ(location->background, hex("00ff00"));
    EXPECT_EQ(location->ink, plat::rgbF(0, 0, 1));
    EXPECT_FALSE(location->bold);

    const QImage img = renderStage(QSize(960, 640));
    // Five units in from the right edge the row is free of text, so its red fill must show there.
    // That also proves the fill reaches across the row.
    const QRectF row = list->rowAt(rowWithText(list, "  EAT IN"))->sceneBoundingRect();
    EXPECT_TRUE(near(colourAtContent(img, QPointF(row.right() - 5, row.center().y())), hex("ff0000")));
}

TEST_F(TicketTest, eatInRowWithoutItsMiscEntryTakesTheCategoryColour)
{
    // Entry 2 of MISC gives the row its red fill. It is erased before the order arrives, so the
    // fill falls back to the category colour, here white for want of an entry; the ink is white
    // either way.
    ticketColourConfigs().MISC.erase(2);
    G.config.set("itemColourFromKPCat", true);
    OrderRecord *r = arrive(orderFile("eat-in.xml"));
    TicketList *list = ticketOf(r)->orderScrollView;
    const std::optional<RowView> eatIn = rowView(list, rowWithText(list, "  EAT IN"));
    ASSERT_TRUE(eatIn);
    EXPECT_EQ(eatIn->background, QColor(Qt::white));
    EXPECT_EQ(eatIn->ink, QColor(Qt::white));
}

// Covers the three combinations. A row that is just selected is yellow in fill and outline, a
// selected row with a highlight keeps the highlight as its fill and shows the selection by the
// yellow outline, and a row with a highlight alone has no outline.
TEST_F(TicketTest, selectedAndHighlightedRows)
{
    OrderRecord *r = arrive(orderFile("simple.xml"));
    TicketList *list = ticketOf(r)->orderScrollView;
    list->params(1)->selected = true;
    list->params(2)->selected = true;
    list->params(2)->highlightColor = "0066FF";
    list->params(3)->highlightColor = "33CC33";
    // The parameters are plain data; the rows take on the changes when the list is reloaded.
    list->reload();
    EXPECT_EQ(rowView(list, 1)->background, QColor(Qt::yellow));
    EXPECT_EQ(rowView(list, 1)->stroke, QColor(Qt::yellow));
    EXPECT_EQ(rowView(list, 2)->background, hex("0066FF"));
    EXPECT_EQ(rowView(list, 2)->stroke, QColor(Qt::yellow));
    EXPECT_EQ(rowView(list, 3)->background, hex("33CC33"));
    EXPECT_EQ(rowView(list, 3)->stroke.alpha(), 0);
}

TEST_F(TicketTest, headersOpenAtEveryChangeOfGroupAndNeverForCondimentsOrMessages)
{
    G.config.set("sortGroupHeader", true);
    OrderRecord *r = arrive(orderFile("condiments-messages.xml"));
    std::vector<TicketRowParams> rows = oLib::ticketItemRows(keyOf(r));
    QStringList shape;
    // Writes a header as "H:" with its name and an item as its index, so that one string
    // comparison checks order, grouping and indices together.
    for (const TicketRowParams &row : rows)
        shape << (row.isHeader ? "H:" + row.texts().headerName : QString::number(row.num));
    // Steak (Grill) with its condiments and message, then Chips (Fryer) with one.
    EXPECT_EQ(shape.join(","), "H:Grill,0,1,2,3,H:Fryer,4,5");
    // rowCount is the place in the list from 1 on with headers counted, while num is the index
    // into the order's items from 0 on. The Chips row, for instance, has num 4 but rowCount 7, as
    // six rows stand above it.
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].rowCount, int(i) + 1);
}

TEST_F(TicketTest, webshopRowsFollowTheItems)
{
    OrderRecord *r = arrive(orderFile("webshop.xml"));
    // Set on the record after its arrival. That is enough here, because ticketItemRows() is called
    // afterwards and works out its rows from the record without drawing.
    r->eatinText = "TAKE AWAY";
    r->locationText = "Counter";
    std::vector<TicketRowParams> rows = oLib::ticketItemRows(keyOf(r));
    QStringList shape;
    for (const TicketRowParams &row : rows) {
        // The flags are tested in turn and the first one set names the row. A row with none of
        // them is an item and is written as its index.
        if (row.eatintext)
            shape << "eatin";
        else if (row.locationtext)
            shape << "location";
        else if (row.ordernoteHeader)
            shape << "notes";
        else if (row.orderinfoHeader)
            shape << "info";
        else if (row.ordernote)
            shape << "'" + row.texts().ordernoteText + "'";
        else
            shape << QString::number(row.num);
    }
    // The first info line is never listed.
    EXPECT_EQ(shape.join(","), "0,1,eatin,location,notes,'Please cut the pizza in squares','§BNo onions§b  ',info,"
                               "'Paid online','HOT'");
    // Note rows can wrap, so they must carry a height of their own, which may not be less than
    // that of a one-line row.
    for (const TicketRowParams &row : rows) {
        if (row.ordernote) {
            ASSERT_TRUE(row.rowHeight.has_value());
            EXPECT_GE(*row.rowHeight, oLib::getRowHeight());
        }
    }
}

TEST_F(TicketTest, oneInfoLineShowsTheHeadingAlone)
{
    OrderRecord *r = arrive(orderFile("webshop.xml"));
    // The first part is left out, so there are no note rows. What remains is the two items and the
    // info heading, three rows, since the single info line is not listed.
    r->webshopInfo = oLib::OrderWebshopInfo{std::nullopt, QStringList{"Collection 18:30"}};
    std::vector<TicketRowParams> rows = oLib::ticketItemRows(keyOf(r));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows.back().orderinfoHeader);
}

TEST_F(TicketTest, rowHeights)
{
    // The heights fit one and a half times the text size, with the fraction of the size dropped
    // first: 6 gives 9, 10 gives 15, and 6.9 counts as 6 and gives 9 again.
    EXPECT_EQ(oLib::getRowHeight(), 9);
    EXPECT_EQ(oLib::getRowHeight(10), 15);
    EXPECT_EQ(oLib::getRowHeight(6.9), 9);
    EXPECT_GE(oLib::getMsgRowHeight("ok"), 9);
    const QString longText = "Please leave the order at the side door and ring the bell twice, the front one is broken";
    // At a width of 100 the long text must wrap, so it has to be higher than the short one by more
    // than 10, which is at least one further line.
    EXPECT_GT(oLib::getMsgRowHeight(longText, 100), oLib::getMsgRowHeight("ok", 100) + 10);
    EXPECT_EQ(oLib::getMsgRowHeight(longText, 0), 9) << "a width that holds nothing";
}

// The look of single rows, for the name rules that need no list.
class RowLook : public TicketFixture {
protected:
    QString key;
    void SetUp() override
    {
        // The grids and settings come first; the record is then put straight into G.orderData,
        // without a document, so no ticket is drawn for it.
        TicketFixture::SetUp();
        OrderRecord r;
        r.orderStatus = oLib::OrderStatus::Live;
        OrderItem plain;
        plain.name = "Cheeseburger";
        plain.altText = "Chz Brgr";
        plain.qty = "2";
        plain.price = "8.50";
        OrderItem noQty;
        noQty.name = "Side Salad";
        OrderItem longCondiment;
        longCondiment.name = "Extra crispy onion rings on the side with a pot of garlic mayonnaise";
        longCondiment.condiment = true;
        longCondiment.qty = "1";
        longCondiment.price = "1.20";
        // The tests address these by index: 0 is an item with an alternative text and a price, 1
        // has neither quantity nor price, and 2 is a condiment far too long for a tile.
        r.items = {plain, noQty, longCondiment};
        key = "abcdefabcdefabcdefabcdefabcdef00";
        G.orderData.insert(key, r);
    }
    // num is the index of the item from 0 on, and the row's place in the list is one more. The
    // width is that of a ticket row, the tile less 4, or a fixed 300 for the mag panel.
    std::optional<oLib::RowLook> look(int num, bool magPanel = false)
    {
        TicketRowParams row;
        row.orderInd = key;
        row.num = num;
        row.isMagPanel = magPanel;
        return oLib::itemRowLook(row, num + 1, magPanel ? 300 : G.tileWidth - 4);
    }
};

TEST_F(RowLook, missingQuantityShowsTwoBlanksAndLeavesTheItemAlone)
{
    EXPECT_EQ(look(1)->text, "  Side Salad");
    // The two blanks belong to the text shown and must not be written back, or the order would
    // from then on have a quantity it was not sent with.
    EXPECT_FALSE(G.orderData.find(key)->items[1].qty.has_value());
}

// The setting and the toggle work against each other: the alternative text shows when exactly one
// of them is on. Tickets and the mag panel have a toggle each, so with the setting on,
// altTextToggle changes the ticket's text and leaves the panel's alone.
TEST_F(RowLook, alternativeTextAndItsToggles)
{
    EXPECT_EQ(look(0)->text, "2  Cheeseburger");
    G.config.set("useAltItemText", true);
    EXPECT_EQ(look(0)->text, "2  Chz Brgr");
    G.altTextToggle = true;
    EXPECT_EQ(look(0)->text, "2  Cheeseburger") << "the grid toggle swaps back on tickets";
    EXPECT_EQ(look(0, true)->text, "2  Chz Brgr") << "the grid toggle does not reach the mag panel";
    G.magPanelAltTextToggle = true;
    EXPECT_EQ(look(0, true)->text, "2  Cheeseburger");
    G.config.set("useAltItemText", false);
    G.altTextToggle = true;
    EXPECT_EQ(look(0)->text, "2  Chz Brgr") << "the toggle alone shows the alternative text";
}

TEST_F(RowLook, oneLineTextWiderThanItsRoomIsCutAtTheRoomsEdgeWithASign)
{
    // The room left for the text: the row is 4 narrower than the tile, and a condiment is indented
    // by 12.
    const double room = G.tileWidth - 4 - 12;
    const std::optional<oLib::RowLook> l = look(2);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->fontSize, 6) << "without auto size the size stays";
    EXPECT_TRUE(l->text.startsWith("1  Extra crispy")) << l->text.toStdString();
    EXPECT_TRUE(l->text.endsWith(QChar(0x2026))) << l->text.toStdString();
    EXPECT_LE(oLib::textWidth(l->text, 6, false), room);
    // Cut at the edge: one more character would not fit.
    const QString full = "1  Extra crispy onion rings on the side with a pot of garlic mayonnaise";
    // Takes the ellipsis off again to get the number of characters kept. The next line adds one
    // more character of the full text and must overshoot the room, which proves that no more was
    // cut than needed.
    const QString kept = l->text.chopped(1);
    EXPECT_GT(oLib::textWidth(full.left(kept.size() + 1) + QChar(0x2026), 6, false), room);
    EXPECT_EQ(look(0)->text, "2  Cheeseburger") << "a text that fits is left whole";

    // With the price in its column the text gives the price its room.
    G.config.set("printPrice", true);
    const std::optional<oLib::RowLook> priced = look(2);
    EXPECT_TRUE(priced->text.endsWith(QChar(0x2026)));
    // The width is measured with a blank and the price behind the text, since the price stands in
    // the same row. The text therefore has to be cut shorter than without a price.
    EXPECT_LE(oLib::textWidth(priced->text + " 1.20", 6, false), room);
    EXPECT_LT(priced->text.size(), l->text.size());
    EXPECT_EQ(priced->price, QString("1.20"));
}

// Auto size goes through two stages: the font shrinks first, and the text is cut just when the
// least size, 70 percent of the set one, is still too wide. From 6 that least size is 4.2.
TEST_F(RowLook, autoSizeShrinksDownToSeventyPercentThenCutsWithASign)
{
    G.config.set("autoSizeItemText", true);
    G.config.set("printPrice", true);
    const QString text = "1  Extra crispy onion rings on the side with a pot of garlic mayonnaise";
    const std::optional<oLib::RowLook> l = look(2);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->indent, 12);
    EXPECT_DOUBLE_EQ(l->fontSize, 6 * 0.7) << "far too long: the least size";
    EXPECT_TRUE(l->text.endsWith(QChar(0x2026))) << l->text.toStdString();
    EXPECT_LE(oLib::textWidth(l->text + " 1.20", l->fontSize, false), G.tileWidth - 4 - 12);
    EXPECT_EQ(l->price, QString("1.20"));
    EXPECT_EQ(look(0)->fontSize, 6) << "a name that fits keeps its size";

    // A little too long: it shrinks as far as it needs and stays whole.
    G.tileWidth = 4 + 12 + oLib::textWidth(text + " 1.20", 6, false) * 0.86;
    // The tile has been set so that the room is 0.86 of what text and price need at size 6. They
    // would fit at about 6 * 0.86 = 5.16, and the size chosen is 5, with no character lost.
    const std::optional<oLib::RowLook> shrunk = look(2);
    EXPECT_EQ(shrunk->fontSize, 5);
    EXPECT_EQ(shrunk->text, text);

    G.tileWidth = 14; // a room of a pixel or two
    // The row is now 14 - 4 = 10 wide, less than the condiment's indent of 12. The size must stop
    // at its least value all the same, and at most one character may be left.
    EXPECT_DOUBLE_EQ(look(2)->fontSize, 6 * 0.7);
    EXPECT_TRUE(look(2)->text.size() <= 1);
}

// Builds the header row by hand, with its group texts written through editTexts(). The number
// "999" stands for items without a seat and must read "No Seat", while another number is shown
// behind the word "Seat".
TEST_F(RowLook, seatHeaders)
{
    G.config.set("sortBySeat", true);
    TicketRowParams header;
    header.orderInd = key;
    header.isHeader = true;
    header.editTexts().sortGroupName = "seat";
    header.editTexts().sortGroupType = "seat";
    header.editTexts().headerName = "999";
    header.editTexts().headerNum = "999";
    EXPECT_EQ(oLib::itemRowLook(header, 1, 100)->text, "  No Seat");
    header.editTexts().headerName = header.editTexts().headerNum = "2";
    const std::optional<oLib::RowLook> l = oLib::itemRowLook(header, 1, 100);
    EXPECT_EQ(l->text, "  Seat 2");
    EXPECT_TRUE(l->bold);
    EXPECT_EQ(l->textColor, plat::rgbF(0, 0, 1));
}

TEST_F(RowLook, priceColumnIsDrawnAtTheRightOfTheRow)
{
    G.config.set("printPrice", true);
    OrderRecord *r = G.orderData.find(key);
    r->orderStatus = oLib::OrderStatus::Live;
    // The record was inserted without a ticket, so this call draws its first one, with the price
    // setting already on.
    OrderTicket *t = redraw(r);
    plat::kit::ListRow *row = t->orderScrollView->rowAt(1);
    ASSERT_NE(row, nullptr);
    const plat::TextItem *price = nullptr;
    for (QGraphicsItem *child : row->childItems())
        if (auto *text = dynamic_cast<plat::TextItem *>(child); text && text->text() == "8.50")
            price = text;
    ASSERT_NE(price, nullptr);
    // The price is aligned by its right edge, 2 units inside the row, so its left edge depends on
    // how wide the text is.
    EXPECT_NEAR(price->x() + price->width(), row->rowWidth() - 2, 0.01);
}

TEST_F(TicketTest, customerListShowsItsLinesAsTheSettingsSay)
{
    OrderRecord *r = arrive(orderFile("customer.xml"));
    EXPECT_EQ(oLib::customerLines(keyOf(r)),
              QStringList({"Aoife Brennan", "14 Quay Street", "Flat 3", "Harbourside", "Westport", "F28 X2Y4",
                           "087 555 0142", "098 555 0199", "Ring the bell twice", "Side door", "Dog is friendly",
                           "Pays by card"}));
    // Without address and notes the name and the two phone numbers remain. The list is worked out
    // afresh at each call, so no redraw is needed.
    G.config.set("customerInfoSettingsAddress", false);
    G.config.set("customerInfoSettingsNotes", false);
    // A missing first name leaves the blank between the names in place, hence " Brennan" in the
    // line below.
    r->customerInfo->firstName.reset();
    EXPECT_EQ(oLib::customerLines(keyOf(r)), QStringList({" Brennan", "087 555 0142", "098 555 0199"}));
    r->customerInfo.reset();
    EXPECT_TRUE(oLib::customerLines(keyOf(r)).isEmpty());
}

// The customer list of a ticket first flipped after it was drawn stands
// where, and shows what, that of a ticket drawn flipped does.
TEST_F(TicketTest, ticketFlippedLaterShowsTheCustomerAsOneDrawnFlipped)
{
    // The first ticket is drawn while the toggle is off, the second while it is on. The documents
    // are the same but for one number, so the two customer lists should match in place, size,
    // stacking and pixels.
    const QString doc = orderFile("customer.xml");
    OrderTicket *later = ticketOf(arrive(doc));
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->flipScrollView, nullptr);
    G.flipTicketToggle = true;
    // Works on a copy, because replace() changes the string it is called on.
    OrderTicket *drawn = ticketOf(arrive(QString(doc).replace("88301", "88302")));
    ASSERT_TRUE(drawn && drawn->flipScrollView);
    oLib::showTicketSide(later);
    ASSERT_NE(later->flipScrollView, nullptr);
    EXPECT_TRUE(later->flipScrollView->isVisible());
    EXPECT_FALSE(later->orderScrollView->isVisible());

    EXPECT_EQ(later->flipScrollView->pos(), drawn->flipScrollView->pos());
    EXPECT_EQ(later->flipScrollView->boundingRect(), drawn->flipScrollView->boundingRect());
    // Qt keeps child items in stacking order, so an equal index means that the list made later
    // lies at the same depth among the ticket's other parts.
    EXPECT_EQ(later->childItems().indexOf(later->flipScrollView.data()),
              drawn->childItems().indexOf(drawn->flipScrollView.data()))
        << "stacked as in a ticket drawn flipped";
    const QImage img = renderStage(QSize(960, 640));
    saveScreen(img, "ticket-flipped-later");
    const QRectF area = drawn->flipScrollView->sceneBoundingRect();
    // The distance between the two lists on the stage. A point in one list plus this shift is the
    // same point in the other.
    const QPointF shift = later->flipScrollView->scenePos() - drawn->flipScrollView->scenePos();
    int differ = 0, inked = 0;
    // Steps through the area unit by unit and samples at the middle of each, away from the edges
    // where neighbouring colours meet.
    for (double y = area.top() + 0.5; y < area.bottom(); y += 1)
        for (double x = area.left() + 0.5; x < area.right(); x += 1) {
            const QColor a = colourAtContent(img, QPointF(x, y));
            differ += a != colourAtContent(img, QPointF(x, y) + shift);
            // Counts the points that differ from the top left corner of the area. Without this
            // count two blank lists would pass as equal.
            inked += a != colourAtContent(img, QPointF(area.left() + 0.5, area.top() + 0.5));
        }
    EXPECT_GT(inked, 0) << "the customer's lines are drawn";
    EXPECT_EQ(differ, 0);
    G.flipTicketToggle = false;
    oLib::showTicketSide(later);
    EXPECT_TRUE(later->orderScrollView->isVisible());
    EXPECT_FALSE(later->flipScrollView->isVisible());
}

TEST_F(TicketTest, flippedTicketShowsTheCustomerAndATouchOnItOnlySelects)
{
    G.flipTicketToggle = true;
    OrderRecord *r = arrive(orderFile("customer.xml"));
    OrderTicket *t = ticketOf(r);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->flipScrollView->isVisible());
    EXPECT_FALSE(t->orderScrollView->isVisible());
    EXPECT_TRUE(stageShowsText("Aoife Brennan"));
    EXPECT_TRUE(stageShowsText("Westport"));
    EXPECT_FALSE(stageShowsText("1  Margherita Pizza 12\""));
    saveScreen(renderStage(QSize(960, 640)), "ticket-flipped");

    // Edit mode and printing on edit are switched on so that a touch passed on to an item row
    // could leave marks. The checks below then show that a touch on the customer list selects the
    // ticket and nothing else.
    G.config.set("printWhenRowEdited", true);
    toolBar::togglePressed(toolBar::Mode::Edit, true);
    const QPointF nameRow = t->flipScrollView->rowAt(1)->sceneBoundingRect().center();
    tap(nameRow);
    EXPECT_EQ(G.orderTicketSelected.data(), t);
    EXPECT_FALSE(G.selectedItemRow.has_value());
    // The item list is hidden but still there, so its parameters can be searched for rows marked
    // by mistake. The order's items are searched as well.
    for (int i = 1; i <= t->orderScrollView->rowCount(); ++i)
        EXPECT_FALSE(t->orderScrollView->params(i)->selected || t->orderScrollView->params(i)->edited);
    for (const OrderItem &item : r->items) {
        EXPECT_FALSE(item.highlightColor.has_value());
        EXPECT_FALSE(item.hasPrinted);
    }
}

TEST_F(TicketTest, rowsCountedAsFittingAreShownWithoutAMoreMarker)
{
    // Tiles of 160 with the default sizes; up to 25 rows need at most the
    // two tiles of the row setting. The length reserves the header as the
    // ticket draws it, so no count of rows gets a ticket whose list is too
    // short for them.
    fLib::setGlobals();
    // The row counts in the loop rest on this height: 25 rows of 9 need 225 units, more than one
    // tile of 160 but less than two.
    ASSERT_EQ(G.tileHeight, 160);
    // Earlier orders stay in place, so the tickets pile up during the loop. The failure messages
    // name the count, as the same checks run 25 times.
    for (int lines = 1; lines <= 25; ++lines) {
        OrderRecord *r = arrive(longOrder(lines));
        ASSERT_NE(r, nullptr) << lines;
        OrderTicket *t = ticketOf(r);
        ASSERT_NE(t, nullptr) << lines;
        EXPECT_EQ(t->moreMarker, nullptr) << lines << " lines on " << t->ticketLength << " tiles";
        // 9 is the row height at the default text size, so the visible part of the list must be at
        // least as high as its rows together.
        EXPECT_GE(t->orderScrollView->viewHeight(), lines * 9.0) << lines;
    }
    // Reserving room for the header must not be done by changing this setting, because other code
    // reads it too.
    EXPECT_EQ(G.config.number("headerHeightPixels"), 30) << "left as it is for its other readers";
}

TEST_F(TicketTest, overLongAllergyLineEndsInASignOnTheDrawnTicket)
{
    const QString allergy = "ALLERGY: NUTS - NO CASHEWS, NO PEANUTS, NO ALMONDS";
    QString doc = orderFile("condiments-messages.xml");
    // Makes sure the text to be replaced is there. Otherwise the order would come in with its
    // short message and the test would look for a row that does not exist.
    ASSERT_TRUE(doc.contains("NO MUSHROOMS - ALLERGY"));
    doc.replace("NO MUSHROOMS - ALLERGY", allergy);
    OrderRecord *r = arrive(doc);
    ASSERT_NE(r, nullptr);
    TicketList *list = ticketOf(r)->orderScrollView;
    int row = 0;
    // Looks for the beginning of the text, because the drawn line is cut and rowWithText() would
    // need the whole of it.
    for (int i = 1; i <= list->rowCount(); ++i)
        if (std::optional<RowView> v = rowView(list, i); v && v->text.startsWith("  ALLERGY: NUTS"))
            row = i;
    ASSERT_NE(row, 0);
    // Captures list and row by reference, so the same lambda reads the new ticket once list has
    // been set to it further down.
    auto drawnText = [&]() -> plat::TextItem * {
        for (QGraphicsItem *child : list->rowAt(row)->childItems())
            if (auto *t = dynamic_cast<plat::TextItem *>(child))
                return t;
        return nullptr;
    };
    // The right edge of the row in scene coordinates, to be compared with the text's edge in the
    // same system. It is worked out at each call because the row belongs to a ticket that is
    // replaced later.
    auto rowRight = [&] {
        plat::kit::ListRow *drawn = list->rowAt(row);
        return drawn->mapToScene(QPointF(drawn->rowWidth(), 0)).x();
    };
    plat::TextItem *text = drawnText();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().endsWith(QChar(0x2026))) << text->text().toStdString();
    EXPECT_LE(text->sceneBoundingRect().right(), rowRight() + 0.01);
    EXPECT_EQ(r->items[size_t(list->params(row)->num)].name, allergy) << "the order keeps the whole text";
    saveScreen(renderStage(QSize(960, 640)), "ticket-allergy-line");

    G.config.set("autoSizeItemText", true);
    // The list must be set to the new ticket before drawnText() is called again. The row number
    // still holds, since the order's items have not changed.
    list = redraw(r)->orderScrollView;
    text = drawnText();
    ASSERT_NE(text, nullptr);
    EXPECT_DOUBLE_EQ(text->fontSize(), 6 * 0.7);
    EXPECT_TRUE(text->text().endsWith(QChar(0x2026))) << text->text().toStdString();
    EXPECT_LE(text->sceneBoundingRect().right(), rowRight() + 0.01);
    saveScreen(renderStage(QSize(960, 640)), "ticket-allergy-line-autosize");
}

TEST_F(TicketTest, moreMarkerShowsOnlyWhenTheRowsDoNotFit)
{
    OrderRecord *shortOrder = arrive(orderFile("simple.xml"));
    EXPECT_EQ(ticketOf(shortOrder)->moreMarker, nullptr);

    // Forty rows of 9 need 360 units, more than the 320 of two tiles, so the list cannot show them
    // together.
    OrderRecord *longOne = arrive(longOrder(40));
    OrderTicket *t = ticketOf(longOne);
    ASSERT_NE(t->moreMarker, nullptr);
    EXPECT_EQ(plat::objectType(t->moreMarker), "MORE MARKER");
    ASSERT_TRUE(t->moreMarkerIcon);
    EXPECT_EQ(plat::objectType(t->moreMarkerIcon), "MORE MARKER ICON");
    EXPECT_TRUE(t->moreMarkerIcon->sourcePath().contains("images/moremarker"));
    EXPECT_EQ(oLib::getChildObjectByType("MORE MARKER ICON", t), t->moreMarkerIcon.data());
    EXPECT_EQ(oLib::getChildObjectByType("ORDER SCROLLVIEW", t), t->orderScrollView.data());
    EXPECT_EQ(oLib::getChildObjectByType("FOOTER DISPLAY GROUP", t), t->footerGroup.data());
    EXPECT_FALSE(t->moreMarkerIcon->isNull());
    const QRectF marker = t->moreMarker->mapRectToItem(t, t->moreMarker->rect());
    // The marker sits in the lower right corner of the list: 1 unit inside the ticket's right edge
    // and level with the bottom of the visible rows.
    EXPECT_NEAR(marker.right(), G.tileWidth - 1, 0.01);
    EXPECT_NEAR(marker.bottom(), t->orderScrollView->y() + t->orderScrollView->viewHeight(), 0.01);

    // A touch scrolls to the last row, the next one back to the top.
    tap(centreOf(t->moreMarker));
    // Gives the scrolling time to finish before the offset is read. The offset is negative while
    // the list is scrolled down and 0 at the top.
    advance(400);
    EXPECT_LT(t->orderScrollView->contentOffset().y(), 0);
    EXPECT_NE(t->orderScrollView->rowAt(40), nullptr);
    tap(centreOf(t->moreMarker));
    advance(400);
    EXPECT_EQ(t->orderScrollView->contentOffset().y(), 0);
    saveScreen(renderStage(QSize(960, 640)), "ticket-more-marker");

    G.config.set("fixedLengthTickets", true);
    // With tickets of fixed length even the short order, which had no marker before, has to get
    // one.
    EXPECT_NE(redraw(shortOrder)->moreMarker, nullptr);
}

struct StampCase {
    const char *name;
    // Seconds from receiving the order to finishing it.
    qint64 prepSeconds;
    bool prepStamp;
    QString expected; // empty: the finish time in the app clock format
};

// Runs the one test below once for each StampCase, with the grids and settings of TicketFixture
// set up anew.
class FinishStamp : public TicketFixture, public ::testing::WithParamInterface<StampCase> {};

TEST_P(FinishStamp, showsThePreparationTimeOrTheFinishTime)
{
    const StampCase &c = GetParam();
    G.config.set("prepTimestampEnabled", c.prepStamp);
    OrderRecord *r = arrive(orderFile("simple.xml"));
    r->orderStatus = oLib::OrderStatus::Finished;
    // The finish time is stored as epoch seconds, so the preparation time has to come out as its
    // difference from the time of receipt.
    r->timerValue = *r->receivedTime + c.prepSeconds;
    // The colour kept in the record as red, green, blue and alpha. The stamp must be drawn in it,
    // which the check of the text colour below confirms.
    r->timerColour = std::array<double, 4>{1, 0.75, 0, 1};
    OrderTicket *t = redraw(r);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->parentItem(), G.recallScrollView->content());
    ASSERT_TRUE(t->timertxt);
    // The finish time depends on when the test runs, so this text cannot be a constant and is
    // formatted here from the same value.
    const QString expected = c.expected.isEmpty() ? formatDate(G.clockFormat, *r->timerValue) : c.expected;
    EXPECT_EQ(t->timertxt->text(), expected);
    EXPECT_EQ(t->timertxt->color(), plat::rgbF(1, 0.75, 0));
    EXPECT_EQ(t->footerGroup->background->onTouch, nullptr) << "finished tickets have no footer double tap";
}

// 425 seconds are 7 * 60 + 5 and read 07:05. 3723 seconds are one hour, 2 minutes and 3 seconds,
// and the stamp shows 02:03 without the hour.
INSTANTIATE_TEST_SUITE_P(Cases, FinishStamp,
                         ::testing::Values(StampCase{"sevenMinutes", 425, true, "07:05"},
                                           StampCase{"hoursAreDropped", 3723, true, "02:03"},
                                           StampCase{"finishTimeWhenOff", 425, false, ""}),
                         [](const ::testing::TestParamInfo<StampCase> &p) { return std::string(p.param.name); });

TEST_F(TicketTest, recalledTicketShowsItsRecallTimeInRedAndCountsAfresh)
{
    OrderRecord *r = arrive(orderFile("simple.xml"));
    r->orderStatus = oLib::OrderStatus::Recalled;
    // With no seconds left in the record, the new ticket starts from the full 20:00. The ticket
    // number is kept, unlike the time.
    r->timerValue.reset();
    const qint64 recalled = plat::clock().epochSeconds();
    r->timestamp = recalled;
    OrderTicket *t = redraw(r);
    ASSERT_TRUE(t->recalltxt);
    EXPECT_EQ(t->recalltxt->text(), "R:" + formatDate(G.clockFormat, recalled));
    EXPECT_EQ(t->recalltxt->color(), plat::rgbF(1, 0, 0));
    EXPECT_EQ(t->timertxt->text(), "20:00");
    EXPECT_EQ(t->ticketNumber->text(), "1");
}

TEST_F(TicketTest, headerSettings)
{
    G.config.set("timersEnabled", false);
    G.config.set("hideTicketNumber", true);
    OrderRecord *r = arrive(orderFile("simple.xml"));
    OrderTicket *t = ticketOf(r);
    EXPECT_FALSE(t->timertxt);
    EXPECT_FALSE(r->timer.has_value());
    // The number item must exist and hold its text even when hidden; what the setting takes away
    // is its being seen. The search for "1" looks for the whole text, so rows such as "1  Garden
    // Salad" do not count.
    ASSERT_TRUE(t->ticketNumber);
    EXPECT_EQ(t->ticketNumber->text(), "1");
    EXPECT_FALSE(stageShowsText("1")) << "a hidden number cannot be seen";

    G.config.set("timersEnabled", true);
    // The background now takes the colour of the timer, green for an order that has just come in,
    // and the header texts turn black on it.
    G.config.set("ticketToTimerColors", true);
    OrderTicket *coloured = redraw(r);
    EXPECT_EQ(coloured->bg->fillColor(), plat::rgbF(0, 1, 0));
    EXPECT_EQ(coloured->timertxt->color(), QColor(Qt::black));
    EXPECT_EQ(coloured->orderNotxt->color(), QColor(Qt::black));
}

// Both cases must give null instead of an empty ticket. The index of zero is also reported in the
// log.
TEST_F(TicketTest, noTicketForAnIndexOfZeroOrAnUnknownOrder)
{
    oLib::TicketOptions zero;
    zero.index = "0";
    EXPECT_EQ(oLib::createOrderTicket(zero), nullptr);
    EXPECT_TRUE(logged("ERROR: Attempted to create a ticket... was passed an index of zero"));
    oLib::TicketOptions unknown;
    unknown.index = "ffffffffffffffffffffffffffffffff";
    EXPECT_EQ(oLib::createOrderTicket(unknown), nullptr);
}

TEST_F(TicketTest, orderDrawnWithoutItsGridStandsNowhereAndIsGone)
{
    // Removes the grid that tickets are placed on. The order must still be taken in and numbered,
    // though its ticket has nowhere to stand.
    plat::destroyItem(G.orderScrollView.data());
    OrderRecord *r = arrive(orderFile("simple.xml"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ticketNumber, 1);
    EXPECT_FALSE(stageShowsText("57"));
    // Objects deleted with deleteLater() go when the event loop runs, which does not happen by
    // itself within a test. This delivers those deletions at once, after which the record's ticket
    // pointer must be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(r->ticketObject.data(), nullptr);
}

TEST_F(TicketTest, previewTicketUsesTheSampleTextsAndNoGrid)
{
    // For a preview processXML() hands the ticket back directly. The texts checked below are
    // samples and not those of the document, and the ticket has neither a grid position, a timer
    // nor an item list.
    OrderTicket *t = oLib::processXML(orderFile("simple.xml"), oLib::OrderSource::Preview);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isFake);
    EXPECT_EQ(t->parentItem(), nullptr);
    EXPECT_FALSE(t->pos.has_value());
    EXPECT_EQ(t->orderNotxt->text(), "Table No 12");
    EXPECT_EQ(t->ticketNumber->text(), "1");
    EXPECT_FALSE(t->timertxt);
    EXPECT_FALSE(t->orderScrollView);
    EXPECT_EQ(t->footerGroup->background, nullptr);
    EXPECT_EQ(t->footerGroup->labels(), QStringList({"The Boss", "#1", "12345"}));
    EXPECT_TRUE(logged("Creating FAKE ticket!!!"));
    // The ticket has no parent that would delete it, so the test has to.
    delete t;
}

TEST_F(TicketTest, footerLines)
{
    const struct {
        const char *name;
        int shown;
        double size;
        double height;
    } rows[] = {
        {"threeTextsTakeTwoLines", 3, 6, 21},
        {"twoTextsSmallTakeOneLine", 2, 7, 14},
        {"twoTextsAtHalfTheMaximumTakeTwoLines", 2, 8, 28},
    };
    // Two lines come to 3.5 times the text size and one line to twice the size: 6 gives 21, 7
    // gives 14 and 8 gives 28. Two texts still share a line at size 7, but at 8, half of the
    // maximum of 16, they are put on two.
    for (const auto &row : rows)
        EXPECT_EQ(oLib::footerHeightFor(row.shown, row.size, 16), row.height) << row.name;
}

TEST_F(TicketTest, footerColourFromTheMachineAndItsContrast)
{
    G.config.set("footerColourFromMachineID", true);
    // The entry is found by the machine name in the order's trailer, TILL 2 for this document. The
    // fill is a dark blue, so the labels have to turn white.
    ticketColourConfigs().terminals["TILL 2"] = TicketColourEntry{"TILL 2", "000080", 1, 2};
    OrderRecord *r = arrive(orderFile("simple.xml"));
    oLib::TicketFooter *footer = ticketOf(r)->footerGroup;
    EXPECT_EQ(footer->background->fillColor(), hex("000080"));
    // The footer draws its texts itself instead of holding an item for each, so the search for a
    // text finds the footer.
    EXPECT_EQ(findTextItem("Marta"), footer);
    EXPECT_EQ(footer->labelColor(), QColor(Qt::white));

    OrderRecord *other = arrive(orderFile("eat-in.xml")); // TILL 1 has no colour
    EXPECT_EQ(ticketOf(other)->footerGroup->background->fillColor(), G.themeColors[1].color());
}

TEST_F(TicketTest, footerInkFollowsTheThemeFillFromTicketToTicket)
{
    // The loop below writes to index 1, so a second theme colour has to be there.
    ASSERT_GT(G.themeColors.size(), 1u);
    const struct {
        Rgb fill;
        QColor ink;
    } themes[] = {
        {Rgb{1, 1, 0.9}, QColor(Qt::black)},
        {Rgb{0.1, 0.1, 0.3}, QColor(Qt::white)},
        {Rgb{1, 1, 0.9}, QColor(Qt::black)},
        {Rgb{0.9, 0.9, 0.9}, QColor(Qt::black)},
        {Rgb{0.3, 0.3, 0.3}, QColor(Qt::white)},
    };
    // The fills change between light and dark and the first one comes back, so an ink kept from
    // the ticket before would be noticed.
    for (const auto &theme : themes) {
        G.themeColors[1] = theme.fill;
        OrderRecord *r = arrive(orderFile("eat-in.xml")); // TILL 1 has no colour
        const oLib::TicketFooter *footer = ticketOf(r)->footerGroup;
        EXPECT_EQ(footer->background->fillColor(), theme.fill.color());
        EXPECT_EQ(footer->labelColor(), theme.ink) << theme.fill.r << "," << theme.fill.g << "," << theme.fill.b;
    }
}

class FooterTap : public TicketFixture {
protected:
    // In scene coordinates, as tap() and drag() need them.
    QPointF footerPoint(OrderTicket *t) { return centreOf(t->footerGroup->background); }
};

// The double tap takes effect when its time window closes, not at the second tap, because a third
// tap may still follow. After 200 ms and the second tap nothing is logged yet; another 300 ms
// later it is.
TEST_F(FooterTap, twoTapsWithinTheWindowPressFinishWhenItCloses)
{
    OrderTicket *t = ticketOf(arrive(orderFile("simple.xml")));
    tap(footerPoint(t));
    EXPECT_EQ(G.orderTicketSelected.data(), t);
    advance(200);
    tap(footerPoint(t));
    EXPECT_FALSE(logged("Footer Double Tapped..."));
    advance(300);
    EXPECT_TRUE(logged("Footer Double Tapped..."));
}

TEST_F(FooterTap, threeTapsOrADragDoNothing)
{
    OrderTicket *t = ticketOf(arrive(orderFile("simple.xml")));
    // The third tap comes within the window of the first and cancels the double tap. The pause
    // after the loop lets the window run out before the log is read.
    for (int i = 0; i < 3; ++i) {
        tap(footerPoint(t));
        advance(100);
    }
    advance(500);
    EXPECT_FALSE(logged("Footer Double Tapped..."));

    const QPointF at = footerPoint(t);
    // A drag must not count as the first tap of a pair, so the single tap after it stays without
    // effect.
    drag(at, at + QPointF(40, 0));
    tap(at);
    advance(600);
    EXPECT_FALSE(logged("Footer Double Tapped..."));
}

// The footer's texts and the covers line are drawn by the footer and the
// ticket themselves; a tap on them must still reach the background below.
TEST_F(FooterTap, tapsOnTheDrawnTextsReachTheBackgroundsBelowThem)
{
    OrderTicket *t = ticketOf(arrive(orderFile("simple.xml")));
    ASSERT_FALSE(t->footerGroup->labels().isEmpty());
    ASSERT_EQ(t->labels(), QStringList{"Covers:4"});
    // Inside the first footer text: the footer's drawing is its texts' union.
    const QPointF onText = t->footerGroup->mapToScene(t->footerGroup->boundingRect().topLeft() + QPointF(3, 3));
    // The point lies on a drawn text, so the footer item is hit first and has to let the touch
    // through to the background.
    tap(onText);
    EXPECT_EQ(G.orderTicketSelected.data(), t);
    advance(200);
    tap(onText);
    advance(300);
    EXPECT_TRUE(logged("Footer Double Tapped..."));

    // A second ticket is used because the first is already selected; a change of selection then
    // shows that the tap arrived.
    OrderTicket *other = ticketOf(arrive(orderFile("simple.xml")));
    ASSERT_NE(other, t);
    const double fs = G.config.number("footerTextSize");
    // The covers line ends at the bottom of this band. Half a text size above that, in the middle
    // of the tile, the tap lands on the line itself.
    const double band = oLib::spaceAboveItemList() - 2;
    tap(other->mapToScene(1 + G.tileWidth / 2, 1 + band - 0.5 * fs));
    EXPECT_EQ(G.orderTicketSelected.data(), other) << "a tap on the covers line selects its ticket";
}

// Skip is tried first because the log keeps its lines. The line logged means that a print was
// asked for, even though the till is too old to take it.
TEST_F(TicketTest, finishedOrderIsPrintedOnlyWhenNewlyFinished)
{
    OrderRecord *r = finishedWithPrintingOn();
    redraw(r, oLib::FinishedPrint::Skip);
    EXPECT_FALSE(logged("Kitchen print not sent"));
    redraw(r, oLib::FinishedPrint::Send);
    EXPECT_TRUE(logged("Kitchen print not sent"));
}

// Splits the work in two. drawOrderTicket() builds the ticket and puts it in its grid, while
// orderTicketPlaced() hands it to the record, saves the backup, prints and turns to the feed.
TEST_F(TicketTest, drawingAloneSetsNothingOffAndPlacingTheTicketSetsOffTheRest)
{
    OrderRecord *r = finishedWithPrintingOn();
    OrderTicket *arrived = ticketOf(r);
    advance(5000); // the arrival's backup lies seconds back
    // Capturing starts after the arrival, so the lines logged while the order came in are not
    // counted.
    LogCapture capture;

    oLib::TicketOptions options;
    options.index = keyOf(r);
    OrderTicket *drawn = oLib::drawOrderTicket(options);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->parentItem(), G.recallScrollView->content());
    // Until the new ticket is placed the record still points at the one drawn on arrival.
    EXPECT_EQ(r->ticketObject.data(), arrived) << "the record keeps its ticket";
    EXPECT_FALSE(capture.log().contains("Saving backup of orders to file."));
    EXPECT_FALSE(capture.log().contains("Kitchen print not sent"));
    EXPECT_FALSE(capture.console().contains("NOT SENDING TO WENDARY")) << "the feed is not even asked";

    oLib::orderTicketPlaced(drawn, oLib::FinishedPrint::Send);
    EXPECT_EQ(r->ticketObject.data(), drawn);
    EXPECT_TRUE(capture.log().contains("Saving backup of orders to file."));
    EXPECT_TRUE(capture.log().contains("Kitchen print not sent"));
    EXPECT_TRUE(capture.console().contains("NOT SENDING TO WENDARY"));
}

// Several realistic tickets, for a person to look at.
TEST_F(TicketTest, gridOfTicketsForALook)
{
    // Colours are set before the orders arrive, since each ticket is drawn on arrival. The image
    // saved is the real result; the single check at the end just makes sure that tickets were
    // drawn.
    G.config.set("itemColourFromKPCat", true);
    ticketColourConfigs().KPCATS[1] = TicketColourEntry{"Grill", "FFD27F", 1, std::nullopt};
    ticketColourConfigs().KPCATS[2] = TicketColourEntry{"Fryer", "BFE3FF", 2, std::nullopt};
    for (const QString &doc : {orderFile("simple.xml"), condimentsWithoutColour(), orderFile("eat-in.xml"),
                               orderFile("webshop.xml"), orderFile("set-menu.xml"), orderFile("customer.xml"),
                               orderFile("modifier-timer.xml"), longOrder(30)})
        arrive(doc);
    const QImage img = renderStage(QSize(960, 640));
    saveScreen(img, "ticket-grid");
    EXPECT_TRUE(stageShowsText("  EAT IN"));
}

TEST_F(TicketTest, portraitGridOfTicketsForALook)
{
    // The landscape grid from the set-up has to go first. The stage size, the grid size and the
    // columns and rows are then changed before the new grid is built and the orders come in, so
    // that both are laid out for portrait.
    plat::destroyItem(G.orderScrollView.data());
    plat::stage().setContentSize(320, 480);
    G.orderGridWidth = 320;
    G.orderGridHeight = 480;
    G.config.set("columns", 3);
    G.config.set("rows", 3);
    G.config.set("headerTextSize", 10);
    G.config.set("itemTextSize", 8);
    buildGrid(oLib::GridKind::Order);
    for (const QString &doc : {orderFile("simple.xml"), orderFile("condiments-messages.xml"), orderFile("eat-in.xml"),
                               orderFile("webshop.xml"), orderFile("set-menu.xml"), orderFile("customer.xml")})
        arrive(doc);
    // The image is 640 by 960 for a stage of 320 by 480, which keeps the two pixels per unit of
    // the landscape images.
    saveScreen(renderStage(QSize(640, 960)), "ticket-grid-portrait");
    EXPECT_TRUE(stageShowsText("1  Ribeye Steak"));
}

} // namespace
