// The real program on a real X server: the till-link page reached by touch
// from SETUP, a new port typed on the on-screen keyboard and saved. The
// settings file holds the port, and "Sync With Till" asks the stand-in till
// that listens there. Skipped without Xvfb, xdotool and xwd.

#include "support/fixture.h"
#include "support/programUnderX.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <utility>
#include <vector>

using namespace plvtest;

namespace {

// The fill of the control panel's till-link button, which no other button has.
bool tillLinkBlue(QRgb c)
{
    return nearColour(c, qRgb(0x48, 0x89, 0xb2));
}

// The blue outlines of the page's Edit buttons, top to bottom.
std::vector<QRect> editButtons(const QImage &img)
{
    const QRect left(0, 0, img.width() / 3, img.height() * 2 / 3);
    std::vector<QRect> boxes;
    for (int y = left.top(); y <= left.bottom(); ++y) {
        const QRect line = boxOf(img, QRect(left.left(), y, left.width(), 1),
                                 [](QRgb c) { return qBlue(c) > 220 && qRed(c) < 40 && qGreen(c) < 40; });
        if (line.isEmpty())
            continue;
        if (!boxes.empty() && y - boxes.back().bottom() <= 2)
            boxes.back() |= line;
        else
            boxes.push_back(line);
    }
    // An outline is a box; the lines between its top and bottom edge join it.
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const QRect &b) { return b.height() < 20; }),
                boxes.end());
    return boxes;
}

// The number pad: keys of one grey in the lowest two fifths of the screen,
// under the page's own rows.
QRect numberPad(const QImage &img)
{
    const int top = int(img.height() * 0.58);
    return boxOf(img, QRect(0, top, img.width(), img.height() - top),
                 [](QRgb c) { return nearColour(c, qRgb(51, 51, 51), 2); });
}

// The centre of a key of the pad: three columns of 7 8 9 / 4 5 6 / 1 2 3 /
// _ 0 . / and a bottom row of DEL in the middle and OK in the last quarter.
QPoint padKey(const QRect &pad, double column, int row)
{
    return QPoint(int(pad.left() + pad.width() * (column + 0.5) / 3), int(pad.top() + pad.height() * (row + 0.5) / 5));
}

QPoint digitKey(const QRect &pad, QChar d)
{
    if (d == QLatin1Char('0'))
        return padKey(pad, 1, 3);
    const int n = d.digitValue() - 1;
    return padKey(pad, n % 3, 2 - n / 3);
}

// The large dark button under the rows, left of the toolbar.
QRect syncButton(const QImage &img, int below)
{
    return boxOf(img, QRect(0, below, img.width() - 200, img.height() - below),
                 [](QRgb c) { return nearColour(c, qRgb(0x10, 0x43, 0x3e), 3); }, 2);
}

QJsonObject savedSettings(const QString &docs)
{
    QFile f(docs + QStringLiteral("/KVconfig.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

} // namespace

class TillLinkProgram : public ProgramUnderX {};

TEST_F(TillLinkProgram, aPortTypedOnTheTillLinkPageIsSavedAndUsedByTheNextRequest)
{
    ASSERT_TRUE(QFileInfo(fakeTillPath()).isExecutable()) << fakeTillPath().toStdString();

    // The till the display starts with, and the one at the port typed later.
    const quint16 firstPort = freePort();
    quint16 newPort = freePort();
    for (int tries = 0; newPort == firstPort && tries < 10; ++tries)
        newPort = freePort();
    ASSERT_TRUE(firstPort && newPort && newPort != firstPort);
    QProcess firstTill, newTill;
    ASSERT_TRUE(startFakeTill(firstTill, firstPort));
    ASSERT_TRUE(startFakeTill(newTill, newPort));
    Console firstConsole(firstTill), newConsole(newTill);
    ASSERT_TRUE(firstConsole.waitFor(QString::number(firstPort), 1, QDeadlineTimer(5000)));
    ASSERT_TRUE(newConsole.waitFor(QString::number(newPort), 1, QDeadlineTimer(5000)));

    const QString docs = writeTillLinkSettings(home(), firstPort);
    ASSERT_FALSE(docs.isEmpty());

    ASSERT_TRUE(startDisplay());
    auto tail = [&] { return consoleTail(); };
    ASSERT_TRUE(awaitSyncedOrdersScreen());

    // SETUP, then the till-link button of the control panel.
    std::optional<QPoint> setup;
    awaitScreen(xEnv(), [&](const QImage &img) { return (setup = setupButtonCentre(img)).has_value(); });
    ASSERT_TRUE(setup) << "no SETUP button at the right edge";
    ASSERT_TRUE(clickAt(xEnv(), *setup));
    ASSERT_TRUE(console().waitFor(QStringLiteral("Received: scenes.newSetup DIDSHOW"), 1, QDeadlineTimer(5000))) << tail();
    QRect tillLink;
    const QImage panel = awaitScreen(xEnv(), [&](const QImage &img) {
        tillLink = boxOf(img, img.rect(), tillLinkBlue, 2);
        return tillLink.width() > 40 && tillLink.height() > 40;
    });
    ASSERT_TRUE(tillLink.width() > 40) << "see " << saveScreen(panel, "program-till-link-panel").toStdString();
    ASSERT_TRUE(clickAt(xEnv(), tillLink.center()));
    ASSERT_TRUE(console().waitFor(QStringLiteral("Received: scenes.orvellaSetup DIDSHOW"), 1, QDeadlineTimer(5000)))
        << tail();

    // The port row's Edit button, the second of three.
    std::vector<QRect> edits;
    const QImage page = awaitScreen(xEnv(), [&](const QImage &img) { return (edits = editButtons(img)).size() == 3; });
    const QString pageShot = saveScreen(page, QStringLiteral("program-till-link-page"));
    ASSERT_EQ(edits.size(), 3u) << "see " << pageShot.toStdString();
    ASSERT_TRUE(clickAt(xEnv(), edits[1].center()));
    ASSERT_TRUE(console().waitFor(QStringLiteral("EDIT 'Dorvane Socket Port' button was pressed and released"), 1,
                                QDeadlineTimer(5000)))
        << tail();
    // The entry fades in: the pad counts once two dumps show it alike.
    QRect pad, before;
    const QImage entry = awaitScreen(xEnv(), [&](const QImage &img) {
        before = std::exchange(pad, numberPad(img));
        return pad.width() > 60 && pad.height() > 150 && pad == before;
    });
    const QString entryShot = saveScreen(entry, QStringLiteral("program-till-link-port-entry"));
    ASSERT_TRUE(pad.width() > 60) << "see " << entryShot.toStdString();

    // The entry holds the old port: DEL empties it, then the new port and OK.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(clickAt(xEnv(), padKey(pad, 1, 4)));
        QThread::msleep(400);
    }
    for (QChar d : QString::number(newPort)) {
        ASSERT_TRUE(clickAt(xEnv(), digitKey(pad, d)));
        QThread::msleep(400);
    }
    ASSERT_TRUE(clickAt(xEnv(), padKey(pad, 2.25, 4)));
    ASSERT_TRUE(console().waitFor(QStringLiteral("closeOverlay called from textentryOverlay > doEntrySave"), 1,
                                QDeadlineTimer(5000)))
        << tail();
    ASSERT_TRUE(console().waitFor(QStringLiteral("Saving Config to file KVconfig.json"), 2, QDeadlineTimer(5000)))
        << tail();
    EXPECT_EQ(savedSettings(docs).value(QStringLiteral("port")), QJsonValue(double(newPort)));

    // "Sync With Till" under the rows: the next request goes to the new port.
    QRect sync;
    const QImage saved = awaitScreen(xEnv(), [&](const QImage &img) {
        sync = syncButton(img, edits.back().bottom() + 10);
        return sync.width() > 200 && numberPad(img).isEmpty();
    });
    const QString savedShot = saveScreen(saved, QStringLiteral("program-till-link-port-saved"));
    ASSERT_TRUE(sync.width() > 200) << "see " << savedShot.toStdString();
    // What the first till has said so far is read before the press.
    firstConsole.waitFor(QStringLiteral("no such line"), 1, QDeadlineTimer(300));
    const int firstConnections = int(firstConsole.text().count(QStringLiteral("connection ")));
    ASSERT_TRUE(clickAt(xEnv(), sync.center()));
    ASSERT_TRUE(console().waitFor(QStringLiteral("Connecting to till:  127.0.0.1 on port ") + QString::number(newPort), 1,
                                QDeadlineTimer(5000)))
        << tail();
    EXPECT_TRUE(newConsole.waitFor(QStringLiteral("connection "), 1, QDeadlineTimer(10000))) << "no request reached it";
    EXPECT_TRUE(newConsole.waitFor(QStringLiteral("request: "), 1, QDeadlineTimer(10000)));
    firstConsole.waitFor(QStringLiteral("no such line"), 1, QDeadlineTimer(300));
    EXPECT_EQ(int(firstConsole.text().count(QStringLiteral("connection "))), firstConnections)
        << "the old port was asked again";

    stopProgram(newTill);
    stopProgram(firstTill);
}
