#pragma once

#include <QMetaObject>
#include <QRect>
#include <QString>

#include <memory>

class QObject;

namespace plat {

enum class WindowMode { FullScreen, Normal };

// The way the device is held. A desktop monitor reports landscape unless the
// system has it rotated.
enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown, Unknown };
// "portrait", "portraitUpsideDown", "landscapeLeft", "landscapeRight",
// "faceUp", "faceDown", "unknown".
QString orientationName(Orientation o);
bool isLandscape(Orientation o);
bool isPortrait(Orientation o);

// What the device says about itself. A field the system does not report is
// empty; whoever shows it decides what stands in for it.
struct DeviceInfo {
    QString model;           // the hardware's maker and product name
    QString platformName;    // as plat::platformName()
    QString platformVersion; // the system's version
    QString architecture;    // the processor architecture ("x86_64", "arm64")
    QString deviceId;        // an identifier of this machine that survives restarts
    QString runtimeBuild;    // the version of the run-time libraries
    QString hostName;
    QString productName;     // the system's name and version for people
    QString kernel;          // kernel type and version
};

// Window and device services. The program's one instance drives the stage's
// window; tests install FakeDevice, which only records.
class Device {
public:
    virtual ~Device();

    virtual WindowMode windowMode() const;
    // Full screen gives the window the whole of its screen, and keeps it
    // there when the screen's geometry changes; normal gives back the
    // geometry the window had before. The stage is told the new size at
    // once, so that a layout made now is made for it; the window system's
    // answer reaches the stage as the window resizes.
    virtual void setWindowMode(WindowMode mode);
    // Ends the event loop; the program returns from main.
    virtual void quit();
    // Keeps the display from blanking for as long as it is on. Best effort:
    // where the system offers no way, it is remembered and nothing else.
    virtual void setKeepAwake(bool on);
    virtual bool keepAwake() const { return m_keepAwake; }

    virtual DeviceInfo info() const;
    // The system locale identifier, language and country joined by "_"
    // ("en_GB").
    virtual QString localeId() const;
    virtual Orientation orientation() const;

protected:
    bool m_keepAwake = false;

private:
    void enterFullScreen();
    void followScreen();
    QRect m_normalGeometry;
    // Owns the connections to the window's screen while the window is full screen.
    std::unique_ptr<QObject> m_screenWatch;
    QMetaObject::Connection m_screenGeometry;
};

// A device for tests: every fact is a member the test may set, and the window
// mode and quit are only recorded.
class FakeDevice : public Device {
public:
    FakeDevice();
    WindowMode windowMode() const override { return mode; }
    void setWindowMode(WindowMode m) override;
    void quit() override { ++quitCalls; }
    void setKeepAwake(bool on) override { m_keepAwake = on; }
    DeviceInfo info() const override { return facts; }
    QString localeId() const override { return locale; }
    Orientation orientation() const override { return held; }

    WindowMode mode = WindowMode::Normal;
    int windowModeChanges = 0;
    int quitCalls = 0;
    DeviceInfo facts;
    QString locale = QStringLiteral("en_GB");
    Orientation held = Orientation::LandscapeRight;
};

// The process's device; replaced by tests.
Device &device();
void setDevice(std::unique_ptr<Device> d);

} // namespace plat
