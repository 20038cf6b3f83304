/*
 * Keeps entries back to back in one byte buffer and finds them through a list of end offsets.
 * Entry i starts one byte past the end of entry i - 1, so text and offsets must change together;
 * lines, filter and join read through at.
 */
#include "modules/logLines.h"

#include <algorithm>

namespace logging {

void LogLines::append(const QString &entry)
{
    m_text += entry.toUtf8();
    m_ends.push_back(m_text.size());
    m_text += '\n';
}

void LogLines::append(const QString &head, QByteArrayView tail)
{
    m_text += head.toUtf8();
    m_text.append(tail);
    m_ends.push_back(m_text.size());
    m_text += '\n';
}

void LogLines::clear()
{
    // Giving the text up, not only emptying it, hands a large run back.
    m_text = QByteArray();
    m_ends.clear();
    m_ends.shrink_to_fit();
}

void LogLines::keepNewest(qsizetype count)
{
    const qsizetype drop = size() - std::max<qsizetype>(count, 0);
    if (drop <= 0)
        return;
    // The cut takes the last dropped entry's line end too. Entries "ab", "c" and "d" end at 2, 4
    // and 6; keeping one drops two, cuts 5 bytes and moves the last end to 1.
    const qsizetype cut = m_ends[size_t(drop - 1)] + 1;
    m_text.remove(0, cut);
    m_ends.erase(m_ends.begin(), m_ends.begin() + drop);
    for (qsizetype &end : m_ends)
        end -= cut;
}

QString LogLines::at(qsizetype i) const
{
    const qsizetype start = i == 0 ? 0 : m_ends[size_t(i - 1)] + 1;
    return QString::fromUtf8(m_text.constData() + start, m_ends[size_t(i)] - start);
}

QStringList LogLines::lines() const
{
    QStringList out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        out.append(at(i));
    return out;
}

QStringList LogLines::filter(const QString &part) const
{
    QStringList out;
    for (qsizetype i = 0; i < size(); ++i) {
        QString line = at(i);
        if (line.contains(part))
            out.append(std::move(line));
    }
    return out;
}

QString LogLines::join(const QString &separator) const
{
    return lines().join(separator);
}

} // namespace logging
