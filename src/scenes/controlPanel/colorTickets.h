#pragma once

#include "modules/ticketColours.h"
#include "platform/scene.h"

#include <QPointer>

namespace plat {
class RectItem;
namespace kit {
class ListRow;
class ListView;
} // namespace kit
} // namespace plat
namespace sceneMan {
class PageHeading;
}

// "scenes.colorTickets": the colours of one category (its id comes with the
// show), one row per named entry, each with a swatch that opens the colour
// picker; a chosen colour is saved to the colour file at once. The names
// come from the program data the till link cached. The list is built at
// every show and removed at every hide; hiding also saves the settings and
// has the orders screen repaint its tickets.
class ColorTicketsScene : public plat::Scene {
public:
    void create(const QVariantMap &params) override;
    void show(Phase phase, const QVariantMap &params) override;
    void hide(Phase phase, const QVariantMap &params) override;
    void destroy() override;

    // The category shown, and its list while it shows (for tests).
    QString category() const { return m_id; }
    plat::kit::ListView *list() const;

    // What a row of the list carries.
    struct Row {
        int index = 0;    // of the entry in its category (a terminal: its id)
        QString name;
        QString colour;
        bool message = false; // the row saying that the till gave nothing
    };

private:
    void build(const QString &id);
    void removeList();
    void setColour(int row, const QString &hex);
    void renderRow(plat::kit::ListRow *row, const Row &data);

    plat::RectItem *m_background = nullptr; // owned by the view
    sceneMan::PageHeading *m_heading = nullptr;
    QPointer<plat::kit::ListView> m_list;
    QString m_id;
    // The terminals as last listed in this run, shown again when the
    // terminals' file cannot be read.
    std::optional<TicketColourConfigs::Category> m_lastTerminals;
    TicketColourConfigs::Category m_terminals;
};
