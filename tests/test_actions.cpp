/*
 * Checks what the toolbar's dispatcher does with a selected ticket or pegged cell on the orders
 * and archive screens. A typical test stores an order in G.orderData, draws its ticket, puts that
 * in G.orderTicketSelected, arms a mode and calls actionOrderTicket or a button press. It then
 * compares the order record, the place of the ticket in the scene, the tile index, the outlines
 * and the mode state, which the code under test has to keep in step. Selection and mode live in
 * globals, so both must be set before the action, and deferred work must be run before the scene
 * is read. Scrolling to a ticket and one rendered screen are covered at the end.
 */
#include "globals.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/orderLib/grid.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/pegboard.h"
#include "modules/orderLib/pegging.h"
#include "modules/orderLib/placement.h"
#include "modules/orderLib/selection.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/ticketList.h"
#include "modules/toolbar/state.h"
#include "modules/toolbar/toolbar.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "platform/sound.h"
#include "platform/stage.h"
#include "scenes/sceneManager.h"
#include "support/fixture.h"
#include "support/ordersScreen.h"

#include <QCoreApplication>

using namespace plvtest;
using oLib::GridKind;
using oLib::OrderItem;
using oLib::OrderRecord;
using oLib::OrderTicket;
using oLib::PeggedTicket;
using toolBar::InputMethod;
using toolBar::Mode;

namespace {

// These must equal the names given to standIns in the fixture, because goTo and the comparisons
// with currentName work on the names alone.
const QString kOrders = QStringLiteral("scenes.orders");
const QString kArchive = QStringLiteral("scenes.archive");

// Nowhere and Several are results as well as the grids: a ticket that was lost, or drawn in a
// second place without the first being removed, must differ from every valid place.
enum class Place { Nowhere, OrderGrid, ArchiveGrid, PegBoard, Several };

// Gives the table test readable text to compare, so a failure names the places instead of printing
// enum numbers.
const char *placeName(Place p)
{
    // There is no default label, so a compiler can warn when a new Place is not handled. Several
    // leaves the switch and takes the final return.
    switch (p) {
    case Place::Nowhere:
        return "nowhere";
    case Place::OrderGrid:
        return "order grid";
    case Place::ArchiveGrid:
        return "archive grid";
    case Place::PegBoard:
        return "peg board";
    case Place::Several:
        break;
    }
    return "several places";
}

// The grids, the peg board and the toolbar as the two screens keep them;
// the screens themselves are stand-ins that only report their show.
class ActionFixture : public PlatformTest {
protected:
    ActionFixture()
        : PlatformTest(Needs()
                           .content(480, 320)
                           .window({960, 640})
                           .config({{"horizontalMode", false}})
                           .quietConsole()
                           .sound()
                           .standIns({"scenes.orders", "scenes.archive", "scenes.newSetup"})
                           .toolbar())
    {
    }
    // The base set-up comes first, then the grids and the peg board, since placeOf,
    // tilesMatchTickets and pegged rely on them in the test bodies. Each test starts on the orders
    // screen.
    void SetUp() override
    {
        PlatformTest::SetUp();
        showGrids();
        G.pegBoard = oLib::createPegBoard(plat::stage().screenLayer());
        goTo(kOrders);
    }

    // Runs the deferred unpeg drawing and the deletions left for later.
    void settle()
    {
        // Time moves first, so that objects released by the delayed work are deleted in the same
        // call. The explicit send is needed because Qt holds DeferredDelete events back for an
        // event loop, and without it a replaced ticket could still be found in the scene.
        advance(150);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Stores an order received five minutes ago with three items, which are rows 1 to 3 of its
    // ticket. The returned reference is to the stored record, so a caller can still change it
    // before draw reads it.
    OrderRecord &add(const QString &key, oLib::OrderStatus status)
    {
        OrderRecord r;
        r.orderStatus = status;
        r.checkNumber = key;
        r.receivedTime = clock().epochSeconds() - 300;
        r.items = {item("Burger", "2"), item("Chips", "1"), item("Cola", "3")};
        return G.orderData.insert(key, r);
    }
    // Draws the ticket of an order that is already stored under `key`; the order's status decides
    // which grid it lands on. With no `pos` the placement is left to createOrderTicket, otherwise
    // the ticket starts at that row and column.
    OrderTicket *draw(const QString &key, int length = 1, std::optional<oLib::GridPos> pos = {})
    {
        oLib::TicketOptions o;
        o.index = key;
        o.length = length;
        o.pos = pos;
        return oLib::createOrderTicket(o, oLib::FinishedPrint::Skip);
    }
    OrderTicket *live(const QString &key, oLib::OrderStatus status = oLib::OrderStatus::Live)
    {
        add(key, status);
        return draw(key);
    }
    // The end time and the pegged mark are written before drawing, so the archive ticket is built
    // from a complete finished record.
    OrderTicket *finished(const QString &key)
    {
        OrderRecord &r = add(key, oLib::OrderStatus::Finished);
        r.timerValue = clock().epochSeconds() - 60;
        r.wasPegged = true;
        return draw(key);
    }
    // Pegs a ticket that was first drawn live, so the cell comes about through pegOrder and the
    // order grid has had a tile taken and given back.
    PeggedTicket *pegged(const QString &key)
    {
        return oLib::pegOrder(live(key));
    }

    // The key must be in G.orderData, since the result of find is dereferenced at once. Tests that
    // erase an order check its place in the scene instead.
    static OrderRecord &rec(const QString &key) { return *G.orderData.find(key); }

    // Looks for the ticket in the scene itself and not in the order record, so a record that
    // claims one place while the drawing stands in another is caught. All three containers are
    // scanned even after a hit, which is how a duplicate becomes Several.
    static Place placeOf(const QString &key)
    {
        std::vector<Place> found;
        auto scan = [&](const QGraphicsItem *content, Place place) {
            if (!content)
                return;
            // Only direct children are looked at. For an item that is no QGraphicsObject the
            // conversion gives null, and qobject_cast passes null through, so plain shapes and the
            // tile group drop out without a special case.
            for (QGraphicsItem *child : content->childItems()) {
                QGraphicsObject *o = child->toGraphicsObject();
                auto *t = qobject_cast<OrderTicket *>(o);
                auto *c = qobject_cast<PeggedTicket *>(o);
                if ((t && t->orderInd == key) || (c && c->orderInd == key))
                    found.push_back(place);
            }
        };
        scan(G.orderScrollView->content(), Place::OrderGrid);
        scan(G.recallScrollView->content(), Place::ArchiveGrid);
        scan(oLib::pegBoardContent(), Place::PegBoard);
        if (found.empty())
            return Place::Nowhere;
        return found.size() == 1 ? found.front() : Place::Several;
    }

    // Every occupied tile of a grid lies under one of its tickets.
    static bool tilesMatchTickets(GridKind kind)
    {
        // Works in two steps. First each placed ticket must have an occupied tile under every row
        // it covers; then the sum of the lengths must equal the index's own count. Tickets of
        // length 1 and 3 cover 4 tiles, so a count of 5 means that a tile was not freed, and two
        // tickets on one tile make the sum too large.
        plat::kit::ScrollView *view = kind == GridKind::Order ? G.orderScrollView.data() : G.recallScrollView.data();
        int covered = 0;
        for (QGraphicsItem *child : view->content()->childItems()) {
            auto *t = dynamic_cast<OrderTicket *>(child);
            if (!t || !t->pos)
                continue;
            for (int i = 0; i < t->ticketLength; ++i) {
                const oLib::TileIndex::Entry *e = oLib::tileIndex(kind).at(t->pos->row + i, t->pos->col);
                if (!e || !e->occupied)
                    return false;
            }
            covered += t->ticketLength;
        }
        return covered == oLib::tileIndex(kind).occupiedCount();
    }

    // Null, or an object of another kind, gives an invalid QColor. That equals neither black nor
    // yellow, so a missing ticket fails the outline checks instead of passing them.
    static QColor outlineOf(QGraphicsItem *object)
    {
        QGraphicsObject *o = object ? object->toGraphicsObject() : nullptr;
        if (auto *t = qobject_cast<OrderTicket *>(o))
            return t->bg->pen().color();
        if (auto *c = qobject_cast<PeggedTicket *>(o))
            return c->bg->pen().color();
        return {};
    }

    // Counts log entries that contain the text anywhere, so whatever else an entry holds does not
    // matter. An entry with the text twice counts once.
    int logCount(const QString &text) const
    {
        return int(std::count_if(G.PTDEBUGLOG.begin(), G.PTDEBUGLOG.end(),
                                 [&](const QString &e) { return e.contains(text); }));
    }
};

// -- the dispatcher over screen x armed mode x selection --

enum class Sel { Ticket, PeggedCell, None };
// None stands for no toolbar mode at all and has no counterpart in modeOf, so callers test for it
// before converting.
enum class Armed { None, Finish, Peg, Edit, Recall };

// One row of the table: the state before the action, then what must hold after it. `place` is read
// only with a selection and `stillArmed` only with an armed mode; in the other rows their values
// are fillers.
struct ActionCase {
    const char *edge;
    const char *screen;
    Armed armed;
    Sel sel;
    oLib::OrderStatus status; // of the selected order afterwards; not read with no selection
    Place place;
    bool stillArmed;
    bool keepsSelection;
    const char *screenAfter;
};

// Covers 2 screens x 5 armed states x 3 selections, 30 rows. Where finish, peg or recall acts,
// both the mode and the selection are let go. Where the mode does not apply, or is edit, both
// stay. An armed mode with nothing selected waits, and only recall on the archive then changes the
// screen.
std::vector<ActionCase> actionCases()
{
    const char *o = "scenes.orders";
    const char *a = "scenes.archive";
    using P = Place;
    return {
        {"ordersNoModeTicketIsOnlyOutlined", o, Armed::None, Sel::Ticket, oLib::OrderStatus::Live, P::OrderGrid, false, true, o},
        {"ordersNoModeCellIsOnlyOutlined", o, Armed::None, Sel::PeggedCell, oLib::OrderStatus::Pegged, P::PegBoard, false, true, o},
        {"ordersNoModeNothingSelected", o, Armed::None, Sel::None, oLib::OrderStatus::Other, P::Nowhere, false, false, o},
        {"ordersFinishTicketGoesToTheArchive", o, Armed::Finish, Sel::Ticket, oLib::OrderStatus::Finished, P::ArchiveGrid, false, false,
         o},
        {"ordersFinishCellGoesToTheArchive", o, Armed::Finish, Sel::PeggedCell, oLib::OrderStatus::Finished, P::ArchiveGrid, false,
         false, o},
        {"ordersFinishWithNothingSelectedWaits", o, Armed::Finish, Sel::None, oLib::OrderStatus::Other, P::Nowhere, true, false, o},
        {"ordersPegTicketGoesToThePegBoard", o, Armed::Peg, Sel::Ticket, oLib::OrderStatus::Pegged, P::PegBoard, false, false, o},
        {"ordersPegCellComesBackLive", o, Armed::Peg, Sel::PeggedCell, oLib::OrderStatus::Live, P::OrderGrid, false, false, o},
        {"ordersPegWithNothingSelectedWaits", o, Armed::Peg, Sel::None, oLib::OrderStatus::Other, P::Nowhere, true, false, o},
        {"ordersEditTicketMarksItsRows", o, Armed::Edit, Sel::Ticket, oLib::OrderStatus::Live, P::OrderGrid, true, true, o},
        {"ordersEditCellHasNoRows", o, Armed::Edit, Sel::PeggedCell, oLib::OrderStatus::Pegged, P::PegBoard, true, true, o},
        {"ordersEditWithNothingSelected", o, Armed::Edit, Sel::None, oLib::OrderStatus::Other, P::Nowhere, true, false, o},
        {"ordersRecallDoesNotActOnATicket", o, Armed::Recall, Sel::Ticket, oLib::OrderStatus::Live, P::OrderGrid, true, true, o},
        {"ordersRecallDoesNotActOnACell", o, Armed::Recall, Sel::PeggedCell, oLib::OrderStatus::Pegged, P::PegBoard, true, true, o},
        {"ordersRecallWithNothingSelectedStays", o, Armed::Recall, Sel::None, oLib::OrderStatus::Other, P::Nowhere, true, false, o},
        {"archiveNoModeTicketIsOnlyOutlined", a, Armed::None, Sel::Ticket, oLib::OrderStatus::Finished, P::ArchiveGrid, false, true, a},
        {"archiveNoModeCell", a, Armed::None, Sel::PeggedCell, oLib::OrderStatus::Pegged, P::PegBoard, false, true, a},
        {"archiveNoModeNothingSelected", a, Armed::None, Sel::None, oLib::OrderStatus::Other, P::Nowhere, false, false, a},
        {"archiveFinishDoesNotActOnAFinishedTicket", a, Armed::Finish, Sel::Ticket, oLib::OrderStatus::Finished, P::ArchiveGrid, true,
         true, a},
        {"archiveFinishDoesNotActOnACell", a, Armed::Finish, Sel::PeggedCell, oLib::OrderStatus::Pegged, P::PegBoard, true, true, a},
        {"archiveFinishWithNothingSelected", a, Armed::Finish, Sel::None, oLib::OrderStatus::Other, P::Nowhere, true, false, a},
        {"archivePegDoesNotActOnATicket", a, Armed::Peg, Sel::Ticket, oLib::OrderStatus::Finished, P::ArchiveGrid, true, true, a},
        {"archivePegDoesNotActOnACell", a, Armed::Peg, Sel::PeggedCell, oLib::OrderStatus::Pegged, P::PegBoard, true, true, a},
        {"archivePegWithNothingSelected", a, Armed::Peg, Sel::None, oLib::OrderStatus::Other, P::Nowhere, true, false, a},
        {"archiveEditDoesNotMarkRows", a, Armed::Edit, Sel::Ticket, oLib::OrderStatus::Finished, P::ArchiveGrid, true, true, a},
        {"archiveEditCell", a, Armed::Edit, Sel::PeggedCell, oLib::OrderStatus::Pegged, P::PegBoard, true, true, a},
        {"archiveEditWithNothingSelected", a, Armed::Edit, Sel::None, oLib::OrderStatus::Other, P::Nowhere, true, false, a},
        {"archiveRecallTicketComesBackRecalled", a, Armed::Recall, Sel::Ticket, oLib::OrderStatus::Recalled, P::OrderGrid, false, false,
         a},
        {"archiveRecallCellIsNoFinishedTicket", a, Armed::Recall, Sel::PeggedCell, oLib::OrderStatus::Pegged, P::PegBoard, true, true,
         a},
        {"archiveRecallWithNothingSelectedReturnsToTheOrders", a, Armed::Recall, Sel::None, oLib::OrderStatus::Other, P::Nowhere, true,
         false, o},
    };
}

// Must not be called with Armed::None: the default branch would turn it into Recall.
Mode modeOf(Armed a)
{
    switch (a) {
    case Armed::Finish:
        return Mode::Finish;
    case Armed::Peg:
        return Mode::Peg;
    case Armed::Edit:
        return Mode::Edit;
    default:
        return Mode::Recall;
    }
}

// Joins the fixture with the table parameter, so a single test body serves every row and each row
// gets a fresh set-up.
class Dispatcher : public ActionFixture, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(Dispatcher, statusPlaceModesAndOutlines)
{
    const ActionCase &c = GetParam();
    const bool archive = QLatin1String(c.screen) == kArchive;
    // Neighbours on every grid, outlined in a colour the dispatcher must reset.
    OrderTicket *otherLive = live("other-live");
    // One neighbour stands on each container. They show that the dispatcher resets outlines beyond
    // the selected ticket and that no other order is moved along with it.
    OrderTicket *otherDone = finished("other-done");
    PeggedTicket *otherCell = pegged("other-cell");
    for (QGraphicsItem *o : {(QGraphicsItem *)otherLive, (QGraphicsItem *)otherDone, (QGraphicsItem *)otherCell})
        oLib::outlineTicket(o, Qt::magenta);

    // The selected ticket is made to suit the screen: a finished one for the archive, a live one
    // for the orders. A pegged cell is the same on both.
    const QString key = "sel";
    QGraphicsObject *selected = nullptr;
    if (c.sel == Sel::Ticket)
        selected = archive ? finished(key) : live(key);
    else if (c.sel == Sel::PeggedCell)
        selected = pegged(key);
    // A selection that could not be drawn stops the test here; otherwise the row would run as if
    // nothing had been selected.
    ASSERT_TRUE(c.sel == Sel::None || selected);
    // Row 1 is selected in every ticket case, so that edit has a row to mark and the other modes
    // can be seen to ignore it. Rows count from 1 and items from 0, so this row belongs to
    // items[0].
    if (auto *t = qobject_cast<OrderTicket *>(selected))
        t->orderScrollView->params(1)->selected = true;
    const int lengthBefore = c.sel == Sel::Ticket ? qobject_cast<OrderTicket *>(selected)->ticketLength : 0;

    // The screen is changed before selecting and arming, because the same mode and selection lead
    // to different results depending on the screen shown when the dispatcher runs.
    goTo(QString::fromLatin1(c.screen));
    G.orderTicketSelected = selected;
    if (c.armed != Armed::None)
        toolBar::togglePressed(modeOf(c.armed), true);
    // Finishing, pegging or recalling replaces the object, and settle deletes the old one. The
    // QPointer then turns null, so the outline check further down never reads a deleted ticket
    // through it.
    const QPointer<QGraphicsObject> guard(selected);
    // Read before the action because settle moves the clock on; the finish time is later compared
    // with this exact second.
    const qint64 at = clock().epochSeconds();

    toolBar::actionOrderTicket(InputMethod::Touch);
    settle();

    // Without a selection no order is stored under `key`, so rec must not be called.
    if (c.sel != Sel::None) {
        EXPECT_EQ(rec(key).orderStatus, c.status);
        EXPECT_STREQ(placeName(placeOf(key)), placeName(c.place));
    }
    if (c.armed != Armed::None) {
        EXPECT_EQ(toolBar::isPressed(modeOf(c.armed)), c.stillArmed);
    }
    EXPECT_EQ(bool(G.orderTicketSelected), c.keepsSelection);
    EXPECT_EQ(plat::director().currentName(), c.screenAfter);
    EXPECT_TRUE(tilesMatchTickets(GridKind::Order));
    EXPECT_TRUE(tilesMatchTickets(GridKind::Archive));

    // The grid of the screen (and the peg board on the orders screen) is
    // outlined black; the selection yellow while it lasts.
    EXPECT_EQ(outlineOf(archive ? (QGraphicsItem *)otherDone : (QGraphicsItem *)otherLive), QColor(Qt::black));
    // On the archive screen the outline of the pegged neighbour is left unchecked, since the reset
    // expected there is that of the archive grid.
    if (!archive) {
        EXPECT_EQ(outlineOf(otherCell), QColor(Qt::black));
    }
    if (c.keepsSelection) {
        EXPECT_EQ(outlineOf(guard), QColor(Qt::yellow));
    }
    // The neighbours stay where they were.
    EXPECT_EQ(placeOf("other-live"), Place::OrderGrid);
    EXPECT_EQ(placeOf("other-done"), Place::ArchiveGrid);
    EXPECT_EQ(placeOf("other-cell"), Place::PegBoard);

    // `selected` may still be used here, because edit leaves the ticket in place on both screens.
    // The mark has to appear in the row and in the order's item together, and in neither of them
    // on the archive.
    if (c.armed == Armed::Edit && c.sel == Sel::Ticket) {
        const auto *row = qobject_cast<OrderTicket *>(selected)->orderScrollView->params(1);
        EXPECT_EQ(row->edited, !archive);
        EXPECT_EQ(rec(key).items[0].highlightColor.has_value(), !archive);
    }
    // A finished ticket is a new object on the archive grid, so it is fetched through the record
    // and not through `selected`. It keeps its length, takes the moment of the action as its timer
    // value, and counts as pegged although it never was.
    if (c.place == Place::ArchiveGrid && c.sel == Sel::Ticket && !archive) {
        const auto *now = qobject_cast<OrderTicket *>(rec(key).ticketObject.data());
        ASSERT_TRUE(now);
        EXPECT_EQ(now->ticketLength, lengthBefore);
        EXPECT_EQ(rec(key).timerValue, at);
        EXPECT_EQ(rec(key).wasPegged, true);
    }
}

// GoogleTest builds the test name from this text, so each `edge` must be unique and hold only
// letters, digits or underscores.
std::string actionName(const ::testing::TestParamInfo<ActionCase> &row)
{
    return row.param.edge;
}
INSTANTIATE_TEST_SUITE_P(Actions, Dispatcher, ::testing::ValuesIn(actionCases()), actionName);

class ActionTest : public ActionFixture {};

// -- finish --

TEST_F(ActionTest, finishingALongTicketFreesEveryTileOfItsColumn)
{
    add("long", oLib::OrderStatus::Live);
    // Length 3 from row 2 in column 4 covers rows 2, 3 and 4, the three tiles both loops visit.
    // Freeing only the first tile would leave rows 3 and 4 occupied.
    OrderTicket *ticket = draw("long", 3, oLib::GridPos{2, 4});
    ASSERT_TRUE(ticket && ticket->pos);
    for (int r = 2; r <= 4; ++r)
        EXPECT_TRUE(oLib::tileIndex(oLib::GridKind::Order).at(r, 4)->occupied);
    toolBar::togglePressed(Mode::Finish, true);
    G.orderTicketSelected = ticket;
    toolBar::actionOrderTicket();
    // There is no settle before this check: the tiles must be free as soon as the action returns.
    for (int r = 2; r <= 4; ++r)
        EXPECT_FALSE(oLib::tileIndex(oLib::GridKind::Order).at(r, 4)->occupied) << r;
    auto *archived = qobject_cast<OrderTicket *>(rec("long").ticketObject.data());
    ASSERT_TRUE(archived);
    EXPECT_EQ(archived->parentItem(), G.recallScrollView->content());
    EXPECT_EQ(archived->ticketLength, 3);
    EXPECT_EQ(oLib::tileIndex(oLib::GridKind::Archive).occupiedCount(), 3);
    EXPECT_EQ(G.selectedRowCount, 1);
}

TEST_F(ActionTest, finishingAPeggedCellFreesItsSlotAndMeasuresTheTicketAnew)
{
    PeggedTicket *cell = pegged("p");
    ASSERT_TRUE(cell);
    // The first order pegged takes slot 0, so that slot shows whether finishing gives it back.
    EXPECT_EQ(G.pegIndex[0], "p");
    toolBar::togglePressed(Mode::Finish, true);
    G.orderTicketSelected = cell;
    toolBar::actionOrderTicket(InputMethod::InputDevice);
    settle();
    EXPECT_EQ(G.pegIndex[0], "");
    EXPECT_EQ(placeOf("p"), Place::ArchiveGrid);
    auto *archived = qobject_cast<OrderTicket *>(rec("p").ticketObject.data());
    ASSERT_TRUE(archived);
    // The archive ticket of a pegged order must have the length that calculateTicketLength gives
    // for the order, whereas a ticket finished from the grid keeps the length it had.
    EXPECT_EQ(archived->ticketLength, oLib::calculateTicketLength("p"));
}

TEST_F(ActionTest, finishOfARecalledOrderMarksItPeggedBeforeAndWarnsOfAMissingTimer)
{
    OrderTicket *ticket = live("r", oLib::OrderStatus::Recalled);
    // Both fields are emptied first, so that a true wasPegged can only come from the finish and
    // the missing timer is certain to be met. The warning must be logged exactly once.
    rec("r").wasPegged.reset();
    rec("r").timer.reset();
    G.orderTicketSelected = ticket;
    toolBar::finishButtonPress();
    EXPECT_EQ(rec("r").orderStatus, oLib::OrderStatus::Finished);
    EXPECT_EQ(rec("r").wasPegged, true);
    EXPECT_EQ(logCount("WARNING: Tried to cancel timer - orderData[thisTicket.orderInd].timer was nil"), 1);
    EXPECT_FALSE(toolBar::isPressed(Mode::Finish)) << "FINISH lets go after the finish";
}

TEST_F(ActionTest, finishArmedFirstActsOnTheNextTicketSelected)
{
    OrderTicket *ticket = live("next");
    // With nothing selected the press only arms the mode. The order stays live until a ticket is
    // selected and the dispatcher runs, which is the reverse order of the test above.
    toolBar::finishButtonPress();
    EXPECT_TRUE(toolBar::isPressed(Mode::Finish));
    EXPECT_EQ(rec("next").orderStatus, oLib::OrderStatus::Live);
    G.orderTicketSelected = ticket;
    toolBar::actionOrderTicket();
    EXPECT_EQ(rec("next").orderStatus, oLib::OrderStatus::Finished);
}

TEST_F(ActionTest, timerFinishActsOnAnyScreenAndEvenWithFinishAlreadyPressed)
{
    OrderTicket *ticket = live("due");
    // A screen that is neither the orders nor the archive, with FINISH and RECALL both down
    // beforehand. The argument true makes the press finish the ticket all the same, and afterwards
    // it releases FINISH but not RECALL.
    goTo("scenes.newSetup");
    toolBar::togglePressed(Mode::Finish, true);
    toolBar::togglePressed(Mode::Recall, true);
    G.orderTicketSelected = ticket;
    toolBar::finishButtonPress(true);
    EXPECT_EQ(rec("due").orderStatus, oLib::OrderStatus::Finished);
    EXPECT_EQ(placeOf("due"), Place::ArchiveGrid);
    EXPECT_FALSE(toolBar::isPressed(Mode::Finish));
    EXPECT_TRUE(toolBar::isPressed(Mode::Recall)) << "only a recall releases RECALL";
}

TEST_F(ActionTest, finishTogetherWithEditOrPegLeavesNothingForThemButReleasesPeg)
{
    OrderTicket *ticket = live("both");
    ticket->orderScrollView->params(1)->selected = true;
    // The state is written directly to arm three modes at once. Finish wins: the ticket goes to
    // the archive, its selected row is not marked, and PEG is released with nothing pegged, while
    // EDIT stays down.
    toolBar::state().modes = {.edit = true, .finish = true, .peg = true, .recall = false};
    G.orderTicketSelected = ticket;
    toolBar::actionOrderTicket();
    settle();
    EXPECT_EQ(rec("both").orderStatus, oLib::OrderStatus::Finished);
    EXPECT_EQ(placeOf("both"), Place::ArchiveGrid);
    EXPECT_FALSE(rec("both").items[0].highlightColor);
    EXPECT_FALSE(toolBar::isPressed(Mode::Peg));
    EXPECT_TRUE(toolBar::isPressed(Mode::Edit));
}

TEST_F(ActionTest, refreshOnFinishReentersTheOrdersScreenAfterTheSceneDelay)
{
    int shows = 0;
    plat::director().registerScene(kOrders, [&shows] {
        struct Counting : StandInScene {
            int *n;
            explicit Counting(int *c) : n(c) {}
            void show(Phase phase, const QVariantMap &params) override
            {
                // Only a completed show that carries refreshOnly is counted, so the ordinary goTo
                // below leaves the count at 0.
                if (phase == Phase::Did && params.value("refreshOnly").toBool())
                    ++*n;
                StandInScene::show(phase, params);
            }
        };
        return std::make_unique<Counting>(&shows);
    });
    // Registering alone does not replace a scene that already exists. The current one is removed
    // so that goTo builds the counting scene.
    sceneMan::removeScene(kOrders);
    goTo(kOrders);
    G.config.set("refreshOnFinish", true);
    G.orderTicketSelected = live("f");
    toolBar::togglePressed(Mode::Finish, true);
    toolBar::actionOrderTicket();
    EXPECT_EQ(shows, 0);
    // The refresh waits for sceneDelay. The count is still 0 right after the action, and one
    // millisecond past the delay it must be exactly 1.
    advance(G.config.number("sceneDelay") + 1);
    EXPECT_EQ(shows, 1);
}

// -- edit marking --

TEST_F(ActionTest, editFlipsEveryMarkedRowAndItsItem)
{
    OrderTicket *ticket = live("e");
    oLib::TicketList *list = ticket->orderScrollView;
    // Row 2 starts out marked, in the row and in its item, while row 1 starts unmarked. One action
    // on both must therefore mark row 1 in the chosen colour and clear row 2, showing that each
    // row flips by its own state.
    rec("e").items[1].highlightColor = "0066FF";
    rec("e").items[1].hasPrinted = true;
    list->params(2)->edited = true;
    list->params(2)->highlightColor = "0066FF";
    list->params(1)->selected = true;
    list->params(2)->selected = true;
    G.highlightColorSelected = "33CC33";
    toolBar::togglePressed(Mode::Edit, true);
    G.orderTicketSelected = ticket;
    toolBar::actionOrderTicket();

    EXPECT_TRUE(list->params(1)->edited);
    EXPECT_EQ(list->params(1)->highlightColor, "33CC33");
    EXPECT_EQ(rec("e").items[0].highlightColor, "33CC33");
    EXPECT_FALSE(list->params(2)->edited);
    EXPECT_FALSE(list->params(2)->highlightColor);
    EXPECT_FALSE(rec("e").items[1].highlightColor);
    EXPECT_FALSE(rec("e").items[1].hasPrinted) << "an unmarked row may be printed again";
    EXPECT_FALSE(list->params(1)->selected);
    EXPECT_FALSE(list->params(2)->selected);
    EXPECT_FALSE(list->params(3)->edited) << "an unmarked row is left alone";
    EXPECT_TRUE(toolBar::isPressed(Mode::Edit));
    EXPECT_EQ(G.orderTicketSelected, ticket);
}

TEST_F(ActionTest, bumpBarEditKeepsTheMarksAndOnlyRecolours)
{
    OrderTicket *ticket = live("b");
    oLib::TicketList *list = ticket->orderScrollView;
    // The row is already marked, which a touch would undo. Through the input device the mark stays
    // and only the colour changes, from FF0000 to FF9900, in both the row and the item; the row
    // selection is still cleared.
    list->params(1)->edited = true;
    list->params(1)->highlightColor = "FF0000";
    list->params(1)->selected = true;
    G.highlightColorSelected = "FF9900";
    toolBar::togglePressed(Mode::Edit, true);
    G.orderTicketSelected = ticket;
    toolBar::actionOrderTicket(InputMethod::InputDevice);
    EXPECT_TRUE(list->params(1)->edited);
    EXPECT_EQ(list->params(1)->highlightColor, "FF9900");
    EXPECT_EQ(rec("b").items[0].highlightColor, "FF9900");
    EXPECT_FALSE(list->params(1)->selected);
}

// -- recall --

TEST_F(ActionTest, recallFreesTheArchiveTilesAndStartsAFreshTimer)
{
    OrderTicket *done = finished("d");
    ASSERT_TRUE(done && done->pos);
    // Copied by value, because the recall takes this ticket off the archive grid and its position
    // is needed afterwards to look up the freed tile.
    const oLib::GridPos pos = *done->pos;
    goTo(kArchive);
    G.orderTicketSelected = done;
    toolBar::recallButtonPress();
    const OrderRecord &r = rec("d");
    EXPECT_EQ(r.orderStatus, oLib::OrderStatus::Recalled);
    // The timestamp is an optional variant, so it must be set and hold the integer form before
    // std::get may read it.
    ASSERT_TRUE(r.timestamp && std::holds_alternative<qint64>(*r.timestamp));
    EXPECT_EQ(std::get<qint64>(*r.timestamp), clock().epochSeconds());
    EXPECT_FALSE(oLib::tileIndex(oLib::GridKind::Archive).at(pos.row, pos.col)->occupied);
    EXPECT_EQ(placeOf("d"), Place::OrderGrid);
    ASSERT_TRUE(r.timer);
    EXPECT_TRUE(r.timer->running);
    EXPECT_FALSE(toolBar::isPressed(Mode::Recall));
}

TEST_F(ActionTest, recallWithNothingSelectedGoesToTheOrdersAndTheNextSelectionOnTheArchiveIsRecalled)
{
    OrderTicket *done = finished("later");
    goTo(kArchive);
    // Pressing recall with nothing selected leaves the archive but keeps the mode armed. It
    // survives the way back, so the next ticket selected there is recalled without a second press.
    toolBar::recallButtonPress();
    EXPECT_EQ(plat::director().currentName(), kOrders);
    EXPECT_TRUE(toolBar::isPressed(Mode::Recall));
    goTo(kArchive);
    G.orderTicketSelected = done;
    toolBar::actionOrderTicket();
    EXPECT_EQ(rec("later").orderStatus, oLib::OrderStatus::Recalled);
}

TEST_F(ActionTest, recallNeverTakesALiveTicketOffTheOrderGrid)
{
    OrderTicket *ticket = live("stray");
    goTo(kArchive);
    // The archive is shown and recall is armed, but the selected ticket is live and stands on the
    // order grid. The order's status must stop the recall; the tile check shows that no tile was
    // freed or taken on the way.
    toolBar::togglePressed(Mode::Recall, true);
    G.orderTicketSelected = ticket;
    toolBar::actionOrderTicket();
    EXPECT_EQ(rec("stray").orderStatus, oLib::OrderStatus::Live);
    EXPECT_EQ(placeOf("stray"), Place::OrderGrid);
    EXPECT_TRUE(tilesMatchTickets(GridKind::Order));
}

// -- what must not be acted on --

TEST_F(ActionTest, aSelectedTicketThatIsGoneLeavesNoSelectionAndNothingActs)
{
    OrderTicket *ticket = live("culled");
    G.orderTicketSelected = ticket;
    G.selectedItemTicket = ticket;
    G.selectedItemRow = 0;
    // The ticket is destroyed while the globals still select it and one of its rows. The
    // dispatcher must clear all three selection values, leave the order live and keep FINISH armed
    // for the next ticket.
    plat::destroyItem(ticket);
    toolBar::togglePressed(Mode::Finish, true);
    toolBar::actionOrderTicket();
    EXPECT_FALSE(G.orderTicketSelected);
    EXPECT_FALSE(G.selectedItemTicket);
    EXPECT_FALSE(G.selectedItemRow);
    EXPECT_EQ(rec("culled").orderStatus, oLib::OrderStatus::Live);
    EXPECT_TRUE(toolBar::isPressed(Mode::Finish));
}

TEST_F(ActionTest, aTicketWhoseOrderWasDeletedIsNotActedOn)
{
    OrderTicket *ticket = live("deleted");
    // Only the order goes; its ticket stays drawn and selected. The dispatcher has to drop the
    // selection without moving the ticket or drawing anything on the archive grid.
    G.orderData.erase("deleted");
    toolBar::togglePressed(Mode::Finish, true);
    G.orderTicketSelected = ticket;
    toolBar::actionOrderTicket();
    EXPECT_FALSE(G.orderTicketSelected);
    EXPECT_EQ(placeOf("deleted"), Place::OrderGrid);
    EXPECT_EQ(G.recallScrollView->content()->childItems().size(), 1) << "only the tile group";
    EXPECT_TRUE(toolBar::isPressed(Mode::Finish));
}

TEST_F(ActionTest, aNewTicketSelectedOnArrivalIsNotActedOnWhileAModeIsArmed)
{
    for (Mode armed : {Mode::Finish, Mode::Peg, Mode::Edit}) {
        const QString key = QString("new%1").arg(int(armed));
        OrderTicket *ticket = live(key);
        ticket->orderScrollView->params(1)->selected = true;
        // The mode of the previous round is meant to be still pressed, so it is cleared here;
        // otherwise two modes would be armed from the second round on.
        toolBar::state().modes = {};
        toolBar::togglePressed(armed, true);
        G.orderTicketSelected = ticket;
        // With NewTicket the armed mode is passed over but the outline is still drawn: the ticket
        // turns yellow, stays live and has no row marked, although row 1 is selected for edit to
        // find.
        toolBar::actionOrderTicket(InputMethod::NewTicket);
        settle();
        EXPECT_EQ(rec(key).orderStatus, oLib::OrderStatus::Live) << int(armed);
        EXPECT_EQ(placeOf(key), Place::OrderGrid) << int(armed);
        EXPECT_FALSE(ticket->orderScrollView->params(1)->edited) << int(armed);
        EXPECT_TRUE(toolBar::isPressed(armed)) << "the mode waits for staff";
        EXPECT_EQ(outlineOf(ticket), QColor(Qt::yellow));
    }
}

TEST_F(ActionTest, aPegModifierPegsTheNewOrderAndLeavesAnArmedFinishForStaff)
{
    OrderTicket *ticket = live("deferred");
    toolBar::togglePressed(Mode::Finish, true);
    G.orderTicketSelected = ticket;
    // PegModifier pegs the order although PEG is not pressed and FINISH is. FINISH is neither
    // carried out nor released.
    toolBar::actionOrderTicket(InputMethod::PegModifier);
    settle();
    EXPECT_EQ(rec("deferred").orderStatus, oLib::OrderStatus::Pegged);
    EXPECT_EQ(placeOf("deferred"), Place::PegBoard);
    EXPECT_TRUE(toolBar::isPressed(Mode::Finish));
    EXPECT_FALSE(G.orderTicketSelected);

    OrderTicket *other = live("while-archived");
    goTo(kArchive);
    G.orderTicketSelected = other;
    toolBar::actionOrderTicket(InputMethod::PegModifier);
    EXPECT_EQ(rec("while-archived").orderStatus, oLib::OrderStatus::Live) << "pegs only while the orders screen is shown";
}

// -- scrolling into view --

struct ScrollCase {
    const char *edge;
    QPointF offset;
    QRectF object;
    // The offset the content should move to, zero or negative as it scrolls down; empty when no
    // move is expected.
    std::optional<double> target; // vertical
    int timeMs;
};

TEST(ActionScroll, leastMoveThatBringsTheObjectIntoView)
{
    const QSizeF view(200, 300);
    // With a view 300 high, an object reaching from 600 to 700 needs the offset 300 - 700 = -400.
    // Coming from -500, an object at 200 needs -200, which is 300 units away. The times fit 400 ms
    // for each view length moved: 400 / 300 * 400 gives 533, 300 gives 400 and 6 gives 8. A
    // distance of 3 is not worth a move.
    const ScrollCase cases[] = {
        {"belowTheViewUnscrolled", {0, 0}, {0, 600, 100, 100}, -400, 533},
        {"aboveTheViewScrolled", {0, -500}, {0, 200, 100, 100}, -200, 400},
        {"threeUnitsIsTooSmall", {0, -100}, {0, 97, 100, 100}, std::nullopt, 0},
        {"sixUnitsScrollsQuickly", {0, -100}, {0, 94, 100, 100}, -94, 8},
        {"inViewOfAScrolledGridStaysPut", {0, -500}, {0, 600, 100, 100}, std::nullopt, 0},
        {"inViewUnscrolledStaysPut", {0, 0}, {0, 50, 100, 100}, std::nullopt, 0},
    };
    for (const ScrollCase &c : cases) {
        const std::optional<toolBar::ScrollMove> move = toolBar::scrollMoveFor(c.offset, view, c.object);
        // Whether there is a move is compared first, so `target` is read only where the row has
        // one.
        ASSERT_EQ(move.has_value(), c.target.has_value()) << c.edge;
        if (!move)
            continue;
        EXPECT_DOUBLE_EQ(move->target.y(), *c.target) << c.edge;
        EXPECT_DOUBLE_EQ(move->target.x(), c.offset.x()) << c.edge;
        EXPECT_EQ(move->timeMs, c.timeMs) << c.edge;
    }
    // The object is in view vertically, so only x moves: 400 - 700 = -300. That is three quarters
    // of the 400 wide view, hence 300 ms.
    const auto sideways = toolBar::scrollMoveFor({0, 0}, QSizeF(400, 300), QRectF(600, 0, 100, 100));
    ASSERT_TRUE(sideways);
    EXPECT_DOUBLE_EQ(sideways->target.x(), -300);
    EXPECT_EQ(sideways->timeMs, 300);
}

TEST_F(ActionTest, bumpBarSelectionScrollsTheGridOnlyWhenTheTicketIsOutOfView)
{
    std::vector<OrderTicket *> tickets;
    for (int i = 0; i < 60; ++i)
        tickets.push_back(live(QString("t%1").arg(i)));
    plat::kit::ScrollView *grid = G.orderScrollView;
    grid->remeasure();
    OrderTicket *last = tickets.back();
    // The test means something only if 60 tickets overflow the view, so this is made sure of
    // before scrolling.
    ASSERT_GT(last->y() + last->bg->rect().height(), grid->viewHeight());

    G.orderTicketSelected = last;
    toolBar::actionOrderTicket(InputMethod::InputDevice);
    advance(1000);
    const double scrolled = grid->contentOffset().y();
    EXPECT_LT(scrolled, 0);
    // The offset is negative once scrolled, so -scrolled is the topmost visible y, and adding the
    // view height gives the lowest. The bottom edge of the ticket must lie above that.
    EXPECT_GE(-scrolled + grid->viewHeight(), last->y() + last->bg->rect().bottom());

    // A ticket in view of the scrolled grid leaves it where it is.
    OrderTicket *inView = nullptr;
    // Picks a ticket wholly inside the visible range, and not the one already selected, so that
    // the next action is a real change of selection.
    for (OrderTicket *t : tickets)
        if (t->y() >= -scrolled && t->y() + t->bg->rect().bottom() <= -scrolled + grid->viewHeight() && t != last) {
            inView = t;
            break;
        }
    ASSERT_TRUE(inView);
    G.orderTicketSelected = inView;
    toolBar::actionOrderTicket(InputMethod::InputDevice);
    advance(1000);
    EXPECT_EQ(grid->contentOffset().y(), scrolled);

    // A touch does not scroll unless new tickets are followed.
    G.orderTicketSelected = tickets.front();
    toolBar::actionOrderTicket(InputMethod::Touch);
    advance(1000);
    EXPECT_EQ(grid->contentOffset().y(), scrolled);
    G.config.set("autoScrollToNewTicket", true);
    toolBar::actionOrderTicket(InputMethod::Touch);
    advance(1000);
    // A point one unit below the ticket's top is mapped into the content and negated to give the
    // expected offset. This is stricter than the bump bar's least move, which only has to bring
    // the ticket into view.
    EXPECT_EQ(grid->contentOffset().y(), -tickets.front()->mapToItem(grid->content(), 0, 1).y())
        << "the ticket's outline stands at the top of the view";
}

// -- what staff see --

TEST_F(ActionTest, renderedOrdersScreenWithAPeggedBoardAndASelectedEditMarkedTicket)
{
    plat::RectItem *background = sceneMan::newBackground({.colour = {}, .strokeColor = {}, .strokeWidth = 0});
    background->setParentItem(plat::stage().screenLayer());
    plat::toBack(background);
    G.recallScrollView->setVisible(false);
    // Fewer, taller tiles, as a kitchen sets them up for long orders.
    plat::destroyItem(G.orderScrollView.data());
    // The group pointer and the tile index still describe the destroyed grid, so they are cleared
    // before a new one is built. Columns and rows are also set first, because the grid is created
    // from them.
    G.dropTargetGroup = nullptr;
    oLib::tileIndex(oLib::GridKind::Order).clear();
    G.config.set("columns", 5);
    G.config.set("rows", 2);
    G.orderScrollView = oLib::createScrollGrid({}, {}, GridKind::Order);
    G.orderScrollView->setParentItem(plat::stage().screenLayer());
    G.config.set("ticketTitleTypeNo", 4);
    const char *tables[] = {"4", "11", "23", "7", "15", "2", "9"};
    std::vector<OrderTicket *> tickets;
    for (int i = 0; i < 7; ++i) {
        // The table number, the timer and the extra item go into the stored record before draw, so
        // that the ticket shows them. Timers run from 95 in steps of 170 up to 1115, which gives
        // each ticket a different one.
        OrderRecord &r = add(QString("k%1").arg(i), oLib::OrderStatus::Live);
        r.tableNumber = tables[i];
        r.timerValue = 95 + 170 * i;
        if (i == 1)
            r.items.push_back(item("Apple Pie", "2"));
        tickets.push_back(draw(QString("k%1").arg(i), 2));
    }
    oLib::pegOrder(tickets[5]);
    oLib::pegOrder(tickets[6]);
    settle();

    toolBar::showButtonsFor(toolBar::ButtonSet::Orders);
    OrderTicket *chosen = tickets[1];
    G.highlightColorSelected = "0066FF";
    toolBar::togglePressed(Mode::Edit, true);
    // Row 2 is evaluated with EDIT down and gets marked, row 3 with EDIT up and is only selected.
    // EDIT is then pressed again for the picture, which so shows a marked row, a selected row and
    // the armed button together.
    oLib::doRowEvals(chosen->orderScrollView, 2);
    toolBar::togglePressed(Mode::Edit, false);
    oLib::doRowEvals(chosen->orderScrollView, 3);
    toolBar::togglePressed(Mode::Edit, true);
    advance(20);
    // The counts are written by hand to match the scene: 7 tickets drawn less 2 pegged leaves 5
    // live.
    G.countTiles.liveStatTxt->setText("5");
    G.countTiles.pegStatTxt->setText("2");

    const QImage img = renderStage(QSize(960, 640));
    saveScreen(img, "orders-selected-edit-marked");
    EXPECT_EQ(outlineOf(chosen), QColor(Qt::yellow));
    EXPECT_EQ(outlineOf(tickets[0]), QColor(Qt::black));
    EXPECT_EQ(chosen->orderScrollView->params(2)->highlightColor, "0066FF");
    EXPECT_TRUE(chosen->orderScrollView->params(3)->selected);
    EXPECT_EQ(rec("k1").items[1].highlightColor, "0066FF");
    plat::kit::ListRow *marked = chosen->orderScrollView->rowAt(2);
    ASSERT_TRUE(marked);
    // Sampled 30 units to the right of the row's centre. The colour 0066FF is red 0, green 102 of
    // 255 and blue 255, that is 0, 0.4 and 1.
    EXPECT_TRUE(near(colourAtContent(img, marked->bg()->sceneBoundingRect().center() + QPointF(30, 0)),
                     plat::rgbF(0, 0.4, 1)))
        << "the edited row shows its highlight colour";
    EXPECT_TRUE(stageShowsText("Table No: 11"));
    EXPECT_TRUE(stageShowsText("PEGGED ORDERS"));
}

} // namespace
