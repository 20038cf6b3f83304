#pragma once

// A fixture for the tests that run the real program on its own X server at
// 1920×1080 and drive it as a person would: the server, a home for the
// program's files, and the program started with its console.

#include "support/program.h"
#include "support/xserver.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace plvtest {

class ProgramUnderX : public ::testing::Test {
protected:
    static constexpr QSize kScreen{1920, 1080};

    // Skips without Xvfb, xdotool and xwd, or while a display holds the
    // order port; fails when the program is not built or the server does
    // not start.
    void SetUp() override;
    void TearDown() override;

    // Starts the program on the server with its folders under home();
    // false when it has not started. console() reads it from then on.
    bool startDisplay();
    // Waits for the rebuild that ends the start-up sync with a till and for
    // the orders screen it shows.
    ::testing::AssertionResult awaitSyncedOrdersScreen();
    // The end of the console, for a failure's message.
    std::string consoleTail() const;

    QString home() const { return m_home.path(); }
    // The environment of an X client (xdotool, xwd) on the server.
    const QProcessEnvironment &xEnv() const { return m_xEnv; }
    QProcess &display() { return m_display; }
    Console &console() { return *m_console; }

private:
    XServer m_x;
    QTemporaryDir m_home;
    QProcessEnvironment m_xEnv;
    QProcess m_display;
    std::unique_ptr<Console> m_console;
};

} // namespace plvtest
