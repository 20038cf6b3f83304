#pragma once

// The one shared state of the process, `G`, with the settings record
// `config` and its built-in defaults.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The settings record: JSON-shaped, because settings pages bind controls to
// keys by name and the settings merge compares kinds key by key.
class Config {
public:
    Config() = default;
    explicit Config(QJsonObject o) : m_obj(std::move(o)) {}

    double number(const QString &key) const { return m_obj.value(key).toDouble(); }
    int integer(const QString &key) const { return int(m_obj.value(key).toDouble()); }
    bool boolean(const QString &key) const { return m_obj.value(key).toBool(); }
    QString text(const QString &key) const { return m_obj.value(key).toString(); }
    QJsonValue value(const QString &key) const { return m_obj.value(key); }
    QJsonObject object(const QString &key) const { return m_obj.value(key).toObject(); }
    QJsonArray array(const QString &key) const { return m_obj.value(key).toArray(); }
    bool contains(const QString &key) const { return m_obj.contains(key); }
    void set(const QString &key, const QJsonValue &v) { m_obj.insert(key, v); }

    const QJsonObject &json() const { return m_obj; }
    QJsonObject &json() { return m_obj; }

private:
    QJsonObject m_obj;
};

struct Globals {
    Config config;
    Config defaults; // a copy of the built-in settings, taken at start

    // Each module adds the fields it owns below, in its own section.

    // -- application core --

    // -- orders and tickets --

    // -- operator controls --

    // -- till link --

    // -- control panel --
};

// `G` (also reached as `Globals` in the original naming) lives as long as the
// process. Tests start from a fresh one with resetGlobals().
extern Globals G;
void resetGlobals();

// The built-in settings record.
QJsonObject builtInConfig();
