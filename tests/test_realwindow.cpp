// The real program on a real X server, as a kitchen monitor shows it: started
// full screen on a 1920 x 1080 screen, with no window manager and with a small
// one, then put in a normal window that is resized. What the screen shows is
// read back from screenshots.

#include "support/fixture.h"
#include "support/program.h"
#include "support/xserver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <ostream>
#include <functional>
#include <optional>

using namespace plvtest;

namespace {

const QSize kScreen(1920, 1080);
const QSize kNormalWindow(1000, 700);

// The colour of the toolbar's buttons and of the peg board, also under the
// shade of an alert, and of neither the black margin nor a window not painted
// yet.
bool teal(QRgb c)
{
    return qGreen(c) >= qRed(c) + 12 && qBlue(c) >= qRed(c) + 12;
}

// What a person sees of the layout in the image of a window: the toolbar's
// buttons down the right edge, the grid's first tile and the peg board below
// it at the left edge. A layout made for a smaller window leaves black
// margins there, and a window smaller than the screen leaves the screen black
// there. Empty when it is right.
QString layoutFault(const QImage &img)
{
    if (img.isNull())
        return QStringLiteral("no screenshot; ");
    const double scale = std::min(img.width() / 320.0, img.height() / 480.0);
    const int toolbar = int(img.width() - 20 * scale);
    int buttons = 0;
    for (int y = 0; y < img.height(); ++y)
        buttons += teal(img.pixel(toolbar, y)) ? 1 : 0;
    QString fault;
    if (buttons * 4 < img.height())
        fault += QStringLiteral("no toolbar at the right edge; ");
    const int left = int(3 * scale);
    if (qGray(img.pixel(left, int(8 * scale))) < 64)
        fault += QStringLiteral("no grid at the left edge; ");
    if (!teal(img.pixel(left, int(img.height() - 20 * scale))))
        fault += QStringLiteral("no peg board at the left edge; ");
    return fault;
}

// Takes screenshots until `check` finds no fault in one, for at most 15 s,
// and keeps the last for a look. Its fault, or empty.
QString awaitScreen(const std::function<std::optional<QByteArray>()> &shoot,
                    const std::function<QString(const QImage &)> &check, const QString &name)
{
    QString fault;
    QImage img;
    const QDeadlineTimer until(15000);
    do {
        const std::optional<QByteArray> dump = shoot();
        img = dump ? fromXwd(*dump) : QImage();
        fault = check(img);
        if (fault.isEmpty())
            break;
        QThread::msleep(200);
    } while (!until.hasExpired());
    if (!img.isNull()) {
        const QString path = saveScreen(img, name);
        if (!fault.isEmpty())
            fault += QStringLiteral("see ") + path;
    }
    return fault;
}

struct Case {
    const char *name;
    bool windowManager;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class RealWindow : public ::testing::TestWithParam<Case> {};

TEST_P(RealWindow, fillsTheScreenAndFollowsAResizeOfTheNormalWindow)
{
    if (const QString missing = missingTool({"Xvfb", "xdotool", "xwd", "xprop"}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed (tools/deps.sh installs it)";
    if (GetParam().windowManager && tool("openbox").isEmpty())
        GTEST_SKIP() << "openbox is not installed (tools/deps.sh installs it)";
    const QString program = programPath();
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();

    XServer x;
    const QString xFault = x.start(kScreen);
    ASSERT_TRUE(xFault.isEmpty()) << xFault.toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QProcessEnvironment xEnv = x.clientEnvironment(home.path());

    QProcess wm;
    if (GetParam().windowManager) {
        wm.setProcessEnvironment(xEnv);
        wm.setStandardOutputFile(QProcess::nullDevice());
        wm.setStandardErrorFile(QProcess::nullDevice());
        wm.start(tool("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(wm.waitForStarted(5000));
        // A window manager announces itself on the root window.
        const QDeadlineTimer until(10000);
        bool announced = false;
        while (!announced && !until.hasExpired()) {
            const auto said = runClient(xEnv, "xprop", {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            announced = said && said->contains("window id");
            if (!announced)
                QThread::msleep(100);
        }
        ASSERT_TRUE(announced) << "openbox did not take the screen";
    }

    QProcess display;
    ASSERT_TRUE(startWithConsole(display, program, {}, x.programEnvironment(home.path())));
    Console console(display);
    ASSERT_TRUE(console.waitFor(QStringLiteral("=== APP INIT END"), 1, QDeadlineTimer(20000)))
        << console.text().right(2000).toStdString();
    const auto found = runClient(xEnv, "xdotool",
                                 {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                  QStringLiteral("--class"), QStringLiteral("plovara")});
    ASSERT_TRUE(found && !found->trimmed().isEmpty()) << "no window of the program";
    const QString window = QString::fromLatin1(found->trimmed().split('\n').first());
    const QString name = QString::fromLatin1(GetParam().name);

    // Full screen: the window covers the screen and the layout fills it.
    const QString fullFault = awaitScreen(
        [&] { return runClient(xEnv, "xwd", {QStringLiteral("-root"), QStringLiteral("-silent")}); }, layoutFault,
        QStringLiteral("realwindow-%1-full").arg(name));
    EXPECT_TRUE(fullFault.isEmpty()) << fullFault.toStdString();

    // F11: a normal window. It is resized once it has settled in its own size.
    ASSERT_TRUE(runClient(xEnv, "xdotool", {QStringLiteral("key"), QStringLiteral("--window"), window,
                                            QStringLiteral("F11")}));
    ASSERT_TRUE(console.waitFor(QStringLiteral("reInit Called From toggleFullScreen"), 1, QDeadlineTimer(5000)))
        << console.text().right(2000).toStdString();
    auto windowSize = [&] {
        const auto said = runClient(xEnv, "xdotool", {QStringLiteral("getwindowgeometry"), window});
        const QString text = said ? QString::fromLatin1(*said) : QString();
        const int at = text.indexOf(QStringLiteral("Geometry: "));
        return at < 0 ? QString() : text.mid(at + 10).section(QLatin1Char('\n'), 0, 0).trimmed();
    };
    const QString fullSize = QStringLiteral("%1x%2").arg(kScreen.width()).arg(kScreen.height());
    QString last;
    int same = 0;
    for (const QDeadlineTimer until(10000); same < 3 && !until.hasExpired(); QThread::msleep(100)) {
        const QString now = windowSize();
        same = (!now.isEmpty() && now != fullSize && now == last) ? same + 1 : 0;
        last = now;
    }
    ASSERT_EQ(same, 3) << "the window did not leave full screen: " << last.toStdString();
    ASSERT_TRUE(runClient(xEnv, "xdotool", {QStringLiteral("windowsize"), window,
                                            QString::number(kNormalWindow.width()),
                                            QString::number(kNormalWindow.height())}));
    const QString normalFault = awaitScreen(
        [&] { return runClient(xEnv, "xwd", {QStringLiteral("-id"), window, QStringLiteral("-silent")}); },
        [](const QImage &img) {
            if (img.size() != kNormalWindow)
                return QStringLiteral("the window is %1 x %2; ").arg(img.width()).arg(img.height());
            return layoutFault(img);
        },
        QStringLiteral("realwindow-%1-normal").arg(name));
    EXPECT_TRUE(normalFault.isEmpty()) << normalFault.toStdString();

    stopProgram(display);
    if (GetParam().windowManager) {
        wm.terminate();
        wm.waitForFinished(5000);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, RealWindow,
                         ::testing::Values(Case{"withoutWindowManager", false}, Case{"withOpenbox", true}),
                         [](const ::testing::TestParamInfo<Case> &p) { return std::string(p.param.name); });

} // namespace
