#include "support/fixture.h"

#include "platform/display.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/stage.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGraphicsScene>
#include <QThread>

namespace plvtest {

void PlatformTest::SetUp()
{
    auto c = std::make_unique<plat::VirtualClock>();
    m_clock = c.get();
    plat::setDirector(nullptr);
    plat::setClock(std::move(c));
    plat::setStage(std::make_unique<plat::Stage>());
    plat::setDirector(std::make_unique<plat::Director>());
    plat::setInput(std::make_unique<plat::Input>());
    plat::setDirPath(plat::Dir::Documents, m_docs.path());
    plat::setDirPath(plat::Dir::Caches, m_caches.path());
}

void PlatformTest::TearDown()
{
    plat::setDirector(nullptr);
    plat::setInput(nullptr);
    plat::setStage(nullptr);
    plat::setClock(nullptr);
    plat::setDirPath(plat::Dir::Documents, {});
    plat::setDirPath(plat::Dir::Caches, {});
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

QColor colourAtContent(const QImage &img, QPointF p)
{
    plat::Stage &s = plat::stage();
    const QSize keep = s.windowSize();
    s.setWindowSize(img.size());
    const QRectF vis = s.visibleBounds();
    const double scale = s.scale();
    s.setWindowSize(keep);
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
    for (QGraphicsItem *i : plat::stage().scene()->items()) {
        auto *t = dynamic_cast<plat::TextItem *>(i);
        if (t && t->text() == text && visibleInTree(t)) {
            bool shown = true;
            for (QGraphicsItem *p = t->parentItem(); p; p = p->parentItem())
                shown = shown && visibleInTree(p);
            if (shown)
                return t;
        }
    }
    return nullptr;
}

bool stageShowsText(const QString &text)
{
    return findTextItem(text) != nullptr;
}

bool near(const QColor &a, const QColor &b, int tol)
{
    return qAbs(a.red() - b.red()) <= tol && qAbs(a.green() - b.green()) <= tol && qAbs(a.blue() - b.blue()) <= tol;
}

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

} // namespace plvtest
