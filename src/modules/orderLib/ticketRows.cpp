/*
 * Turns a ticket row's parameters into what is drawn, and hands taps on rows to the selection
 * code. An item row goes through three steps: its parameters are resolved to a record (a copy of
 * an order item, or a made-up one for headers and notes), record and settings become a look, and
 * the renderer paints that look. Order, settings and colour table are read anew at each drawing,
 * so a change to them shows once the row is drawn again. Customer rows skip the first two steps
 * and draw their stored text.
 */
#include "modules/orderLib/ticketRows.h"

#include "globals.h"
#include "modules/flib.h"
#include "modules/orderLib/selection.h"
#include "modules/orderLib/ticket.h"
#include "modules/ticketColours.h"

#include <cmath>

namespace oLib {

namespace {

// Auto size shrinks a row's text to no less than this share of its size.
constexpr double kLeastAutoSize = 0.7;

double itemTextSize()
{
    return std::floor(G.config.number(QStringLiteral("itemTextSize")));
}

// No value and a value that does not convert both give none, so callers can chain a fallback
// colour with value_or.
std::optional<QColor> hexColour(const std::optional<QString> &hex)
{
    if (!hex)
        return std::nullopt;
    const std::optional<Rgb> rgb = fLib::convertHexToRGB(*hex);
    if (!rgb)
        return std::nullopt;
    return rgb->color();
}

std::optional<QColor> miscColour(int entry)
{
    const auto &misc = ticketColourConfigs().MISC;
    const auto it = misc.find(entry);
    if (it == misc.end())
        return std::nullopt;
    return hexColour(it->second.colour);
}

// Gives a pointer to the member, so the caller can write the field of whichever record it holds.
// An unknown name, the empty one included, gives null, which the caller must test before using it.
OptionalText OrderItem::*itemField(const QString &name)
{
    static const std::pair<const char *, OptionalText OrderItem::*> fields[] = {
        {"catName", &OrderItem::catName},     {"catNum", &OrderItem::catNum},
        {"deptName", &OrderItem::deptName},   {"deptNum", &OrderItem::deptNum},
        {"groupName", &OrderItem::groupName}, {"groupNum", &OrderItem::groupNum},
        {"seat", &OrderItem::seat},
    };
    for (const auto &[field, member] : fields) {
        if (name == QLatin1String(field))
            return member;
    }
    return nullptr;
}

// The record a row stands for. Rows that are no order line get a record of
// their own, which carries no condiment flag of the order's.
struct RowRecord {
    OrderItem item;
    bool isOrderLine = false;
};

// Two ways of counting meet here: a preview row is found by its place in the list (from 1, so
// index 1 reads items[0]), an order row by `num` (from 0). The flags must be tested before `num`,
// since a note or heading row left at the default 0 would otherwise show the first item.
std::optional<RowRecord> rowRecord(const TicketRowParams &row, int index)
{
    if (row.isFake) {
        if (G.fakeOrderData.empty())
            return std::nullopt;
        const std::vector<OrderItem> &items = G.fakeOrderData.front().items;
        if (index < 1 || index > int(items.size()))
            return std::nullopt;
        return RowRecord{items[size_t(index - 1)], true};
    }
    const OrderRecord *order = G.orderData.find(row.orderInd);
    if (!order)
        return std::nullopt;
    RowRecord r;
    if (row.isHeader) {
        const TicketRowTexts &texts = row.texts();
        r.item.name = texts.headerName;
        // With the group's name in the matching field, categoryColour can colour a header as it
        // colours the items under it.
        if (auto m = itemField(texts.sortGroupName))
            r.item.*m = texts.headerName;
        if (auto m = itemField(texts.sortGroupType))
            r.item.*m = texts.headerNum;
        // Only the shown name changes: seat "4" reads "Seat 4" and "999" reads "No Seat", while
        // the group field set above keeps the bare value.
        if (G.config.boolean(QStringLiteral("sortBySeat")))
            r.item.name = texts.headerName == QLatin1String("999") ? QStringLiteral("No Seat")
                                                                   : QStringLiteral("Seat ") + texts.headerName;
    } else if (row.eatintext) {
        r.item.name = order->eatinText.value_or(QString());
    } else if (row.locationtext) {
        r.item.name = order->locationText.value_or(QString());
    } else if (row.ordernote) {
        r.item.name = row.texts().ordernoteText;
    } else if (row.ordernoteHeader) {
        r.item.name = QStringLiteral("Online Order Note:");
    } else if (row.orderinfoHeader) {
        r.item.name = QStringLiteral("Order Info Lines:");
    } else {
        if (row.num < 0 || row.num >= int(order->items.size()))
            return std::nullopt;
        r.item = order->items[size_t(row.num)];
        r.isOrderLine = true;
    }
    return r;
}

// The toggle turns round whatever the setting chose. With "Cola" and the alternative "CL", the
// setting on shows "CL" and the toggle brings back "Cola"; with the setting off the toggle shows
// "CL". An item without an alternative keeps its name either way.
QString shownName(const OrderItem &item, bool magPanel)
{
    const QString plain = item.name.value_or(QString());
    QString name = plain;
    if (G.config.boolean(QStringLiteral("useAltItemText")) && item.altText)
        name = *item.altText;
    const bool swap = magPanel ? G.magPanelAltTextToggle : G.altTextToggle;
    if (swap) {
        if (name == plain)
            name = item.altText.value_or(plain);
        else
            name = plain;
    }
    return name;
}

} // namespace

// Rounds down twice: 13.7 becomes 13, then 19.5 becomes 19.
int getRowHeight(std::optional<double> fontSize)
{
    const double size = std::floor(fontSize.value_or(itemTextSize()));
    return int(std::floor(size * 1.5));
}

int getMsgRowHeight(const QString &text, std::optional<double> width, std::optional<double> fontSize)
{
    const double size = std::floor(fontSize.value_or(itemTextSize()));
    const double w = width.value_or(G.tileWidth - 6);
    const int plain = getRowHeight(fontSize);
    // Written as negated comparisons so that a NaN also ends here, before any text is laid out.
    if (!(w > 0) || !(size > 0))
        return plain;
    const double textHeight = plat::TextItem::laidOutSize(text, size, false, w).height();
    // At size 12 a text 30 high gives 30 + 15 = 45; one only 2 high gives 17 and is raised to the
    // plain 18.
    const int h = int(std::lround(textHeight + 1.25 * size));
    return std::max(h, plain);
}

double textWidth(const QString &text, double fontSize, bool bold)
{
    return plat::TextItem::laidOutSize(text, fontSize, bold).width();
}

// The first match wins, so a set menu that is also a text message takes entry 3. With an empty
// MISC table even the fixed grey of the headings is dropped, and the caller goes on to the
// category colour.
std::optional<QColor> getMiscRowColour(const OrderItem &record, const TicketRowParams &row)
{
    if (ticketColourConfigs().MISC.empty())
        return std::nullopt;
    if (row.eatintext)
        return miscColour(2);
    if (row.locationtext)
        return miscColour(1);
    if (record.isSetMenu)
        return miscColour(3);
    if (row.ordernoteHeader || row.orderinfoHeader)
        return plat::rgbF(0.8, 0.8, 0.8);
    if (row.textMessage)
        return miscColour(5);
    return std::nullopt;
}

// Only the first setting that is on counts, in the order category, group, department; a miss there
// does not try the next. Entries are matched by name, not by id, and the loop runs to the end, so
// the last of several equal names gives the colour.
QColor categoryColour(const OrderItem &record)
{
    const TicketColourConfigs &colours = ticketColourConfigs();
    const TicketColourConfigs::Category *list = nullptr;
    const OptionalText *field = nullptr;
    if (G.config.boolean(QStringLiteral("itemColourFromKPCat"))) {
        list = &colours.KPCATS;
        field = &record.catName;
    } else if (G.config.boolean(QStringLiteral("itemColourFromKPGroup"))) {
        list = &colours.GROUPS;
        field = &record.groupName;
    } else if (G.config.boolean(QStringLiteral("itemColourFromKPDept"))) {
        list = &colours.DEPTS;
        field = &record.deptName;
    }
    if (!list || !*field)
        return Qt::white;
    std::optional<QString> found;
    for (const auto &[id, entry] : *list) {
        if (entry.name == **field)
            found = entry.colour;
    }
    return hexColour(found).value_or(QColor(Qt::white));
}

std::optional<RowLook> itemRowLook(const TicketRowParams &row, int index, double rowWidth)
{
    const std::optional<RowRecord> rec = rowRecord(row, index);
    if (!rec)
        return std::nullopt;
    const OrderItem &item = rec->item;
    RowLook look;
    // The size stored in the row comes first, because its height was measured with it.
    look.fontSize = row.fontSize.value_or(row.isMagPanel ? std::floor(G.magPanelFontSize) : itemTextSize());
    look.rowHeight = row.rowHeight.value_or(getRowHeight(look.fontSize));
    look.width = rowWidth;

    if (row.selected) {
        look.background = QColor(Qt::yellow);
        look.selectedStroke = true;
    } else if (row.isFake) {
        look.background = Qt::white;
    } else {
        look.background = getMiscRowColour(item, row).value_or(categoryColour(item));
    }
    // Applied last, so a highlight covers even the yellow of a selected row, which then shows its
    // selection by the outline alone.
    if (std::optional<QColor> highlight = hexColour(row.highlightColor))
        look.background = *highlight;

    look.text = item.qty.value_or(QString()) + QStringLiteral("  ") + shownName(item, row.isMagPanel);
    const bool condiment = rec->isOrderLine && item.isCondiment();
    look.indent = condiment ? 12 : 3;
    look.bold = row.eatintext || row.isHeader || item.isSetMenu || row.ordernoteHeader || row.orderinfoHeader;
    look.wrapped = row.ordernote;

    const bool printPrice = G.config.boolean(QStringLiteral("printPrice"));
    if (printPrice && item.price && !item.price->isEmpty())
        look.price = item.price;

    // A wrapped row shows the bare name, without the quantity and its two spaces, and is neither
    // shrunk nor cut.
    if (look.wrapped) {
        look.bold = false;
        look.text = item.name.value_or(QString());
        look.wrapWidth = rowWidth - look.indent;
    } else {
        // One line: a text wider than its room shrinks (with auto size, down
        // to a least size), and whatever still does not fit is cut at the
        // room's edge and ends in "…", so no text is lost without a sign.
        const QString pricePart = printPrice ? QLatin1Char(' ') + item.price.value_or(QString()) : QString();
        const double room = rowWidth - look.indent;
        if (G.config.boolean(QStringLiteral("autoSizeItemText"))) {
            const double width = textWidth(look.text + pricePart, look.fontSize, look.bold);
            if (width > room) {
                // At size 20 with room 150, a width of 200 gives 75 percent, so 15. A width of 300
                // would give 10, but the least share holds it at 14 and the cut below deals with
                // the rest. The new size must be set before the price is measured, as the price is
                // drawn at it too.
                const double shrunk = room > 0 ? std::floor(look.fontSize / 100 * (room / width * 100)) : 0;
                look.fontSize = std::max(look.fontSize * kLeastAutoSize, shrunk);
            }
        }
        // A price shown in its column takes its part of the room.
        const double textRoom = look.price ? room - textWidth(pricePart, look.fontSize, look.bold) : room;
        look.text = plat::TextItem::elided(look.text, look.fontSize, look.bold, textRoom);
    }

    // An item's own colour comes first; for a text message it is replaced by MISC entry 6 where
    // there is one. Without an own colour, order lines are black, and condiments, headers and
    // notes are blue.
    if (std::optional<QColor> own = hexColour(item.color)) {
        look.textColor = rec->isOrderLine && item.isTextMessage() ? miscColour(6).value_or(*own) : *own;
    } else if (rec->isOrderLine && !item.isCondiment()) {
        look.textColor = Qt::black;
    } else {
        look.textColor = plat::rgbF(0, 0, 1);
    }
    if (row.eatintext)
        look.textColor = Qt::white;
    return look;
}

void renderItemRow(const plat::kit::RowRenderEvent &event)
{
    if (!event.list || !event.row)
        return;
    const auto *params = event.list->rowParams<TicketRowParams>(event.index);
    if (!params)
        return;
    const double rowWidth = params->isMagPanel ? event.row->rowWidth() : G.tileWidth - 4;
    const std::optional<RowLook> look = itemRowLook(*params, event.index, rowWidth);
    if (!look)
        return;
    plat::RectItem *bg = event.row->bg();
    // The height comes from the list's row, not from the look, so the background fills the space
    // the list gave it.
    bg->setRect(0, 0, look->width, event.row->rowHeight());
    bg->setFill(look->background);
    bg->setStroke(look->selectedStroke ? QColor(Qt::yellow) : QColor(Qt::transparent), look->selectedStroke ? 1 : 0);

    auto *text = new plat::TextItem(look->text, look->fontSize, event.row);
    text->setBold(look->bold);
    text->setColor(look->textColor);
    if (look->wrapped) {
        text->setWrapWidth(look->wrapWidth);
        text->setPos(look->indent, std::floor(look->fontSize * 0.15));
    } else {
        // A single line is placed by its middle: at size 12 that is y = 10 in a row 18 high. A
        // wrapped text is placed by its top instead, as its height varies.
        plat::placeAnchored(text, QPointF(look->indent, std::floor(look->fontSize * 0.85)), QPointF(0, 0.5));
    }
    if (look->price) {
        // In a row 200 wide the price gets a box of 60, right-aligned and ending at 198.
        const double box = look->width * 0.3;
        auto *price = new plat::TextItem(*look->price, look->fontSize, event.row);
        price->setColor(Qt::black);
        price->setWrapWidth(box);
        price->setAlign(plat::TextItem::Align::Right);
        plat::placeAnchored(price, QPointF(look->width - 2, std::floor(look->fontSize * 0.85)), QPointF(1, 0.5));
    }
}

// Reads no order record: the text was stored when the row was built, so a changed customer needs a
// new list.
void renderFlipRow(const plat::kit::RowRenderEvent &event)
{
    if (!event.list || !event.row)
        return;
    const auto *params = event.list->rowParams<TicketRowParams>(event.index);
    if (!params)
        return;
    const double size = params->fontSize.value_or(params->isMagPanel ? std::floor(G.magPanelFontSize) : itemTextSize());
    const double wrap = params->isMagPanel ? event.row->rowWidth() : G.tileWidth - 7;
    const double height = params->rowHeight.value_or(getRowHeight());
    auto *text = new plat::TextItem(params->texts().nameText, size, event.row);
    text->setColor(Qt::black);
    text->setWrapWidth(wrap);
    plat::placeAnchored(text, QPointF(3, std::floor(height * 0.5)), QPointF(0, 0.5));
}

void onTicketRowTouch(const plat::kit::RowTouchEvent &event)
{
    if (!event.list)
        return;
    const auto *params = event.list->rowParams<TicketRowParams>(event.index);
    if (!params || params->isMagPanel)
        return;
    // Phases other than these two do nothing.
    if (event.phase != plat::kit::RowPhase::Tap && event.phase != plat::kit::RowPhase::Release)
        return;
    auto *list = qobject_cast<TicketList *>(event.list);
    if (!list)
        return;
    // A customer row stands for no order line: it only selects its ticket,
    // and no armed mode acts through it.
    if (list->kind() == TicketList::Kind::Customer) {
        selectTicket(OrderTicket::of(list), RowCursor::Keep, toolBar::InputMethod::NewTicket);
        return;
    }
    doRowEvals(list, event.index);
}

} // namespace oLib
