#pragma once

#include "modules/orderLib/record.h"
#include "platform/clock.h"
#include "platform/scene.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <ostream>

class QGraphicsItem;

// Test messages show a text in quotes rather than as raw bytes.
QT_BEGIN_NAMESPACE
void PrintTo(const QString &s, std::ostream *os);
QT_END_NAMESPACE

namespace oLib {
// A status in a failed check reads as its text.
void PrintTo(OrderStatus status, std::ostream *os);
} // namespace oLib

namespace plat {
class RecordingSoundBackend;
} // namespace plat

namespace plvtest {

// What a suite needs on top of the bare platform, read left to right:
// `Needs().content(480, 320).standIns({...}).toolbar()`. The fixture builds
// it in this order: the stage's sizes, the device and the sound, a fresh G,
// the settings and the order-grid area given here, the console, the
// stand-in screens, then the theme colours, the geometry and the toolbar,
// each of the last three with those before it.
struct Needs {
    enum class Layout { None, ThemeColours, Geometry, Toolbar };

    QSizeF contentSize; // empty: the stage's own
    QSize windowSize;   // empty: the stage's own
    bool standInDevice = false;
    QJsonObject settings;
    QSizeF orderGridSize; // empty: as G has it
    std::function<void(const QString &)> consoleSink; // empty: the console as it is
    bool recordedSound = false;
    QStringList standInScreens;
    Layout layout = Layout::None;

    // The stage's content area in units and its window in pixels.
    Needs &content(double w, double h);
    Needs &window(QSize px);
    // A FakeDevice in place before G is built, so that G's built-in settings
    // read it.
    Needs &fakeDevice();
    // Keys of `config` set right after G is built, before the layout below
    // reads them.
    Needs &config(const QJsonObject &keys);
    // The order-grid area of G, at the top left of the content, as a
    // toolbar would leave it.
    Needs &orderGrid(double w, double h);
    // Console lines go to `sink` or, quiet, nowhere. The sink may capture
    // the suite: it is installed in SetUp, when the suite is built.
    Needs &console(std::function<void(const QString &)> sink);
    Needs &quietConsole();
    // The sound service plays into a recording backend (`sounds`).
    Needs &sound();
    // Screens that only report their show (StandInScene), registered under
    // these names.
    Needs &standIns(const QStringList &names);
    Needs &themeColours();
    // The theme colours and the geometry of G (setGlobals).
    Needs &geometry();
    // The theme colours, the geometry and a toolbar, removed at tear-down.
    Needs &toolbar();
};

// A fresh platform for every test: the virtual clock at time 0, an empty
// stage and scene director, temporary documents and caches folders and a
// fresh G, with what the suite's Needs ask for. Tear-down removes the
// screens of the scene manager and the toolbar, restores the console, the
// sound and the device, builds G afresh and takes the platform down.
class PlatformTest : public ::testing::Test {
protected:
    PlatformTest() = default;
    explicit PlatformTest(Needs needs) : m_needs(std::move(needs)) {}

    void SetUp() override;
    void TearDown() override;

    // The recording backend while the suite needs sound; null otherwise.
    plat::RecordingSoundBackend *sounds = nullptr;

    plat::VirtualClock &clock() { return *m_clock; }
    void advance(qint64 ms) { m_clock->advance(ms); }
    QString docsDir() const { return m_docs.path(); }
    QString cachesDir() const { return m_caches.path(); }

    // Lets the sockets and the clock run, one virtual millisecond at a time,
    // until `done` or the watchdog (virtual and real time) ends it.
    bool runUntil(const std::function<bool()> &done, qint64 virtualLimitMs = 30000, int watchdogMs = 20000);
    // Shows a screen at once and lets its first frame pass.
    void goTo(const QString &scene);
    // The program's one-second ticks (the ticket timers and the counts on
    // the toolbar), then the orders screen loaded and shown as start-up does.
    void startOrdersScreen();

private:
    Needs m_needs;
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
// True when a text item showing `text` (exactly), or a group that draws it
// as one of its labels, is visible on the stage.
bool stageShowsText(const QString &text);
// That item: a plat::TextItem, or the plat::LabelGroup that draws the text.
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
