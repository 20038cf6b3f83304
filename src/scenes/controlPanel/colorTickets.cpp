/*
 * Lists the colours of one category and stores each newly picked colour. The "will" show clears
 * what an earlier show left, takes the category id from the parameters and calls build, which
 * refreshes the shared colour records, chooses the entries to list and hands them to a list view
 * that draws them through renderRow. A touch on a swatch opens the colour picker, and its answer
 * goes to setColour, which brings the row, the shared records and the saved file into step.
 * Because setColour picks its branch by m_id, that field has to match the list on screen.
 */
#include "scenes/controlPanel/colorTickets.h"

#include "globals.h"
#include "modules/flib.h"
#include "modules/language.h"
#include "platform/kit/listview.h"
#include "scenes/sceneManager.h"

namespace {

const QString kTerminals = QStringLiteral("TERMINALS");
const QString kOther = QStringLiteral("OTHER");
constexpr double kRowHeight = 40;
constexpr double kSwatchWidth = 50;
constexpr double kSwatchHeight = 25;

using Row = ColorTicketsScene::Row;

// The category of the colour record behind a page id.
QString recordCategory(const QString &id)
{
    return id == kOther ? QStringLiteral("MISC") : id;
}

// The picker's own starting colour.
const Rgb kPickerDefault{1, 0, 0};

} // namespace

plat::kit::ListView *ColorTicketsScene::list() const
{
    return m_list.data();
}

void ColorTicketsScene::create(const QVariantMap &)
{
    m_background = sceneMan::newBackground({.colour = {}, .strokeColor = {}, .strokeWidth = 0});
    plat::setObjectName(m_background, QStringLiteral("Scene Background for ") + name());
    m_background->setParentItem(view());
}

void ColorTicketsScene::show(Phase phase, const QVariantMap &params)
{
    if (phase == Phase::Did) {
        G.state.thisScene = name();
        sceneMan::callBack(name(), QStringLiteral("DIDSHOW"));
        return;
    }
    sceneMan::showToolbarButtons(name());
    // Has to run before m_heading is assigned below, or the pointer to an earlier heading would be
    // lost and that heading would stay on the page.
    removeList();
    m_id = params.value(QStringLiteral("id")).toString();
    m_heading = sceneMan::newPageHeading(language::text(18) + QStringLiteral(" - ") + m_id, sceneMan::BackIcon::Show,
                                         name());
    m_heading->setParentItem(view());
    // With an empty id, or one that has no list, the page shows just its heading and m_list stays
    // null.
    if (!m_id.isEmpty() && ticketColours::hasList(m_id))
        build(m_id);
}

void ColorTicketsScene::build(const QString &id)
{
    // Loading comes before the naming below, so that the till's names are applied to the records
    // just read.
    if (fLib::doesFileExist(G.colourConfigFile, plat::Dir::Documents))
        fLib::loadColourConfigs();
    TicketColourConfigs &colours = ticketColourConfigs();

    const TicketColourConfigs::Category *rows = nullptr;
    if (id == kTerminals) {
        if (ticketColours::nameTerminalsFromTill(colours)) {
            m_terminals = ticketColours::terminalRows(colours);
            m_lastTerminals = m_terminals;
        } else {
            // If the first attempt already fails there is no earlier list, so an empty category is
            // used and the message row appears.
            m_terminals = m_lastTerminals.value_or(TicketColourConfigs::Category{});
        }
        rows = &m_terminals;
    } else {
        if (id != kOther)
            ticketColours::nameFromTill(colours, id);
        rows = colours.category(recordCategory(id));
    }
    if (!rows)
        return;

    std::vector<Row> shown;
    // The index is the entry's key in its category, not its place in the list: keys 2 and 5 can be
    // neighbours. Row keeps the key so that setColour can find the entry again.
    for (int index : ticketColours::listedIndexes(id, *rows)) {
        const TicketColourEntry &entry = rows->at(index);
        shown.push_back({index, entry.name, entry.colour, false});
    }
    // Looks at the whole category, not just the listed entries. An empty category has no name
    // either, so it also gets the message row.
    const bool anyName = std::any_of(rows->begin(), rows->end(), [](const auto &r) { return !r.second.name.isEmpty(); });
    if (!anyName)
        shown.push_back({0, QStringLiteral("Something went wrong - could not retrieve details from till"), {}, true});

    // Under the heading, over the rest of the order-grid area.
    const double top = std::max(G.orderGridY, G.menuTop + G.pageHeaderBackgroundHeight);
    // Moving the top down shortens the list and leaves its bottom edge in place: with a grid at
    // 60, 500 high, and a heading ending at 90, the list starts at 90 and is 470 high, still
    // ending at 560.
    const double height = std::max(0.0, G.orderGridY + G.orderGridHeight - top);
    m_list = new plat::kit::ListView(G.orderGridWidth, height, view());
    plat::setObjectName(m_list, QStringLiteral("Colour List for ") + id);
    m_list->setPos(G.orderGridX, top);
    m_list->setBackgroundVisible(false);
    m_list->setRowColors(plat::rgbF(0.83, 0.83, 0.83), plat::rgbF(0.83, 0.83, 0.83));
    m_list->setLineColor(plat::rgbF(0.7, 0.7, 0.7));
    m_list->onRowRender = [this](const plat::kit::RowRenderEvent &e) {
        if (const Row *data = e.list->rowParams<Row>(e.index))
            renderRow(e.row, *data);
    };
    for (const Row &r : shown)
        m_list->insertRow(kRowHeight, r);
    m_list->reload();
}

void ColorTicketsScene::renderRow(plat::kit::ListRow *row, const Row &data)
{
    auto *label = new plat::TextItem(data.name, 14, row);
    label->setColor(plat::rgbF(0, 0, 0));
    // The message may wrap over the full row, but a name has to end before the swatch at half the
    // width: in a row 400 wide it gets 180 from x 10, ending at 190, and the swatch starts at 200.
    if (data.message)
        label->setWrapWidth(row->rowWidth() - 20);
    else
        label->setText(plat::TextItem::elided(data.name, 14, false, row->rowWidth() / 2 - 20));
    plat::placeAnchored(label, QPointF(10, row->rowHeight() / 2), QPointF(0, 0.5));
    if (data.message)
        return;

    auto *swatch = new plat::RectItem(row->rowWidth() / 2, (row->rowHeight() - kSwatchHeight) / 2, kSwatchWidth,
                                      kSwatchHeight, row);
    plat::setObjectName(swatch, QStringLiteral("Colour Swatch ") + data.name);
    swatch->setStroke(plat::rgbF(0, 0, 1), 1);
    // A colour that cannot be converted is drawn as white.
    swatch->setFill(fLib::convertHexToRGB(data.colour).value_or(Rgb{1, 1, 1}).color());
    // This is the row's place in the list, which setColour uses to look up the Row, unlike
    // data.index, the key in the category. It is copied because the callbacks below run after this
    // call has returned.
    const int index = row->index();
    const QPointer<plat::kit::ListView> list(m_list);
    swatch->onTouch = [this, list, index](const plat::TouchEvent &e) {
        if (!list)
            return true;
        // A drag that starts on a swatch is offered to the list, so that swatches do not get in
        // the way of scrolling.
        if (e.phase == plat::TouchEvent::Phase::Moved)
            list->offerTouch(e);
        if (e.phase != plat::TouchEvent::Phase::Ended)
            return true;
        // The picker can answer after the page has removed its list; the guarded pointer is then
        // null and the choice is dropped.
        ticketColours::openColourPicker(kPickerDefault, [this, list, index](const Rgb &chosen) {
            if (list)
                setColour(index, fLib::convertRGBToHex(chosen));
        });
        return true;
    };
}

void ColorTicketsScene::setColour(int row, const QString &hex)
{
    Row *data = m_list ? m_list->rowParams<Row>(row) : nullptr;
    if (!data || data->message)
        return;
    data->colour = hex;
    TicketColourConfigs &colours = ticketColourConfigs();
    if (m_id == kTerminals) {
        // The listed terminals are keyed by id but the shared records by name, so colours are
        // carried over by name, and names without a record are skipped. m_lastTerminals is updated
        // too, so that the fallback list shows the new colour.
        m_terminals[data->index].colour = hex;
        m_lastTerminals = m_terminals;
        for (const auto &[id, entry] : m_terminals) {
            auto named = colours.terminals.find(entry.name);
            if (named != colours.terminals.end())
                named->second.colour = entry.colour;
        }
    } else if (TicketColourConfigs::Category *category = colours.category(recordCategory(m_id))) {
        auto entry = category->find(data->index);
        if (entry != category->end())
            entry->second.colour = hex;
    }
    ticketColours::saveColourConfigs();
    m_list->reload();
}

void ColorTicketsScene::hide(Phase phase, const QVariantMap &)
{
    if (phase == Phase::Will) {
        fLib::saveConfig();
        G.themeChanged = true;
        return;
    }
    // The rows stay until the hide has finished; the "will" phase leaves them in place.
    removeList();
    G.state.lastScene = name();
}

// Called from show, hide and destroy, so it has to cope with nothing being there; clearing the
// pointers keeps a second call from destroying an item twice.
void ColorTicketsScene::removeList()
{
    if (m_list)
        plat::destroyItem(m_list.data());
    m_list = nullptr;
    if (m_heading)
        plat::destroyItem(m_heading);
    m_heading = nullptr;
}

void ColorTicketsScene::destroy()
{
    removeList();
    if (m_background)
        plat::destroyItem(m_background);
    m_background = nullptr;
}
