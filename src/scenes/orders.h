#pragma once

#include "platform/scene.h"

class QGraphicsItem;

// The orders screen: the order grid with the tickets of every live and
// recalled order, the peg board below it, on a plain or custom background.
// Creating it decides what becomes of the orders in memory: a
// re-initialisation that keeps them ("recreateOrders") draws every ticket
// again; one that deletes them empties the store and the backup; start-up
// leaves the (empty) store alone.
class OrdersScene : public plat::Scene {
public:
    // The end of creation and the "did" phase of a show arm the start-up
    // hand-shake while a start-up or re-initialisation is in progress; the
    // "did" phase then reports "DIDSHOW".
    void create(const QVariantMap &params) override;
    // "will" with "refreshOnly" re-packs the tickets on the grid.
    void show(Phase phase, const QVariantMap &params) override;
    void hide(Phase phase, const QVariantMap &params) override;
    // Stops every ticket's timer and removes the grid, the peg board with
    // its clock and the background.
    void destroy() override;

    // Re-packs the tickets on the order grid in the order they were drawn,
    // each on the first free place for its length.
    void refreshAllTickets();
    // Draws every live and recalled order again, without printing, and puts
    // pegged orders back on the peg board (live tickets when pegging is off).
    void recreateAllOrders();
    // Removes every ticket; with Wipe::Orders also empties the order store
    // and writes the empty backup.
    enum class Wipe { TicketsOnly, Orders };
    void destroyAllOrders(Wipe wipe);
    // Repaints the plain background and the peg board in the theme colours,
    // then has the toolbar refresh the screen.
    void updateColours();

private:
    void init(bool recreateOrders);
    QGraphicsItem *buildBackground();
    void armHandshake();

    QGraphicsItem *m_background = nullptr; // owned by the view
    bool m_plainBackground = true;         // newBackground, not custom images
};
