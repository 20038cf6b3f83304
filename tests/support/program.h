#pragma once

// The real program binary, run as its own process the way a kitchen runs it.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace plvtest {

// The display always takes the till's port; the tests run it only while that
// port is free, so they never meet a display already running on this machine.
constexpr quint16 kOrderPort = 9100;
bool orderPortFree();
// A port on 127.0.0.1 that nothing listens on just now; 0 when none is found.
quint16 freePort();

// One order as a till sends it: a document on one connection, closed at its end.
QByteArray tillOrder(int consec, const QString &dish);
bool sendOrder(quint16 port, const QByteArray &document);

// The built program, beside the tests' folder.
QString programPath();

// The environment of this process with every folder the program writes to
// moved under `home`: its documents go to `home`/data/Plovara. The program
// runs on the offscreen platform unless the caller says otherwise.
QProcessEnvironment programEnvironment(const QString &home);

// The stand-in till built beside the program.
QString fakeTillPath();
// Starts the stand-in till on `port`, with the password "1234" and the
// sample folder; false when it has not started.
bool startFakeTill(QProcess &till, quint16 port);
// Writes a settings file of only the till link's address (127.0.0.1), `port`
// and the password "1234" into the program's documents folder under `home`;
// that folder, or empty when the file cannot be written.
QString writeTillLinkSettings(const QString &home, quint16 port);

// Starts a program with its console (standard output and errors as one
// stream); false when it has not started within 5 s.
bool startWithConsole(QProcess &p, const QString &path, const QStringList &args, const QProcessEnvironment &env);
// Asks a program to end (SIGTERM) and kills it when it has not within 5 s.
void stopProgram(QProcess &p);

// Reads the program's console as it comes.
class Console {
public:
    explicit Console(QProcess &p) : m_p(p) {}
    // Waits for `count` lines holding `text`; false when `until` passes first.
    bool waitFor(const QString &text, int count, QDeadlineTimer until);
    QString text() const { return m_text; }

private:
    QProcess &m_p;
    QString m_text;
};

} // namespace plvtest
