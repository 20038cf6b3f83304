/*
 * Turns the open orders into a merged list of dishes and then into rows of text. consolidate has
 * mainLines split each order into main lines with their condiments, and mergeLine adds each of
 * these to a matching entry or appends a new one; summaryRows flattens the result. Lines are
 * matched by record, while quantities stay text that is parsed for each addition and written back.
 */
#include "modules/orderLib/summary.h"

#include <cmath>

namespace oLib {

namespace {

bool isOpen(const OrderRecord &order)
{
    return isLiveOrRecalled(order.orderStatus) || order.orderStatus == OrderStatus::Pegged;
}

bool hasRecord(const OrderItem &item)
{
    // An empty record counts as none; otherwise unrelated lines with empty records would compare
    // equal and merge.
    return item.record.has_value() && !item.record->isEmpty();
}

// Adds `added` to the quantity of `into`, which from then on shows the sum.
void addQuantity(OrderItem &into, const OrderItem &added)
{
    // A missing quantity counts as 1, so "2" plus none becomes "3".
    into.qty = plainNumber(summaryQuantity(into.qty) + summaryQuantity(added.qty));
}

// A main line of one order with the condiments that follow it.
struct OrderLine {
    // Points into the order's item list, so it holds only while that list is unchanged; the
    // condiments are copies.
    const OrderItem *item = nullptr;
    std::vector<OrderItem> condiments;
};

std::vector<OrderLine> mainLines(const OrderRecord &order)
{
    std::vector<OrderLine> lines;
    for (const OrderItem &item : order.items) {
        if (item.isTextMessage())
            continue;
        if (item.isCondiment()) {
            if (!lines.empty())
                lines.back().condiments.push_back(item);
            continue;
        }
        lines.push_back({&item, {}});
    }
    return lines;
}

void mergeLine(std::vector<OrderSummaryEntry> &summary, const OrderLine &line)
{
    if (hasRecord(*line.item)) {
        for (OrderSummaryEntry &entry : summary) {
            // Names are not compared, so a merged entry keeps the name of its first line.
            if (entry.item.record != line.item->record || !condimentsMatch(entry.condiments, line.condiments))
                continue;
            addQuantity(entry.item, *line.item);
            // Each condiment of the line goes to the first entry condiment of
            // its record not yet paired, in the order of both lists.
            std::vector<bool> paired(entry.condiments.size(), false);
            for (const OrderItem &condiment : line.condiments) {
                for (size_t i = 0; i < entry.condiments.size(); ++i) {
                    // The flags keep repeated condiments apart: quantities 1 and 2 of one record,
                    // joined by 3 and 4 of it, become 4 and 6.
                    if (!paired[i] && entry.condiments[i].record == condiment.record) {
                        paired[i] = true;
                        addQuantity(entry.condiments[i], condiment);
                        break;
                    }
                }
            }
            return;
        }
    }
    summary.push_back({*line.item, line.condiments});
}

} // namespace

double summaryQuantity(const std::optional<QString> &qty)
{
    if (!qty)
        return 1;
    bool ok = false;
    const double value = qty->trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 1;
}

QString plainNumber(double value)
{
    // Six decimals guarantee a point, which stops the stripping of zeros: 10 goes from "10.000000"
    // to "10." to "10".
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// Equal sizes and a separate partner for each condiment make the match two-way: A, A, B against A,
// B, B fails at the second A. Quantities play no part.
bool condimentsMatch(const std::vector<OrderItem> &a, const std::vector<OrderItem> &b)
{
    if (a.size() != b.size())
        return false;
    std::vector<bool> used(b.size(), false);
    for (const OrderItem &condiment : a) {
        if (!hasRecord(condiment))
            return false;
        bool found = false;
        for (size_t i = 0; i < b.size() && !found; ++i) {
            if (!used[i] && b[i].record == condiment.record) {
                used[i] = true;
                found = true;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

std::vector<OrderSummaryEntry> consolidate(const OrderStore &orders)
{
    std::vector<OrderSummaryEntry> summary;
    for (const auto &[key, order] : orders) {
        if (!isOpen(order))
            continue;
        for (const OrderLine &line : mainLines(order))
            mergeLine(summary, line);
    }
    return summary;
}

std::vector<SummaryRow> summaryRows(const std::vector<OrderSummaryEntry> &entries)
{
    auto text = [](const OrderItem &item) {
        // An unmerged quantity is shown exactly as it was sent; a missing one shows as 1.
        const QString qty = item.qty ? *item.qty : plainNumber(summaryQuantity(item.qty));
        return qty + QStringLiteral(" x ") + item.name.value_or(QString());
    };
    std::vector<SummaryRow> rows;
    for (const OrderSummaryEntry &entry : entries) {
        rows.push_back({text(entry.item), false});
        for (const OrderItem &condiment : entry.condiments)
            rows.push_back({text(condiment), true});
    }
    return rows;
}

} // namespace oLib
