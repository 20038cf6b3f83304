/*
 * Turns a parsed order document into an OrderRecord while keeping one copy of short texts that
 * recur within and across orders. readOrderDocument hands each header, item and trailer element to
 * its reader, which matches child tags by name and ignores those it does not know. Most values
 * pass through a TextBoxes that lives for one document and looks texts up in the process-wide
 * TextPool; new texts enter the pool in a final shareTexts pass. The pool has no lock, so reading
 * a document is bound to the same thread as shareRepeatedTexts.
 */
#include "modules/orderLib/document.h"

#include "modules/logging.h"
#include "modules/orderLib/orderLib.h"
#include "modules/xmlsp.h"

#include <QHash>

#include <array>

#include <initializer_list>

namespace oLib {

namespace {

// The texts of an element's children, in order, whatever their tags. A child
// without text adds nothing.
QStringList childTexts(const xml::XmlNode &node, QString (*clean)(const QString &))
{
    // A null `clean` takes each text as it stands. The result of `clean` is added even when it is
    // empty, so a line holding nothing but a printer code still yields an empty entry.
    QStringList out;
    for (const auto &child : node.children()) {
        if (std::optional<QString> v = child->value())
            out.append(clean ? clean(*v) : *v);
    }
    return out;
}

// The texts one record has had shared so far, and what each became. A text
// held twice in the record is one box, found here by the box's address
// without hashing its text again. Each entry keeps its box alive, so an
// address found here is still that text.
class SharedBefore {
public:
    // The slot alone proves nothing, since different boxes can fall into it; shares() confirms
    // that it is the same box. The pointer is good until the next remember() on that slot, so
    // callers copy from it at once.
    const OptionalText *find(const OptionalText &text) const
    {
        const Entry &entry = m_entries[slot(text)];
        return entry.source.shares(text) ? &entry.shared : nullptr;
    }
    void remember(OptionalText source, const OptionalText &shared)
    {
        // The slot has to be worked out before `source` is moved from, as it depends on the box's
        // address. An older entry in the slot is overwritten, which costs a later hash lookup but
        // never a wrong text.
        Entry &entry = m_entries[slot(source)];
        entry.shared = shared;
        entry.source = std::move(source);
    }

private:
    static constexpr size_t kSlots = 32;
    struct Entry {
        OptionalText source;
        OptionalText shared;
    };
    // Drops the low four address bits, then wraps to the table size. For example, 0x1010 gives 257
    // % 32 = 1, while 0x1000 and 0x1200 (256 and 288) both give slot 0 and displace each other.
    static size_t slot(const OptionalText &text) { return (reinterpret_cast<quintptr>(text.operator->()) >> 4) % kSlots; }
    std::array<Entry, kSlots> m_entries;
};

// Orders repeat the same short texts (departments, groups, colours,
// quantities, item names, the clerk) many times over: each is kept once and
// shared by every order that holds it. The pool is bounded; when it is full
// it starts again, and the orders keep the texts they have.
class TextPool {
public:
    // The pool's box of `text`, if it has one.
    const OptionalText *find(const QString &text) const
    {
        if (!kept(text))
            return nullptr;
        // The pointer leads into the hash and does not outlive an insert or clear, so the caller
        // must copy the box before the pool changes.
        const auto found = m_texts.constFind(text);
        return found == m_texts.cend() ? nullptr : &*found;
    }

    void share(OptionalText &text, SharedBefore &before)
    {
        // Unset, empty and overlong texts keep the box they have and never reach the pool.
        if (!text || !kept(*text))
            return;
        if (const OptionalText *shared = before.find(text)) {
            text = *shared;
            return;
        }
        // Holds on to the box as it was, because `text` is about to be replaced and remember()
        // needs the old address for later fields that share it.
        OptionalText source = text;
        const auto found = m_texts.constFind(*text);
        if (found != m_texts.cend()) {
            text = *found;
        } else {
            // With 4096 texts held, the next new one empties the pool and becomes its first entry.
            // Dropping everything at once needs no record of which texts were used last.
            if (m_texts.size() >= kMostTexts)
                m_texts.clear();
            QString own = text.take();
            // The pooled copy may live for a long time, so spare capacity is given back before it
            // is stored.
            own.squeeze();
            text = own;
            m_texts.insert(std::move(own), text);
        }
        before.remember(std::move(source), text);
    }

private:
    // Only short texts repeat often enough to be worth keeping.
    static bool kept(const QString &text) { return !text.isEmpty() && text.size() <= kLongest; }
    // Counted in UTF-16 units: a text of 48 is kept, one of 49 is not.
    static constexpr qsizetype kLongest = 48;
    static constexpr qsizetype kMostTexts = 4096;
    QHash<QString, OptionalText> m_texts;
};

TextPool &textPool()
{
    static TextPool pool;
    return pool;
}

// Replaces the listed fields with their pooled boxes. Fields outside the two lists, such as
// `consec`, `checkNumber` and an item's `altText`, are not added to the pool; a new field whose
// texts repeat has to be listed here to be shared.
void shareTexts(OrderRecord &r, SharedBefore &before)
{
    TextPool &pool = textPool();
    for (OptionalText *text : {&r.orderType, &r.covers, &r.tableNumber, &r.eatinText, &r.eatinRecord, &r.locationText,
                               &r.clerk, &r.machine, &r.time})
        pool.share(*text, before);
    if (r.items.empty())
        return;
    for (OrderItem &item : r.items.edit()) {
        for (OptionalText *text :
             {&item.name, &item.color, &item.price, &item.qty, &item.seat, &item.record, &item.parentRecord,
              &item.deptNum, &item.deptName, &item.groupNum, &item.groupName, &item.catNum, &item.catName,
              &item.itemNum, &item.fromListPLU, &item.setMenuRecord, &item.setMenuItem})
            pool.share(*text, before);
    }
}

// Boxes the texts read from one document. The parser gives one string to
// the nodes that hold the same short text, and the fields read from them get
// one box, which the sharing of the record's texts then looks at once; a
// text the pool has already is taken from it as it stands. Each slot keeps
// its string alive, so a string's address found here is still that text.
class TextBoxes {
public:
    OptionalText operator()(const std::optional<QString> &text)
    {
        if (!text)
            return {};
        // The address of the characters picks the slot, so a string given to several nodes is
        // recognised without reading its text.
        Slot &slot = m_slots[(reinterpret_cast<quintptr>(text->constData()) >> 3) % kSlots];
        // Address and length must both match. The test for an empty slot comes first because an
        // unused slot's null source could otherwise pass for an empty text and hand out no box.
        if (!slot.text || slot.source.constData() != text->constData() || slot.source.size() != text->size()) {
            slot.source = *text;
            if (const OptionalText *pooled = textPool().find(*text)) {
                slot.text = *pooled;
                // Entered as its own replacement, so that the closing shareTexts pass finds the
                // box by address and skips the hash lookup.
                m_pooled.remember(*pooled, *pooled);
            } else {
                slot.text = OptionalText(*text);
            }
        }
        return slot.text;
    }
    // The pool's boxes handed out so far, each standing for itself.
    SharedBefore &pooled() { return m_pooled; }

private:
    static constexpr size_t kSlots = 32;
    struct Slot {
        QString source;
        OptionalText text;
    };
    std::array<Slot, kSlots> m_slots;
    SharedBefore m_pooled;
};

OrderCustomerInfo readCustomerInfo(const xml::XmlNode &node)
{
    OrderCustomerInfo c;
    // Pairs each tag with the member it fills, so a further customer field needs just one more
    // row.
    const std::pair<const char *, OptionalText OrderCustomerInfo::*> fields[] = {
        {"NUMBER", &OrderCustomerInfo::number},     {"FIRSTNAME", &OrderCustomerInfo::firstName},
        {"LASTNAME", &OrderCustomerInfo::lastName}, {"ADDRESS1", &OrderCustomerInfo::address1},
        {"ADDRESS2", &OrderCustomerInfo::address2}, {"ADDRESS3", &OrderCustomerInfo::address3},
        {"ADDRESS4", &OrderCustomerInfo::address4}, {"POSTCODE", &OrderCustomerInfo::postCode},
        {"PHONE1", &OrderCustomerInfo::phone1},     {"PHONE2", &OrderCustomerInfo::phone2},
        {"PHONE3", &OrderCustomerInfo::phone3},     {"NOTE1", &OrderCustomerInfo::note1},
        {"NOTE2", &OrderCustomerInfo::note2},       {"NOTE3", &OrderCustomerInfo::note3},
        {"NOTE4", &OrderCustomerInfo::note4},
    };
    for (const auto &child : node.children()) {
        for (const auto &[tag, field] : fields) {
            if (child->name() == QLatin1String(tag)) {
                // Customer texts go straight into the record, past the boxes and the pool. If a
                // tag is repeated, the last one wins.
                c.*field = child->value();
                break;
            }
        }
    }
    return c;
}

// Notes are kept exactly as sent; only the information lines go through cleanInfoLine. A repeated
// block replaces the earlier list instead of adding to it.
OrderWebshopInfo readWebshop(const xml::XmlNode &node)
{
    OrderWebshopInfo w;
    for (const auto &child : node.children()) {
        if (child->name() == QLatin1String("ORDERNOTES"))
            w.orderNotes = childTexts(*child, nullptr);
        else if (child->name() == QLatin1String("ORDERINFOLINES"))
            w.orderInfo = childTexts(*child, cleanInfoLine);
    }
    return w;
}

// Shares fields with readHeader. For the table, whichever element comes later in the document
// wins, while this block's order number goes into `orderNumber2` and leaves the outer one alone.
void readNewHeader(const xml::XmlNode &node, OrderRecord &r, TextBoxes &box)
{
    for (const auto &child : node.children()) {
        const QString &tag = child->name();
        if (tag == QLatin1String("CHECKTEXT")) {
            r.checkText = box(child->value());
        } else if (tag == QLatin1String("ORDERNUMBER")) {
            r.orderNumber2 = box(child->value());
        } else if (tag == QLatin1String("TABLE")) {
            r.tableNumber = box(child->value());
        } else if (tag == QLatin1String("COVERS")) {
            // Assigned without a check, unlike in readHeader: with 2 covers in the outer header
            // and 3 here, the record ends with 3 in either order.
            r.covers = box(child->value());
        } else if (tag == QLatin1String("EATINTEXT")) {
            r.eatinText = box(child->value());
            r.eatinRecord = box(child->attribute(QStringLiteral("record")));
            logging::print(QStringLiteral("eatinRecord: ") + logging::logText(std::optional<QString>(r.eatinRecord)));
        } else if (tag == QLatin1String("LOCATIONTEXT")) {
            r.locationText = box(child->value());
        } else if (tag == QLatin1String("WENDARYCODE")) {
            r.wendaryRef = box(child->value());
        } else if (tag == QLatin1String("WEBSALEID")) {
            r.websaleID = box(child->value());
        } else if (tag == QLatin1String("CUSTOMERINFO")) {
            logging::print(QStringLiteral("processing customer information..."));
            r.customerInfo = readCustomerInfo(*child);
        } else if (tag == QLatin1String("WEBSHOP")) {
            logging::print(QStringLiteral("processing web sale information..."));
            r.webshopInfo = readWebshop(*child);
        }
    }
}

void readHeader(const xml::XmlNode &node, OrderRecord &r, TextBoxes &box)
{
    for (const auto &child : node.children()) {
        const QString &tag = child->name();
        if (tag == QLatin1String("CHECKNUMBER")) {
            r.checkNumber = box(child->value());
        } else if (tag == QLatin1String("ORDERNUMBER")) {
            r.orderNumber = box(child->value());
            // Set by the tag's presence, even if it holds no text; without the tag the type stays
            // as it was.
            r.orderType = QStringLiteral("ORDERNUMBER");
        } else if (tag == QLatin1String("COVERS")) {
            // The covers of the newer header block win wherever it stands.
            if (!r.covers)
                r.covers = box(child->value());
        } else if (tag == QLatin1String("REFTEXT")) {
            r.refText = box(child->value());
        } else if (tag == QLatin1String("TABLE")) {
            r.tableNumber = box(child->value());
        } else if (tag == QLatin1String("NEWHEADER")) {
            readNewHeader(*child, r, box);
        }
    }
}

OrderItem readItem(const xml::XmlNode &node, TextBoxes &box)
{
    OrderItem i;
    // The name is the ITEM element's own text, not that of a child.
    i.name = box(node.value());
    i.color = box(node.attribute(QStringLiteral("Colour")));
    for (const auto &child : node.children()) {
        const QString &tag = child->name();
        if (tag == QLatin1String("PRICE")) {
            i.price = box(child->value());
        } else if (tag == QLatin1String("QTY")) {
            i.qty = box(child->value());
        } else if (tag == QLatin1String("SEAT")) {
            i.seat = box(child->value());
        } else if (tag == QLatin1String("ALTTEXT")) {
            i.altText = box(child->value());
        } else if (tag == QLatin1String("RECORD")) {
            i.record = box(child->value());
        } else if (tag == QLatin1String("PARENTRECORD") || tag == QLatin1String("PARENT_PLUREC")) {
            // Two spellings of the tag fill the same field.
            i.parentRecord = box(child->value());
        } else if (tag == QLatin1String("DEPT")) {
            i.deptNum = box(child->attribute(QStringLiteral("number")));
            i.deptName = box(child->attribute(QStringLiteral("name")));
        } else if (tag == QLatin1String("GROUP")) {
            i.groupNum = box(child->attribute(QStringLiteral("number")));
            i.groupName = box(child->attribute(QStringLiteral("name")));
        } else if (tag == QLatin1String("CAT")) {
            i.catNum = box(child->attribute(QStringLiteral("number")));
            i.catName = box(child->attribute(QStringLiteral("name")));
        } else if (tag == QLatin1String("CONDIMENT")) {
            // The tag's presence is the whole message; any text in it is ignored.
            i.condiment = true;
        } else if (tag == QLatin1String("NUMBER")) {
            i.itemNum = box(child->value());
        } else if (tag == QLatin1String("FROMLISTPLU")) {
            i.fromListPLU = box(child->value());
        } else if (tag == QLatin1String("FROMSETMENU")) {
            // RECORD means something else at this depth: here it fills `setMenuRecord`, while
            // directly under ITEM it fills the item's own `record`.
            for (const auto &part : child->children()) {
                if (part->name() == QLatin1String("RECORD"))
                    i.setMenuRecord = box(part->value());
                else if (part->name() == QLatin1String("ITEM"))
                    i.setMenuItem = box(part->value());
            }
        } else if (tag == QLatin1String("TEXTMESSAGE")) {
            i.textMessage = true;
        }
    }
    return i;
}

void readTrailer(const xml::XmlNode &node, OrderRecord &r, TextBoxes &box)
{
    for (const auto &child : node.children()) {
        const QString &tag = child->name();
        if (tag == QLatin1String("CLERK"))
            r.clerk = box(child->value());
        else if (tag == QLatin1String("MACHINE"))
            r.machine = box(child->value());
        else if (tag == QLatin1String("TIME"))
            r.time = box(child->value());
        else if (tag == QLatin1String("CONSEC"))
            r.consec = box(child->value());
    }
}

} // namespace

void shareRepeatedTexts(OrderRecord &r)
{
    // Starts with nothing remembered, as the record's boxes did not come from a TextBoxes here;
    // the first sight of each text costs a hash lookup.
    SharedBefore before;
    shareTexts(r, before);
}

void readOrderDocument(const xml::XmlNode &kpprint, OrderRecord &record)
{
    // One set of boxes serves the whole document, so a text repeated between header, items and
    // trailer can share a box.
    TextBoxes box;
    for (const auto &child : kpprint.children()) {
        const QString &tag = child->name();
        if (tag == QLatin1String("HEADER"))
            readHeader(*child, record, box);
        else if (tag == QLatin1String("ITEM"))
            record.items.push_back(readItem(*child, box));
        else if (tag == QLatin1String("TRAILER"))
            readTrailer(*child, record, box);
    }
    // Runs after all reading, so the pool does not change while the boxes are still looking texts
    // up in it.
    shareTexts(record, box.pooled());
}

QString cleanInfoLine(const QString &line)
{
    QString out;
    out.reserve(line.size());
    for (qsizetype k = 0; k < line.size(); ++k) {
        // Both characters of a code are dropped: "§bTotal" becomes "Total". A sign at the end of
        // the line or before a non-letter is kept, so "§5" stays whole.
        if (line[k] == QChar(0x00A7) && k + 1 < line.size() && line[k + 1].isLetter()) {
            ++k;
            continue;
        }
        out += line[k];
    }
    // Trimming comes last because removing a code can expose white space: "§b Total" is " Total"
    // at this point.
    return ltrim(rtrim(out));
}

QString ltrim(const QString &text)
{
    // For a text of nothing but white space `start` reaches the size, and mid() then gives an
    // empty string.
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    return text.mid(start);
}

QString rtrim(const QString &text)
{
    // `end` is one past the last character kept; the check against 0 stops the loop on blank or
    // empty text before it would index -1.
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

} // namespace oLib
