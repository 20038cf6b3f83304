#pragma once

// The order records: what an order document becomes, and the store that
// keeps them under their order keys. The JSON form of a record (the order
// backup, the collection display) is written and read here and nowhere else;
// its member names are the field names below.

#include <QGraphicsObject>
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <initializer_list>
#include <list>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace oLib {

// One line of an order: a main item, a condiment or a text message. Every
// text is as the till sent it; an absent field is not the same as "".
struct OrderItem {
    std::optional<QString> name;
    std::optional<QString> color; // "RRGGBB"
    std::optional<QString> price;
    std::optional<QString> qty;
    std::optional<QString> seat;
    std::optional<QString> altText;
    std::optional<QString> record; // the till's PLU record number
    std::optional<QString> parentRecord;
    std::optional<QString> deptNum;
    std::optional<QString> deptName;
    std::optional<QString> groupNum;
    std::optional<QString> groupName;
    std::optional<QString> catNum; // the kitchen-printer category
    std::optional<QString> catName;
    bool condiment = false;
    std::optional<QString> itemNum;
    std::optional<QString> fromListPLU;
    std::optional<QString> setMenuRecord;
    std::optional<QString> setMenuItem;
    std::optional<bool> textMessage;

    // Marks left by the arrangement of the items; written only when true.
    bool hasCondiments = false;
    bool hasMessages = false;
    bool hasChildren = false;
    bool isSetMenu = false;

    // Edit marks made on screen.
    std::optional<QString> highlightColor;
    bool hasPrinted = false;

    // An item that carries both marks is a condiment.
    bool isCondiment() const { return condiment; }
    bool isTextMessage() const { return textMessage.value_or(false) && !condiment; }
    bool isMainItem() const { return !isCondiment() && !isTextMessage(); }
    bool isChildItem() const { return isMainItem() && parentRecord.has_value(); }
    bool isSetMenuItem() const { return isChildItem() && setMenuRecord.has_value(); }

    friend bool operator==(const OrderItem &, const OrderItem &) = default;
};

// The value `shared` points to, first copied when another owner shares it,
// so that a change made through it reaches no other owner.
template <class T>
T &ownCopy(std::shared_ptr<T> &shared)
{
    if (shared.use_count() > 1) {
        shared = std::make_shared<T>(*shared);
    } else {
        // The last other owner may have let go on another thread; what it
        // read happened before this thread writes.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *shared;
}

// The items of an order, shared between copies of the record until one of
// them is changed: a copy of a record (the backup's, a preview's) costs no
// copy of its items. Any access that may change an item first gives this
// list items of its own, so a change never reaches another copy. A
// reference to an item is only good until the record is next copied.
class OrderItems {
public:
    using value_type = OrderItem;
    using size_type = std::size_t;
    using const_iterator = std::vector<OrderItem>::const_iterator;
    using iterator = std::vector<OrderItem>::iterator;

    OrderItems() = default;
    OrderItems(std::vector<OrderItem> items);
    OrderItems(std::initializer_list<OrderItem> items) : OrderItems(std::vector<OrderItem>(items)) {}

    const std::vector<OrderItem> &list() const { return m_items ? *m_items : noItems(); }
    operator const std::vector<OrderItem> &() const { return list(); }
    // The items to change, no longer shared with any other copy.
    std::vector<OrderItem> &edit();
    // The items, moved out when no other copy shares them; the list is left
    // empty.
    std::vector<OrderItem> release();

    size_type size() const { return list().size(); }
    bool empty() const { return list().empty(); }
    const_iterator begin() const { return list().begin(); }
    const_iterator end() const { return list().end(); }
    const OrderItem &operator[](size_type i) const { return list()[i]; }
    const OrderItem &at(size_type i) const { return list().at(i); }
    const OrderItem &front() const { return list().front(); }
    const OrderItem &back() const { return list().back(); }

    iterator begin() { return edit().begin(); }
    iterator end() { return edit().end(); }
    OrderItem &operator[](size_type i) { return edit()[i]; }
    OrderItem &at(size_type i) { return edit().at(i); }
    OrderItem &front() { return edit().front(); }
    OrderItem &back() { return edit().back(); }
    void push_back(OrderItem item) { edit().push_back(std::move(item)); }
    void clear() { m_items.reset(); }
    // Whether both lists are one and the same, shared, list.
    bool shares(const OrderItems &other) const { return m_items == other.m_items; }

    friend bool operator==(const OrderItems &a, const OrderItems &b)
    {
        return a.m_items == b.m_items || a.list() == b.list();
    }

private:
    static const std::vector<OrderItem> &noItems();
    std::shared_ptr<std::vector<OrderItem>> m_items;
};

struct OrderCustomerInfo {
    std::optional<QString> number;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> address1;
    std::optional<QString> address2;
    std::optional<QString> address3;
    std::optional<QString> address4;
    std::optional<QString> postCode;
    std::optional<QString> phone1;
    std::optional<QString> phone2;
    std::optional<QString> phone3;
    std::optional<QString> note1;
    std::optional<QString> note2;
    std::optional<QString> note3;
    std::optional<QString> note4;

    friend bool operator==(const OrderCustomerInfo &, const OrderCustomerInfo &) = default;
};

struct OrderWebshopInfo {
    std::optional<QStringList> orderNotes;
    std::optional<QStringList> orderInfo; // printer codes removed, trimmed

    friend bool operator==(const OrderWebshopInfo &, const OrderWebshopInfo &) = default;
};

// An optional part of a record that copies of the record share until one of
// them changes it, as they share the items. Read like a std::optional; any
// access that may change the part first gives this copy a part of its own.
template <class T>
class SharedPart {
public:
    SharedPart() = default;
    SharedPart(std::nullopt_t) {}
    SharedPart(T value) : m_value(std::make_shared<T>(std::move(value))) {}
    SharedPart &operator=(std::nullopt_t)
    {
        m_value.reset();
        return *this;
    }

    explicit operator bool() const { return bool(m_value); }
    bool has_value() const { return bool(m_value); }
    const T &operator*() const { return *m_value; }
    const T *operator->() const { return m_value.get(); }
    T &operator*() { return ownCopy(m_value); }
    T *operator->() { return &ownCopy(m_value); }
    T value_or(T other) const { return m_value ? *m_value : std::move(other); }
    void reset() { m_value.reset(); }

    friend bool operator==(const SharedPart &a, const SharedPart &b)
    {
        return a.m_value == b.m_value || (a.m_value && b.m_value && *a.m_value == *b.m_value);
    }

private:
    std::shared_ptr<T> m_value;
};

// A keyword found in a text message of the order, with what stays of the
// message (a number of minutes for those who act on it).
struct TicketModifier {
    QString modType; // "#PLVDEFERFOR#", "#PLVPEGFOR#", "#PLVTIMER#" or "#PLVTIMEROS#"
    QString param;

    friend bool operator==(const TicketModifier &, const TicketModifier &) = default;
};

// The timer of an order; its value is `timerValue` of the order, so that it
// outlives the ticket. Exactly one of `decrease` and `increase` is set.
struct OrderTimer {
    bool decrease = false;
    bool increase = false;
    bool running = true;
    std::optional<qint64> prevValue;
    bool isNegative = false;

    friend bool operator==(const OrderTimer &, const OrderTimer &) = default;
};

// Where an order stands: on the order grid (Live, Recalled), on the peg board
// (Pegged) or on the archive grid (Finished). Other is any status this
// program does not act on, as a backup may hold it: such a record stays in
// the store, is drawn nowhere and is written back as it was read.
enum class OrderStatus { Live, Pegged, Finished, Recalled, Other };

// A live or recalled order stands on the order grid with a running timer.
inline bool isLiveOrRecalled(OrderStatus status)
{
    return status == OrderStatus::Live || status == OrderStatus::Recalled;
}

// When an order was pegged (a date text) or recalled (epoch seconds).
using OrderTimestamp = std::variant<QString, qint64>;

struct OrderRecord {
    std::optional<QString> checkNumber;
    std::optional<QString> orderType;
    std::optional<QString> orderNumber;
    std::optional<QString> covers;
    std::optional<QString> refText;
    std::optional<QString> tableNumber;
    std::optional<QString> checkText;
    std::optional<QString> orderNumber2;
    std::optional<QString> eatinText;
    std::optional<QString> eatinRecord; // record number of the order's status key
    std::optional<QString> locationText;
    std::optional<QString> wendaryRef;
    std::optional<QString> websaleID;
    SharedPart<OrderCustomerInfo> customerInfo;
    SharedPart<OrderWebshopInfo> webshopInfo;
    OrderItems items;
    std::optional<QString> clerk;
    std::optional<QString> machine;
    std::optional<QString> time; // the till's time text
    std::optional<QString> consec;

    OrderStatus orderStatus = OrderStatus::Other;
    // The text an Other status was read with; none when the record had no
    // status. Read only while the status is Other.
    std::optional<QString> otherStatus;
    std::optional<TicketModifier> modifier;
    std::optional<qint64> receivedTime; // epoch seconds
    std::optional<int> ticketNumber;
    std::optional<int> totalRows;
    std::optional<double> ticketLength; // content height in pixels
    std::optional<OrderTimer> timer;
    std::optional<qint64> timerValue; // seconds; the finish time once finished
    std::optional<qint64> maxTime;
    std::optional<qint64> amberTime;
    std::optional<std::array<double, 4>> timerColour; // red, green, blue, alpha
    std::optional<bool> wasPegged;
    std::optional<OrderTimestamp> timestamp;

    // The record's ticket on screen, owned by the display; never saved.
    QPointer<QGraphicsObject> ticketObject;

    friend bool operator==(const OrderRecord &a, const OrderRecord &b) { return equalFields(a, b); }

private:
    static bool equalFields(const OrderRecord &a, const OrderRecord &b);
};

// The JSON forms. Absent fields are left out; a record read back has the
// fields it was written with. The collection display gets no `timer`,
// `items` or `timerValue`.
enum class RecordJson { Backup, Collection };
// The text of an order status in the JSON forms and the log: "LIVE",
// "PEGGED", "FINISHED" or "RECALLED", and for Other the text the record was
// read with ("" when it had none).
QString orderStatusText(OrderStatus status, const std::optional<QString> &otherStatus = std::nullopt);
QString orderStatusText(const OrderRecord &record);
// The status a text names; Other for any other text, which the caller keeps.
OrderStatus orderStatusFromText(const QString &text);
QJsonObject toJson(const OrderItem &item);
QJsonObject toJson(const OrderCustomerInfo &info);
QJsonObject toJson(const OrderWebshopInfo &info);
QJsonObject toJson(const TicketModifier &modifier);
QJsonObject toJson(const OrderTimer &timer);
QJsonObject toJson(const OrderRecord &record, RecordJson form = RecordJson::Backup);
OrderItem orderItemFromJson(const QJsonObject &o);
OrderCustomerInfo customerInfoFromJson(const QJsonObject &o);
OrderWebshopInfo webshopInfoFromJson(const QJsonObject &o);
TicketModifier modifierFromJson(const QJsonObject &o);
OrderTimer orderTimerFromJson(const QJsonObject &o);
OrderRecord orderRecordFromJson(const QJsonObject &o);

// The order store: order key to record, kept in arrival order. A record
// stays at the same address while it is in the store.
class OrderStore {
public:
    using Entry = std::pair<const QString, OrderRecord>;
    using iterator = std::list<Entry>::iterator;
    using const_iterator = std::list<Entry>::const_iterator;

    OrderStore() = default;
    OrderStore(const OrderStore &other);
    OrderStore &operator=(const OrderStore &other);
    OrderStore(OrderStore &&) noexcept = default;
    OrderStore &operator=(OrderStore &&) noexcept = default;

    // A key already in the store keeps its place and gets the new record.
    OrderRecord &insert(const QString &key, OrderRecord record);
    bool erase(const QString &key);
    void clear();

    OrderRecord *find(const QString &key);
    const OrderRecord *find(const QString &key) const;
    bool contains(const QString &key) const { return m_index.contains(key); }
    int size() const { return int(m_entries.size()); }
    bool empty() const { return m_entries.empty(); }
    QStringList keys() const;

    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

private:
    void reindex();
    std::list<Entry> m_entries;
    QHash<QString, iterator> m_index;
};

// The backup form of the whole store: one object with a member per order
// key. Read back, the records come in the order they were received.
QJsonObject toJson(const OrderStore &store);
OrderStore orderStoreFromJson(const QJsonObject &o);

} // namespace oLib
