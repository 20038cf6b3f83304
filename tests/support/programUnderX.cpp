/*
 * Brings up a private X server and a temporary home for each test, then starts the program on them
 * when the test calls startDisplay. Progress is followed through the console text alone, so
 * startDisplay must have returned true before console() or awaitSyncedOrdersScreen is used.
 * TearDown ends the program while its server still runs.
 */
#include "support/programUnderX.h"

#include <QDeadlineTimer>
#include <QFileInfo>

namespace plvtest {

void ProgramUnderX::SetUp()
{
    if (const QString missing = missingTool({"Xvfb", "xdotool", "xwd"}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed (tools/deps.sh installs it)";
    ASSERT_TRUE(QFileInfo(programPath()).isExecutable()) << programPath().toStdString();
    if (!orderPortFree())
        GTEST_SKIP() << "port 9100 is taken on this machine (a display is running)";
    const QString xFault = m_x.start(kScreen);
    ASSERT_TRUE(xFault.isEmpty()) << xFault.toStdString();
    ASSERT_TRUE(m_home.isValid());
    // Taken after start(), which is what sets the display number this environment carries.
    m_xEnv = m_x.clientEnvironment(m_home.path());
}

void ProgramUnderX::TearDown()
{
    // Runs after a skipped SetUp as well, when no program was started.
    if (m_display.state() != QProcess::NotRunning)
        stopProgram(m_display);
}

bool ProgramUnderX::startDisplay()
{
    if (!startWithConsole(m_display, programPath(), {}, m_x.programEnvironment(m_home.path())))
        return false;
    m_console = std::make_unique<Console>(m_display);
    return true;
}

::testing::AssertionResult ProgramUnderX::awaitSyncedOrdersScreen()
{
    if (!m_console->waitFor(QStringLiteral("=== APP REINIT END"), 1, QDeadlineTimer(30000)))
        return ::testing::AssertionFailure() << "no rebuild after the sync: " << consoleTail();
    // The count includes the showing before the rebuild, so the one after it is the second.
    if (!m_console->waitFor(QStringLiteral("Received: scenes.orders DIDSHOW"), 2, QDeadlineTimer(10000)))
        return ::testing::AssertionFailure() << "the orders screen did not show again: " << consoleTail();
    return ::testing::AssertionSuccess();
}

std::string ProgramUnderX::consoleTail() const
{
    return m_console ? m_console->text().right(3000).toStdString() : std::string();
}

} // namespace plvtest
