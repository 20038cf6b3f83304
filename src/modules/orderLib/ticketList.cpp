/*
 * Builds what a ticket shows below its header: the item list, the customer list of the flipped
 * side, and the footer. The contents are first worked out from the order record as row parameters
 * or lines of text, then inserted with their heights; drawing the rows is left to the render
 * callback set on each list. Both lists are sized by listGeometry from what header and footer
 * leave over, so the footer has to be made first and its footerHeight passed in. The magnified
 * panel uses the same functions with its own font size. The order record is only read here.
 */
#include "modules/orderLib/ticketList.h"

#include "globals.h"
#include "modules/flib.h"
#include "modules/orderLib/arrange.h"
#include "modules/orderLib/ticketRows.h"
#include "modules/ticketColours.h"
#include "platform/keptValues.h"

#include <QHash>

#include <cmath>
#include <optional>
#include <utility>

namespace oLib {

namespace {

constexpr int kRowTouchDelayMs = 200;
// Wrapped rows of the item list draw their text from this indent.
constexpr double kNoteIndent = 3;

// Sizes are rounded down to whole numbers, 14.8 to 14. Measuring and drawing both use this size,
// so a wrapped row is as high as its text needs.
double listFontSize(bool isMagPanel)
{
    return isMagPanel ? std::floor(G.magPanelFontSize) : std::floor(G.config.number(QStringLiteral("itemTextSize")));
}

// Holds names of item fields, not their values; groupField looks the values up. A change of the
// number starts a new header, and the name is what the header is called.
struct GroupFields {
    QString number;
    QString name;
};

// The fields a sort header shows; the category's without a sort key.
GroupFields headerGroupFields()
{
    switch (sortKeyFromConfig()) {
    case SortKey::Department:
        return {QStringLiteral("deptNum"), QStringLiteral("deptName")};
    case SortKey::Group:
        return {QStringLiteral("groupNum"), QStringLiteral("groupName")};
    case SortKey::Seat:
        // A seat has no separate name, so the same field serves as number and name.
        return {QStringLiteral("seat"), QStringLiteral("seat")};
    case SortKey::Category:
    case SortKey::None:
        break;
    }
    return {QStringLiteral("catNum"), QStringLiteral("catName")};
}

// A field name not listed here yields nothing, and ticketItemRows then makes no header for the
// item.
std::optional<QString> groupField(const OrderItem &item, const QString &field)
{
    if (field == QLatin1String("catNum"))
        return item.catNum;
    if (field == QLatin1String("catName"))
        return item.catName;
    if (field == QLatin1String("deptNum"))
        return item.deptNum;
    if (field == QLatin1String("deptName"))
        return item.deptName;
    if (field == QLatin1String("groupNum"))
        return item.groupNum;
    if (field == QLatin1String("groupName"))
        return item.groupName;
    if (field == QLatin1String("seat"))
        return item.seat;
    return std::nullopt;
}

// Common to both kinds of list, so touches on item rows and on customer rows arrive at the same
// handler.
void setUpList(TicketList *list)
{
    list->setScrollsHorizontally(false);
    list->setScrollsVertically(true);
    list->setScrollBarVisible(true);
    list->setBackgroundVisible(false);
    list->setRowTouchDelay(kRowTouchDelayMs);
    list->setRowColors(Qt::white, plat::rgbF(1, 0, 0));
    list->setLineColor(plat::rgbF(0.8, 0.8, 0.8));
    list->onRowTouch = onTicketRowTouch;
}

struct ListGeometry {
    double x, y, width, height;
};

// Explicit sizes in the parameters win over the computed ones. listX and listY count only with
// useListXY, which the customer list sets and the item list does not. Two tiles of 200 with stroke
// 1, header 55.8 and footer 35 leave a height of 400 - 2 - 90.8 = 307.2.
ListGeometry listGeometry(const TicketListParams &p, bool useListXY)
{
    const double s = p.ticketStrokeWidth;
    const double h = p.headerHeight;
    ListGeometry g;
    g.width = p.listWidth.value_or(G.tileWidth - 4 * s);
    g.height = p.listHeight.value_or(G.tileHeight * p.thisTicketLength - 2 * s - (h + p.footerHeight));
    g.x = useListXY && p.listX ? *p.listX : 2 * s;
    g.y = useListXY && p.listY ? *p.listY : 2 * s + h;
    // Header and footer can need more than the tiles offer: a single tile of 80 with the same band
    // and footer would leave -12.8, which becomes 0.
    g.width = std::max(0.0, g.width);
    g.height = std::max(0.0, g.height);
    return g;
}

} // namespace

// One empty set of texts that lasts for the whole run, so a reference can be handed out for rows
// that carry no texts.
const TicketRowTexts &TicketRowParams::noTexts()
{
    static const TicketRowTexts none;
    return none;
}

// The texts are allocated on first use, so plain item rows do without them. Copies of a row point
// to the same texts, which is why edits go through ownCopy and not straight to the shared object.
TicketRowTexts &TicketRowParams::editTexts()
{
    if (!m_texts)
        m_texts = std::make_shared<TicketRowTexts>();
    return ownCopy(m_texts);
}

TicketList::TicketList(Kind kind, double width, double height, QGraphicsItem *parent)
    : plat::kit::ListView(width, height, parent), m_kind(kind)
{
    const bool items = kind == Kind::Items;
    plat::setObjectType(this, items ? QStringLiteral("ORDER SCROLLVIEW") : QStringLiteral("FLIP SCROLLVIEW"));
    plat::setObjectName(this, items ? QStringLiteral("TICKET ORDER LIST") : QStringLiteral("TICKET FLIP LIST"));
}

// The rows come in a fixed order: the items with their sort headers, then eat-in text, location,
// order notes and order info. For items and headers num is the item's index in the record; the
// extra rows count on from there, so with three items they begin at 3 and cannot be taken for an
// item. An unknown order gives no rows.
std::vector<TicketRowParams> ticketItemRows(const QString &orderInd, bool isMagPanel, double listWidth)
{
    std::vector<TicketRowParams> rows;
    const OrderRecord *order = G.orderData.find(orderInd);
    if (!order)
        return rows;
    // A negative listWidth means that none was given, and the width of a list on a ticket is used.
    // With a tile width of 200 a note wraps at 196 - 3 = 193.
    const double noteWidth = (listWidth >= 0 ? listWidth : G.tileWidth - 4) - kNoteIndent;
    auto add = [&](TicketRowParams row) {
        row.orderInd = orderInd;
        row.isMagPanel = isMagPanel;
        // The row's own place in the list counted from 1, headers and extra rows included, unlike
        // num.
        row.rowCount = int(rows.size()) + 1;
        rows.push_back(std::move(row));
    };

    const bool headers = G.config.boolean(QStringLiteral("sortGroupHeader"));
    const GroupFields fields = headerGroupFields();
    // Stands for no header drawn yet, so that the first group opens with one.
    QString lastHeader = QStringLiteral("99999999");
    const int itemCount = int(order->items.size());
    for (int i = 0; i < itemCount; ++i) {
        const OrderItem &item = order->items[size_t(i)];
        // Condiments, text messages and set menus open no group and leave lastHeader as it is, so
        // the items after them carry on under the same header.
        if (headers && !item.isCondiment() && !item.isTextMessage() && !item.isSetMenu) {
            const std::optional<QString> number = groupField(item, fields.number);
            // Compared with the latest header only, so the items must already be sorted by group.
            // Numbers 1, 1, 2, 1 would give three headers.
            if (number && *number != lastHeader) {
                TicketRowParams header;
                // The header shares its num with the item right below it.
                header.num = i;
                header.isHeader = true;
                TicketRowTexts &texts = header.editTexts();
                texts.headerName = groupField(item, fields.name).value_or(QString());
                texts.headerNum = *number;
                texts.sortGroupName = fields.name;
                texts.sortGroupType = fields.number;
                header.highlightColor = item.highlightColor;
                add(header);
                lastHeader = *number;
            }
        }
        TicketRowParams row;
        row.num = i;
        row.textMessage = item.isTextMessage();
        row.highlightColor = item.highlightColor;
        add(row);
    }

    int beyond = itemCount;
    auto extra = [&](auto setFlag) {
        TicketRowParams row;
        row.num = beyond++;
        setFlag(row);
        add(row);
    };
    auto note = [&](const QString &text) {
        TicketRowParams row;
        row.num = beyond++;
        row.ordernote = true;
        row.editTexts().ordernoteText = text;
        // Notes are measured here because they can wrap. The other rows leave rowHeight empty and
        // get the plain height in createTicketItemList.
        row.rowHeight = getMsgRowHeight(text, noteWidth, listFontSize(isMagPanel));
        add(row);
    };
    if (order->eatinText)
        extra([](TicketRowParams &r) { r.eatintext = true; });
    if (order->locationText)
        extra([](TicketRowParams &r) { r.locationtext = true; });
    if (order->webshopInfo) {
        const OrderWebshopInfo &web = *order->webshopInfo;
        if (web.orderNotes && G.config.boolean(QStringLiteral("showOrderNotesLines"))) {
            extra([](TicketRowParams &r) { r.ordernoteHeader = true; });
            for (const QString &text : *web.orderNotes)
                note(text);
        }
        if (web.orderInfo && G.config.boolean(QStringLiteral("showOrderInfoLines"))) {
            extra([](TicketRowParams &r) { r.orderinfoHeader = true; });
            // Starts at the second entry: the first gets no row of its own, and with a single
            // entry only the header row appears.
            for (int i = 1; i < web.orderInfo->size(); ++i)
                note(web.orderInfo->at(i));
        }
    }
    return rows;
}

// Name, address, phone and notes follow in this order, each block under its own switch. Missing
// fields are left out without a gap, and an unknown order or one without customer details gives no
// lines.
QStringList customerLines(const QString &orderInd)
{
    QStringList lines;
    const OrderRecord *order = G.orderData.find(orderInd);
    if (!order || !order->customerInfo)
        return lines;
    const OrderCustomerInfo &c = *order->customerInfo;
    auto addAll = [&](std::initializer_list<const OptionalText *> fields) {
        for (const OptionalText *f : fields) {
            if (*f)
                lines << **f;
        }
    };
    if (G.config.boolean(QStringLiteral("customerInfoSettingsName"))) {
        if (c.firstName && c.lastName)
            lines << *c.firstName + QLatin1Char(' ') + *c.lastName;
        else if (c.firstName)
            lines << *c.firstName;
        else if (c.lastName)
            lines << QLatin1Char(' ') + *c.lastName;
    }
    if (G.config.boolean(QStringLiteral("customerInfoSettingsAddress")))
        addAll({&c.address1, &c.address2, &c.address3, &c.address4, &c.postCode});
    if (G.config.boolean(QStringLiteral("customerInfoSettingsPhone")))
        addAll({&c.phone1, &c.phone2, &c.phone3});
    if (G.config.boolean(QStringLiteral("customerInfoSettingsNotes")))
        addAll({&c.note1, &c.note2, &c.note3, &c.note4});
    return lines;
}

// An empty list of either kind, placed and set up for its ticket.
static TicketList *newTicketList(const TicketListParams &params, TicketList::Kind kind, const ListGeometry &g)
{
    // Made without a parent, so the caller has to put the list under its ticket, which then owns
    // it.
    auto *list = new TicketList(kind, g.width, g.height);
    list->setPos(g.x, g.y);
    list->orderInd = params.orderInd;
    list->isMagPanel = params.isMagPanel;
    // Set before the first row goes in, so the list knows from the start whether its rows are to
    // be drawn.
    list->setDrawsRows(params.drawRows);
    setUpList(list);
    return list;
}

// Passes the list's actual width on to ticketItemRows, so notes are measured for this list and not
// for the default tile width.
TicketList *createTicketItemList(const TicketListParams &params)
{
    const ListGeometry g = listGeometry(params, false);
    TicketList *list = newTicketList(params, TicketList::Kind::Items, g);
    list->onRowRender = renderItemRow;
    const double size = listFontSize(params.isMagPanel);
    const double plain = getRowHeight(size);
    for (TicketRowParams &row : ticketItemRows(params.orderInd, params.isMagPanel, g.width)) {
        row.fontSize = size;
        // The height is read before the row is moved into the list. Rows without a measured height
        // take that of a single line.
        const double height = row.rowHeight.value_or(plain);
        list->insertRow(height, std::move(row));
    }
    return list;
}

// Turns each customer line into a note row that can wrap. Here num and rowCount both run from 1,
// as no order item stands behind these rows.
TicketList *createFlipTicketList(const TicketListParams &params)
{
    const ListGeometry g = listGeometry(params, true);
    TicketList *list = newTicketList(params, TicketList::Kind::Customer, g);
    list->onRowRender = renderFlipRow;
    const double size = listFontSize(params.isMagPanel);
    // Measured at the width and size the row is drawn with.
    const double wrap = params.isMagPanel ? g.width : G.tileWidth - 7;
    int num = 0;
    for (const QString &line : customerLines(params.orderInd)) {
        TicketRowParams row;
        row.orderInd = params.orderInd;
        row.num = ++num;
        row.rowCount = num;
        row.ordernote = true;
        row.editTexts().nameText = line;
        row.isMagPanel = params.isMagPanel;
        row.rowHeight = getMsgRowHeight(line, wrap, size);
        row.fontSize = size;
        const double height = *row.rowHeight;
        list->insertRow(height, std::move(row));
    }
    return list;
}

namespace {

// The ink, white or black, that reads on a footer of this fill. Every ticket
// asks for one of the same few fills, so the answers are kept.
QColor inkOn(const QString &fillHex)
{
    // The answer depends on the fill alone, so a kept one stays right when the theme changes.
    static QHash<QString, QColor> known;
    return plat::keptValue(known, fillHex, 64, [&] {
        return fLib::contrastHex(fillHex) == 1 ? QColor(Qt::white) : QColor(Qt::black);
    });
}

// The same for the theme's fill, judged on its hex form as a footer colour is.
QColor inkOnTheme(const Rgb &fill)
{
    // Remembers just the latest theme fill. Tickets share it until the theme changes, and the
    // comparison then brings a new answer.
    static std::optional<std::pair<Rgb, QColor>> last;
    if (!last || last->first != fill)
        last = std::pair{fill, inkOn(fLib::convertRGBToHex(fill))};
    return last->second;
}

} // namespace

// More than two texts need a second line, and so does large type, for which even two texts may be
// too wide side by side. With a maximum of 24, size 10 gives 20 for two texts and 35 for three,
// while size 12 reaches half the maximum and gives 42 even for one.
double footerHeightFor(int shownTexts, double footerTextSize, double footerTextSizeMax)
{
    const bool twoLines = shownTexts > 2 || footerTextSize >= footerTextSizeMax * 0.5;
    return footerTextSize * (twoLines ? 3.5 : 2);
}

// The preview gets sample texts, the theme's colour and no background item. An order's footer has
// a background, which also receives the taps for FINISH.
TicketFooter *createTicketFooter(const TicketFooterParams &p)
{
    const double fs = G.config.number(QStringLiteral("footerTextSize"));
    const double fsMax = G.config.number(QStringLiteral("footerTextSizeMax"));
    const double X = p.thisTileX, Y = p.thisTileY, L = p.ticketLen, W = G.tileWidth, s = p.ticketStrokeWidth;
    const OrderRecord *order = p.isFake ? nullptr : G.orderData.find(p.indexPos);

    // A value missing from the record shows as a dash, whereas a text that is switched off does
    // not appear at all.
    auto orDash = [](const std::optional<QString> &v) { return v ? *v : QStringLiteral("-"); };
    struct Shown {
        QString text;
        bool on;
    };
    const Shown texts[4] = {
        {p.isFake ? QStringLiteral("The Boss") : orDash(order ? order->clerk : std::nullopt),
         G.config.boolean(QStringLiteral("printClerk"))},
        {p.isFake ? QStringLiteral("#1") : orDash(order ? order->machine : std::nullopt),
         G.config.boolean(QStringLiteral("printMachineID"))},
        {p.isFake ? QStringLiteral("12345") : orDash(order ? order->consec : std::nullopt),
         G.config.boolean(QStringLiteral("printConsecNum"))},
        {p.isFake ? QStringLiteral("14:01") : orDash(order ? order->time : std::nullopt),
         G.config.boolean(QStringLiteral("printOrigTime"))},
    };
    int shown = 0;
    for (const Shown &t : texts)
        shown += t.on ? 1 : 0;
    const double F = footerHeightFor(shown, fs, fsMax);
    // Read back from the height, so that layout and height cannot disagree: one line is exactly 2
    // × fs, two lines are 3.5 × fs.
    const bool twoLines = F > fs * 2;

    // The colour of the first footer colour switch that is on, when it finds one.
    std::optional<QString> found;
    if (order) {
        const TicketColourConfigs &colours = ticketColourConfigs();
        // The first switch that is on decides alone. When it finds no colour the theme's is used,
        // even if a later switch is on as well and would have found one.
        if (G.config.boolean(QStringLiteral("footerColourFromMachineID"))) {
            if (order->machine) {
                const auto it = colours.terminals.find(*order->machine);
                if (it != colours.terminals.end())
                    found = it->second.colour;
            }
        } else if (G.config.boolean(QStringLiteral("footerColourFromLocation"))) {
            if (order->locationText) {
                // The entries are keyed by id while the order holds the name, so they are searched
                // one by one and the first match counts.
                for (const auto &[id, entry] : colours.LOCATIONS) {
                    if (entry.name == *order->locationText) {
                        found = entry.colour;
                        break;
                    }
                }
            }
        } else if (G.config.boolean(QStringLiteral("footerColourFromWebsale"))) {
            const auto it = colours.MISC.find(4);
            if (order->websaleID && it != colours.MISC.end())
                found = it->second.colour;
        }
    }
    // A colour that cannot be converted counts as not found, and the theme's fill is used.
    const std::optional<Rgb> foundRgb = found ? fLib::convertHexToRGB(*found) : std::nullopt;
    // The text takes the colour that stands out on the footer, the theme's
    // colour included: black on a dark theme could not be read.
    const Rgb themeFill = G.themeColors.size() > 1 ? G.themeColors[1] : Rgb{1, 1, 1};
    const QColor fill = foundRgb ? foundRgb->color() : themeFill.color();
    const QColor ink = foundRgb ? inkOn(*found) : inkOnTheme(themeFill);

    auto *footer = new TicketFooter;
    plat::setObjectType(footer, QStringLiteral("FOOTER DISPLAY GROUP"));
    plat::setObjectName(footer, QStringLiteral("Ticket Footer Group"));
    footer->footerHeight = F;
    if (!p.isFake) {
        // Y is the top of the ticket, so the footer is measured up from the bottom: with Y 0,
        // length 400 and height 35 it starts at 365. It is two strokes short in width and height,
        // which keeps it off the card's outline.
        auto *bg = new plat::RectItem(X, Y + L - F, W - 2 * s, F - 2 * s, footer);
        plat::setObjectType(bg, QStringLiteral("BACKGROUND"));
        plat::setObjectName(bg, QStringLiteral("Ticket Footer Background"));
        bg->setFill(fill);
        bg->setStroke(Qt::transparent, 0);
        // Below the texts, which the footer draws itself.
        bg->setFlag(QGraphicsItem::ItemStacksBehindParent);
        footer->background = bg;
    }

    footer->setLabelFont(fs);
    footer->setLabelColor(ink);
    if (!twoLines) {
        double x = X + 5;
        const double y = Y + L - fs;
        for (const Shown &t : texts) {
            if (!t.on)
                continue;
            // Each text starts one font size after the end of the one before, so texts that are
            // switched off leave no gap.
            x += footer->addLabel(t.text, QPointF(x, y), QPointF(0, 0.5)).width() + fs;
        }
        return footer;
    }
    // The footer is 3.5 × fs high here, so the first line is centred one font size below its top
    // and the second one font size above its bottom.
    const double line1 = Y + L - 2.5 * fs;
    const double line2 = Y + L - fs;
    const double right = X + W - (s + 5);
    // Each text has its own corner: clerk and machine above, consecutive number and time below.
    // The right-hand ones are anchored by their right end, and a text that is switched off leaves
    // its corner empty.
    const struct {
        double x, y, anchorX;
    } places[4] = {{X + 5, line1, 0}, {right, line1, 1}, {X + 5, line2, 0}, {right, line2, 1}};
    for (int i = 0; i < 4; ++i) {
        if (texts[i].on)
            footer->addLabel(texts[i].text, QPointF(places[i].x, places[i].y), QPointF(places[i].anchorX, 0.5));
    }
    return footer;
}

} // namespace oLib
