#pragma once

#include "modules/orderLib/record.h"
#include "platform/clock.h"
#include "platform/scene.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QGraphicsItem;

namespace plvtest {

// A fresh platform for every test: the virtual clock at time 0, an empty
// stage and scene director, and temporary documents and caches folders.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    plat::VirtualClock &clock() { return *m_clock; }
    void advance(qint64 ms) { m_clock->advance(ms); }
    QString docsDir() const { return m_docs.path(); }
    QString cachesDir() const { return m_caches.path(); }

    // Lets the sockets and the clock run, one virtual millisecond at a time,
    // until `done` or the watchdog (virtual and real time) ends it.
    bool runUntil(const std::function<bool()> &done, qint64 virtualLimitMs = 30000, int watchdogMs = 20000);
    // Shows a screen at once and lets its first frame pass.
    void goTo(const QString &scene);

private:
    plat::VirtualClock *m_clock = nullptr;
    QTemporaryDir m_docs;
    QTemporaryDir m_caches;
};

// What a person would see: the stage rendered into a window of `px` pixels.
QImage renderStage(QSize px);
// Writes the image beside the test binary (under "screens/") for a look.
QString saveScreen(const QImage &img, const QString &name);
// The colour at a point given in content units, for a window of the image's size.
QColor colourAtContent(const QImage &img, QPointF contentPoint);
// True when a text item showing `text` (exactly) is visible on the stage.
bool stageShowsText(const QString &text);
QGraphicsItem *findTextItem(const QString &text);
// A rough colour match, for antialiased pixels.
bool near(const QColor &a, const QColor &b, int tolerance = 12);

// Runs the real event loop until `done` or the watchdog ends it.
bool spinUntil(const std::function<bool()> &done, int timeoutMs = 5000);

// A stand-in for a screen that only reports its show to the scene manager.
class StandInScene : public plat::Scene {
public:
    void show(Phase phase, const QVariantMap &params) override;
};

// Collects every console line and log entry written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;
    QString console() const { return m_console; }
    QString log() const;

private:
    QString m_console;
};

// A document from tools/orders as the receiver hands it on: line feeds and
// carriage returns removed.
QString orderFile(const QString &name);

// An order line with a name and a quantity, nothing else.
oLib::OrderItem item(const QString &name, const QString &qty);

// An order grid of four columns and two rows on a 480 by 320 stage.
void placeOrderGrid();

class FakeTill;
// A fake till serving the files in `folder`, with the display's settings
// pointed at it; null when it cannot listen.
std::unique_ptr<FakeTill> startTill(const QString &folder, const QString &password);
// Dismisses every alert box still open.
void dismissAlertBoxes();

} // namespace plvtest
