#pragma once

// The visible texts of the program, by numeric id: English texts built in,
// replaceable line by line from the language file "PLVLanguage.def".

#include <QString>

#include <map>

namespace language {

class Table {
public:
    // The built-in English texts.
    static Table builtIn();

    // The text of `id`, or "langID " followed by the id when it has none.
    // Looking up never adds the id.
    QString text(int id) const;
    bool has(int id) const { return m_texts.count(id) != 0; }
    void set(int id, const QString &text) { m_texts[id] = text; }
    int size() const { return int(m_texts.size()); }

    // Lays the lines of a language file over the table: "id=text" per line,
    // "\n" (backslash, n) standing for a line break. Lines that are not of
    // that form are passed over. Returns the number of texts taken.
    int applyFile(const QByteArray &contents);

private:
    std::map<int, QString> m_texts;
};

// The text of `id` in the table in force (G.language).
QString text(int id);
// The built-in English text of `id`, whatever file has been loaded since.
QString builtInText(int id);

// Reads "PLVLanguage.def" from the documents directory over the table in
// force, then has the menus built again with the new texts. A missing or
// unreadable file changes nothing and logs nothing. The file is only ever
// read, never created or emptied.
void reload();

} // namespace language
