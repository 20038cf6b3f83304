/*
 * Builds the platform afresh for each screen test and takes it down again. A test lists its Needs
 * in chained calls, which only record; SetUp() then puts up the clock, stage, director and input
 * and applies the needs in an order where later steps rely on earlier ones. runUntil() moves the
 * virtual clock, while spinUntil() waits in real time. The free functions inspect the rendered
 * stage, capture the log and start a FakeTill with the settings pointing at it.
 */
#include "support/fixture.h"

#include "globals.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/orderLib/grid.h"
#include "modules/orderLib/stats.h"
#include "modules/orderLib/timers.h"
#include "modules/toolbar/toolbar.h"
#include "platform/alertbox.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/kit/scrollview.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/sound.h"
#include "platform/stage.h"
#include "platform/teardown.h"
#include "scenes/sceneManager.h"
#include "scenes/sceneRegistry.h"
#include "support/fakeTill.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QThread>

#include <algorithm>

// GoogleTest finds PrintTo through the argument's namespace, so this must stand in the one Qt was
// built with, if any.
QT_BEGIN_NAMESPACE
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

void oLib::PrintTo(OrderStatus status, std::ostream *os)
{
    *os << (status == OrderStatus::Other ? "another status" : orderStatusText(status).toStdString());
}

namespace plvtest {

Needs &Needs::content(double w, double h)
{
    contentSize = QSizeF(w, h);
    return *this;
}

Needs &Needs::window(QSize px)
{
    windowSize = px;
    return *this;
}

Needs &Needs::fakeDevice()
{
    standInDevice = true;
    return *this;
}

Needs &Needs::config(const QJsonObject &keys)
{
    // Merges key by key: a second call replaces the keys it repeats and keeps the others.
    for (auto it = keys.begin(); it != keys.end(); ++it)
        settings.insert(it.key(), it.value());
    return *this;
}

Needs &Needs::orderGrid(double w, double h)
{
    orderGridSize = QSizeF(w, h);
    return *this;
}

Needs &Needs::console(std::function<void(const QString &)> sink)
{
    consoleSink = std::move(sink);
    return *this;
}

Needs &Needs::quietConsole()
{
    // A sink that does nothing, not an empty one: SetUp() installs a sink only if it is set.
    return console([](const QString &) {});
}

Needs &Needs::sound()
{
    recordedSound = true;
    return *this;
}

Needs &Needs::standIns(const QStringList &names)
{
    standInScreens += names;
    return *this;
}

Needs &Needs::themeColours()
{
    // The level only ever rises, so themeColours() after geometry() keeps the geometry.
    layout = std::max(layout, Layout::ThemeColours);
    return *this;
}

Needs &Needs::geometry()
{
    layout = std::max(layout, Layout::Geometry);
    return *this;
}

Needs &Needs::toolbar()
{
    layout = Layout::Toolbar;
    return *this;
}

void PlatformTest::SetUp()
{
    // Discards what earlier code recorded, so that TearDown() reports this test's misreads only.
    settings::takeMisreadKeys();
    auto c = std::make_unique<plat::VirtualClock>();
    // The platform takes ownership in setClock(); this pointer is good only while that clock is
    // installed.
    m_clock = c.get();
    // The old director goes before the clock and stage are replaced, and the new one is made once
    // both are there.
    plat::setDirector(nullptr);
    plat::setClock(std::move(c));
    plat::setStage(std::make_unique<plat::Stage>());
    plat::setDirector(std::make_unique<plat::Director>());
    plat::setInput(std::make_unique<plat::Input>());
    plat::setDirPath(plat::Dir::Documents, m_docs.path());
    plat::setDirPath(plat::Dir::Caches, m_caches.path());

    const Needs &n = m_needs;
    if (!n.contentSize.isEmpty())
        plat::stage().setContentSize(n.contentSize.width(), n.contentSize.height());
    if (!n.windowSize.isEmpty())
        plat::stage().setWindowSize(n.windowSize);
    if (n.standInDevice)
        plat::setDevice(std::make_unique<plat::FakeDevice>());
    if (n.recordedSound) {
        auto backend = std::make_unique<plat::RecordingSoundBackend>();
        // Points into the backend that the Sound owns, so TearDown() clears it together with the
        // Sound.
        sounds = backend.get();
        plat::setSound(std::make_unique<plat::Sound>(std::move(backend)));
    }
    // G's screen bounds and its built-in settings come from the stage and
    // the device.
    resetGlobals();
    // The test's own settings come after resetGlobals(), so that they override the built-in ones.
    for (auto it = n.settings.begin(); it != n.settings.end(); ++it)
        G.config.set(it.key(), it.value());
    if (!n.orderGridSize.isEmpty()) {
        G.orderGridX = 0;
        G.orderGridY = 0;
        G.orderGridWidth = n.orderGridSize.width();
        G.orderGridHeight = n.orderGridSize.height();
    }
    if (n.consoleSink)
        logging::setConsoleSink(n.consoleSink);
    for (const QString &name : n.standInScreens)
        plat::director().registerScene(name, [] { return std::make_unique<StandInScene>(); });
    using Layout = Needs::Layout;
    // Each level includes the steps of those below it, since the comparisons are "at least" and
    // run from the lowest up.
    if (n.layout >= Layout::ThemeColours)
        fLib::fillThemeColors();
    if (n.layout >= Layout::Geometry)
        fLib::setGlobals();
    if (n.layout >= Layout::Toolbar)
        toolBar::createToolbar();
}

void PlatformTest::TearDown()
{
    // No write may be left for the next test's folders.
    plat::waitForFileWrites();
    // Dropped only after the wait above, so that pending writes still run with the function and
    // listener the test set.
    plat::setFileWriteFailureListener({});
    plat::setFileWriteFunction({});
    // A setting read under a key the registry does not know, or as another
    // kind than its row's, is a fault of the program.
    const QStringList misread = settings::takeMisreadKeys();
    // EXPECT and not ASSERT: a failure must not return here and leave the scenes, globals and
    // clock to the next test.
    EXPECT_TRUE(misread.isEmpty()) << "settings misread: " << misread.join(QStringLiteral(", ")).toStdString();
    sceneMan::removeAllScenes();
    toolBar::removeToolbar();
    logging::setConsoleSink({});
    plat::setSound(nullptr);
    sounds = nullptr;
    resetGlobals();
    plat::setDevice(nullptr);
    plat::takeDown();
}

// Tests the condition before moving the clock, so one that already holds costs no virtual time.
// With a limit of 3 it is tested at 0, 1, 2 and 3 ms and the clock moves three times. The watchdog
// counts real time and ends a wait whose steps run too slowly.
bool PlatformTest::runUntil(const std::function<bool()> &done, qint64 virtualLimitMs, int watchdogMs)
{
    QDeadlineTimer watchdog(watchdogMs);
    for (qint64 t = 0;; ++t) {
        QCoreApplication::processEvents();
        if (done())
            return true;
        if (t >= virtualLimitMs || watchdog.hasExpired())
            return false;
        advance(1);
    }
}

void PlatformTest::goTo(const QString &scene)
{
    sceneMan::gotoScene(scene, {{QStringLiteral("time"), 0}});
    advance(1);
}

// Unlike goTo(), this does not move the clock: the test advances it 1000 ms for the first tick of
// the two repeats.
void PlatformTest::startOrdersScreen()
{
    G.orderTickTimer = plat::clock().repeat(1000, [](plat::TimerId) { oLib::doTimers(); });
    G.liveStatsTimer = plat::clock().repeat(1000, [](plat::TimerId) { oLib::countLiveTickets(); });
    G.isStartup = true;
    sceneMan::loadScene(scenes::kOrders, {{QStringLiteral("time"), 0}});
    sceneMan::gotoScene(scenes::kOrders, {{QStringLiteral("time"), 0}});
}

QImage renderStage(QSize px)
{
    return plat::stage().render(px);
}

QString saveScreen(const QImage &img, const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screens");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    img.save(path);
    return path;
}

// The image must be a render of the stage as it is now, because the scale and visible area are
// computed from its size. A point outside the image gives an invalid colour.
QColor colourAtContent(const QImage &img, QPointF p)
{
    const plat::Stage &s = plat::stage();
    const QRectF vis = s.visibleBounds(img.size());
    const double scale = s.scale(img.size());
    // With a visible left edge of -5 and a scale of 2, content x 10 falls on pixel column 30.
    const QPoint px(int((p.x() - vis.left()) * scale), int((p.y() - vis.top()) * scale));
    if (!img.rect().contains(px))
        return {};
    return img.pixelColor(px);
}

static bool visibleInTree(const QGraphicsItem *i)
{
    return i->isVisible() && i->opacity() > 0;
}

QGraphicsItem *findTextItem(const QString &text)
{
    // The scene lists its topmost items first, so of several equal texts the one on top is found.
    for (QGraphicsItem *i : plat::stage().scene()->items()) {
        auto *t = dynamic_cast<plat::TextItem *>(i);
        auto *labels = dynamic_cast<plat::LabelGroup *>(i);
        // The whole text must match, not a part of it; for a label in a LabelGroup the group is
        // returned.
        const bool drawn = t ? t->text() == text : labels && labels->labels().contains(text);
        if (drawn && visibleInTree(i)) {
            // Hiding a parent hides its children too, but an item's own opacity says nothing of
            // its parents', so each ancestor is checked.
            bool shown = true;
            for (QGraphicsItem *p = i->parentItem(); p; p = p->parentItem())
                shown = shown && visibleInTree(p);
            if (shown)
                return i;
        }
    }
    return nullptr;
}

bool stageShowsText(const QString &text)
{
    return findTextItem(text) != nullptr;
}

// Compares each channel by itself and ignores alpha; the tolerance is inclusive, so 100 and 110
// match at 10.
bool near(const QColor &a, const QColor &b, int tol)
{
    return qAbs(a.red() - b.red()) <= tol && qAbs(a.green() - b.green()) <= tol && qAbs(a.blue() - b.blue()) <= tol;
}

// For work that the virtual clock does not drive, such as sockets. The condition is tested before
// the deadline, so it gets one try even with a timeout of 0.
bool spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void StandInScene::show(Phase phase, const QVariantMap &)
{
    if (phase == Phase::Did)
        sceneMan::callBack(name(), QStringLiteral("DIDSHOW"));
}

LogCapture::LogCapture()
{
    // Starts from an empty log, so log() returns only lines written since this capture began.
    G.PTDEBUGLOG.clear();
    logging::setConsoleSink([this](const QString &line) { m_console += line + QLatin1Char('\n'); });
}

LogCapture::~LogCapture()
{
    // The sink refers to this object and must not outlive it. One set earlier through Needs is not
    // put back.
    logging::setConsoleSink({});
}

QString LogCapture::log() const
{
    return G.PTDEBUGLOG.join(QLatin1Char('\n'));
}

oLib::OrderItem item(const QString &name, const QString &qty)
{
    oLib::OrderItem i;
    i.name = name;
    i.qty = qty;
    return i;
}

QString orderFile(const QString &name)
{
    QFile f(QStringLiteral(PLV_SOURCE_DIR "/tools/orders/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    // Joins the file into one line, as an order travels on the socket.
    bytes.removeIf([](char c) { return c == '\n' || c == '\r'; });
    return QString::fromUtf8(bytes);
}

// The caller must keep the returned till, since destroying it drops its connections. If listening
// fails the result is null and the settings are untouched.
std::unique_ptr<FakeTill> startTill(const QString &folder, const QString &password)
{
    auto till = std::make_unique<FakeTill>();
    if (!till->listen())
        return nullptr;
    till->setPassword(password);
    till->setFolder(folder);
    G.config.set(QStringLiteral("szTillIPAddress"), QStringLiteral("127.0.0.1"));
    // The port the system chose, known only after listen() has succeeded.
    G.config.set(QStringLiteral("port"), till->port());
    G.config.set(QStringLiteral("szPassword"), password);
    return till;
}

void placeOrderGrid()
{
    plat::stage().setContentSize(480, 320);
    G.orderGridWidth = 480;
    G.orderGridHeight = 320;
    G.config.set("columns", 4);
    G.config.set("rows", 2);
    G.config.set("horizontalMode", false);
    auto *view = oLib::createScrollGrid({}, {}, oLib::GridKind::Order);
    // The layer now owns the view; G keeps a plain pointer to it.
    view->setParentItem(plat::stage().screenLayer());
    G.orderScrollView = view;
}

void dismissAlertBoxes()
{
    for (plat::AlertBox *box : plat::openAlertBoxes())
        box->dismiss();
}

} // namespace plvtest
