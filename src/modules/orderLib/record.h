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
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace oLib {

// A text that may be absent, held in the room of one pointer: absent is no
// box, and a present text sits in a box that copies share, so that a
// record or an item with many absent or repeated texts stays small. Read
// and set like a std::optional<QString>; an absent text is not the same as
// "", and a present empty text reads as a non-null empty string. A box is
// never changed once made, so copies may be read on any thread.
class OptionalText {
public:
    OptionalText() = default;
    OptionalText(std::nullopt_t) {}
    OptionalText(const QString &text) : m_box(Box::make(QString(text))) {}
    OptionalText(QString &&text) : m_box(Box::make(std::move(text))) {}
    OptionalText(const std::optional<QString> &text) : m_box(text ? Box::make(QString(*text)) : nullptr) {}
    OptionalText(std::optional<QString> &&text) : m_box(text ? Box::make(std::move(*text)) : nullptr) {}
    template <class S, std::enable_if_t<std::is_convertible_v<S &&, QString> &&
                                            !std::is_same_v<std::decay_t<S>, QString> &&
                                            !std::is_same_v<std::decay_t<S>, OptionalText>,
                                        int> = 0>
    OptionalText(S &&text) : m_box(Box::make(QString(std::forward<S>(text))))
    {
    }
    OptionalText(const OptionalText &other) noexcept : m_box(other.m_box)
    {
        if (m_box)
            m_box->refs.fetch_add(1, std::memory_order_relaxed);
    }
    OptionalText(OptionalText &&other) noexcept : m_box(std::exchange(other.m_box, nullptr)) {}
    OptionalText &operator=(const OptionalText &other) noexcept
    {
        OptionalText(other).swap(*this);
        return *this;
    }
    OptionalText &operator=(OptionalText &&other) noexcept
    {
        OptionalText(std::move(other)).swap(*this);
        return *this;
    }
    ~OptionalText() { Box::release(m_box); }
    void swap(OptionalText &other) noexcept { std::swap(m_box, other.m_box); }

    bool has_value() const { return m_box != nullptr; }
    explicit operator bool() const { return has_value(); }
    // Only while a text is present.
    const QString &operator*() const { return m_box->text; }
    const QString *operator->() const { return &m_box->text; }
    const QString &value() const
    {
        if (!has_value())
            throw std::bad_optional_access();
        return m_box->text;
    }
    QString value_or(const QString &other) const { return has_value() ? m_box->text : other; }
    void reset() { OptionalText().swap(*this); }
    // The text moved out; none is left.
    QString take()
    {
        if (!m_box)
            return QString();
        QString text = m_box->refs.load(std::memory_order_acquire) == 1 ? std::move(m_box->text) : m_box->text;
        reset();
        return text;
    }
    operator std::optional<QString>() const
    {
        return has_value() ? std::optional<QString>(m_box->text) : std::nullopt;
    }
    // Whether both are one and the same box, or both absent.
    bool shares(const OptionalText &other) const { return m_box == other.m_box; }

    // Qt holds the null and the empty string equal; these two are not.
    friend bool operator==(const OptionalText &a, const OptionalText &b)
    {
        return a.m_box == b.m_box || (a.m_box && b.m_box && a.m_box->text == b.m_box->text);
    }
    friend bool operator==(const OptionalText &a, std::nullopt_t) { return !a.has_value(); }
    friend bool operator==(const OptionalText &a, const std::optional<QString> &b)
    {
        return a.has_value() == b.has_value() && (!b || a.m_box->text == *b);
    }
    friend bool operator==(const OptionalText &a, const QString &b) { return a.has_value() && a.m_box->text == b; }
    template <class S, std::enable_if_t<std::is_convertible_v<const S &, QString> &&
                                            !std::is_same_v<S, QString> && !std::is_same_v<S, OptionalText>,
                                        int> = 0>
    friend bool operator==(const OptionalText &a, const S &b)
    {
        return a.has_value() && a.m_box->text == QString(b);
    }

private:
    struct Box {
        std::atomic<int> refs{1};
        QString text;

        static Box *make(QString text)
        {
            Box *box = new Box;
            box->text = text.isNull() ? QStringLiteral("") : std::move(text);
            return box;
        }
        static void release(Box *box)
        {
            if (box && box->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
                delete box;
        }
    };
    Box *m_box = nullptr;
};

// One line of an order: a main item, a condiment or a text message. Every
// text is as the till sent it; an absent field is not the same as "".
struct OrderItem {
    OptionalText name;
    OptionalText color; // "RRGGBB"
    OptionalText price;
    OptionalText qty;
    OptionalText seat;
    OptionalText altText;
    OptionalText record; // the till's PLU record number
    OptionalText parentRecord;
    OptionalText deptNum;
    OptionalText deptName;
    OptionalText groupNum;
    OptionalText groupName;
    OptionalText catNum; // the kitchen-printer category
    OptionalText catName;
    OptionalText itemNum;
    OptionalText fromListPLU;
    OptionalText setMenuRecord;
    OptionalText setMenuItem;
    // Edit mark made on screen (the other is `hasPrinted`).
    OptionalText highlightColor;

    // The flags sit together after the texts, so that no padding comes
    // between them.
    bool condiment = false;
    std::optional<bool> textMessage;

    // Marks left by the arrangement of the items; written only when true.
    bool hasCondiments = false;
    bool hasMessages = false;
    bool hasChildren = false;
    bool isSetMenu = false;

    // Edit mark made on screen.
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
    OptionalText number;
    OptionalText firstName;
    OptionalText lastName;
    OptionalText address1;
    OptionalText address2;
    OptionalText address3;
    OptionalText address4;
    OptionalText postCode;
    OptionalText phone1;
    OptionalText phone2;
    OptionalText phone3;
    OptionalText note1;
    OptionalText note2;
    OptionalText note3;
    OptionalText note4;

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
    OptionalText checkNumber;
    OptionalText orderType;
    OptionalText orderNumber;
    OptionalText covers;
    OptionalText refText;
    OptionalText tableNumber;
    OptionalText checkText;
    OptionalText orderNumber2;
    OptionalText eatinText;
    OptionalText eatinRecord; // record number of the order's status key
    OptionalText locationText;
    OptionalText wendaryRef;
    OptionalText websaleID;
    SharedPart<OrderCustomerInfo> customerInfo;
    SharedPart<OrderWebshopInfo> webshopInfo;
    OrderItems items;
    OptionalText clerk;
    OptionalText machine;
    OptionalText time; // the till's time text
    OptionalText consec;

    OrderStatus orderStatus = OrderStatus::Other;
    // The text an Other status was read with; none when the record had no
    // status. Read only while the status is Other.
    OptionalText otherStatus;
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
    // Equal in every field but `timerValue`, which a running timer changes
    // every second.
    static bool equalApartFromTimerValue(const OrderRecord &a, const OrderRecord &b);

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
QString orderStatusText(OrderStatus status, const OptionalText &otherStatus = std::nullopt);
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
