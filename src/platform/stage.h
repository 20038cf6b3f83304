#pragma once

#include <QGraphicsView>
#include <QImage>
#include <QRectF>

#include <functional>
#include <memory>

class QGraphicsScene;

namespace plat {

class Group;

// The display: one QGraphicsScene laid out in content units (320 x 480
// portrait or 480 x 320 landscape), letterboxed into the window. Scenes live
// in the screen layer, overlays above them.
class Stage {
public:
    Stage(double contentWidth = 320, double contentHeight = 480);
    ~Stage();

    QGraphicsScene *scene() const { return m_scene.get(); }
    Group *screenLayer() const { return m_screens; }
    Group *overlayLayer() const { return m_overlays; }

    QSizeF contentSize() const { return m_content; }
    void setContentSize(double w, double h);

    // The window size in pixels that the visible area is computed for.
    // The view sets it as the window resizes; tests set it by hand. A size
    // that differs from the one before is reported to the listener.
    void setWindowSize(QSize px);
    QSize windowSize() const { return m_window; }
    using WindowSizeListener = std::function<void(QSize)>;
    void setWindowSizeListener(WindowSizeListener listener) { m_sizeListener = std::move(listener); }
    // The visible area in content units: the content area widened by the
    // letterbox margins, so its origin may be negative.
    QRectF visibleBounds() const { return visibleBounds(m_window); }
    QRectF visibleBounds(QSize px) const; // for a window of `px` pixels
    double scale() const { return scale(m_window); } // window pixels per content unit
    double scale(QSize px) const;

    // What the window shows, rendered into an image of the window's size.
    QImage render() const;
    QImage render(QSize px) const;
    // A capture of the visible area as it looks now, at `pixelsPerUnit`
    // pixels per content unit but never finer than the window shows it.
    QImage capture(double pixelsPerUnit) const;

    // The window, made on first use.
    QGraphicsView *view();

private:
    std::unique_ptr<QGraphicsScene> m_scene;
    Group *m_screens;
    Group *m_overlays;
    QSizeF m_content;
    QSize m_window{320, 480};
    WindowSizeListener m_sizeListener;
    std::unique_ptr<QGraphicsView> m_view;
};

// The process's stage; replaced by tests.
Stage &stage();
void setStage(std::unique_ptr<Stage> s);

} // namespace plat
