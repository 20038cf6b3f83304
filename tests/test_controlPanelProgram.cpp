// The real program on a real X server: a touch on the toolbar's SETUP
// button opens the control panel, as the screen and the program's own log
// show. The program syncs with a stand-in till at start, so that no alert
// lies over the screen. Skipped without Xvfb, xdotool and xwd.

#include "support/fixture.h"
#include "support/programUnderX.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

using namespace plvtest;

namespace {

// The fill of the control panel's buttons, which no other screen shows.
bool panelTeal(QRgb c)
{
    return qAbs(qRed(c) - 0x00) < 10 && qAbs(qGreen(c) - 0xaa) < 10 && qAbs(qBlue(c) - 0x9f) < 10;
}

int panelTealPixels(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            n += panelTeal(img.pixel(x, y)) ? 1 : 0;
    return n;
}

} // namespace

class ControlPanelProgram : public ProgramUnderX {};

TEST_F(ControlPanelProgram, aTouchOnSetupOpensTheControlPanel)
{
    ASSERT_TRUE(QFileInfo(fakeTillPath()).isExecutable()) << fakeTillPath().toStdString();

    const quint16 tillPort = freePort();
    ASSERT_NE(tillPort, 0);
    QProcess till;
    ASSERT_TRUE(startFakeTill(till, tillPort));
    Console tillConsole(till);
    ASSERT_TRUE(tillConsole.waitFor(QString::number(tillPort), 1, QDeadlineTimer(5000))) << tillConsole.text().toStdString();

    ASSERT_FALSE(writeTillLinkSettings(home(), tillPort).isEmpty());

    ASSERT_TRUE(startDisplay());
    auto tail = [&] { return consoleTail(); };
    ASSERT_TRUE(awaitSyncedOrdersScreen());

    std::optional<QPoint> setup;
    const QImage orders = awaitScreen(xEnv(), [&](const QImage &img) { return (setup = setupButtonCentre(img)).has_value(); });
    saveScreen(orders, QStringLiteral("program-orders-before-setup"));
    ASSERT_TRUE(setup) << "no SETUP button at the right edge";
    EXPECT_LT(panelTealPixels(orders), 500);

    ASSERT_TRUE(clickAt(xEnv(), *setup));
    ASSERT_TRUE(console().waitFor(QStringLiteral("Setup Button was pressed"), 1, QDeadlineTimer(5000))) << tail();
    ASSERT_TRUE(console().waitFor(QStringLiteral("Received: scenes.newSetup DIDSHOW"), 1, QDeadlineTimer(5000))) << tail();
    EXPECT_TRUE(console().text().contains(QStringLiteral("SHOWING scene\tscenes.newSetup"))) << tail();

    // Thirteen teal squares, sampled every second pixel both ways: some 16 000.
    const QImage panel = awaitScreen(xEnv(), [](const QImage &img) { return panelTealPixels(img) > 8000; });
    const QString shot = saveScreen(panel, QStringLiteral("program-control-panel"));
    EXPECT_GT(panelTealPixels(panel), 8000) << "see " << shot.toStdString();
    // The heading bar, grey, across the top of the menu area.
    const QRgb heading = panel.pixel(kScreen.width() / 2, 20);
    EXPECT_TRUE(qAbs(qRed(heading) - 204) < 6 && qAbs(qGreen(heading) - 204) < 6) << "see " << shot.toStdString();

    stopProgram(till);
}
