/*
 * Runs the order screen: background, pegboard strip, scrolling ticket grid and buttons. create()
 * calls init(), which either draws the tickets anew from the records in G.orderData or clears the
 * orders and starts with free tiles; show() can place the existing tickets again without
 * rebuilding them. Grid, board and drop targets are reached through the global G, which the order
 * library uses too, so destroy() takes them down and clears those pointers itself.
 */
#include "scenes/orders.h"

#include "app/startup.h"
#include "globals.h"
#include "modules/controlPanel.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/orderLib/backup.h"
#include "modules/orderLib/grid.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/magPanel.h"
#include "modules/orderLib/pegboard.h"
#include "modules/orderLib/pegging.h"
#include "modules/orderLib/placement.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/ticketList.h"
#include "modules/themes.h"
#include "modules/toolbar/toolbar.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/kit/scrollview.h"
#include "platform/stage.h"
#include "scenes/sceneManager.h"
#include "scenes/sceneRegistry.h"

#include <QImageReader>

#include <algorithm>

namespace {

const QString &kScene = scenes::kOrders;

// A parameter of the screen: the scene manager hands the create phase of a
// load the whole options record, with the caller's values under "params",
// and every other phase the caller's values themselves.
QVariant sceneParam(const QVariantMap &params, const QString &key)
{
    const QVariant inner = params.value(QStringLiteral("params"));
    if (inner.typeId() == QMetaType::QVariantMap)
        return inner.toMap().value(key);
    // A missing key gives an invalid QVariant, which toBool() reads as false, so both
    // "recreateOrders" and "refreshOnly" are off unless the caller sets them.
    return params.value(key);
}

QString sceneTag(const char *function)
{
    return kScene + QStringLiteral(">") + QString::fromLatin1(function) + QStringLiteral(" : ");
}

// The custom image in the documents directory, else the built-in one.
QString imagePath(const QString &custom, const QString &builtIn)
{
    if (fLib::doesFileExist(custom, plat::Dir::Documents))
        return plat::pathFor(custom);
    return plat::pathFor(QStringLiteral("images/") + builtIn, plat::Dir::Resources);
}

// An image fitted into the box without enlarging it, centred on `centre`.
plat::ImageItem *fittedImage(const QString &path, double boxWidth, double boxHeight, QPointF centre,
                             QGraphicsItem *parent)
{
    const QSize natural = QImageReader(path).size();
    // The size is invalid if the file is missing or is not a readable image. The caller ignores
    // the null result, so the screen simply goes without that image.
    if (!natural.isValid()) {
        lprint(sceneTag("init") + QStringLiteral("WARNING: cannot read the image ") + path);
        return nullptr;
    }
    // In a box of 800 by 600 an image of 1600 by 600 is halved to 800 by 300, while one of 400 by
    // 300 keeps its size.
    const QSizeF size = fLib::fitInBox(natural.width(), natural.height(), boxWidth, boxHeight, false);
    auto *image = new plat::ImageItem(path, size.width(), size.height(), parent);
    plat::placeAnchored(image, centre, QPointF(0.5, 0.5));
    return image;
}

bool peggingEnabled()
{
    return G.config.boolean(QStringLiteral("peggingEnabled"));
}

// The board is needed for either of two reasons, pegging or the clock, so its existence does not
// mean that pegging is on; code that needs pegging must ask peggingEnabled().
bool stripShown()
{
    return peggingEnabled() || G.config.boolean(QStringLiteral("clockForceEnabled"));
}

} // namespace

void OrdersScene::create(const QVariantMap &params)
{
    // Null on the first create and again after destroy(); otherwise the background already built
    // is kept.
    if (!m_background)
        m_background = buildBackground();
    G.orderSceneGroup = view();
    G.state.thisScene = name();
    init(sceneParam(params, QStringLiteral("recreateOrders")).toBool());
    armHandshake();
    if (G.themeChanged)
        updateColours();
    // Comes last so that the background lies beneath the grid and board that init() has added to
    // the view.
    plat::toBack(m_background);
}

void OrdersScene::init(bool recreateOrders)
{
    logging::enterFunction(QStringLiteral("init"), kScene);
    // Without "recreateOrders" a create after startup discards the orders themselves and not only
    // their tickets, and the emptied set is saved over the backup. A caller that wants to keep the
    // open orders must pass the flag.
    if (!recreateOrders && !G.isStartup)
        destroyAllOrders(Wipe::Orders);
    // The settings are read before the strip and grid are made, because stripShown() and the grid
    // depend on them.
    if (!G.isStartup) {
        fLib::loadConfig();
        fLib::setGlobals();
    }
    // With pegging off the board carries only the app clock.
    if (stripShown() && !G.pegBoard)
        G.pegBoard = oLib::createPegBoard(view());
    if (!G.orderScrollView) {
        G.orderScrollView = oLib::createScrollGrid();
        G.orderScrollView->setParentItem(view());
    }
    if (recreateOrders) {
        if (!G.isStartup)
            lprint(QStringLiteral("RECREATING all order tickets"));
        recreateAllOrders();
    } else {
        if (!G.isStartup)
            lprint(QStringLiteral("refreshing all order tickets"));
        refreshAllTickets();
    }
    // A board that only carries the clock is left where it is in the stacking order.
    if (peggingEnabled() && G.pegBoard)
        plat::toFront(G.pegBoard);
    oLib::createMagPanel();
    oLib::doInterfaceButtons()->setParentItem(view());
    logging::exitFunction(QStringLiteral("init"), kScene);
}

QGraphicsItem *OrdersScene::buildBackground()
{
    const bool customBackground = G.config.boolean(QStringLiteral("customBackgroundEnabled"));
    const bool customLogo = G.config.boolean(QStringLiteral("customLogoEnabled"));
    QGraphicsItem *background = nullptr;
    if (customBackground || customLogo) {
        // Remembered for updateColours(): only a plain rectangle can take new theme colours,
        // images cannot.
        m_plainBackground = false;
        auto *group = new plat::Group(view());
        if (customBackground) {
            const QSizeF content = plat::stage().contentSize();
            fittedImage(imagePath(QStringLiteral("plvbg.png"), QStringLiteral("plvbg1.png")), G.screenWidth,
                        G.screenHeight, QPointF(content.width() / 2, content.height() / 2), group);
        }
        // Added after the background image, so that it is drawn over it.
        if (customLogo) {
            // Centred on the grid area, wherever the toolbar is docked.
            const QPointF centre(G.orderGridX + G.orderGridWidth * 0.5, G.orderGridY + G.orderGridHeight * 0.5);
            fittedImage(imagePath(QStringLiteral("plvlogo.png"), QStringLiteral("plvlogo1.png")), G.orderGridWidth,
                        G.orderGridHeight, centre, group);
        }
        background = group;
    } else {
        m_plainBackground = true;
        plat::RectItem *rect = sceneMan::newBackground({.colour = {}, .strokeColor = {}, .strokeWidth = 0});
        rect->setParentItem(view());
        background = rect;
    }
    plat::setObjectName(background, QStringLiteral("Scene Background for ") + kScene);
    return background;
}

void OrdersScene::armHandshake()
{
    armInitPokeWhenReady();
}

void OrdersScene::show(Phase phase, const QVariantMap &params)
{
    if (phase == Phase::Will) {
        // Places the tickets again before the screen appears, so they are not seen moving.
        if (sceneParam(params, QStringLiteral("refreshOnly")).toBool())
            refreshAllTickets();
        cpanel::clearUnlockedScore();
        return;
    }
    G.state.thisScene = name();
    sceneMan::showToolbarButtons(name());
    armHandshake();
    if (G.themeChanged)
        updateColours();
    // This report opens the input gate, so it waits until the toolbar buttons and any new theme
    // colours are in place.
    sceneMan::callBack(name(), QStringLiteral("DIDSHOW"));
    cpanel::resetAllLocks();
    // The counterpart of hide(), which puts the panel away however it was toggled.
    oLib::showMagPanelAsToggled();
}

void OrdersScene::hide(Phase phase, const QVariantMap &)
{
    // The mag panel lies outside the view: it would stay over other screens.
    if (phase == Phase::Will)
        oLib::hideMagPanel();
    else
        G.state.lastScene = name();
}

void OrdersScene::destroy()
{
    // The panel is not a child of the view and would outlive it.
    oLib::removeMagPanel();
    // The records stay in G.orderData, so a later create with "recreateOrders" can draw the same
    // orders again.
    destroyAllOrders(Wipe::TicketsOnly);
    if (oLib::PegBoard *board = G.pegBoard.data()) {
        // The clock stops before its text is destroyed, so that no further tick works on a text
        // that is gone.
        board->stopClock();
        if (board->clockText)
            plat::destroyItem(board->clockText.data());
        G.clock = nullptr;
        plat::destroyItem(board);
    }
    G.pegBoard = nullptr;
    if (G.orderScrollView)
        plat::destroyItem(G.orderScrollView.data());
    G.orderScrollView = nullptr;
    G.dropTargetGroup = nullptr;
    if (m_background)
        plat::destroyItem(m_background);
    m_background = nullptr;
    // Cleared only if it still points to this view; if another view has been registered since,
    // that one must stay.
    if (G.orderSceneGroup == view())
        G.orderSceneGroup = nullptr;
}

void OrdersScene::destroyAllOrders(Wipe wipe)
{
    // Done ahead of the early return below, so records and backup are emptied even when no ticket
    // is drawn.
    if (wipe == Wipe::Orders) {
        G.orderData.clear();
        lprint(QStringLiteral("Deleting Order Data from 'Restore from Backup' file..."));
        oLib::saveOrders();
    }
    plat::kit::ScrollView *grid = G.orderScrollView.data();
    plat::Group *content = grid ? grid->content() : nullptr;
    if (!content || content->childItems().isEmpty())
        return;

    // The tickets are gathered before the first is destroyed. The cast passes over the other
    // children of the content, such as the drop tiles.
    std::vector<oLib::OrderTicket *> tickets;
    for (QGraphicsItem *child : content->childItems())
        if (auto *ticket = dynamic_cast<oLib::OrderTicket *>(child))
            tickets.push_back(ticket);
    lprint(sceneTag("destroyAllOrders") + QStringLiteral("Deleting ") + QString::number(tickets.size()) +
           QStringLiteral(" Order Tickets..."));
    for (auto it = tickets.crbegin(); it != tickets.crend(); ++it) {
        oLib::OrderTicket *ticket = *it;
        // Matters for Wipe::TicketsOnly, where the record outlives its ticket and would keep a
        // running timer. After Wipe::Orders the records are already gone and nothing is found.
        if (oLib::OrderRecord *record = G.orderData.find(ticket->orderInd); record && record->timer)
            record->timer->running = false;
        if (ticket->timertxt)
            plat::destroyItem(ticket->timertxt.data());
        plat::destroyItem(ticket);
    }
    // The tiles go with the content; the next grid is built afresh.
    if (G.dropTargetGroup)
        plat::destroyItem(G.dropTargetGroup.data());
    G.dropTargetGroup = nullptr;
    lprint(sceneTag("destroyAllOrders") + QStringLiteral("Done deleting Order Tickets"));
}

// Works in two passes: all order tiles are marked free, then each ticket takes the next free space
// in the order of the content's children. Gaps left by removed tickets can close this way. The
// drawings are moved, not made again.
void OrdersScene::refreshAllTickets()
{
    oLib::TileIndex &index = oLib::tileIndex(oLib::GridKind::Order);
    // Rows and columns count from 1, and the length is asked for each row since rows need not be
    // equally long.
    for (int row = 1; row <= index.rowCount(); ++row)
        for (int col = 1; col <= index.rowLength(row); ++col)
            oLib::setTileState(row, col, false, oLib::GridKind::Order);
    if (!G.orderScrollView)
        return;

    for (QGraphicsItem *child : G.orderScrollView->content()->childItems()) {
        auto *ticket = dynamic_cast<oLib::OrderTicket *>(child);
        if (!ticket || ticket->orderInd.isEmpty())
            continue;
        const oLib::OrderRecord *record = G.orderData.find(ticket->orderInd);
        // A ticket without record, status or a length of at least one tile cannot be placed and is
        // passed over, so one bad ticket does not stop the rest.
        if (!record || oLib::orderStatusText(*record).isEmpty() || ticket->ticketLength < 1) {
            logging::print(QStringLiteral("WARNING: Either orderStatus or ticketLen was nil!"));
            continue;
        }
        const std::optional<oLib::GridPos> place = oLib::getNextFreeSpace(ticket->ticketLength, record->orderStatus);
        if (!place)
            continue;
        const oLib::GridKind kind = oLib::gridKindForStatus(record->orderStatus);
        // Claimed before the next ticket looks for room; otherwise both would be given the same
        // tiles.
        oLib::claimTiles({.pos = *place, .length = ticket->ticketLength, .kind = kind});
        if (const std::optional<QPointF> origin = oLib::tileOrigin(*place, kind))
            ticket->setPos(*origin);
        // Must match the tiles just claimed, as it records which place the ticket holds.
        ticket->pos = *place;
        oLib::showTicketSide(ticket);
        if (ticket->orderScrollView)
            ticket->orderScrollView->reload();
    }
}

void OrdersScene::recreateAllOrders()
{
    // Comes before the loop, which pegs the pegged orders again and needs the slots free.
    oLib::freePegSlots(100);
    // Whatever becomes of the drawings, the restore is over when this returns:
    // a flag left standing would stop every later backup.
    struct EndRestore {
        ~EndRestore() { G.restoringBackup = false; }
    } endRestore;
    for (const QString &key : G.orderData.keys()) {
        oLib::OrderRecord *record = G.orderData.find(key);
        // Each record is looked up afresh by its key, and a key whose record has gone in the
        // meantime is skipped.
        if (!record)
            continue;
        // With pegging on, a pegged order goes back to the board and the loop moves on. With
        // pegging off it has no board to return to, so it is made live and falls through to the
        // test below, which draws it as a ticket in the grid.
        if (record->orderStatus == oLib::OrderStatus::Pegged) {
            if (peggingEnabled()) {
                oLib::pegOrder(key, oLib::PegForm::Recreate);
                continue;
            }
            logging::print(QStringLiteral("!!! Pegged Ticket being set LIVE"));
            record->orderStatus = oLib::OrderStatus::Live;
        }
        // Orders of other statuses get no ticket, but their records stay.
        if (oLib::isLiveOrRecalled(record->orderStatus)) {
            oLib::TicketOptions options;
            options.index = key;
            // The length is worked out from the order, as there is no ticket yet to ask.
            options.length = oLib::calculateTicketLength(key);
            oLib::createOrderTicket(options, oLib::FinishedPrint::Skip);
        }
    }
}

// Called from create() and show() when the theme has changed. A background made of images is left
// as it is.
void OrdersScene::updateColours()
{
    if (m_plainBackground) {
        if (auto *rect = dynamic_cast<plat::RectItem *>(m_background)) {
            rect->setFill(themes::themeColour(1));
            rect->setStroke(themes::themeColour(2), 0);
        }
        oLib::updatePegBoardColours(G.pegBoard);
    }
    // Cleared first: the refresh shows this screen again.
    G.themeChanged = false;
    // Leads back into show(), which would call this method again without end if the flag were
    // still set.
    toolBar::refreshButtonPress();
}
