/*
 * Puts the flat item list of an order into sorted order without tearing related lines apart.
 * arrangeItems files condiments and messages under the entry they follow, hangs entries with a
 * parent record under the parent before them, then sorts the parents, and the children within each
 * parent, and writes one flat list again. The input order therefore carries meaning: whatever
 * belongs to an item has to come after it. sortKeyFromConfig picks a sort key from the
 * configuration. scanModifiers works on its own and searches text messages for modifier keywords.
 */
#include "modules/orderLib/arrange.h"

#include "globals.h"
#include "modules/orderLib/modifiers.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace oLib {

namespace {

// Both values are numeric texts because the sort fields hold text that rankOf parses; they put an
// item behind those with smaller numbers.
const QString kTextMessageSortValue = QStringLiteral("999999");
const QString kNoSeat = QStringLiteral("999");

std::optional<double> asNumber(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double v = text->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Keys that are missing or not numbers sort behind all others; between equal
// keys, items with a number come first, by that number.
struct SortRank {
    double key;
    int hasItemNum;
    double itemNum;
    auto operator<=>(const SortRank &) const = default;
};

SortRank rankOf(const OrderItem &item, OptionalText OrderItem::*field)
{
    const std::optional<double> key = asNumber(item.*field);
    const std::optional<double> num = asNumber(item.itemNum);
    // An item with key 2 and number 10 ranks (2, 0, 10), one with key 2 and no number (2, 1, 0),
    // one with neither (infinity, 1, 0); they sort in that order.
    return SortRank{key.value_or(std::numeric_limits<double>::infinity()), num ? 0 : 1, num.value_or(0)};
}

// Children are not written here; arrangeItems adds them after their parent's own lines.
void appendEntry(std::vector<OrderItem> &out, const ItemEntry &e)
{
    out.push_back(e.item);
    out.insert(out.end(), e.condiments.begin(), e.condiments.end());
    out.insert(out.end(), e.messages.begin(), e.messages.end());
}

} // namespace

// Returns a pointer to member so that one ranking function serves every sort key; null means that
// the order is left alone.
OptionalText OrderItem::*sortField(SortKey key)
{
    switch (key) {
    case SortKey::Category:
        return &OrderItem::catNum;
    case SortKey::Department:
        return &OrderItem::deptNum;
    case SortKey::Group:
        return &OrderItem::groupNum;
    case SortKey::Seat:
        return &OrderItem::seat;
    case SortKey::None:
        break;
    }
    return nullptr;
}

// The first switch that is on wins: with sortByDept and sortBySeat both on, the key is Department.
SortKey sortKeyFromConfig()
{
    if (G.config.boolean(QStringLiteral("sortByCat")))
        return SortKey::Category;
    if (G.config.boolean(QStringLiteral("sortByDept")))
        return SortKey::Department;
    if (G.config.boolean(QStringLiteral("sortByGroup")))
        return SortKey::Group;
    if (G.config.boolean(QStringLiteral("sortBySeat")))
        return SortKey::Seat;
    return SortKey::None;
}

std::vector<ItemEntry *> getKeysSortedByValue(const std::vector<ItemEntry *> &entries, SortKey key)
{
    // Copies the pointers, not the entries, so the caller's list keeps its own order.
    std::vector<ItemEntry *> sorted = entries;
    const auto field = sortField(key);
    if (!field)
        return sorted;
    // This changes the items themselves, so the filled-in seat shows up in the arranged result. A
    // lone entry needs no comparison and keeps its unset seat.
    if (key == SortKey::Seat && sorted.size() >= 2) {
        for (ItemEntry *e : sorted) {
            if (!e->item.seat)
                e->item.seat = kNoSeat;
        }
    }
    std::vector<std::pair<SortRank, ItemEntry *>> ranked;
    ranked.reserve(sorted.size());
    for (ItemEntry *e : sorted)
        ranked.emplace_back(rankOf(e->item, field), e);
    // Stable, so entries of equal rank stay in the order they were entered.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t k = 0; k < ranked.size(); ++k)
        sorted[k] = ranked[k].second;
    return sorted;
}

std::vector<OrderItem> arrangeItems(std::vector<OrderItem> items, const ArrangeSettings &settings,
                                    const OrphanReport &orphan)
{
    // Filing pass. The deque keeps every entry at its address while more are
    // added, so the lists below can share them.
    std::deque<ItemEntry> store;
    std::vector<ItemEntry *> entries;
    ItemEntry *last = nullptr;
    auto newEntry = [&](OrderItem &&item) {
        store.push_back(ItemEntry{std::move(item), {}, {}, {}});
        last = &store.back();
        entries.push_back(last);
    };
    for (OrderItem &item : items) {
        if (item.textMessage.value_or(false)) {
            for (auto field : {&OrderItem::catNum, &OrderItem::deptNum, &OrderItem::groupNum}) {
                if (!(item.*field))
                    item.*field = kTextMessageSortValue;
            }
        }
        // Here last is the newest entry, whether or not it has a parent record. A condiment or
        // message with no entry before it becomes an entry of its own.
        if (item.isCondiment() && last) {
            last->item.hasCondiments = true;
            last->condiments.push_back(std::move(item));
        } else if (item.isTextMessage() && last) {
            last->item.hasMessages = true;
            last->messages.push_back(std::move(item));
        } else {
            newEntry(std::move(item));
        }
    }

    // Parent pass.
    std::vector<ItemEntry *> parents;
    ItemEntry *lastParent = nullptr;
    for (ItemEntry *e : entries) {
        OrderItem &item = e->item;
        if (!item.parentRecord) {
            parents.push_back(e);
            lastParent = e;
            continue;
        }
        if (item.setMenuRecord && lastParent)
            lastParent->item.isSetMenu = true;
        // The latest parent is the one candidate, and a child never becomes lastParent, so nesting
        // is one level deep. If parents 1 and 2 come first and then an item naming parent 1, that
        // item goes to orphan and not into the result.
        if (lastParent && lastParent->item.record && *lastParent->item.record == *item.parentRecord) {
            if (item.setMenuRecord && settings.setMenuItemPrefix && item.name)
                item.name = QStringLiteral("[S] ") + *item.name;
            lastParent->children.push_back(e);
            lastParent->item.hasChildren = true;
        } else if (orphan) {
            orphan(item);
        }
    }

    // Sort and flatten.
    std::vector<OrderItem> out;
    out.reserve(store.size() * 2);
    // Children are sorted within their parent and cannot move to another one. If A has the child a
    // and B ranks before A, the result is B, A, a.
    for (ItemEntry *parent : getKeysSortedByValue(parents, settings.sortKey)) {
        appendEntry(out, *parent);
        for (ItemEntry *child : getKeysSortedByValue(parent->children, settings.sortKey))
            appendEntry(out, *child);
    }
    // The list stays with its order for the whole evening: no spare room.
    out.shrink_to_fit();
    return out;
}

std::optional<TicketModifier> scanModifiers(const std::vector<OrderItem> &items, const ModifierReport &rejected)
{
    static const QString kKeywords[] = {
        QStringLiteral("#PLVDEFERFOR#"),
        QStringLiteral("#PLVPEGFOR#"),
        QStringLiteral("#PLVTIMER#"),
        QStringLiteral("#PLVTIMEROS#"),
    };
    std::optional<TicketModifier> found;
    for (const OrderItem &item : items) {
        if (!item.textMessage.value_or(false) || !item.name)
            continue;
        // The closing # is part of each keyword, so #PLVTIMER# is not found inside #PLVTIMEROS#.
        for (const QString &keyword : kKeywords) {
            if (!item.name->contains(keyword))
                continue;
            QString param = *item.name;
            // Keyword and blanks go, the parameter stays: "#PLVTIMER# 15" leaves "15".
            param.remove(keyword);
            param.remove(QLatin1Char(' '));
            TicketModifier m{keyword, param};
            if (modifierMinutes(keyword, param)) {
                // A later accepted modifier replaces an earlier one; a rejected one leaves it in
                // place.
                found = std::move(m);
            } else if (rejected) {
                rejected(m);
            }
        }
    }
    return found;
}

} // namespace oLib
