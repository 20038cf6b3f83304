#pragma once

// The settings transfer with the till: the three settings files are stored
// on the till and fetched back, and the custom logo and background are
// fetched. Each transfer is one task that moves its files one after another
// through the till link and ends with an alert listing each file.
//
// The module of this name is `export`, which C++ reserves.

#include "platform/files.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace exportLib {

// Sends each file of the list that exists in the documents directory, in
// order, and ends with the "COMMS Result" alert: a line per file sent,
// "Success on file " and its name or "Error: " and why. The till's copy of
// the settings file holds no password or pass code. Nothing is sent below
// protocol 2.2 ("COMMS ERROR" alert).
void sendData(QStringList fileNames);
// Fetches each named file, in order, and ends with the "COMMS" alert. A
// settings file is taken only when it was written by this version; the
// settings file's till address, port and password stay those in force, and
// its values are merged into the settings as a local load merges them. An
// image is taken only when it is a PNG within kMaxImageSide and
// kMaxImageBytes. A file that is not taken, or cannot be written, leaves
// the old one and is an error line of the alert. Nothing is fetched below
// protocol 2.2.
void getData(QStringList fileNames);

// The settings that stay this display's own through an import and a reset
// of the settings: its way to its till (address, port, password).
const QStringList &localLinkKeys();

// One transfer runs at a time; while one runs, sendData and getData refuse
// (with a log line) so that files cannot cross on their way.
bool transferRunning();

// The whole file, or nothing with the reason.
std::optional<QByteArray> readFile(const QString &name, plat::Dir dir, QString *error = nullptr);
// Replaces the file with the data, byte for byte, through a temporary file:
// on failure ("File error: " and the reason on the console) the old file
// stays and false is returned with the reason.
bool writeFile(const QString &name, plat::Dir dir, const QByteArray &data, QString *error = nullptr,
               bool ownerOnly = false);

// The copy of the settings file that goes to the till: the record with its
// secrets (the till-link password, the built-in roles' pass codes) left out.
// Nothing, with the reason, when the file is not a JSON record.
std::optional<QByteArray> tillCopyOfSettings(const QByteArray &file, QString *error = nullptr);

constexpr int kMaxImageSide = 4096;             // pixels, each way
constexpr qint64 kMaxImageBytes = 8 * 1024 * 1024;
// Why the bytes cannot be the custom logo or background, or nothing.
std::optional<QString> imageFault(const QByteArray &bytes);

} // namespace exportLib
