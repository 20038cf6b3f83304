#pragma once

// The settings record `config`: JSON-shaped, because settings pages bind
// controls to keys by name and the settings merge compares kinds key by key.
// Every key the program reads through it is a row of the settings registry.

#include "app/settingsRegistry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QHash>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class Config {
public:
    Config() = default;
    explicit Config(QJsonObject o) : m_obj(std::move(o)) {}

    // The typed reads. A key that is missing gives its built-in value; a key
    // holding a value of another kind gives its built-in value too, with a
    // warning in the log (once, until the key is written again). Reading a
    // key that the registry does not know, or as another kind than its row
    // has, is a fault of the program: it is reported, and the value is
    // taken as it stands.
    double number(const QString &key) const { return read(key, settings::Kind::Number).toDouble(); }
    // The whole part of the number, within the range of an int. A setting
    // that chooses an entry of a list gives its built-in value when the
    // number names no entry (with a warning, once until it is written).
    int integer(const QString &key) const;
    bool boolean(const QString &key) const { return read(key, settings::Kind::Flag).toBool(); }
    QString text(const QString &key) const { return read(key, settings::Kind::Text).toString(); }
    QJsonObject object(const QString &key) const { return read(key, settings::Kind::Record).toObject(); }
    QJsonArray array(const QString &key) const { return read(key, settings::Kind::List).toArray(); }
    // A member of a record-valued key ("pegBoard", "currentTheme"), as the
    // record holds it.
    QJsonValue member(const QString &record, const QString &key) const { return object(record).value(key); }
    // A number or text member; one that is missing or of another kind gives
    // the member of the built-in record, in the same way as the keys above.
    double memberNumber(const QString &record, const QString &key) const;
    QString memberText(const QString &record, const QString &key) const;

    // The value as the record holds it, of whatever kind, for the rules that
    // accept more than one (a password written as a number); also of keys
    // that only a settings file has.
    QJsonValue value(const QString &key) const { return m_obj.value(key); }

    bool contains(const QString &key) const { return m_obj.contains(key); }
    // Gives a key that is missing its built-in value.
    void fillIn(const QString &key);
    void set(const QString &key, const QJsonValue &v);
    void remove(const QString &key);
    void setMember(const QString &record, const QString &key, const QJsonValue &v);

    const QJsonObject &json() const { return m_obj; }

private:
    QJsonValue read(const QString &key, settings::Kind kind) const;
    QJsonValue readMember(const QString &record, const QString &key, settings::Kind kind) const;
    // The built-in value in place of a value of another kind.
    QJsonValue wrongKind(const QString &key, const QJsonValue &builtIn) const;
    // A key written anew may warn again, and so may its members.
    void forgetWarnings(const QString &key);

    QJsonObject m_obj;
    mutable QSet<QString> m_warned; // keys warned of a wrong kind or a value outside their list
    // Values read from m_obj in their registered kind, by key, so that a key
    // read on every order costs no search of the record. A key leaves when
    // it is written or removed. Read and changed on the display thread only.
    struct StoredRead {
        settings::Kind kind;
        QJsonValue value;
    };
    mutable QHash<QString, StoredRead> m_reads;
};

namespace settings {

// The range a page gives a numeric setting: its bound keys as `config`
// holds them, else the fixed limits of its page; nothing when it has
// neither.
struct Range {
    double min = 0;
    double max = 0;
};
std::optional<Range> range(const Config &config, const QString &key);
// A number setting kept within its range, as `range` gives it (a settings
// file may hold any number); one without a range as it stands.
double bounded(const Config &config, const QString &key);
// A number setting that chooses one of `count` entries of a list, from 1:
// the value held when it is a whole number of the list, else the built-in
// value, since a settings file may hold anything.
int choiceNumber(const Config &config, const QString &key, int count);
// Why a value typed for a setting cannot be used ("is no port from 1 to
// 65535"); nothing when the setting can take it.
std::optional<QString> unusable(const QString &key, const QJsonValue &v);
bool isIPv4Address(const QString &text);
// A name of letters, digits and hyphens in dot-separated labels, as a
// resolver looks it up; a name of digits and dots only is none.
bool isHostName(const QString &text);

} // namespace settings

// Keys whose values are secrets: never logged, never printed; the files that
// hold them are readable by their owner only.
bool isSecretKey(const QString &key);

// The built-in settings record: every key of the registry's built-in scope
// with its built-in value, and the bound keys beside them. Computed values
// take the themes, the option lists and the screen size from G, so G's
// tables and screen bounds must be in place.
QJsonObject builtInConfig();
