#pragma once

// The entries of the in-memory debug log. They are kept as one run of UTF-8
// text, the form the log file takes, rather than as a string each: a burst of
// orders logs every document it brings, and a thousand separate strings freed
// at the next flush would leave holes among the tickets made in between that
// the system never gets back. Reading an entry gives it as a string.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <iterator>
#include <vector>

namespace logging {

class LogLines {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = QString;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = QString;

        const_iterator() = default;
        const_iterator(const LogLines *lines, qsizetype i) : m_lines(lines), m_i(i) {}
        QString operator*() const { return m_lines->at(m_i); }
        QString operator[](difference_type n) const { return m_lines->at(m_i + n); }
        const_iterator &operator++() { ++m_i; return *this; }
        const_iterator operator++(int) { const_iterator was = *this; ++m_i; return was; }
        const_iterator &operator--() { --m_i; return *this; }
        const_iterator operator--(int) { const_iterator was = *this; --m_i; return was; }
        const_iterator &operator+=(difference_type n) { m_i += n; return *this; }
        const_iterator &operator-=(difference_type n) { m_i -= n; return *this; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator &a, const const_iterator &b) { return a.m_i - b.m_i; }
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.m_i == b.m_i; }
        friend auto operator<=>(const const_iterator &a, const const_iterator &b) { return a.m_i <=> b.m_i; }

    private:
        const LogLines *m_lines = nullptr;
        qsizetype m_i = 0;
    };

    void append(const QString &entry);
    // Appends the entry `head` followed by `tail`, which is UTF-8 already.
    void append(const QString &head, QByteArrayView tail);
    void clear();
    // Drops the oldest entries until at most `count` are left.
    void keepNewest(qsizetype count);

    qsizetype size() const { return qsizetype(m_ends.size()); }
    bool isEmpty() const { return m_ends.empty(); }
    QString at(qsizetype i) const;
    QString operator[](qsizetype i) const { return at(i); }
    QString first() const { return at(0); }
    QString last() const { return at(size() - 1); }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // The entries as a list, those holding `part`, or joined by `separator`.
    QStringList lines() const;
    QStringList filter(const QString &part) const;
    QString join(const QString &separator) const;
    QString join(QChar separator) const { return join(QString(separator)); }

    // The file's text of every entry: each in UTF-8 followed by a line end.
    const QByteArray &text() const { return m_text; }

private:
    QByteArray m_text;
    std::vector<qsizetype> m_ends; // where each entry's line end stands in m_text
};

} // namespace logging
