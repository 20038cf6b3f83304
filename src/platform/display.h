#pragma once

// Display objects: small Qt graphics items in content units with the few
// extras the screens need (an object type tag, touch handlers, text that
// reports its laid-out size, images chosen by display scale).

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGraphicsObject>
#include <QGraphicsRectItem>
#include <QPen>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QGraphicsSceneMouseEvent;

namespace plat {

// A colour from fractions of red, green, blue and alpha.
QColor rgbF(double r, double g, double b, double a = 1.0);

// The object type tag ("TICKET", "PEGGED TICKET", ...).
void setObjectType(QGraphicsItem *item, const QString &type);
QString objectType(const QGraphicsItem *item);
// The first child (searched depth first when `recursive`) with the tag.
QGraphicsItem *findChildByType(const QGraphicsItem *parent, const QString &type, bool recursive = false);
// A name for logs and tests ("Scene Background for " and the screen name).
void setObjectName(QGraphicsItem *item, const QString &name);
QString objectName(const QGraphicsItem *item);

struct TouchEvent {
    enum class Phase { Began, Moved, Ended, Cancelled };
    Phase phase = Phase::Began;
    QPointF pos;   // in content units
    QPointF start; // where the touch began
    QGraphicsItem *target = nullptr;
};
// Returns true when the touch was handled. A handler that returns true on
// "began" keeps the touch: every later phase comes to it.
using TouchHandler = std::function<bool(const TouchEvent &)>;

// Adds touch handling to a graphics item class.
class TouchDispatch {
public:
    TouchHandler onTouch;

    // Expires when the item is destroyed. A QPointer cannot watch items that
    // are no QObject (rectangles, circles), so whoever outlives one keeps this.
    std::weak_ptr<const void> lifetime() const;

protected:
    bool dispatchTouch(QGraphicsItem *self, TouchEvent::Phase phase, QGraphicsSceneMouseEvent *e);
    bool m_touchOpen = false;

private:
    friend void setObjectType(QGraphicsItem *item, const QString &type);
    friend QString objectType(const QGraphicsItem *item);
    friend void setObjectName(QGraphicsItem *item, const QString &name);
    friend QString objectName(const QGraphicsItem *item);
    mutable std::shared_ptr<const char> m_lifetime; // made on first request
    // Kept here rather than in the item's data, which costs a table of its
    // own for every item.
    QString m_objectType;
    QString m_objectName;
};

template <class Base>
class Touchable : public Base, public TouchDispatch {
public:
    using Base::Base;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *e) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override;
    bool sceneEvent(QEvent *e) override;
};

// A group that draws nothing itself. With a clip it is a container: children
// are clipped to it in drawing and in hit testing.
class Group : public Touchable<QGraphicsObject> {
    Q_OBJECT
public:
    explicit Group(QGraphicsItem *parent = nullptr);
    void setClip(const QRectF &rect); // empty rect: no clipping
    QRectF clip() const { return m_clip; }
    // Tells the scene that every child draws inside `rect` of this group, so
    // that drawing and touch passes skip the children when the rect is out
    // of their way. Nothing is clipped. An empty rect takes the hint away.
    void setChildrenBounds(const QRectF &rect);
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}

protected:
    void updateShapeFlags();
    // Set by a group that paints something itself.
    bool m_drawsItself = false;

private:
    QRectF m_clip;
    QRectF m_bounds;
};

// A rectangle, optionally with rounded corners, filled and stroked.
class RectItem : public Touchable<QGraphicsRectItem> {
public:
    RectItem(double x, double y, double w, double h, QGraphicsItem *parent = nullptr);
    void setFill(const QColor &c);
    void setFill(const QBrush &b) { setBrush(b); }
    void setStroke(const QColor &c, double width);
    void setCornerRadius(double r);
    double cornerRadius() const { return m_radius; }
    void setMultiply(bool on); // a multiply blend over what lies below
    QColor fillColor() const { return brush().color(); }
    void paint(QPainter *p, const QStyleOptionGraphicsItem *o, QWidget *w) override;

private:
    double m_radius = 0;
    bool m_multiply = false;
};

class LineItem : public QGraphicsLineItem {
public:
    LineItem(QPointF a, QPointF b, const QColor &c, double width, QGraphicsItem *parent = nullptr);
};

class CircleItem : public Touchable<QGraphicsEllipseItem> {
public:
    CircleItem(QPointF centre, double radius, QGraphicsItem *parent = nullptr);
};

// Text in the system font, on one line or wrapped to a width. Sizes are in
// content units and may be fractional.
class TextItem : public Touchable<QGraphicsObject> {
    Q_OBJECT
public:
    enum class Align { Left, Center, Right };
    TextItem(const QString &text, double fontSize, QGraphicsItem *parent = nullptr);
    // A text in bold from the start, measured once.
    TextItem(const QString &text, double fontSize, bool bold, QGraphicsItem *parent = nullptr);
    void setText(const QString &text);
    QString text() const { return m_text; }
    void setFontSize(double size);
    double fontSize() const { return m_size; }
    void setBold(bool bold);
    bool bold() const { return m_bold; }
    void setColor(const QColor &c);
    QColor color() const { return m_color; }
    void setWrapWidth(double width); // 0: one line
    void setAlign(Align a);
    // The laid-out size. A text out of any scene is laid out when its size
    // is first asked for, not with every change that leads up to it.
    double width() const { return box().width(); }
    double height() const;
    QRectF boundingRect() const override { return box(); }
    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override;

    static QString fontFamily();
    // The text as one line of at most `width` shows it at that size: cut at
    // the width and ended with "…" when it is wider, else as it is.
    static QString elided(const QString &text, double fontSize, bool bold, double width);
    // The size a text item of this text, font and wrap width lays out to.
    static QSizeF laidOutSize(const QString &text, double fontSize, bool bold = false, double wrap = 0);

private:
    void relayout();
    const QRectF &box() const
    {
        if (!m_measured)
            measure();
        return m_box;
    }
    void measure() const;
    QFont scaledFont() const;
    QString m_text;
    double m_size;
    bool m_bold = false;
    QColor m_color = Qt::white;
    double m_wrap = 0;
    Align m_align = Align::Left;
    mutable QRectF m_box;
    mutable bool m_measured = false;
};

// A group that also draws a few one-line texts of one size and colour
// itself, each as a TextItem would, without an item of its own: the labels
// of a band that takes no touches. The texts lie above the children that
// stack behind the group (ItemStacksBehindParent) and below the others.
class LabelGroup : public Group {
    Q_OBJECT
public:
    explicit LabelGroup(QGraphicsItem *parent = nullptr);
    void setLabelFont(double size, bool bold = false);
    void setLabelColor(const QColor &c);
    QColor labelColor() const { return m_color; }
    // Adds a text so that the point at `anchor` (fractions of its box, as
    // placeAnchored takes them) lands on `pos`; returns where its box lies.
    QRectF addLabel(const QString &text, QPointF pos, QPointF anchor);
    // The same for a text wrapped to `wrap` and aligned in that width, as a
    // TextItem with that wrap width and alignment draws it.
    QRectF addWrappedLabel(const QString &text, double wrap, TextItem::Align align, QPointF pos, QPointF anchor);
    QStringList labels() const;
    QRectF boundingRect() const override;
    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override;

private:
    QRectF add(const QString &text, double wrap, int flags, QPointF pos, QPointF anchor);
    struct Label {
        QString text;
        QRectF box;
        int flags;
    };
    std::vector<Label> m_labels;
    QRectF m_labelBounds;
    double m_size = 1;
    bool m_bold = false;
    QColor m_color = Qt::white;
};

// An image from a file, drawn into a rectangle of content units. A "@2x" or
// "@4x" file beside the named one is taken when the display scale asks.
class ImageItem : public Touchable<QGraphicsObject> {
    Q_OBJECT
public:
    ImageItem(const QString &path, double w, double h, QGraphicsItem *parent = nullptr);
    // A picture made by the program (a capture of the screen).
    ImageItem(const QImage &image, double w, double h, QGraphicsItem *parent = nullptr);
    bool isNull() const { return m_image.isNull(); }
    void setSize(double w, double h);
    void setTint(const QColor &c); // multiplies the image by a colour
    QString sourcePath() const { return m_source; }
    QRectF boundingRect() const override { return QRectF(0, 0, m_w, m_h); }
    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override;

    // The file that would be used for `path` at `scale` (1.5 picks "@2x",
    // 3 picks "@4x", when they exist).
    static QString pickVariant(const QString &path, double scale);
    static void setDisplayScale(double scale);

private:
    QString m_source;
    QImage m_image;
    QImage m_tinted;
    double m_w, m_h;
};

// Drops what the images read from `path` keep shared, so that the next image
// of it reads the file again. The file functions call it for every file they
// replace or remove; any thread may.
void forgetImageFile(const QString &path);

// Places an item so that the point at `anchor` (fractions of its bounding
// rect, (0,0) top left, (0.5,0.5) centre) lands on `pos` of its parent.
void placeAnchored(QGraphicsItem *item, QPointF pos, QPointF anchor);
// Front and back within the item's siblings.
void toFront(QGraphicsItem *item);
void toBack(QGraphicsItem *item);
// A vertical (or horizontal) linear gradient over a rectangle.
QBrush linearGradient(const QRectF &rect, const QColor &from, const QColor &to, Qt::Orientation o = Qt::Vertical);
void setBlur(QGraphicsItem *item, double radius); // 0 removes it
// A copy of the image blurred over about `radius` pixels (three box passes
// each way, edges extended outwards so they do not darken). The blur is made
// once: unlike setBlur it costs nothing when the picture is drawn again.
QImage blurImage(const QImage &image, double radius);
// Deletes an item and its children, at once. Holders of a QPointer see null.
// Never call it on the item whose touch handler is running: delete that one
// with deleteLater().
void destroyItem(QGraphicsItem *item);

} // namespace plat
