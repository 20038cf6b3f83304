#include "modules/orderLib/record.h"

#include <QJsonArray>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace oLib {

namespace {

using Text = std::optional<QString>;

void putText(QJsonObject &o, const char *key, const Text &v)
{
    if (v)
        o.insert(QLatin1String(key), *v);
}

void putTrue(QJsonObject &o, const char *key, bool v)
{
    if (v)
        o.insert(QLatin1String(key), true);
}

template <class T>
void putNumber(QJsonObject &o, const char *key, const std::optional<T> &v)
{
    if (v)
        o.insert(QLatin1String(key), double(*v));
}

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
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return std::nullopt;
}

bool flag(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toBool(false);
}

std::optional<bool> optionalFlag(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isBool())
        return v.toBool();
    return std::nullopt;
}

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

} // namespace

QJsonObject toJson(const OrderItem &i)
{
    QJsonObject o;
    putText(o, "name", i.name);
    putText(o, "color", i.color);
    putText(o, "price", i.price);
    putText(o, "qty", i.qty);
    putText(o, "seat", i.seat);
    putText(o, "altText", i.altText);
    putText(o, "record", i.record);
    putText(o, "parentRecord", i.parentRecord);
    putText(o, "deptNum", i.deptNum);
    putText(o, "deptName", i.deptName);
    putText(o, "groupNum", i.groupNum);
    putText(o, "groupName", i.groupName);
    putText(o, "catNum", i.catNum);
    putText(o, "catName", i.catName);
    o.insert(QLatin1String("condiment"), i.condiment);
    putText(o, "itemNum", i.itemNum);
    putText(o, "fromListPLU", i.fromListPLU);
    putText(o, "setMenuRecord", i.setMenuRecord);
    putText(o, "setMenuItem", i.setMenuItem);
    if (i.textMessage)
        o.insert(QLatin1String("textMessage"), *i.textMessage);
    putTrue(o, "hasCondiments", i.hasCondiments);
    putTrue(o, "hasMessages", i.hasMessages);
    putTrue(o, "hasChildren", i.hasChildren);
    putTrue(o, "isSetMenu", i.isSetMenu);
    putText(o, "highlightColor", i.highlightColor);
    putTrue(o, "hasPrinted", i.hasPrinted);
    return o;
}

OrderItem orderItemFromJson(const QJsonObject &o)
{
    OrderItem i;
    i.name = text(o, "name");
    i.color = text(o, "color");
    i.price = text(o, "price");
    i.qty = text(o, "qty");
    i.seat = text(o, "seat");
    i.altText = text(o, "altText");
    i.record = text(o, "record");
    i.parentRecord = text(o, "parentRecord");
    i.deptNum = text(o, "deptNum");
    i.deptName = text(o, "deptName");
    i.groupNum = text(o, "groupNum");
    i.groupName = text(o, "groupName");
    i.catNum = text(o, "catNum");
    i.catName = text(o, "catName");
    i.condiment = flag(o, "condiment");
    i.itemNum = text(o, "itemNum");
    i.fromListPLU = text(o, "fromListPLU");
    i.setMenuRecord = text(o, "setMenuRecord");
    i.setMenuItem = text(o, "setMenuItem");
    i.textMessage = optionalFlag(o, "textMessage");
    i.hasCondiments = flag(o, "hasCondiments");
    i.hasMessages = flag(o, "hasMessages");
    i.hasChildren = flag(o, "hasChildren");
    i.isSetMenu = flag(o, "isSetMenu");
    i.highlightColor = text(o, "highlightColor");
    i.hasPrinted = flag(o, "hasPrinted");
    return i;
}

QJsonObject toJson(const OrderCustomerInfo &c)
{
    QJsonObject o;
    putText(o, "number", c.number);
    putText(o, "firstName", c.firstName);
    putText(o, "lastName", c.lastName);
    putText(o, "address1", c.address1);
    putText(o, "address2", c.address2);
    putText(o, "address3", c.address3);
    putText(o, "address4", c.address4);
    putText(o, "postCode", c.postCode);
    putText(o, "phone1", c.phone1);
    putText(o, "phone2", c.phone2);
    putText(o, "phone3", c.phone3);
    putText(o, "note1", c.note1);
    putText(o, "note2", c.note2);
    putText(o, "note3", c.note3);
    putText(o, "note4", c.note4);
    return o;
}

OrderCustomerInfo customerInfoFromJson(const QJsonObject &o)
{
    OrderCustomerInfo c;
    c.number = text(o, "number");
    c.firstName = text(o, "firstName");
    c.lastName = text(o, "lastName");
    c.address1 = text(o, "address1");
    c.address2 = text(o, "address2");
    c.address3 = text(o, "address3");
    c.address4 = text(o, "address4");
    c.postCode = text(o, "postCode");
    c.phone1 = text(o, "phone1");
    c.phone2 = text(o, "phone2");
    c.phone3 = text(o, "phone3");
    c.note1 = text(o, "note1");
    c.note2 = text(o, "note2");
    c.note3 = text(o, "note3");
    c.note4 = text(o, "note4");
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
    return OrderWebshopInfo{list(o, "orderNotes"), list(o, "orderInfo")};
}

QJsonObject toJson(const TicketModifier &m)
{
    return QJsonObject{{QLatin1String("modType"), m.modType}, {QLatin1String("param"), m.param}};
}

TicketModifier modifierFromJson(const QJsonObject &o)
{
    return TicketModifier{text(o, "modType").value_or(QString()), text(o, "param").value_or(QString())};
}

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

QJsonObject toJson(const OrderRecord &r, RecordJson form)
{
    QJsonObject o;
    putText(o, "checkNumber", r.checkNumber);
    putText(o, "orderType", r.orderType);
    putText(o, "orderNumber", r.orderNumber);
    putText(o, "covers", r.covers);
    putText(o, "refText", r.refText);
    putText(o, "tableNumber", r.tableNumber);
    putText(o, "checkText", r.checkText);
    putText(o, "orderNumber2", r.orderNumber2);
    putText(o, "eatinText", r.eatinText);
    putText(o, "eatinRecord", r.eatinRecord);
    putText(o, "locationText", r.locationText);
    putText(o, "wendaryRef", r.wendaryRef);
    putText(o, "websaleID", r.websaleID);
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
    putText(o, "clerk", r.clerk);
    putText(o, "machine", r.machine);
    putText(o, "time", r.time);
    putText(o, "consec", r.consec);
    if (!r.orderStatus.isEmpty())
        o.insert(QLatin1String("orderStatus"), r.orderStatus);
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
    if (r.timestamp) {
        if (const QString *s = std::get_if<QString>(&*r.timestamp))
            o.insert(QLatin1String("timestamp"), *s);
        else
            o.insert(QLatin1String("timestamp"), double(std::get<qint64>(*r.timestamp)));
    }
    return o;
}

OrderRecord orderRecordFromJson(const QJsonObject &o)
{
    OrderRecord r;
    r.checkNumber = text(o, "checkNumber");
    r.orderType = text(o, "orderType");
    r.orderNumber = text(o, "orderNumber");
    r.covers = text(o, "covers");
    r.refText = text(o, "refText");
    r.tableNumber = text(o, "tableNumber");
    r.checkText = text(o, "checkText");
    r.orderNumber2 = text(o, "orderNumber2");
    r.eatinText = text(o, "eatinText");
    r.eatinRecord = text(o, "eatinRecord");
    r.locationText = text(o, "locationText");
    r.wendaryRef = text(o, "wendaryRef");
    r.websaleID = text(o, "websaleID");
    if (o.value(QLatin1String("customerInfo")).isObject())
        r.customerInfo = customerInfoFromJson(o.value(QLatin1String("customerInfo")).toObject());
    if (o.value(QLatin1String("webshopInfo")).isObject())
        r.webshopInfo = webshopInfoFromJson(o.value(QLatin1String("webshopInfo")).toObject());
    for (const QJsonValue &v : o.value(QLatin1String("items")).toArray()) {
        if (v.isObject())
            r.items.push_back(orderItemFromJson(v.toObject()));
    }
    r.clerk = text(o, "clerk");
    r.machine = text(o, "machine");
    r.time = text(o, "time");
    r.consec = text(o, "consec");
    r.orderStatus = text(o, "orderStatus").value_or(QString());
    if (o.value(QLatin1String("modifier")).isObject())
        r.modifier = modifierFromJson(o.value(QLatin1String("modifier")).toObject());
    r.receivedTime = wholeNumber(o, "receivedTime");
    if (auto n = wholeNumber(o, "ticketNumber"))
        r.ticketNumber = int(*n);
    if (auto n = wholeNumber(o, "totalRows"))
        r.totalRows = int(*n);
    r.ticketLength = number(o, "ticketLength");
    if (o.value(QLatin1String("timer")).isObject())
        r.timer = orderTimerFromJson(o.value(QLatin1String("timer")).toObject());
    r.timerValue = wholeNumber(o, "timerValue");
    r.maxTime = wholeNumber(o, "maxTime");
    r.amberTime = wholeNumber(o, "amberTime");
    const QJsonArray colour = o.value(QLatin1String("timerColour")).toArray();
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

bool OrderRecord::equalFields(const OrderRecord &a, const OrderRecord &b)
{
    auto fields = [](const OrderRecord &r) {
        return std::tie(r.checkNumber, r.orderType, r.orderNumber, r.covers, r.refText, r.tableNumber, r.checkText,
                        r.orderNumber2, r.eatinText, r.eatinRecord, r.locationText, r.wendaryRef, r.websaleID,
                        r.customerInfo, r.webshopInfo, r.items, r.clerk, r.machine, r.time, r.consec, r.orderStatus,
                        r.modifier, r.receivedTime, r.ticketNumber, r.totalRows, r.ticketLength, r.timer,
                        r.timerValue, r.maxTime, r.amberTime, r.timerColour, r.wasPegged, r.timestamp);
    };
    return fields(a) == fields(b);
}

OrderStore::OrderStore(const OrderStore &other) : m_entries(other.m_entries)
{
    reindex();
}

OrderStore &OrderStore::operator=(const OrderStore &other)
{
    if (this != &other) {
        OrderStore copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void OrderStore::reindex()
{
    m_index.clear();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        m_index.insert(it->first, it);
}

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
    m_entries.erase(found.value());
    m_index.erase(found);
    return true;
}

void OrderStore::clear()
{
    m_index.clear();
    m_entries.clear();
}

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
    for (const OrderStore::Entry &e : store)
        o.insert(e.first, toJson(e.second));
    return o;
}

OrderStore orderStoreFromJson(const QJsonObject &o)
{
    std::vector<std::pair<QString, OrderRecord>> records;
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.value().isObject())
            records.emplace_back(it.key(), orderRecordFromJson(it.value().toObject()));
    }
    // The file keeps no order of its own; the time of arrival gives it back,
    // records without one first, ties by key so that a load is repeatable.
    std::stable_sort(records.begin(), records.end(), [](const auto &a, const auto &b) {
        const qint64 ta = a.second.receivedTime.value_or(-1);
        const qint64 tb = b.second.receivedTime.value_or(-1);
        return ta != tb ? ta < tb : a.first < b.first;
    });
    OrderStore store;
    for (auto &[key, record] : records)
        store.insert(key, std::move(record));
    return store;
}

} // namespace oLib
