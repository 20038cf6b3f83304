#include "platform/device.h"

#include "platform/app.h"
#include "platform/service.h"
#include "platform/stage.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QGraphicsView>
#include <QLocale>
#include <QScreen>
#include <QSettings>
#include <QSysInfo>
#include <QWindow>

#ifdef Q_OS_WIN
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace plat {

QString orientationName(Orientation o)
{
    // There is no default case, so a compiler can warn when a new enumerator lacks a name; Unknown
    // and out-of-range values fall through to the last return.
    switch (o) {
    case Orientation::Portrait: return QStringLiteral("portrait");
    case Orientation::PortraitUpsideDown: return QStringLiteral("portraitUpsideDown");
    case Orientation::LandscapeLeft: return QStringLiteral("landscapeLeft");
    case Orientation::LandscapeRight: return QStringLiteral("landscapeRight");
    case Orientation::FaceUp: return QStringLiteral("faceUp");
    case Orientation::FaceDown: return QStringLiteral("faceDown");
    case Orientation::Unknown: break;
    }
    return QStringLiteral("unknown");
}

bool isLandscape(Orientation o)
{
    // FaceUp, FaceDown and Unknown are neither landscape nor portrait, so this is not the negation
    // of isPortrait().
    return o == Orientation::LandscapeLeft || o == Orientation::LandscapeRight;
}

bool isPortrait(Orientation o)
{
    return o == Orientation::Portrait || o == Orientation::PortraitUpsideDown;
}

namespace {

QString hardwareModel()
{
#if defined(Q_OS_LINUX)
    auto readLine = [](const char *path) {
        QFile f(QString::fromLatin1(path));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        // Trimming drops the line's newline; a file that cannot be opened gives an empty string
        // instead.
        return QString::fromUtf8(f.readLine(256)).trimmed();
    };
    const QString vendor = readLine("/sys/devices/virtual/dmi/id/sys_vendor");
    const QString product = readLine("/sys/devices/virtual/dmi/id/product_name");
    // The outer trim removes the joining space when either part is empty: "" and "Box" give "Box",
    // and two empty parts give an empty model.
    return (vendor + QLatin1Char(' ') + product).trimmed();
#elif defined(Q_OS_WIN)
    QSettings bios(QStringLiteral("HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System\\BIOS"), QSettings::NativeFormat);
    const QString vendor = bios.value(QStringLiteral("SystemManufacturer")).toString();
    const QString product = bios.value(QStringLiteral("SystemProductName")).toString();
    return (vendor + QLatin1Char(' ') + product).trimmed();
#else
    return QString();
#endif
}

} // namespace

// Defined here, where QObject is a complete type, because m_screenWatch deletes one and the header
// only declares it. Deleting it also drops the connections whose lambdas hold this device.
Device::~Device() = default;

WindowMode Device::windowMode() const
{
    // Read from the view rather than remembered, and tested as a bit because the state can combine
    // several flags.
    return (stage().view()->windowState() & Qt::WindowFullScreen) ? WindowMode::FullScreen : WindowMode::Normal;
}

void Device::setWindowMode(WindowMode mode)
{
    QGraphicsView *v = stage().view();
    if (mode == WindowMode::FullScreen) {
        // Only a window that is not yet full screen has a geometry worth saving; a second
        // full-screen request would otherwise overwrite it with the screen's own.
        if (!(v->windowState() & Qt::WindowFullScreen))
            m_normalGeometry = v->geometry();
        enterFullScreen();
        followScreen();
        return;
    }
    // The watch goes first, so that no screen signal can put the window back to full screen while
    // it is being restored.
    m_screenWatch.reset();
    v->showNormal();
    // The rectangle is invalid until full screen has been entered once, and the window then keeps
    // its present geometry.
    if (m_normalGeometry.isValid()) {
        v->setGeometry(m_normalGeometry);
        stage().setWindowSize(m_normalGeometry.size());
    }
}

// Under X11 full screen is a request to the window manager, and with none
// running nobody acts on it, so the window is first given the screen's
// geometry. It is given before the request: a window manager that acts on
// it then keeps the window full screen, where a geometry set afterwards
// would have it drop the state. Elsewhere the window system sizes a
// full-screen window itself.
void Device::enterFullScreen()
{
    QGraphicsView *v = stage().view();
    const QScreen *screen = v->screen() ? v->screen() : QGuiApplication::primaryScreen();
    const QRect whole = screen ? screen->geometry() : QRect();
    if (!whole.isEmpty() && QGuiApplication::platformName() == QLatin1String("xcb") &&
        !(v->windowState() & Qt::WindowFullScreen))
        v->setGeometry(whole);
    v->showFullScreen();
    if (!whole.isEmpty())
        stage().setWindowSize(whole.size());
}

// A monitor changed or swapped under a full-screen window: the window leaves
// full screen and enters it again on the new geometry.
void Device::followScreen()
{
    QWindow *window = stage().view()->windowHandle();
    // Repeated calls keep the one watch. Without a native window there is no screen signal to
    // follow, so this runs after the window has been shown.
    if (m_screenWatch || !window)
        return;
    m_screenWatch = std::make_unique<QObject>();
    QObject *watch = m_screenWatch.get();
    auto refill = [this] {
        QGraphicsView *v = stage().view();
        const QScreen *screen = v->screen();
        if (!(v->windowState() & Qt::WindowFullScreen) || !screen || v->geometry() == screen->geometry())
            return;
        // Leaving full screen clears the state flag, without which enterFullScreen() would skip
        // setting the geometry under X11. The saved normal geometry is not touched.
        v->showNormal();
        enterFullScreen();
    };
    auto watchGeometry = [this, watch, refill](QScreen *screen) {
        // Only the window's current screen is followed, so the connection to the previous one is
        // cut first.
        QObject::disconnect(m_screenGeometry);
        if (screen)
            m_screenGeometry = QObject::connect(screen, &QScreen::geometryChanged, watch, refill);
    };
    watchGeometry(window->screen());
    QObject::connect(window, &QWindow::screenChanged, watch, [watchGeometry, refill](QScreen *screen) {
        watchGeometry(screen);
        refill();
    });
}

void Device::quit()
{
    QCoreApplication::quit();
}

void Device::setKeepAwake(bool on)
{
    m_keepAwake = on;
#ifdef Q_OS_WIN
    // ES_CONTINUOUS alone clears the earlier request.
    SetThreadExecutionState(on ? (ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED) : ES_CONTINUOUS);
#endif
    // Linux desktops offer no call without a session-bus client; a kitchen
    // machine is set up with screen blanking off, so nothing is done there.
}

DeviceInfo Device::info() const
{
    DeviceInfo d;
    d.model = hardwareModel();
    d.platformName = platformName();
#if defined(Q_OS_LINUX)
    d.platformVersion = QSysInfo::kernelVersion();
#else
    d.platformVersion = QSysInfo::productVersion();
#endif
    d.architecture = QSysInfo::currentCpuArchitecture();
    d.deviceId = QString::fromLatin1(QSysInfo::machineUniqueId());
    d.runtimeBuild = QString::fromLatin1(qVersion());
    d.hostName = QSysInfo::machineHostName();
    d.productName = QSysInfo::prettyProductName();
    // Joined as in "linux 6.1.0".
    d.kernel = (QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion()).trimmed();
    return d;
}

QString Device::localeId() const
{
    return QLocale::system().name();
}

Orientation Device::orientation() const
{
    const QScreen *s = QGuiApplication::primaryScreen();
    if (!s)
        return Orientation::LandscapeRight;
    // Qt's plain landscape and primary orientations take the default, as does a missing screen
    // above; face up, face down and unknown are never reported here.
    switch (s->orientation()) {
    case Qt::PortraitOrientation: return Orientation::Portrait;
    case Qt::InvertedPortraitOrientation: return Orientation::PortraitUpsideDown;
    case Qt::InvertedLandscapeOrientation: return Orientation::LandscapeLeft;
    default: return Orientation::LandscapeRight;
    }
}

FakeDevice::FakeDevice()
{
    facts.model = QStringLiteral("Test Kitchen PC");
    facts.platformName = QStringLiteral("linux");
    facts.platformVersion = QStringLiteral("6.1.0");
    facts.architecture = QStringLiteral("x86_64");
    facts.deviceId = QStringLiteral("0123456789abcdef");
    facts.runtimeBuild = QStringLiteral("6.4.2");
    facts.hostName = QStringLiteral("kitchen-1");
    facts.productName = QStringLiteral("Debian GNU/Linux 12");
    facts.kernel = QStringLiteral("linux 6.1.0");
}

void FakeDevice::setWindowMode(WindowMode m)
{
    mode = m;
    // Counts calls, including those that set the mode already in force.
    ++windowModeChanges;
}

Device &device()
{
    return service<Device>();
}

void setDevice(std::unique_ptr<Device> d)
{
    // Ownership passes to the registry.
    setService(std::move(d));
}

} // namespace plat
