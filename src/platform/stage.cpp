/*
 * Fits a content area of fixed size into a window of any shape and draws it on screen or into an
 * image. The window size and content size give one scale and one visible area, and both the widget
 * and render() use these, so they show the same part of the scene. A resize of the widget stores
 * the new window size first and then derives the transform from it.
 */
#include "platform/stage.h"

#include "platform/display.h"
#include "platform/service.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QResizeEvent>

namespace plat {

namespace {

// The widget behind Stage::view(). It keeps raw pointers to the stage and its scene, so both must
// outlive it.
class StageView : public QGraphicsView {
public:
    StageView(Stage *stage) : QGraphicsView(stage->scene()), m_stage(stage)
    {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        setBackgroundBrush(Qt::black);
        setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
        // fit() sets scale and centre itself; an anchor would let Qt shift the view in between.
        setTransformationAnchor(QGraphicsView::NoAnchor);
        setResizeAnchor(QGraphicsView::NoAnchor);
        // The view's own black background covers every part of a frame, so
        // the window does not fill it beforehand.
        viewport()->setAutoFillBackground(false);
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void fit()
    {
        // Must come first, because visibleBounds() and scale() below read the size stored here.
        m_stage->setWindowSize(viewport()->size());
        const QRectF vis = m_stage->visibleBounds();
        setSceneRect(vis);
        resetTransform();
        const double s = m_stage->scale();
        setTransform(QTransform::fromScale(s, s));
        centerOn(vis.center());
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QGraphicsView::resizeEvent(e);
        fit();
    }

private:
    Stage *m_stage;
};

} // namespace

Stage::Stage(double w, double h) : m_scene(std::make_unique<QGraphicsScene>()), m_content(w, h)
{
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    m_screens = new Group;
    m_overlays = new Group;
    m_scene->addItem(m_screens);
    m_scene->addItem(m_overlays);
    // Stacking inside a group stays inside it, so no z value within a screen lifts it above the
    // overlays.
    m_overlays->setZValue(1000);
    m_window = QSize(int(w), int(h));
}

Stage::~Stage()
{
    // The view goes while the scene and the stage members it points to still exist.
    m_view.reset();
}

void Stage::setContentSize(double w, double h)
{
    m_content = QSizeF(w, h);
    if (m_view)
        static_cast<StageView *>(m_view.get())->fit();
}

void Stage::setWindowSize(QSize px)
{
    // An empty size is ignored, which also keeps the scale from becoming zero. The listener runs
    // after the size is stored, so it can already read the new bounds.
    if (px.isEmpty() || px == m_window)
        return;
    m_window = px;
    if (m_sizeListener)
        m_sizeListener(px);
}

double Stage::scale(QSize px) const
{
    // The smaller ratio keeps all content visible: 320 x 480 units in 640 x 1136 pixels give
    // min(2, 2.37) = 2.
    return qMin(px.width() / m_content.width(), px.height() / m_content.height());
}

QRectF Stage::visibleBounds(QSize px) const
{
    const double s = scale(px);
    const double w = px.width() / s;
    const double h = px.height() / s;
    // The spare space is split evenly: that window shows 320 x 568 units, so the origin is (0,
    // -44).
    return QRectF(-(w - m_content.width()) / 2, -(h - m_content.height()) / 2, w, h);
}

QImage Stage::render() const
{
    return render(m_window);
}

QImage Stage::render(QSize px) const
{
    QImage img(px, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        // The source area already has the shape of the target, so ignoring the aspect ratio
        // distorts nothing.
        m_scene->render(&p, QRectF(QPointF(0, 0), QSizeF(px)), visibleBounds(px), Qt::IgnoreAspectRatio);
    }
    return img;
}

QImage Stage::capture(double pixelsPerUnit) const
{
    // At a window scale of 2, a request for 3 is cut to 2; the floor of 0.1 catches zero and
    // negative requests.
    const double ppu = qMax(0.1, qMin(pixelsPerUnit, scale()));
    const QRectF vis = visibleBounds();
    return render(QSize(qMax(1, qRound(vis.width() * ppu)), qMax(1, qRound(vis.height() * ppu))));
}

QGraphicsView *Stage::view()
{
    if (!m_view) {
        m_view = std::make_unique<StageView>(this);
        m_view->resize(m_window);
        // A hidden widget gets its resize event only when shown, so the first fit is done by hand.
        static_cast<StageView *>(m_view.get())->fit();
    }
    return m_view.get();
}

Stage &stage()
{
    return service<Stage>();
}

void setStage(std::unique_ptr<Stage> s)
{
    setService(std::move(s));
}

} // namespace plat
