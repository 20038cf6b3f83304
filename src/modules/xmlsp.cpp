#include "modules/xmlsp.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>

namespace xml {

namespace {

constexpr char32_t kReplacementChar = 0xFFFD;
constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr size_t kIndexedTagCount = 16;

bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

bool isTagNameChar(QChar c)
{
    return isAsciiLetterOrDigit(c) || c == u'_' || c == u':';
}

bool isAsciiPunctuation(char32_t c)
{
    return c >= 0x21 && c <= 0x7E && !isAsciiLetterOrDigit(QChar(char16_t(c)));
}

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f';
}

bool isBlankOnly(QStringView text)
{
    for (QChar c : text) {
        if (!isBlank(c))
            return false;
    }
    return true;
}

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

int decimalDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') ? u - u'0' : -1;
}

// The till's documents use code 128 for the euro sign, as in its single-byte
// character set. Codes that name no character become the replacement
// character rather than producing broken text.
void appendReferencedChar(QString &out, char32_t code)
{
    if (code == 128)
        code = 0x20AC;
    else if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > kMaxCodePoint)
        code = kReplacementChar;
    if (QChar::requiresSurrogates(code)) {
        out += QChar(QChar::highSurrogate(code));
        out += QChar(QChar::lowSurrogate(code));
    } else {
        out += QChar(char16_t(code));
    }
}

// Replaces every reference "<prefix><digits>;" in one left-to-right pass.
// Replaced text is not looked at again within the same pass.
QString replaceCharReferences(const QString &text, QStringView prefix, int base,
                              int (*digitValue)(QChar))
{
    qsizetype at = text.indexOf(prefix);
    if (at < 0)
        return text;

    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    const qsizetype n = text.size();
    while (at >= 0) {
        qsizetype i = at + prefix.size();
        const qsizetype digitsStart = i;
        char32_t code = 0;
        for (; i < n; ++i) {
            const int d = digitValue(text[i]);
            if (d < 0)
                break;
            // Saturate so that a long run of digits cannot overflow.
            if (code <= kMaxCodePoint)
                code = code * char32_t(base) + char32_t(d);
        }
        if (i > digitsStart && i < n && text[i] == u';') {
            out += QStringView(text).mid(copied, at - copied);
            appendReferencedChar(out, code);
            copied = i + 1;
            at = text.indexOf(prefix, copied);
        } else {
            at = text.indexOf(prefix, at + 1);
        }
    }
    out += QStringView(text).mid(copied);
    return out;
}

struct NamedEntity {
    QStringView name;
    QChar replacement;
};

// The named entities with "&amp;" last. No replacement yields an "&" or a
// letter, so matching all of them in one pass gives the same result as
// replacing them one after another in this order: "&amp;lt;" stays "&lt;".
constexpr NamedEntity kNamedEntities[] = {
    {u"&quot;", u'"'}, {u"&apos;", u'\''}, {u"&gt;", u'>'}, {u"&lt;", u'<'}, {u"&amp;", u'&'},
};

QString replaceNamedEntities(const QString &text)
{
    qsizetype at = text.indexOf(u'&');
    if (at < 0)
        return text;

    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    const QStringView view(text);
    while (at >= 0) {
        const NamedEntity *found = nullptr;
        for (const NamedEntity &entity : kNamedEntities) {
            if (view.mid(at).startsWith(entity.name)) {
                found = &entity;
                break;
            }
        }
        if (found) {
            out += view.mid(copied, at - copied);
            out += found->replacement;
            copied = at + found->name.size();
            at = text.indexOf(u'&', copied);
        } else {
            at = text.indexOf(u'&', at + 1);
        }
    }
    out += view.mid(copied);
    return out;
}

// Finds attributes of the form name="value" or name='value'. The name is the
// run of letters and digits directly before "="; a value ends at the next
// quote of its own kind. Anything else is passed over.
template <typename Add>
void scanAttributes(QStringView text, Add add)
{
    const qsizetype n = text.size();
    // Once a quote kind is known to be absent from some point on, it is
    // absent from every later point too; remembering that keeps the scan
    // linear on text full of unterminated values.
    qsizetype noDoubleFrom = n + 1;
    qsizetype noSingleFrom = n + 1;
    qsizetype from = 0;
    qsizetype eq = text.indexOf(u'=', from);
    while (eq >= 0) {
        qsizetype nameStart = eq;
        while (nameStart > from && isAsciiLetterOrDigit(text[nameStart - 1]))
            --nameStart;
        bool matched = false;
        if (nameStart < eq && eq + 1 < n && (text[eq + 1] == u'"' || text[eq + 1] == u'\'')) {
            const QChar quote = text[eq + 1];
            qsizetype &absentFrom = quote == u'"' ? noDoubleFrom : noSingleFrom;
            const qsizetype valueStart = eq + 2;
            qsizetype close = -1;
            if (valueStart < absentFrom) {
                close = text.indexOf(quote, valueStart);
                if (close < 0)
                    absentFrom = valueStart;
            }
            if (close >= 0) {
                add(text.mid(nameStart, eq - nameStart), text.mid(valueStart, close - valueStart));
                from = close + 1;
                matched = true;
            }
        }
        eq = text.indexOf(u'=', matched ? from : eq + 1);
    }
}

// Each step works on the whole result of the one before, so a reference may
// produce text that a later step decodes ("&#x26;lt;" becomes "<").
QString decodeText(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    QString out = replaceCharReferences(text, u"&#x", 16, hexDigitValue);
    out = replaceCharReferences(out, u"&#", 10, decimalDigitValue);
    return replaceNamedEntities(out);
}

// Tag and attribute names repeat throughout a document, and so do short
// values and texts (colours, quantities, department names); each distinct
// one is made once per document and shared by every node that carries it.
// The pool is a small table by length and first and last letters; a text
// whose slot is taken by another is made afresh, so a document of ever new
// texts costs no more than before.
class NamePool {
public:
    // An empty name is the null string.
    QString intern(QStringView name)
    {
        if (name.isEmpty())
            return QString();
        QString &known = slot(name);
        if (holds(known, name))
            return known;
        return keep(known, name);
    }

    // The decoded form of `text`. An empty text stays empty, not null, and
    // a text that holds references is decoded afresh each time.
    QString decoded(QStringView text)
    {
        if (text.isEmpty() || text.size() > kLongestShared)
            return decodeText(text.toString());
        QString &known = slot(text);
        // Only texts without references are kept, so a text found here
        // holds none either.
        if (holds(known, text))
            return known;
        if (std::find(text.begin(), text.end(), u'&') != text.end())
            return decodeText(text.toString());
        return keep(known, text);
    }

private:
    static constexpr qsizetype kLongestShared = 32;

    static bool holds(const QString &known, QStringView text)
    {
        return known.size() == text.size() && QStringView(known) == text;
    }

    QString &slot(QStringView name)
    {
        return m_names[(size_t(name.size()) * 31 + name.front().unicode() * 7 + name.back().unicode()) % kSlots];
    }

    // A new text, also kept in its slot if that is free.
    static QString keep(QString &known, QStringView name)
    {
        QString made = name.toString();
        if (known.isNull())
            known = made;
        return made;
    }

    static constexpr size_t kSlots = 97;
    std::array<QString, kSlots> m_names;
};

void addAttributes(XmlNode &node, QStringView attributeText, NamePool &names)
{
    scanAttributes(attributeText, [&](QStringView name, QStringView value) {
        node.addProperty(names.intern(name), names.decoded(value));
    });
}

// The nodes of one parsed document are cut from a few large blocks instead
// of each being its own allocation. Every node gives its piece back when it
// dies, whatever thread that happens on, and the blocks go with the last
// piece; the parser holds one piece of its own while it works.
class NodeArena {
public:
    // A new arena, with the one piece its opener holds.
    static NodeArena *open() { return new NodeArena; }

    void *take(size_t bytes, size_t align)
    {
        size_t at = (m_used + align - 1) & ~(align - 1);
        if (m_blocks.empty() || at + bytes > m_blockSize) {
            m_blockSize = std::max(m_blocks.empty() ? kFirstBlock : std::min(m_blockSize * 2, kLargestBlock), bytes);
            m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(m_blockSize));
            at = 0;
        }
        m_used = at + bytes;
        m_live.fetch_add(1, std::memory_order_relaxed);
        return m_blocks.back().get() + at;
    }

    void give()
    {
        if (m_live.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

private:
    NodeArena() = default;
    // Room for the nodes of a usual order; a large one grows the blocks.
    static constexpr size_t kFirstBlock = 8 * 1024;
    static constexpr size_t kLargestBlock = 256 * 1024;

    std::atomic<size_t> m_live{1};
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    size_t m_blockSize = 0;
    size_t m_used = 0;
};

template <class T>
struct ArenaAllocator {
    using value_type = T;

    explicit ArenaAllocator(NodeArena *a) : arena(a) {}
    template <class U>
    ArenaAllocator(const ArenaAllocator<U> &other) : arena(other.arena) {}

    T *allocate(size_t n) { return static_cast<T *>(arena->take(n * sizeof(T), alignof(T))); }
    void deallocate(T *, size_t) { arena->give(); }

    template <class U>
    bool operator==(const ArenaAllocator<U> &other) const { return arena == other.arena; }

    NodeArena *arena;
};

// Gives up the parser's own piece of the arena on every way out.
class ArenaHold {
public:
    ArenaHold() : m_arena(NodeArena::open()) {}
    ~ArenaHold() { m_arena->give(); }
    ArenaHold(const ArenaHold &) = delete;
    ArenaHold &operator=(const ArenaHold &) = delete;
    NodeArena *arena() const { return m_arena; }

private:
    NodeArena *m_arena;
};

// An element whose closing tag has not come yet. Its children are gathered
// here and handed to the node when it closes, so that each node's lists are
// made once at their final size; the gathering list keeps its room for the
// next element opened at the same depth.
struct OpenElement {
    std::shared_ptr<XmlNode> node;
    QString text;
    bool hasText = false;
    std::vector<std::shared_ptr<XmlNode>> children;
};

} // namespace

XmlError::XmlError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

XmlNode::XmlNode(const QString &name)
    : m_name(name)
{
}

XmlNode::~XmlNode()
{
    std::vector<std::shared_ptr<XmlNode>> pending = std::move(m_children);
    while (!pending.empty()) {
        std::shared_ptr<XmlNode> node = std::move(pending.back());
        pending.pop_back();
        // Only a node that dies here gives up its children; a node still held
        // elsewhere keeps its subtree intact.
        if (node.use_count() == 1) {
            for (std::shared_ptr<XmlNode> &grandChild : node->m_children)
                pending.push_back(std::move(grandChild));
            node->m_children.clear();
        }
    }
}

qsizetype XmlNode::findEntry(const QString &tag) const
{
    if (!m_tagIndex.isEmpty())
        return m_tagIndex.value(tag, -1);
    // Names of one parsed document are shared strings: the same string is
    // the same name without comparing its letters.
    for (qsizetype i = 0; i < qsizetype(m_tagEntries.size()); ++i) {
        const QString &known = m_tagEntries[i].tag;
        if (known.size() == tag.size() && (known.constData() == tag.constData() || known == tag))
            return i;
    }
    return -1;
}

const XmlNode::TagEntry *XmlNode::entry(const QString &tag) const
{
    const qsizetype i = findEntry(tag);
    return i < 0 ? nullptr : &m_tagEntries[i];
}

void XmlNode::addChild(std::shared_ptr<XmlNode> child)
{
    if (!child)
        return;
    XmlNode *node = child.get();
    m_children.push_back(std::move(child));
    fileChild(node);
}

void XmlNode::adoptChildren(std::vector<std::shared_ptr<XmlNode>> &children)
{
    if (children.empty())
        return;
    m_children.reserve(m_children.size() + children.size());
    // Most elements have a handful of distinct child tags; a long list of
    // one repeated tag must not leave room for as many entries.
    if (m_tagEntries.empty())
        m_tagEntries.reserve(std::min(children.size(), kIndexedTagCount));
    for (std::shared_ptr<XmlNode> &child : children) {
        XmlNode *node = child.get();
        m_children.push_back(std::move(child));
        fileChild(node);
    }
    children.clear();
}

void XmlNode::fileChild(XmlNode *node)
{
    const qsizetype found = findEntry(node->m_name);
    if (found >= 0) {
        m_tagEntries[found].more.push_back(node);
        return;
    }
    m_tagEntries.push_back({node->m_name, node, {}});
    if (m_tagEntries.size() == kIndexedTagCount) {
        for (qsizetype i = 0; i < qsizetype(m_tagEntries.size()); ++i)
            m_tagIndex.insert(m_tagEntries[i].tag, i);
    } else if (m_tagEntries.size() > kIndexedTagCount) {
        m_tagIndex.insert(node->m_name, qsizetype(m_tagEntries.size()) - 1);
    }
}

XmlNode *XmlNode::child(const QString &tag) const
{
    const TagEntry *found = entry(tag);
    return found ? found->first : nullptr;
}

std::vector<XmlNode *> XmlNode::childList(const QString &tag) const
{
    std::vector<XmlNode *> nodes;
    if (const TagEntry *found = entry(tag)) {
        nodes.reserve(found->more.size() + 1);
        nodes.push_back(found->first);
        nodes.insert(nodes.end(), found->more.begin(), found->more.end());
    }
    return nodes;
}

bool XmlNode::childIsList(const QString &tag) const
{
    const TagEntry *found = entry(tag);
    return found && !found->more.empty();
}

std::optional<QString> XmlNode::childValue(const QString &tag) const
{
    const XmlNode *node = child(tag);
    return node ? node->value() : std::nullopt;
}

void XmlNode::addProperty(QString name, QString value)
{
    m_properties.emplace_back(std::move(name), std::move(value));
}

std::optional<QString> XmlNode::attribute(const QString &name) const
{
    for (const Property &property : m_properties) {
        if (property.first == name)
            return property.second;
    }
    return std::nullopt;
}

QStringList XmlNode::attributeList(const QString &name) const
{
    QStringList values;
    for (const Property &property : m_properties) {
        if (property.first == name)
            values.append(property.second);
    }
    return values;
}

bool XmlNode::attributeIsList(const QString &name) const
{
    int count = 0;
    for (const Property &property : m_properties) {
        if (property.first == name && ++count > 1)
            return true;
    }
    return false;
}

QString XmlParser::ToXmlString(const QString &text) const
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        switch (c) {
        case U'&':
            out += u"&amp;";
            break;
        case U'<':
            out += u"&lt;";
            break;
        case U'>':
            out += u"&gt;";
            break;
        case U'"':
            out += u"&quot;";
            break;
        default:
            if (c == U'\t' || c == U' ' || isAsciiPunctuation(c)
                || (c < 0x80 && isAsciiLetterOrDigit(QChar(char16_t(c))))) {
                out += QChar(char16_t(c));
            } else {
                out += u"&#x";
                out += QString::number(uint(c), 16).toUpper();
                out += u';';
            }
        }
    }
    return out;
}

QString XmlParser::FromXmlString(const QString &text) const
{
    return decodeText(text);
}

void XmlParser::ParseArgs(XmlNode &node, const QString &attributeText) const
{
    NamePool names;
    addAttributes(node, attributeText, names);
}

std::shared_ptr<XmlNode> XmlParser::ParseXmlText(const QString &text) const
{
    const QStringView view(text);
    const qsizetype n = text.size();
    NamePool names;
    const ArenaHold hold;
    const ArenaAllocator<XmlNode> allocator(hold.arena());
    // open[0 .. depth] are the open elements, open[0] the root. Entries
    // beyond depth are kept for the room of their lists.
    std::vector<OpenElement> open(1);
    open[0].node = std::allocate_shared<XmlNode>(allocator);
    size_t depth = 0;

    const auto makeNode = [&](QStringView name, QStringView attributeText) {
        auto node = std::allocate_shared<XmlNode>(allocator, names.intern(name));
        // The text between a tag's name and its end is short; one pass
        // counts the attributes it may hold.
        qsizetype equals = 0;
        for (const QChar c : attributeText)
            equals += c == u'=';
        if (equals > 0) {
            node->m_properties.reserve(size_t(equals));
            addAttributes(*node, attributeText, names);
        }
        return node;
    };
    const auto close = [](OpenElement &element) {
        element.node->adoptChildren(element.children);
        if (element.hasText)
            element.node->setValue(std::move(element.text));
        element.text = QString();
        element.hasText = false;
        return std::move(element.node);
    };

    qsizetype pos = 0;
    qsizetype lt = text.indexOf(u'<', pos);
    while (lt >= 0) {
        qsizetype i = lt + 1;
        const bool closing = i < n && text[i] == u'/';
        if (closing)
            ++i;
        const qsizetype nameStart = i;
        while (i < n && isTagNameChar(text[i]))
            ++i;
        const qsizetype nameEnd = i;
        if (nameEnd == nameStart) {
            // Not a tag: "<?", "<!", "< " and the like stay part of the text.
            lt = text.indexOf(u'<', lt + 1);
            continue;
        }
        const qsizetype gt = text.indexOf(u'>', nameEnd);
        if (gt < 0)
            break;
        const bool empty = gt > nameEnd && text[gt - 1] == u'/';
        const QStringView attributeText = view.mid(nameEnd, (empty ? gt - 1 : gt) - nameEnd);
        const QStringView name = view.mid(nameStart, nameEnd - nameStart);

        const QStringView run = view.mid(pos, lt - pos);
        if (!run.isEmpty() && !isBlankOnly(run)) {
            OpenElement &innermost = open[depth];
            if (innermost.hasText)
                innermost.text += names.decoded(run);
            else
                innermost.text = names.decoded(run);
            innermost.hasText = true;
        }

        if (empty) {
            open[depth].children.push_back(makeNode(name, attributeText));
        } else if (!closing) {
            auto node = makeNode(name, attributeText);
            if (++depth == open.size())
                open.emplace_back();
            open[depth].node = std::move(node);
        } else {
            if (depth == 0)
                throw XmlError(QStringLiteral("XmlParser: nothing to close with ") + name.toString());
            OpenElement &innermost = open[depth];
            if (QStringView(innermost.node->m_name) != name) {
                throw XmlError(QStringLiteral("XmlParser: trying to close ") + innermost.node->m_name
                               + QStringLiteral(" with ") + name.toString());
            }
            std::shared_ptr<XmlNode> closed = close(innermost);
            --depth;
            open[depth].children.push_back(std::move(closed));
        }

        pos = gt + 1;
        lt = text.indexOf(u'<', pos);
    }

    if (depth > 0)
        throw XmlError(QStringLiteral("XmlParser: unclosed ") + open[depth].node->m_name);
    return close(open[0]);
}

std::shared_ptr<XmlNode> XmlParser::loadFile(const QString &fileName, const QString &directory) const
{
    const QString path = directory.isEmpty() ? fileName : QDir(directory).filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << path + QStringLiteral(": ") + file.errorString();
        return nullptr;
    }
    return ParseXmlText(QString::fromUtf8(file.readAll()));
}

std::unique_ptr<XmlParser> newParser()
{
    return std::make_unique<XmlParser>();
}

std::shared_ptr<XmlNode> newNode(const QString &name)
{
    return std::make_shared<XmlNode>(name);
}

} // namespace xml
