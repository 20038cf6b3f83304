#pragma once

#include "modules/orderLib/record.h"

#include <functional>
#include <optional>
#include <vector>

namespace oLib {

// The field the items are sorted by; the first sort setting that is on
// chooses it.
enum class SortKey { None, Category, Department, Group, Seat };
SortKey sortKeyFromConfig();
// The number field of an item that the key sorts by; none for SortKey::None.
OptionalText OrderItem::*sortField(SortKey key);

// An item with what the arrangement files under it.
struct ItemEntry {
    OrderItem item;
    std::vector<OrderItem> condiments;
    std::vector<OrderItem> messages;
    std::vector<ItemEntry *> children;
};

// The same entries in sort order; the list itself is left as it is. Under
// the sort by seat, entries of a list of two or more without a seat are given
// the seat "999" first.
std::vector<ItemEntry *> getKeysSortedByValue(const std::vector<ItemEntry *> &entries, SortKey key);

struct ArrangeSettings {
    SortKey sortKey = SortKey::None;
    bool setMenuItemPrefix = false;
};
// Told of every child item that is dropped because no parent takes it.
using OrphanReport = std::function<void(const OrderItem &orphan)>;

// Files condiments and text messages under their item and child items under
// their parent, sorts, and returns the items in ticket order.
std::vector<OrderItem> arrangeItems(std::vector<OrderItem> items, const ArrangeSettings &settings,
                                    const OrphanReport &orphan = {});

// The text modifier of the order: the last text message holding a keyword
// decides, and in it the last of "#PLVDEFERFOR#", "#PLVPEGFOR#", "#PLVTIMER#",
// "#PLVTIMEROS#" that it holds. A find whose parameter is not a number of
// minutes the keyword takes (modifierMinutes) is passed to `rejected` and
// ignored, as if its message held no keyword.
using ModifierReport = std::function<void(const TicketModifier &rejected)>;
std::optional<TicketModifier> scanModifiers(const std::vector<OrderItem> &items, const ModifierReport &rejected = {});

} // namespace oLib
