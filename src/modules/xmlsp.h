#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace xml {

// Raised by XmlParser::ParseXmlText when the nesting of tags is broken.
// what() is the message text, UTF-8 encoded.
class XmlError : public std::runtime_error {
public:
    explicit XmlError(const QString &message);
};

// One element of a document, or the nameless root that holds the top-level
// elements and the text around them.
class XmlNode {
public:
    using Property = std::pair<QString, QString>;

    explicit XmlNode(const QString &name = {});
    XmlNode(const XmlNode &) = default;
    XmlNode &operator=(const XmlNode &) = default;
    XmlNode(XmlNode &&) = default;
    XmlNode &operator=(XmlNode &&) = default;
    // Releases deep trees without recursing once per level, so a document
    // nested a million levels deep cannot exhaust the stack.
    ~XmlNode();

    // The decoded text content; nothing when the element holds no text, which
    // is not the same as an empty text.
    const std::optional<QString> &value() const { return m_value; }
    void setValue(QString value) { m_value = std::move(value); }

    const QString &name() const { return m_name; }
    bool hasName() const { return !m_name.isEmpty(); }
    void setName(const QString &name) { m_name = name; }

    const std::vector<std::shared_ptr<XmlNode>> &children() const { return m_children; }
    int numChildren() const { return int(m_children.size()); }
    // Appends the child and files it under its current name.
    void addChild(std::shared_ptr<XmlNode> child);

    // Children by tag. A tag that may repeat is a single node while it occurs
    // once and a list from the second occurrence on; readers rely on telling
    // the two apart.
    XmlNode *child(const QString &tag) const;
    std::vector<XmlNode *> childList(const QString &tag) const;
    bool childIsList(const QString &tag) const;
    std::optional<QString> childValue(const QString &tag) const;

    const std::vector<Property> &properties() const { return m_properties; }
    int numProperties() const { return int(m_properties.size()); }
    void addProperty(QString name, QString value);

    // Attributes by name. A name given more than once on the element is a
    // list of its values in order of appearance.
    std::optional<QString> attribute(const QString &name) const;
    QStringList attributeList(const QString &name) const;
    bool attributeIsList(const QString &name) const;

private:
    friend class XmlParser;
    // Appends children, each filed under its name, with room made for all of
    // them at once.
    void adoptChildren(std::vector<std::shared_ptr<XmlNode>> &children);
    void fileChild(XmlNode *node);

    // The children filed under one tag. The pointers point into m_children,
    // which only ever grows while the node lives.
    struct TagEntry {
        QString tag;
        XmlNode *first = nullptr;
        std::vector<XmlNode *> more;
    };
    // The index of the entry for `tag` in m_tagEntries, or -1.
    qsizetype findEntry(const QString &tag) const;
    const TagEntry *entry(const QString &tag) const;

    QString m_name;
    std::optional<QString> m_value;
    std::vector<std::shared_ptr<XmlNode>> m_children;
    // Elements usually have a handful of distinct child tags, searched in
    // place; an index by tag is built only for nodes with many.
    std::vector<TagEntry> m_tagEntries;
    QHash<QString, qsizetype> m_tagIndex;
    std::vector<Property> m_properties;
};

// A forgiving reader: it knows element tags and their attributes and treats
// everything else (declarations, comments, character data) as text. It holds
// no state between calls.
class XmlParser {
public:
    QString ToXmlString(const QString &text) const;
    QString FromXmlString(const QString &text) const;
    void ParseArgs(XmlNode &node, const QString &attributeText) const;
    // Returns the nameless root; the document element is its first child.
    // Throws XmlError when closing tags do not match the open elements.
    std::shared_ptr<XmlNode> ParseXmlText(const QString &text) const;
    // Reads and parses the file `fileName` in `directory`; an empty directory
    // takes the file name as it stands. Returns nullptr, after a warning on
    // the console, when the file cannot be opened. Parse errors propagate.
    std::shared_ptr<XmlNode> loadFile(const QString &fileName, const QString &directory = {}) const;
};

std::unique_ptr<XmlParser> newParser();
std::shared_ptr<XmlNode> newNode(const QString &name = {});

} // namespace xml
