/*
 * Converts orders and their parts to and from JSON, compares orders, and implements the containers
 * that hold them. Tables pairing a JSON name with a member pointer drive both directions for text
 * and mark fields; the rest is written and read by hand, so such a field needs a line on each
 * side. Writers leave absent values out, and readers take a missing or mistyped value as absent or
 * false instead of failing. OrderStore keeps its entries in insertion order beside an index of
 * iterators into them, and each change has to keep the two in step. OrderItems holds its vector
 * through a shared pointer that may be null.
 */
#include "modules/orderLib/record.h"

#include <QJsonArray>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace oLib {

namespace {

using Text = OptionalText;

// An absent text writes no key, but an empty one is written, so the difference survives a save and
// load.
void putText(QJsonObject &o, const char *key, const Text &v)
{
    if (v)
        o.insert(QLatin1String(key), *v);
}

// False is left out, which is enough because flag() reads a missing key as false.
void putTrue(QJsonObject &o, const char *key, bool v)
{
    if (v)
        o.insert(QLatin1String(key), true);
}

// JSON numbers travel as doubles, so whole numbers are exact only up to 2^53.
template <class T>
void putNumber(QJsonObject &o, const char *key, const std::optional<T> &v)
{
    if (v)
        o.insert(QLatin1String(key), double(*v));
}

// A list that is present but empty is written as an empty array and comes back as present.
void putList(QJsonObject &o, const char *key, const std::optional<QStringList> &v)
{
    if (v)
        o.insert(QLatin1String(key), QJsonArray::fromStringList(*v));
}

// Texts of a file written by hand or by an older program may have become
// numbers; they are read back as the text of the number.
Text text(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString())
        return v.toString();
    // The shortest form that reads back to the same number: 12 becomes "12" and 12.5 becomes
    // "12.5", with no padding zeros.
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return std::nullopt;
}

// Only a JSON true counts; the number 1 or the text "true" reads as false.
bool flag(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toBool(false);
}

// Keeps "not stated" apart from false, which flag() cannot do.
std::optional<bool> optionalFlag(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isBool())
        return v.toBool();
    return std::nullopt;
}

// Rounds to the nearest whole number, halves away from zero, so 12.5 gives 13. The finite check
// comes first because llround has no defined result for infinity or NaN.
std::optional<qint64> wholeNumber(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return std::nullopt;
    return qint64(std::llround(v.toDouble()));
}

std::optional<double> number(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return std::nullopt;
    return v.toDouble();
}

// Elements that are neither text nor number are dropped, so the result can be shorter than the
// array. Anything but an array gives an absent list, not an empty one.
std::optional<QStringList> list(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue &e : v.toArray()) {
        if (e.isString())
            out.append(e.toString());
        else if (e.isDouble())
            out.append(QString::number(e.toDouble(), 'g', QLocale::FloatingPointShortest));
    }
    return out;
}

// The text and flag fields of each kind, by their JSON names. One table
// serves both the writing and the reading, so the two never drift apart.
template <class T>
using TextField = std::pair<const char *, Text T::*>;
template <class T>
using FlagField = std::pair<const char *, bool T::*>;

// N is deduced from the table, so a new row is picked up without a count to maintain.
template <class T, std::size_t N>
void putTexts(QJsonObject &o, const T &v, const TextField<T> (&fields)[N])
{
    for (const auto &[key, member] : fields)
        putText(o, key, v.*member);
}

// Assigns each member in the table, so a key missing from the object clears whatever the member
// held before.
template <class T, std::size_t N>
void readTexts(const QJsonObject &o, T &v, const TextField<T> (&fields)[N])
{
    for (const auto &[key, member] : fields)
        v.*member = text(o, key);
}

template <class T, std::size_t N>
void putFlags(QJsonObject &o, const T &v, const FlagField<T> (&fields)[N])
{
    for (const auto &[key, member] : fields)
        putTrue(o, key, v.*member);
}

template <class T, std::size_t N>
void readFlags(const QJsonObject &o, T &v, const FlagField<T> (&fields)[N])
{
    for (const auto &[key, member] : fields)
        v.*member = flag(o, key);
}

// The names are the saved format: renaming one makes the texts stored under the old name read as
// absent. A text member without a row here is neither saved nor loaded.
const TextField<OrderItem> kItemTexts[] = {
    {"name", &OrderItem::name},
    {"color", &OrderItem::color},
    {"price", &OrderItem::price},
    {"qty", &OrderItem::qty},
    {"seat", &OrderItem::seat},
    {"altText", &OrderItem::altText},
    {"record", &OrderItem::record},
    {"parentRecord", &OrderItem::parentRecord},
    {"deptNum", &OrderItem::deptNum},
    {"deptName", &OrderItem::deptName},
    {"groupNum", &OrderItem::groupNum},
    {"groupName", &OrderItem::groupName},
    {"catNum", &OrderItem::catNum},
    {"catName", &OrderItem::catName},
    {"itemNum", &OrderItem::itemNum},
    {"fromListPLU", &OrderItem::fromListPLU},
    {"setMenuRecord", &OrderItem::setMenuRecord},
    {"setMenuItem", &OrderItem::setMenuItem},
    {"highlightColor", &OrderItem::highlightColor},
};

// Marks written only when set.
const FlagField<OrderItem> kItemMarks[] = {
    {"hasCondiments", &OrderItem::hasCondiments},
    {"hasMessages", &OrderItem::hasMessages},
    {"hasChildren", &OrderItem::hasChildren},
    {"isSetMenu", &OrderItem::isSetMenu},
    {"hasPrinted", &OrderItem::hasPrinted},
};

const TextField<OrderCustomerInfo> kCustomerTexts[] = {
    {"number", &OrderCustomerInfo::number},
    {"firstName", &OrderCustomerInfo::firstName},
    {"lastName", &OrderCustomerInfo::lastName},
    {"address1", &OrderCustomerInfo::address1},
    {"address2", &OrderCustomerInfo::address2},
    {"address3", &OrderCustomerInfo::address3},
    {"address4", &OrderCustomerInfo::address4},
    {"postCode", &OrderCustomerInfo::postCode},
    {"phone1", &OrderCustomerInfo::phone1},
    {"phone2", &OrderCustomerInfo::phone2},
    {"phone3", &OrderCustomerInfo::phone3},
    {"note1", &OrderCustomerInfo::note1},
    {"note2", &OrderCustomerInfo::note2},
    {"note3", &OrderCustomerInfo::note3},
    {"note4", &OrderCustomerInfo::note4},
};

// The order's own texts are split between this table and kTrailerTexts. Both the writer and the
// reader must run through both tables, or the fields of one are lost.
const TextField<OrderRecord> kHeaderTexts[] = {
    {"checkNumber", &OrderRecord::checkNumber},
    {"orderType", &OrderRecord::orderType},
    {"orderNumber", &OrderRecord::orderNumber},
    {"covers", &OrderRecord::covers},
    {"refText", &OrderRecord::refText},
    {"tableNumber", &OrderRecord::tableNumber},
    {"checkText", &OrderRecord::checkText},
    {"orderNumber2", &OrderRecord::orderNumber2},
    {"eatinText", &OrderRecord::eatinText},
    {"eatinRecord", &OrderRecord::eatinRecord},
    {"locationText", &OrderRecord::locationText},
    {"wendaryRef", &OrderRecord::wendaryRef},
    {"websaleID", &OrderRecord::websaleID},
};

const TextField<OrderRecord> kTrailerTexts[] = {
    {"clerk", &OrderRecord::clerk},
    {"machine", &OrderRecord::machine},
    {"time", &OrderRecord::time},
    {"consec", &OrderRecord::consec},
};

} // namespace

// `condiment` is written even when false, and `textMessage` whenever it has a value, false
// included. The marks in kItemMarks appear only when true.
QJsonObject toJson(const OrderItem &i)
{
    QJsonObject o;
    putTexts(o, i, kItemTexts);
    o.insert(QLatin1String("condiment"), i.condiment);
    if (i.textMessage)
        o.insert(QLatin1String("textMessage"), *i.textMessage);
    putFlags(o, i, kItemMarks);
    return o;
}

OrderItem orderItemFromJson(const QJsonObject &o)
{
    OrderItem i;
    readTexts(o, i, kItemTexts);
    i.condiment = flag(o, "condiment");
    i.textMessage = optionalFlag(o, "textMessage");
    readFlags(o, i, kItemMarks);
    return i;
}

QJsonObject toJson(const OrderCustomerInfo &c)
{
    QJsonObject o;
    putTexts(o, c, kCustomerTexts);
    return o;
}

OrderCustomerInfo customerInfoFromJson(const QJsonObject &o)
{
    OrderCustomerInfo c;
    readTexts(o, c, kCustomerTexts);
    return c;
}

QJsonObject toJson(const OrderWebshopInfo &w)
{
    QJsonObject o;
    putList(o, "orderNotes", w.orderNotes);
    putList(o, "orderInfo", w.orderInfo);
    return o;
}

OrderWebshopInfo webshopInfoFromJson(const QJsonObject &o)
{
    // Filled by position, so the two lists must stay in the order in which OrderWebshopInfo
    // declares its members.
    return OrderWebshopInfo{list(o, "orderNotes"), list(o, "orderInfo")};
}

QJsonObject toJson(const TicketModifier &m)
{
    return QJsonObject{{QLatin1String("modType"), m.modType}, {QLatin1String("param"), m.param}};
}

TicketModifier modifierFromJson(const QJsonObject &o)
{
    // Both parts are plain strings without an absent state, so a missing one becomes empty.
    return TicketModifier{text(o, "modType").value_or(QString()), text(o, "param").value_or(QString())};
}

// `running` is written in either state; the other flags appear only when true, and `prevValue`
// only when it is known.
QJsonObject toJson(const OrderTimer &t)
{
    QJsonObject o;
    putTrue(o, "decrease", t.decrease);
    putTrue(o, "increase", t.increase);
    o.insert(QLatin1String("running"), t.running);
    putNumber(o, "prevValue", t.prevValue);
    putTrue(o, "isNegative", t.isNegative);
    return o;
}

OrderTimer orderTimerFromJson(const QJsonObject &o)
{
    OrderTimer t;
    t.decrease = flag(o, "decrease");
    t.increase = flag(o, "increase");
    t.running = flag(o, "running");
    t.prevValue = wholeNumber(o, "prevValue");
    t.isNegative = flag(o, "isNegative");
    return t;
}

// The Backup form adds the items, the timer and the timer value; another form goes without them.
// orderRecordFromJson reads either, leaving what is missing absent or empty.
QJsonObject toJson(const OrderRecord &r, RecordJson form)
{
    QJsonObject o;
    putTexts(o, r, kHeaderTexts);
    if (r.customerInfo)
        o.insert(QLatin1String("customerInfo"), toJson(*r.customerInfo));
    if (r.webshopInfo)
        o.insert(QLatin1String("webshopInfo"), toJson(*r.webshopInfo));
    if (form == RecordJson::Backup) {
        QJsonArray items;
        for (const OrderItem &i : r.items)
            items.append(toJson(i));
        o.insert(QLatin1String("items"), items);
    }
    putTexts(o, r, kTrailerTexts);
    // The text is empty only for an Other status that carries none. The key is then left out, and
    // the reader turns its absence back into Other.
    if (const QString status = orderStatusText(r); !status.isEmpty())
        o.insert(QLatin1String("orderStatus"), status);
    if (r.modifier)
        o.insert(QLatin1String("modifier"), toJson(*r.modifier));
    putNumber(o, "receivedTime", r.receivedTime);
    putNumber(o, "ticketNumber", r.ticketNumber);
    putNumber(o, "totalRows", r.totalRows);
    putNumber(o, "ticketLength", r.ticketLength);
    if (form == RecordJson::Backup) {
        if (r.timer)
            o.insert(QLatin1String("timer"), toJson(*r.timer));
        putNumber(o, "timerValue", r.timerValue);
    }
    putNumber(o, "maxTime", r.maxTime);
    putNumber(o, "amberTime", r.amberTime);
    if (r.timerColour) {
        QJsonArray c;
        for (double f : *r.timerColour)
            c.append(f);
        o.insert(QLatin1String("timerColour"), c);
    }
    if (r.wasPegged)
        o.insert(QLatin1String("wasPegged"), *r.wasPegged);
    // A text stamp stays a string and a numeric one a number, because the reader picks the
    // alternative from the JSON type.
    if (r.timestamp) {
        if (const QString *s = std::get_if<QString>(&*r.timestamp))
            o.insert(QLatin1String("timestamp"), *s);
        else
            o.insert(QLatin1String("timestamp"), double(std::get<qint64>(*r.timestamp)));
    }
    return o;
}

namespace {

struct StatusName {
    OrderStatus status;
    const char *text;
};
// Serves both directions. Other has no row on purpose of the lookups below: both loops fall
// through to their last line for it.
constexpr StatusName kStatusNames[] = {
    {OrderStatus::Live, "LIVE"},
    {OrderStatus::Pegged, "PEGGED"},
    {OrderStatus::Finished, "FINISHED"},
    {OrderStatus::Recalled, "RECALLED"},
};

} // namespace

// `otherStatus` is used only when the table has no name for the status; for a named status it is
// ignored.
QString orderStatusText(OrderStatus status, const OptionalText &otherStatus)
{
    for (const StatusName &n : kStatusNames) {
        if (n.status == status)
            return QString::fromLatin1(n.text);
    }
    return otherStatus.value_or(QString());
}

QString orderStatusText(const OrderRecord &record)
{
    return orderStatusText(record.orderStatus, record.otherStatus);
}

// The match is exact and case-sensitive, so "live" gives Other, not Live.
OrderStatus orderStatusFromText(const QString &text)
{
    for (const StatusName &n : kStatusNames) {
        if (text == QLatin1String(n.text))
            return n.status;
    }
    return OrderStatus::Other;
}

OrderRecord orderRecordFromJson(const QJsonObject &o)
{
    OrderRecord r;
    readTexts(o, r, kHeaderTexts);
    if (o.value(QLatin1String("customerInfo")).isObject())
        r.customerInfo = customerInfoFromJson(o.value(QLatin1String("customerInfo")).toObject());
    if (o.value(QLatin1String("webshopInfo")).isObject())
        r.webshopInfo = webshopInfoFromJson(o.value(QLatin1String("webshopInfo")).toObject());
    // toArray() yields an empty array when the key is missing or of another type, so no separate
    // check is needed. Elements that are not objects are skipped.
    for (const QJsonValue &v : o.value(QLatin1String("items")).toArray()) {
        if (v.isObject())
            r.items.push_back(orderItemFromJson(v.toObject()));
    }
    readTexts(o, r, kTrailerTexts);
    // The raw text is stored first and dropped once it is recognised, so `otherStatus` is kept
    // only beside Other. "PEGGED" becomes Pegged without a text; "HELD" becomes Other and keeps
    // "HELD", so saving writes it back unchanged.
    r.otherStatus = text(o, "orderStatus");
    r.orderStatus = orderStatusFromText(r.otherStatus.value_or(QString()));
    if (r.orderStatus != OrderStatus::Other)
        r.otherStatus.reset();
    if (o.value(QLatin1String("modifier")).isObject())
        r.modifier = modifierFromJson(o.value(QLatin1String("modifier")).toObject());
    r.receivedTime = wholeNumber(o, "receivedTime");
    if (auto n = wholeNumber(o, "ticketNumber"))
        r.ticketNumber = int(*n);
    if (auto n = wholeNumber(o, "totalRows"))
        r.totalRows = int(*n);
    // Read without rounding, unlike its neighbours, because calculateTicketLength stores a height
    // here that can have a fraction.
    r.ticketLength = number(o, "ticketLength");
    if (o.value(QLatin1String("timer")).isObject())
        r.timer = orderTimerFromJson(o.value(QLatin1String("timer")).toObject());
    r.timerValue = wholeNumber(o, "timerValue");
    r.maxTime = wholeNumber(o, "maxTime");
    r.amberTime = wholeNumber(o, "amberTime");
    const QJsonArray colour = o.value(QLatin1String("timerColour")).toArray();
    // Only an array of exactly four is accepted; any other size leaves the colour absent. An
    // element that is not a number counts as 0.
    if (colour.size() == 4) {
        std::array<double, 4> c{};
        for (int k = 0; k < 4; ++k)
            c[k] = colour.at(k).toDouble();
        r.timerColour = c;
    }
    r.wasPegged = optionalFlag(o, "wasPegged");
    const QJsonValue stamp = o.value(QLatin1String("timestamp"));
    if (stamp.isString())
        r.timestamp = stamp.toString();
    else if (stamp.isDouble())
        r.timestamp = qint64(std::llround(stamp.toDouble()));
    return r;
}

bool OrderRecord::equalApartFromTimerValue(const OrderRecord &a, const OrderRecord &b)
{
    // The tuples hold references, so nothing is copied, and they stay valid because they point
    // into `a` and `b`. A new member of OrderRecord has to be listed here as well, or two orders
    // that differ only in it compare as equal.
    auto fields = [](const OrderRecord &r) {
        return std::tie(r.checkNumber, r.orderType, r.orderNumber, r.covers, r.refText, r.tableNumber, r.checkText,
                        r.orderNumber2, r.eatinText, r.eatinRecord, r.locationText, r.wendaryRef, r.websaleID,
                        r.customerInfo, r.webshopInfo, r.items, r.clerk, r.machine, r.time, r.consec, r.orderStatus,
                        r.modifier, r.receivedTime, r.ticketNumber, r.totalRows, r.ticketLength, r.timer, r.maxTime,
                        r.amberTime, r.timerColour, r.wasPegged, r.timestamp);
    };
    // The text of an Other status is part of it; of any other it is not.
    const bool sameStatus = a.orderStatus != OrderStatus::Other || a.otherStatus == b.otherStatus;
    return fields(a) == fields(b) && sameStatus;
}

bool OrderRecord::equalFields(const OrderRecord &a, const OrderRecord &b)
{
    // The timer value is compared first, so orders whose timers differ are told apart without
    // walking the items.
    return a.timerValue == b.timerValue && equalApartFromTimerValue(a, b);
}

// An empty vector leaves the pointer null and allocates nothing, so null has to be read as "no
// items". Spare capacity is given back before the vector is stored.
OrderItems::OrderItems(std::vector<OrderItem> items)
{
    if (!items.empty()) {
        items.shrink_to_fit();
        m_items = std::make_shared<std::vector<OrderItem>>(std::move(items));
    }
}

std::vector<OrderItem> &OrderItems::edit()
{
    // Creates the vector on first use, so the caller gets a valid reference even from an empty
    // list.
    if (!m_items)
        m_items = std::make_shared<std::vector<OrderItem>>();
    return ownCopy(m_items);
}

std::vector<OrderItem> OrderItems::release()
{
    if (!m_items)
        return {};
    // Moves out through edit() rather than straight from `m_items`: another OrderItems may point
    // to the same vector and would lose its items. The reset afterwards leaves this object empty.
    std::vector<OrderItem> out = std::move(edit());
    m_items.reset();
    return out;
}

// Lets an empty list be returned by reference: the static vector lives as long as the program and
// is const, so all users can share it.
const std::vector<OrderItem> &OrderItems::noItems()
{
    static const std::vector<OrderItem> none;
    return none;
}

// The index cannot be copied along, because its iterators would point into the entries of `other`;
// it is built anew over the copied ones.
OrderStore::OrderStore(const OrderStore &other) : m_entries(other.m_entries)
{
    reindex();
}

OrderStore &OrderStore::operator=(const OrderStore &other)
{
    if (this != &other) {
        // The full copy is made before this store is touched, so a copy that throws leaves the
        // store as it was.
        OrderStore copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Has to run whenever the entries were replaced as a whole, since the old iterators no longer
// belong to them.
void OrderStore::reindex()
{
    m_index.clear();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        m_index.insert(it->first, it);
}

// A known key keeps its place and only its record is replaced; a new key goes to the end. With A
// and B stored, inserting A again leaves the order A, B. A pointer from an earlier find() then
// sees the new contents.
OrderRecord &OrderStore::insert(const QString &key, OrderRecord record)
{
    if (auto found = m_index.constFind(key); found != m_index.constEnd()) {
        found.value()->second = std::move(record);
        return found.value()->second;
    }
    m_entries.emplace_back(key, std::move(record));
    auto it = std::prev(m_entries.end());
    m_index.insert(key, it);
    return it->second;
}

bool OrderStore::erase(const QString &key)
{
    auto found = m_index.find(key);
    if (found == m_index.end())
        return false;
    // The entry goes first, while the index still holds the iterator to it. `key` is not read
    // after the lookup, so it may refer to the key inside the entry being erased.
    m_entries.erase(found.value());
    m_index.erase(found);
    return true;
}

void OrderStore::clear()
{
    // The index is emptied first, so it does not hold iterators to entries that are already gone.
    m_index.clear();
    m_entries.clear();
}

// Null means the key is unknown. The pointer leads into the store itself, so it must not be used
// after that entry is erased or the store is cleared.
OrderRecord *OrderStore::find(const QString &key)
{
    auto found = m_index.constFind(key);
    return found == m_index.constEnd() ? nullptr : &found.value()->second;
}

const OrderRecord *OrderStore::find(const QString &key) const
{
    auto found = m_index.constFind(key);
    return found == m_index.constEnd() ? nullptr : &found.value()->second;
}

// The keys come in the store's insertion order, not sorted.
QStringList OrderStore::keys() const
{
    QStringList out;
    out.reserve(size());
    for (const Entry &e : m_entries)
        out.append(e.first);
    return out;
}

QJsonObject toJson(const OrderStore &store)
{
    QJsonObject o;
    // The insertion order is not kept by the JSON object; orderStoreFromJson rebuilds an order
    // from the received times.
    for (const OrderStore::Entry &e : store)
        o.insert(e.first, toJson(e.second));
    return o;
}

OrderStore orderStoreFromJson(const QJsonObject &o)
{
    std::vector<std::pair<QString, OrderRecord>> records;
    for (auto it = o.begin(); it != o.end(); ++it) {
        // A value that is not an object is passed over, and the remaining orders still load.
        if (it.value().isObject())
            records.emplace_back(it.key(), orderRecordFromJson(it.value().toObject()));
    }
    // The file keeps no order of its own; the time of arrival gives it back,
    // records without one first, ties by key so that a load is repeatable.
    std::stable_sort(records.begin(), records.end(), [](const auto &a, const auto &b) {
        // The -1 sorts an order without a time before those with a time of 0 or later: 20, none
        // and 10 come out as none, 10, 20.
        const qint64 ta = a.second.receivedTime.value_or(-1);
        const qint64 tb = b.second.receivedTime.value_or(-1);
        return ta != tb ? ta < tb : a.first < b.first;
    });
    OrderStore store;
    // Inserting in sorted order is what sets the order of the store, since insert() appends new
    // keys.
    for (auto &[key, record] : records)
        store.insert(key, std::move(record));
    return store;
}

} // namespace oLib
