#pragma once

#include "platform/scene.h"

#include <QPointer>

namespace plat {
class RectItem;
class TextItem;
} // namespace plat

// The archive screen: the grid of finished tickets, from which staff recall
// a ticket to the orders screen. It is loaded at start-up and by every
// re-initialisation and stays loaded while other screens are shown, so a
// finish lands on its grid at once, shown or not.
class ArchiveScene : public plat::Scene {
public:
    // Builds the background, the watermark (with pegging on) and the archive
    // grid when there is none; with "recreateOrders" draws every finished
    // order again, without printing. Arms the start-up hand-shake while a
    // start-up or re-initialisation is in progress, silently otherwise.
    void create(const QVariantMap &params) override;
    // "will" packs the tickets afresh from the first tile; "did" shows the
    // archive's toolbar buttons, arms the hand-shake and reports "DIDSHOW".
    void show(Phase phase, const QVariantMap &params) override;
    // "will" gives the toolbar back the buttons of the orders screen.
    void hide(Phase phase, const QVariantMap &params) override;
    // Stops the timers of its tickets' orders and removes the tickets, the
    // grid and the background; the orders themselves stay.
    void destroy() override;

    // Frees every tile, then puts each ticket, in the order it was drawn, on
    // the first free place for its length.
    void refreshAllTickets();
    // Draws a ticket for every finished order of the store, in its order.
    void recreateAllOrders();
    // The background in the theme colours.
    void updateColours();

private:
    plat::RectItem *m_background = nullptr; // owned by the view
    QPointer<plat::TextItem> m_waterMark;
};
