// The real program worked with a bump bar: orders from a till over the order
// port, then the keys of a horizontally mounted bar pressed on the X server
// the program's window is on, as a bar plugged into the kitchen's computer
// sends them. Skipped without Xvfb, xdotool and xwd.

#include "support/programUnderX.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using namespace plvtest;

namespace {

// The status of each order in the backup by its ticket number, as "1
// FINISHED, 2 LIVE, ...".
QString savedStatuses(const QString &docs)
{
    QFile backup(docs + QStringLiteral("/orders.json"));
    if (!backup.open(QIODevice::ReadOnly))
        return QStringLiteral("no backup");
    const QJsonObject saved = QJsonDocument::fromJson(backup.readAll()).object();
    std::map<int, QString> byNumber;
    for (auto it = saved.begin(); it != saved.end(); ++it) {
        const QJsonObject order = it.value().toObject();
        byNumber[order.value(QStringLiteral("ticketNumber")).toInt()] = order.value(QStringLiteral("orderStatus")).toString();
    }
    QStringList parts;
    for (const auto &[number, status] : byNumber)
        parts << QString::number(number) + QLatin1Char(' ') + status;
    return parts.join(QStringLiteral(", "));
}

} // namespace

class BumpBarProgram : public ProgramUnderX {};

TEST_F(BumpBarProgram, numForTicketOneThenServeFinishesThatOrder)
{
    ASSERT_TRUE(startDisplay());
    auto tail = [&] { return consoleTail(); };
    ASSERT_TRUE(console().waitFor(QStringLiteral("started network listeners"), 1, QDeadlineTimer(20000))) << tail();

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(sendOrder(kOrderPort, tillOrder(88401 + i, QStringLiteral("Lentil Soup"))));
    ASSERT_TRUE(console().waitFor(QStringLiteral("Processing Order Ticket...."), 3, QDeadlineTimer(10000))) << tail();

    const auto found = runClient(xEnv(), "xdotool",
                                 {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                  QStringLiteral("--class"), QStringLiteral("plovara")});
    ASSERT_TRUE(found && !found->trimmed().isEmpty()) << "no window of the program";
    const QString window = QString::fromLatin1(found->trimmed().split('\n').first());
    ASSERT_TRUE(runClient(xEnv(), "xdotool", {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}));

    // The bar's key "9" enters 1; "b" is SERVE.
    ASSERT_TRUE(runClient(xEnv(), "xdotool", {QStringLiteral("key"), QStringLiteral("9")}));
    ASSERT_TRUE(console().waitFor(QStringLiteral("Key '9' was pressed up"), 1, QDeadlineTimer(5000))) << tail();
    ASSERT_TRUE(runClient(xEnv(), "xdotool", {QStringLiteral("key"), QStringLiteral("b")}));
    ASSERT_TRUE(console().waitFor(QStringLiteral("INPUT DEVICE Finish Button was pressed"), 1, QDeadlineTimer(5000)))
        << tail();

    const QString docs = home() + QStringLiteral("/data/Plovara");
    const QString expected = QStringLiteral("1 FINISHED, 2 LIVE, 3 LIVE");
    QString saved;
    for (const QDeadlineTimer until(10000); !until.hasExpired(); QThread::msleep(100)) {
        saved = savedStatuses(docs);
        if (saved == expected)
            break;
    }
    EXPECT_EQ(saved.toStdString(), expected.toStdString()) << tail();

}
