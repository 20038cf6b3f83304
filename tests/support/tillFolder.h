#pragma once

// The settings files on both sides of the settings transfer: a stand-in till
// over a folder of its own, and the display's documents folder.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace plvtest {

class FakeTill;

// A stand-in till serving and storing the files of a temporary folder, with
// the display's settings pointed at it. Its link must go (resetGlobals)
// before the till does.
class TillFolder {
public:
    explicit TillFolder(const QString &password);
    ~TillFolder();
    FakeTill *till() const { return m_till.get(); }
    QString dir() const { return m_dir.path(); }
    QString path(const QString &name) const;
    void put(const QString &name, const QByteArray &data) const;
    // The file's bytes, or "(missing)".
    QByteArray read(const QString &name) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FakeTill> m_till;
};

// A file of the display's documents folder, or "(missing)".
QByteArray documentsFile(const QString &name);
void putDocument(const QString &name, const QByteArray &data);
// A settings file as a program of `version` writes it.
QByteArray stampedSettings(const QJsonObject &members = {}, const QString &version = QStringLiteral("2.156"));

} // namespace plvtest
