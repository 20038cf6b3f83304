#pragma once

// Small caches of values that many display objects ask for alike: fonts'
// metrics, text sizes, brushes, the ink on a fill.

#include <QHash>

namespace plat {

// The value kept for `key`, made and kept when there is none. A cache that
// holds `most` values starts again empty, so it stays small whatever comes.
// Display thread only.
template <class Key, class Value, class Make>
Value keptValue(QHash<Key, Value> &known, const Key &key, qsizetype most, Make make)
{
    if (const auto it = known.constFind(key); it != known.constEnd())
        return *it;
    if (known.size() >= most)
        known.clear();
    Value made = make();
    known.insert(key, made);
    return made;
}

} // namespace plat
