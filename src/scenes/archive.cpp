/*
 * Shows finished orders as tickets on a scrolling grid and keeps that grid's tile index in step
 * with them. The grid lives in the globals rather than in the scene, so create() builds it when
 * there is none and destroy() clears both the pointer and the index. Each showing frees the tiles
 * and packs the tickets again, which closes gaps left since the last time. Order records belong to
 * the global store and outlive the tickets drawn for them.
 */
#include "scenes/archive.h"

#include "app/startup.h"
#include "globals.h"
#include "modules/language.h"
#include "modules/logging.h"
#include "modules/orderLib/grid.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/placement.h"
#include "modules/orderLib/ticket.h"
#include "modules/themes.h"
#include "modules/toolbar/toolbar.h"
#include "platform/display.h"
#include "platform/kit/scrollview.h"
#include "scenes/sceneManager.h"

namespace {

constexpr double kWaterMarkSize = 40;
// The peg board's watermark stands in the middle of the board, which keeps
// this gap to the grid above it.
constexpr double kPegBoardGap = 3;

// The create phase of a load gets the whole options record with the
// caller's values under "params"; the other phases get the values.
QVariant sceneParam(const QVariantMap &params, const QString &key)
{
    const QVariant inner = params.value(QStringLiteral("params"));
    if (inner.typeId() == QMetaType::QVariantMap)
        return inner.toMap().value(key);
    return params.value(key);
}

plat::Group *gridContent()
{
    // Null while no grid exists; callers test for it before walking the tickets.
    return G.recallScrollView ? G.recallScrollView->content() : nullptr;
}

} // namespace

void ArchiveScene::create(const QVariantMap &params)
{
    // Each part is built when it is missing, so a second create() without a destroy() adds no
    // duplicates.
    if (!m_background) {
        m_background = sceneMan::newBackground({.colour = {}, .strokeColor = {}, .strokeWidth = 0});
        plat::setObjectName(m_background, QStringLiteral("Scene Background for ") + name());
        m_background->setParentItem(view());
    }
    G.state.thisScene = name();

    if (G.config.boolean(QStringLiteral("peggingEnabled")) && !m_waterMark) {
        auto *mark = new plat::TextItem(language::text(106), kWaterMarkSize, view());
        mark->setBold(true);
        mark->setColor(themes::themeColour(2, 0.25));
        plat::setObjectType(mark, QStringLiteral("DISPLAY TEXT"));
        plat::setObjectName(mark, QStringLiteral("Archive Watermark"));
        const double pegHeight = G.config.memberNumber(QStringLiteral("pegBoard"), QStringLiteral("height"));
        // Centred under the grid, at half the gap and peg height together: with a height of 57 the
        // centre lies (57 + 3) / 2 = 30 below the grid's lower edge.
        const QPointF centre(G.orderGridX + G.orderGridWidth / 2,
                             G.orderGridY + G.orderGridHeight + (pegHeight + kPegBoardGap) / 2);
        plat::placeAnchored(mark, centre, QPointF(0.5, 0.5));
        m_waterMark = mark;
    }

    if (!G.recallScrollView) {
        G.recallScrollView = oLib::createScrollGrid(std::nullopt, std::nullopt, oLib::GridKind::Archive);
        G.recallScrollView->setParentItem(view());
    }
    if (sceneParam(params, QStringLiteral("recreateOrders")).toBool())
        recreateAllOrders();

    armInitPokeWhenReady(DeadInitNotice::Silent);
    if (G.themeChanged)
        updateColours();
}

void ArchiveScene::show(Phase phase, const QVariantMap &)
{
    // Colours and places are settled before the screen appears; the hand-shake and the callback
    // wait until it is up.
    if (phase == Phase::Will) {
        if (G.themeChanged)
            updateColours();
        refreshAllTickets();
        return;
    }
    G.state.thisScene = name();
    sceneMan::showToolbarButtons(name());
    armInitPokeWhenReady(DeadInitNotice::Silent);
    sceneMan::callBack(name(), QStringLiteral("DIDSHOW"));
}

void ArchiveScene::hide(Phase phase, const QVariantMap &)
{
    if (phase == Phase::Will)
        toolBar::showButtonsFor(toolBar::ButtonSet::Orders);
    else
        G.state.lastScene = name();
}

void ArchiveScene::destroy()
{
    logging::print(QStringLiteral("DELETING ARCHIVE TICKETS..."));
    if (plat::Group *content = gridContent()) {
        const QList<QGraphicsItem *> children = content->childItems();
        lprint(QStringLiteral("START DELETING ") + QString::number(children.size()) +
               QStringLiteral(" ARCHIVED TICKETS..."));
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            // The cast gives null for children that are not tickets, and those are passed over.
            auto *ticket = dynamic_cast<oLib::OrderTicket *>(*it);
            if (!ticket)
                continue;
            if (ticket->timertxt)
                plat::destroyItem(ticket->timertxt.data());
            // The timer belongs to the order record, which survives the ticket, so it has to be
            // stopped here rather than left to go with the grid.
            if (oLib::OrderRecord *record = G.orderData.find(ticket->orderInd); record && record->timer)
                record->timer->running = false;
        }
        lprint(QStringLiteral("DONE DELETING ARCHIVED TICKETS..."));
    }
    // The tickets and the tiles go with the grid; the next grid starts with
    // a fresh tile index.
    if (G.recallScrollView)
        plat::destroyItem(G.recallScrollView.data());
    G.recallScrollView = nullptr;
    G.recallDropTargetGroup = nullptr;
    oLib::tileIndex(oLib::GridKind::Archive).clear();
    if (m_waterMark)
        plat::destroyItem(m_waterMark.data());
    if (m_background)
        plat::destroyItem(m_background);
    // A raw pointer does not clear itself; left set, it would make the next create() skip the
    // background.
    m_background = nullptr;
}

// Works in two passes: the first frees the whole index, the second places the tickets in child
// order. Tickets without an order, or whose order is not finished, are left where they stand and
// claim nothing.
void ArchiveScene::refreshAllTickets()
{
    oLib::TileIndex &index = oLib::tileIndex(oLib::GridKind::Archive);
    // Rows and columns count from 1, hence the inclusive upper bounds.
    for (int row = 1; row <= index.rowCount(); ++row)
        for (int col = 1; col <= index.rowLength(row); ++col)
            oLib::setTileState(row, col, false, oLib::GridKind::Archive);
    plat::Group *content = gridContent();
    if (!content)
        return;
    for (QGraphicsItem *child : content->childItems()) {
        auto *ticket = dynamic_cast<oLib::OrderTicket *>(child);
        if (!ticket || ticket->orderInd.isEmpty())
            continue;
        const oLib::OrderRecord *record = G.orderData.find(ticket->orderInd);
        if (!record || record->orderStatus != oLib::OrderStatus::Finished || ticket->ticketLength < 1) {
            logging::print(QStringLiteral("WARNING: Either orderStatus or ticketLen was nil!"));
            continue;
        }
        const std::optional<oLib::GridPos> place = oLib::getNextFreeSpace(ticket->ticketLength, record->orderStatus);
        // With no room for its length a ticket keeps its old position and holds no tiles.
        if (!place)
            continue;
        // Claimed before the next ticket is looked at; otherwise the search would offer the same
        // place again.
        oLib::claimTiles({.pos = *place, .length = ticket->ticketLength, .kind = oLib::GridKind::Archive});
        if (const std::optional<QPointF> origin = oLib::tileOrigin(*place, oLib::GridKind::Archive))
            ticket->setPos(*origin);
        ticket->pos = *place;
    }
}

void ArchiveScene::recreateAllOrders()
{
    for (const QString &key : G.orderData.keys()) {
        // Looked up again by key, so an order that is absent or not finished is skipped without a
        // ticket.
        const oLib::OrderRecord *record = G.orderData.find(key);
        if (!record || record->orderStatus != oLib::OrderStatus::Finished)
            continue;
        oLib::TicketOptions options;
        options.index = key;
        options.length = oLib::calculateTicketLength(key);
        oLib::createOrderTicket(options, oLib::FinishedPrint::Skip);
    }
}

// Leaves G.themeChanged as it is: the callers read the flag, and other screens may still have to
// act on it.
void ArchiveScene::updateColours()
{
    if (!m_background)
        return;
    m_background->setFill(themes::themeColour(1));
    m_background->setStroke(themes::themeColour(2), 0);
}
