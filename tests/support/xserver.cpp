/*
 * Runs a private Xvfb server and works with its screen through command-line clients.
 * XServer::start finds a free display number, and the two environments then carry it to clients
 * and to the program. awaitScreen fetches dumps with xwd, decodes them with fromXwd and hands them
 * to the caller's test; boxOf and nearColour search the image, and clickAt sends a click back at a
 * point found there.
 */
#include "support/xserver.h"

#include "support/program.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>

namespace plvtest {

QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

QString missingTool(std::initializer_list<const char *> names)
{
    // Names the first absent tool in the order given; an empty result means that all were found.
    for (const char *name : names)
        if (tool(name).isEmpty())
            return QString::fromLatin1(name);
    return {};
}

std::optional<QByteArray> runClient(const QProcessEnvironment &env, const char *program, const QStringList &args)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(tool(program), args);
    // A program that cannot start also fails this wait. One still running after 10 s is killed
    // when p is destroyed.
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

// A pixel takes three or four bytes; the header's bits per pixel may give
// the depth instead, so the width of a line tells.
QImage fromXwd(const QByteArray &dump)
{
    // The highest header field read is number 19, which ends at byte 80.
    if (dump.size() < 100)
        return {};
    const auto *bytes = reinterpret_cast<const uchar *>(dump.constData());
    // Header fields are read as big-endian, whatever order the pixels have.
    auto field = [bytes](int i) { return qFromBigEndian<quint32>(bytes + 4 * i); };
    const quint32 headerSize = field(0), format = field(2), width = field(4), height = field(5);
    const quint32 byteOrder = field(7), bytesPerLine = field(12);
    const quint32 masks[3] = {field(14), field(15), field(16)};
    // A colour map of 12-byte entries lies between header and pixels: a header of 107 bytes with
    // 256 entries puts the first pixel at 107 + 3072 = 3179.
    const qsizetype start = qsizetype(headerSize) + qsizetype(field(19)) * 12;
    constexpr quint32 kZPixmap = 2;
    // The width is tested before it divides below, and a dump cut short is turned away before any
    // pixel is read.
    if (format != kZPixmap || width == 0 || dump.size() < start + qsizetype(bytesPerLine) * height)
        return {};
    // For a width of 1920, a line of 7680 bytes means 4 per pixel and one of 5760 means 3; a line
    // of 3840 is too short for 3 and is refused.
    const quint32 pixelBytes = bytesPerLine / width >= 4 ? 4 : 3;
    if (bytesPerLine < width * pixelBytes)
        return {};
    QImage img(int(width), int(height), QImage::Format_RGB32);
    for (quint32 y = 0; y < height; ++y) {
        for (quint32 x = 0; x < width; ++x) {
            const uchar *p = bytes + start + qsizetype(y) * bytesPerLine + pixelBytes * x;
            quint32 v = 0;
            // The bytes 33 22 11 (hex) make 112233 with byte order 0 and 332211 otherwise.
            for (quint32 b = 0; b < pixelBytes; ++b)
                v |= quint32(p[b]) << (8 * (byteOrder == 0 ? b : pixelBytes - 1 - b));
            int rgb[3];
            // The mask picks the channel and its trailing zeros give the shift: ff0000 on 112233
            // shifts by 16 and leaves 11.
            for (int c = 0; c < 3; ++c)
                rgb[c] = int((v & masks[c]) >> qCountTrailingZeroBits(masks[c])) & 0xff;
            img.setPixel(int(x), int(y), qRgb(rgb[0], rgb[1], rgb[2]));
        }
    }
    return img;
}

QImage awaitScreen(const QProcessEnvironment &env, const std::function<bool(const QImage &)> &wanted)
{
    QImage img;
    // The deadline is checked between tries, so a slow client can stretch the 15 s.
    for (const QDeadlineTimer until(15000); !until.hasExpired(); QThread::msleep(200)) {
        const std::optional<QByteArray> dump = runClient(env, "xwd", {QStringLiteral("-root"), QStringLiteral("-silent")});
        // A failed dump clears the image, so an older screen is never returned. After a timeout
        // the last image comes back though it was not wanted, and the caller has to check it.
        img = dump ? fromXwd(*dump) : QImage();
        if (!img.isNull() && wanted(img))
            break;
    }
    return img;
}

bool clickAt(const QProcessEnvironment &env, QPoint at)
{
    // True means that xdotool ended well, not that the program has reacted.
    return runClient(env, "xdotool",
                     {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                      QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
}

QRect boxOf(const QImage &img, const QRect &area, const std::function<bool(QRgb)> &match, int step)
{
    QRect box;
    // Clipping keeps pixel() inside the image; with nothing left, the loops do not run and the box
    // is null.
    const QRect within = area & img.rect();
    // The step must be at least 1. A larger one is faster but may draw the box up to step - 1
    // pixels short on a side.
    for (int y = within.top(); y <= within.bottom(); y += step)
        for (int x = within.left(); x <= within.right(); x += step)
            if (match(img.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

bool nearColour(QRgb c, QRgb want, int tolerance)
{
    return qAbs(qRed(c) - qRed(want)) <= tolerance && qAbs(qGreen(c) - qGreen(want)) <= tolerance &&
           qAbs(qBlue(c) - qBlue(want)) <= tolerance;
}

std::optional<QPoint> setupButtonCentre(const QImage &img)
{
    // The bottom right corner: on 1920 by 1080 it starts at 1770, 880.
    const QRect corner(img.width() - 150, img.height() - 200, 150, 200);
    const QRect box = boxOf(img, corner, [](QRgb c) {
        // Matches dark blue-green: (20, 90, 100) passes, while (20, 130, 140) is too bright in
        // green.
        return qGreen(c) > qRed(c) + 30 && qBlue(c) > qRed(c) + 30 && qGreen(c) < 120;
    });
    // Anything smaller than 40 pixels either way is not taken for the button.
    if (box.width() < 40 || box.height() < 40)
        return std::nullopt;
    return box.center();
}

// A terminated server removes its socket and lock file; a killed one leaves
// them behind, and enough of those use up the numbers the next runs look at.
static void endServer(QProcess &x)
{
    x.terminate();
    if (!x.waitForFinished(5000)) {
        x.kill();
        x.waitForFinished(5000);
    }
}

XServer::~XServer()
{
    endServer(m_x);
}

QString XServer::start(QSize screen)
{
    m_x.setStandardErrorFile(QProcess::nullDevice());
    // Clear of the low numbers that people start their own servers on.
    const int first = 200 + int(QCoreApplication::applicationPid() % 500);
    // A process id of 12345 gives 200 + 345, so 545 to 584 are tried; test processes side by side
    // mostly begin at different numbers.
    for (int n = first; n < first + 40; ++n) {
        // Either file marks a number as in use or left behind by a killed server.
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
            QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            continue;
        // With -displayfd 1 the server reports its number on standard output, which the loop below
        // reads.
        m_x.start(tool("Xvfb"), {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                                 QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                                 QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-displayfd"),
                                 QStringLiteral("1")});
        // A program that does not start would fail for the next number too, so the search ends.
        if (!m_x.waitForStarted(5000))
            return QStringLiteral("Xvfb does not start");
        // Xvfb writes its display number once it takes clients, and
        // ends at once when another server took the number first.
        QByteArray said;
        const QDeadlineTimer until(15000);
        while (!said.contains('\n') && m_x.state() == QProcess::Running && !until.hasExpired()) {
            m_x.waitForReadyRead(100);
            said += m_x.readAllStandardOutput();
        }
        // The report "545" and a line end match 545. A server that ended early has said nothing
        // and falls through to the next number.
        if (said.trimmed() == QByteArray::number(n)) {
            m_display = QStringLiteral(":%1").arg(n);
            return {};
        }
        // The same QProcess is started again in the next round, so it must have stopped first.
        endServer(m_x);
    }
    return QStringLiteral("no free display number for Xvfb");
}

QProcessEnvironment XServer::clientEnvironment(const QString &home) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Empty until start() has succeeded, so call that first.
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("HOME"), home);
    return env;
}

QProcessEnvironment XServer::programEnvironment(const QString &home) const
{
    // The qualified name is needed: without it the call would pick this method and never end.
    QProcessEnvironment env = plvtest::programEnvironment(home);
    // Replaces the offscreen platform set by the call above, so that the windows appear on the
    // server.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), m_display);
    return env;
}

} // namespace plvtest
