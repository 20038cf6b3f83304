#include "platform/display.h"

#include "platform/errors.h"
#include "platform/keptValues.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGraphicsBlurEffect>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QHash>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>

#include <vector>

namespace plat {

namespace {
constexpr int kTypeKey = 0x0b1ec7;
constexpr int kNameKey = 0x0b1ec8;
// Fonts are laid out at this many pixels per content unit and drawn scaled
// back, so that fractional font sizes keep their size.
constexpr double kFontScale = 8.0;
double g_displayScale = 1.0;
} // namespace

QColor rgbF(double r, double g, double b, double a)
{
    auto c = [](double v) { return float(qBound(0.0, v, 1.0)); };
    return QColor::fromRgbF(c(r), c(g), c(b), c(a));
}

void setObjectType(QGraphicsItem *item, const QString &type)
{
    if (auto *own = dynamic_cast<TouchDispatch *>(item))
        own->m_objectType = type;
    else
        item->setData(kTypeKey, type);
}

QString objectType(const QGraphicsItem *item)
{
    if (auto *own = dynamic_cast<const TouchDispatch *>(item))
        return own->m_objectType;
    return item ? item->data(kTypeKey).toString() : QString();
}

QGraphicsItem *findChildByType(const QGraphicsItem *parent, const QString &type, bool recursive)
{
    if (!parent)
        return nullptr;
    const auto kids = parent->childItems();
    for (QGraphicsItem *c : kids)
        if (objectType(c) == type)
            return c;
    if (recursive)
        for (QGraphicsItem *c : kids)
            if (QGraphicsItem *found = findChildByType(c, type, true))
                return found;
    return nullptr;
}

void setObjectName(QGraphicsItem *item, const QString &name)
{
    if (auto *own = dynamic_cast<TouchDispatch *>(item))
        own->m_objectName = name;
    else
        item->setData(kNameKey, name);
}

QString objectName(const QGraphicsItem *item)
{
    if (auto *own = dynamic_cast<const TouchDispatch *>(item))
        return own->m_objectName;
    return item ? item->data(kNameKey).toString() : QString();
}

std::weak_ptr<const void> TouchDispatch::lifetime() const
{
    if (!m_lifetime)
        m_lifetime = std::make_shared<const char>('\0');
    return m_lifetime;
}

bool TouchDispatch::dispatchTouch(QGraphicsItem *self, TouchEvent::Phase phase, QGraphicsSceneMouseEvent *e)
{
    if (!onTouch)
        return false;
    TouchEvent ev;
    ev.phase = phase;
    ev.pos = e ? e->scenePos() : QPointF();
    ev.start = e ? e->buttonDownScenePos(Qt::LeftButton) : QPointF();
    ev.target = self;
    bool handled = false;
    TouchHandler handler = onTouch; // the handler may delete this item
    runGuarded("touch", [&] { handled = handler(ev); });
    return handled;
}

template <class Base>
void Touchable<Base>::mousePressEvent(QGraphicsSceneMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !dispatchTouch(this, TouchEvent::Phase::Began, e)) {
        e->ignore();
        return;
    }
    m_touchOpen = true;
    e->accept();
}

template <class Base>
void Touchable<Base>::mouseMoveEvent(QGraphicsSceneMouseEvent *e)
{
    if (m_touchOpen)
        dispatchTouch(this, TouchEvent::Phase::Moved, e);
}

template <class Base>
void Touchable<Base>::mouseReleaseEvent(QGraphicsSceneMouseEvent *e)
{
    if (!m_touchOpen)
        return;
    m_touchOpen = false;
    dispatchTouch(this, TouchEvent::Phase::Ended, e);
}

template <class Base>
bool Touchable<Base>::sceneEvent(QEvent *e)
{
    // Losing the mouse grab without a release cancels the touch.
    if (e->type() == QEvent::UngrabMouse && m_touchOpen) {
        m_touchOpen = false;
        dispatchTouch(this, TouchEvent::Phase::Cancelled, nullptr);
    }
    return Base::sceneEvent(e);
}

template class Touchable<QGraphicsObject>;
template class Touchable<QGraphicsRectItem>;
template class Touchable<QGraphicsEllipseItem>;

Group::Group(QGraphicsItem *parent)
{
    setParentItem(parent);
    setFlag(ItemHasNoContents);
}

void Group::setClip(const QRectF &rect)
{
    prepareGeometryChange();
    m_clip = rect;
    updateShapeFlags();
}

void Group::setChildrenBounds(const QRectF &rect)
{
    prepareGeometryChange();
    m_bounds = rect;
    updateShapeFlags();
}

// The scene looks at the rect of a group only when the group says it has
// contents; it paints nothing itself all the same.
void Group::updateShapeFlags()
{
    setFlag(ItemHasNoContents, !m_drawsItself && m_clip.isEmpty() && m_bounds.isEmpty());
    setFlag(ItemClipsChildrenToShape, !m_clip.isEmpty());
    setFlag(ItemContainsChildrenInShape, m_clip.isEmpty() && !m_bounds.isEmpty());
}

QRectF Group::boundingRect() const
{
    return m_clip.isEmpty() ? m_bounds : m_clip;
}

QPainterPath Group::shape() const
{
    QPainterPath p;
    p.addRect(boundingRect());
    return p;
}

namespace {

// Every ticket fills and strokes its rectangles in the same few colours: the
// rectangles share one brush and one pen of each instead of a copy apiece.
constexpr qsizetype kMostBrushes = 256;

// Only colours given as plain RGB are shared, as their 64-bit value is the
// colour exactly; a brush or pen gives back its colour as it was given.
QBrush solidBrush(const QColor &c)
{
    if (c.spec() != QColor::Rgb)
        return QBrush(c);
    static QHash<quint64, QBrush> known;
    return keptValue(known, quint64(c.rgba64()), kMostBrushes, [&] { return QBrush(c); });
}

QPen strokePen(const QColor &c, double width)
{
    auto make = [&] {
        QPen p(c, width);
        p.setJoinStyle(Qt::MiterJoin);
        return p;
    };
    if (c.spec() != QColor::Rgb)
        return make();
    static QHash<std::pair<quint64, double>, QPen> known;
    return keptValue(known, std::pair{quint64(c.rgba64()), width}, kMostBrushes, make);
}

} // namespace

RectItem::RectItem(double x, double y, double w, double h, QGraphicsItem *parent)
{
    setParentItem(parent);
    setRect(x, y, w, h);
    setPen(Qt::NoPen);
    setBrush(solidBrush(Qt::white));
}

void RectItem::setFill(const QColor &c)
{
    setBrush(solidBrush(c));
}

void RectItem::setStroke(const QColor &c, double width)
{
    if (width <= 0) {
        setPen(Qt::NoPen);
        return;
    }
    setPen(strokePen(c, width));
}

void RectItem::setCornerRadius(double r)
{
    m_radius = qMax(0.0, r);
    update();
}

void RectItem::setMultiply(bool on)
{
    m_multiply = on;
    update();
}

void RectItem::paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *)
{
    p->save();
    if (m_multiply)
        p->setCompositionMode(QPainter::CompositionMode_Multiply);
    p->setRenderHint(QPainter::Antialiasing, m_radius > 0);
    p->setPen(pen());
    p->setBrush(brush());
    if (m_radius > 0)
        p->drawRoundedRect(rect(), m_radius, m_radius);
    else
        p->drawRect(rect());
    p->restore();
}

LineItem::LineItem(QPointF a, QPointF b, const QColor &c, double width, QGraphicsItem *parent)
    : QGraphicsLineItem(QLineF(a, b), parent)
{
    setPen(QPen(c, width));
}

CircleItem::CircleItem(QPointF centre, double radius, QGraphicsItem *parent)
{
    setParentItem(parent);
    setRect(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    setPen(Qt::NoPen);
    setBrush(Qt::white);
}

TextItem::TextItem(const QString &text, double fontSize, QGraphicsItem *parent) : TextItem(text, fontSize, false, parent)
{
}

TextItem::TextItem(const QString &text, double fontSize, bool bold, QGraphicsItem *parent)
    : m_text(text), m_size(qMax(1.0, fontSize)), m_bold(bold)
{
    setParentItem(parent);
    relayout();
}

QString TextItem::fontFamily()
{
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const char *want : {"DejaVu Sans", "Segoe UI", "Arial"})
            if (families.contains(QLatin1String(want)))
                return QString::fromLatin1(want);
        return QFont().family();
    }();
    return family;
}

static QFont scaledFontFor(double size, bool bold)
{
    QFont f(TextItem::fontFamily());
    f.setPixelSize(qMax(1, qRound(size * kFontScale)));
    f.setBold(bold);
    return f;
}

QFont TextItem::scaledFont() const
{
    return scaledFontFor(m_size, m_bold);
}

QString TextItem::elided(const QString &text, double fontSize, bool bold, double width)
{
    const QFontMetricsF fm(scaledFontFor(qMax(1.0, fontSize), bold));
    const double room = qMax(0.0, width) * kFontScale;
    if (fm.horizontalAdvance(text) <= room)
        return text;
    return fm.elidedText(text, Qt::ElideRight, room);
}

void TextItem::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    relayout();
}

void TextItem::setFontSize(double size)
{
    if (qMax(1.0, size) == m_size)
        return;
    m_size = qMax(1.0, size);
    relayout();
}

void TextItem::setBold(bool bold)
{
    if (bold == m_bold)
        return;
    m_bold = bold;
    relayout();
}

void TextItem::setColor(const QColor &c)
{
    if (c == m_color)
        return;
    m_color = c;
    update();
}

void TextItem::setWrapWidth(double width)
{
    if (qMax(0.0, width) == m_wrap)
        return;
    m_wrap = qMax(0.0, width);
    relayout();
}

void TextItem::setAlign(Align a)
{
    m_align = a;
    update();
}

namespace {

// A text measured in one font: its size in scaled pixels.
struct Measure {
    QString text;
    int pixels;
    bool bold;
    double wrap;
    friend bool operator==(const Measure &, const Measure &) = default;
};

size_t qHash(const Measure &m, size_t seed = 0)
{
    return qHashMulti(seed, m.text, m.pixels, m.bold, m.wrap);
}

// Whether a text has nothing that could start a new line or change its
// width under layout: no line breaks, tabs or other control characters.
bool isOneLine(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0x2028 || u == 0x2029)
            return false;
    }
    return true;
}

// The metrics of the scaled font in one pixel size and weight, with the
// height of its lines, which the metrics work out afresh each time asked.
struct FontMetrics {
    QFontMetricsF metrics;
    double height;
};

// A new font looks its engine up again in the font database, which costs
// more than measuring a short text, so the metrics are kept. They are never
// destroyed, so none is torn down after the application. Display thread only.
FontMetrics metricsFor(double size, bool bold)
{
    static auto *known = new QHash<int, FontMetrics>;
    const int key = qMax(1, qRound(size * kFontScale)) * 2 + (bold ? 1 : 0);
    return keptValue(*known, key, 256, [&] {
        const QFontMetricsF fm(scaledFontFor(size, bold));
        return FontMetrics{fm, fm.height()};
    });
}

// Measuring shapes the whole text, and tickets repeat the same few texts in
// the same few fonts, so the sizes are kept. Display thread only.
QSizeF measured(const QString &text, double size, bool bold, double wrap)
{
    static QHash<Measure, QSizeF> known;
    const Measure key{text, qMax(1, qRound(size * kFontScale)), bold, wrap};
    return keptValue(known, key, 4096, [&] {
        if (wrap <= 0) {
            const FontMetrics fm = metricsFor(size, bold);
            return QSizeF(fm.metrics.horizontalAdvance(text), fm.height);
        }
        // A text on one line that fits with room to spare keeps that line
        // when wrapped, and the line's height is the font's; only a text
        // that may break needs the full layout.
        const QSizeF line = measured(text, size, bold, 0);
        if (line.width() + 1 < wrap * kFontScale && isOneLine(text))
            return QSizeF(wrap * kFontScale, line.height());
        const QRectF b = metricsFor(size, bold).metrics.boundingRect(QRectF(0, 0, wrap * kFontScale, 1e7),
                                                             Qt::TextWordWrap | Qt::AlignLeft, text);
        return QSizeF(wrap * kFontScale, b.height());
    });
}

} // namespace

QSizeF TextItem::laidOutSize(const QString &text, double fontSize, bool bold, double wrap)
{
    const QSizeF r = measured(text, qMax(1.0, fontSize), bold, qMax(0.0, wrap));
    return QSizeF(r.width() / kFontScale, r.height() / kFontScale);
}

void TextItem::measure() const
{
    m_box = QRectF(QPointF(0, 0), laidOutSize(m_text, m_size, m_bold, m_wrap));
    m_measured = true;
}

double TextItem::height() const
{
    // One line is as high as the font's lines whatever it says, so its
    // height needs no layout of the text.
    if (!m_measured && m_wrap <= 0)
        return metricsFor(m_size, m_bold).height / kFontScale;
    return box().height();
}

void TextItem::relayout()
{
    if (!scene()) {
        // Nothing draws or looks up the text until it is asked for its box.
        prepareGeometryChange();
        m_measured = false;
        return;
    }
    const QRectF laid(QPointF(0, 0), laidOutSize(m_text, m_size, m_bold, m_wrap));
    // A text that keeps its size (a clock ticking on) only needs painting.
    if (!m_measured || laid != m_box) {
        prepareGeometryChange();
        m_box = laid;
        m_measured = true;
    }
    update();
}

namespace {

// Draws a text laid out in `box` (content units, at the painter's origin).
void paintText(QPainter *p, const QString &text, const QFont &scaled, const QColor &color, int flags, QSizeF box)
{
    p->save();
    p->setRenderHint(QPainter::TextAntialiasing);
    p->scale(1.0 / kFontScale, 1.0 / kFontScale);
    p->setFont(scaled);
    p->setPen(color);
    p->drawText(QRectF(0, 0, box.width() * kFontScale, box.height() * kFontScale), flags | Qt::AlignTop, text);
    p->restore();
}

int textFlags(TextItem::Align align, double wrap)
{
    using Align = TextItem::Align;
    const int flags = align == Align::Left ? Qt::AlignLeft : align == Align::Right ? Qt::AlignRight : Qt::AlignHCenter;
    return wrap > 0 ? flags | Qt::TextWordWrap : flags;
}

} // namespace

void TextItem::paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *)
{
    paintText(p, m_text, scaledFont(), m_color, textFlags(m_align, m_wrap), box().size());
}

LabelGroup::LabelGroup(QGraphicsItem *parent) : Group(parent)
{
    m_drawsItself = true;
    updateShapeFlags();
}

void LabelGroup::setLabelFont(double size, bool bold)
{
    m_size = qMax(1.0, size);
    m_bold = bold;
}

void LabelGroup::setLabelColor(const QColor &c)
{
    m_color = c;
    update();
}

QRectF LabelGroup::addLabel(const QString &text, QPointF pos, QPointF anchor)
{
    return add(text, 0, textFlags(TextItem::Align::Left, 0), pos, anchor);
}

QRectF LabelGroup::addWrappedLabel(const QString &text, double wrap, TextItem::Align align, QPointF pos,
                                   QPointF anchor)
{
    const double w = qMax(0.0, wrap);
    return add(text, w, textFlags(align, w), pos, anchor);
}

QRectF LabelGroup::add(const QString &text, double wrap, int flags, QPointF pos, QPointF anchor)
{
    const QSizeF r = measured(text, m_size, m_bold, wrap);
    const QSizeF size(r.width() / kFontScale, r.height() / kFontScale);
    const QRectF box(pos - QPointF(size.width() * anchor.x(), size.height() * anchor.y()), size);
    prepareGeometryChange();
    m_labels.push_back(Label{text, box, flags});
    m_labels.shrink_to_fit();
    m_labelBounds |= box;
    return box;
}

QStringList LabelGroup::labels() const
{
    QStringList out;
    for (const Label &l : m_labels)
        out << l.text;
    return out;
}

QRectF LabelGroup::boundingRect() const
{
    return Group::boundingRect() | m_labelBounds;
}

void LabelGroup::paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (m_labels.empty())
        return;
    const QFont font = scaledFontFor(m_size, m_bold);
    for (const Label &l : m_labels) {
        p->save();
        p->translate(l.box.topLeft());
        paintText(p, l.text, font, m_color, l.flags, l.box.size());
        p->restore();
    }
}

namespace {

// Decoded images are shared between the items that show them: a ticket's
// icon would otherwise hold a decoded copy, and a tinted one, of its own.
// An entry is used only while its file keeps the time stamp and size it was
// read with; the file functions also forget a file they replace or remove,
// as a replacement can land within the same tick of the file clock.
class ImageCache {
public:
    QImage load(const QString &path)
    {
        const QFileInfo fi(path);
        const Stamp stamp{fi.exists() ? fi.lastModified().toMSecsSinceEpoch() : -1, fi.exists() ? fi.size() : -1};
        const QString key = QDir::cleanPath(path);
        const QMutexLocker lock(&m_mutex);
        if (const auto it = m_entries.constFind(key); it != m_entries.constEnd() && it->stamp == stamp)
            return it->image;
        Entry e;
        e.stamp = stamp;
        e.image.load(path);
        if (e.image.isNull()) {
            m_entries.remove(key);
            return e.image;
        }
        dropUnused();
        m_entries.insert(key, e);
        return e.image;
    }

    // The image multiplied by the colour, kept with the decoded one it came
    // from while that one is still the file's.
    QImage tinted(const QString &path, const QImage &image, const QColor &c)
    {
        const QString key = QDir::cleanPath(path);
        const QMutexLocker lock(&m_mutex);
        const auto it = m_entries.find(key);
        if (it == m_entries.end() || it->image.cacheKey() != image.cacheKey())
            return tint(image, c);
        const quint64 colour = c.rgba64();
        if (const auto t = it->tints.constFind(colour); t != it->tints.constEnd())
            return *t;
        const QImage made = tint(image, c);
        it->tints.insert(colour, made);
        return made;
    }

    void forget(const QString &path)
    {
        const QMutexLocker lock(&m_mutex);
        m_entries.remove(QDir::cleanPath(path));
    }

    static QImage tint(const QImage &image, const QColor &c)
    {
        QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter p(&out);
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.fillRect(out.rect(), c);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, image);
        return out;
    }

private:
    struct Stamp {
        qint64 modified;
        qint64 size;
        friend bool operator==(const Stamp &, const Stamp &) = default;
    };
    struct Entry {
        Stamp stamp;
        QImage image;
        QHash<quint64, QImage> tints;
    };

    // Images no item shows any more go once the cache holds more than a few,
    // so a large picture shown once is not kept for good.
    void dropUnused()
    {
        constexpr qsizetype kKeepAlways = 16;
        if (m_entries.size() < kKeepAlways)
            return;
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            bool used = !it->image.isDetached();
            for (const QImage &t : std::as_const(it->tints))
                used = used || !t.isDetached();
            it = used ? std::next(it) : m_entries.erase(it);
        }
    }

    QMutex m_mutex;
    QHash<QString, Entry> m_entries;
};

ImageCache &imageCache()
{
    static ImageCache cache;
    return cache;
}

} // namespace

void forgetImageFile(const QString &path)
{
    imageCache().forget(path);
}

ImageItem::ImageItem(const QString &path, double w, double h, QGraphicsItem *parent)
    : m_source(pickVariant(path, g_displayScale)), m_w(w), m_h(h)
{
    setParentItem(parent);
    m_image = imageCache().load(m_source);
    if (m_image.isNull())
        warn(QStringLiteral("WARNING: image not found: %1").arg(path));
}

ImageItem::ImageItem(const QImage &image, double w, double h, QGraphicsItem *parent)
    : m_image(image), m_w(w), m_h(h)
{
    setParentItem(parent);
}

void ImageItem::setSize(double w, double h)
{
    prepareGeometryChange();
    m_w = w;
    m_h = h;
}

void ImageItem::setTint(const QColor &c)
{
    if (m_image.isNull())
        return;
    m_tinted = m_source.isEmpty() ? ImageCache::tint(m_image, c) : imageCache().tinted(m_source, m_image, c);
    update();
}

void ImageItem::paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QImage &img = m_tinted.isNull() ? m_image : m_tinted;
    if (img.isNull())
        return;
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    p->drawImage(QRectF(0, 0, m_w, m_h), img);
}

QString ImageItem::pickVariant(const QString &path, double scale)
{
    const QFileInfo fi(path);
    auto variant = [&](const char *suffix) {
        return fi.path() + QLatin1Char('/') + fi.completeBaseName() + QLatin1String(suffix) + QLatin1Char('.') + fi.suffix();
    };
    if (scale >= 3.0 && QFileInfo::exists(variant("@4x")))
        return variant("@4x");
    if (scale >= 1.5 && QFileInfo::exists(variant("@2x")))
        return variant("@2x");
    return path;
}

void ImageItem::setDisplayScale(double scale)
{
    g_displayScale = scale;
}

void placeAnchored(QGraphicsItem *item, QPointF pos, QPointF anchor)
{
    // A text placed by its left edge needs only its height, which a line of
    // text knows without being laid out.
    if (anchor.x() == 0)
        if (const auto *text = dynamic_cast<const TextItem *>(item)) {
            item->setPos(pos - QPointF(0, text->height() * anchor.y()));
            return;
        }
    const QRectF b = item->boundingRect();
    item->setPos(pos - QPointF(b.left() + b.width() * anchor.x(), b.top() + b.height() * anchor.y()));
}

static QList<QGraphicsItem *> siblingsOf(QGraphicsItem *item)
{
    if (item->parentItem())
        return item->parentItem()->childItems();
    if (item->scene()) {
        QList<QGraphicsItem *> top;
        for (QGraphicsItem *i : item->scene()->items())
            if (!i->parentItem())
                top.append(i);
        return top;
    }
    return {};
}

void toFront(QGraphicsItem *item)
{
    qreal z = item->zValue();
    for (QGraphicsItem *s : siblingsOf(item))
        if (s != item)
            z = qMax(z, s->zValue() + 1);
    item->setZValue(z);
}

void toBack(QGraphicsItem *item)
{
    qreal z = item->zValue();
    for (QGraphicsItem *s : siblingsOf(item))
        if (s != item)
            z = qMin(z, s->zValue() - 1);
    item->setZValue(z);
}

QBrush linearGradient(const QRectF &rect, const QColor &from, const QColor &to, Qt::Orientation o)
{
    QLinearGradient g(rect.topLeft(), o == Qt::Vertical ? rect.bottomLeft() : rect.topRight());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return QBrush(g);
}

void setBlur(QGraphicsItem *item, double radius)
{
    if (radius <= 0) {
        item->setGraphicsEffect(nullptr);
        return;
    }
    auto *blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(radius);
    item->setGraphicsEffect(blur);
}

namespace {

// One box pass along a line of `count` pixels `stride` apart: each pixel
// becomes the mean of the 2r + 1 around it, the ends repeated outwards.
void boxPass(QRgb *line, int count, int stride, int r, std::vector<QRgb> &padded)
{
    // The line with r copies of each end pixel before and after it, and one
    // more at the back for the last step of the running sum.
    padded.resize(size_t(count + 2 * r + 1));
    for (int i = 0; i < r; ++i)
        padded[size_t(i)] = line[0];
    for (int i = 0; i < count; ++i)
        padded[size_t(r + i)] = line[qsizetype(i) * stride];
    for (int i = r + count; i < int(padded.size()); ++i)
        padded[size_t(i)] = line[qsizetype(count - 1) * stride];

    const int n = 2 * r + 1;
    const quint32 inverse = (1u << 16) / quint32(n) + 1; // fixed point, 16 bits
    quint32 a = 0, red = 0, green = 0, blue = 0;
    for (int i = 0; i < n; ++i) {
        const QRgb c = padded[size_t(i)];
        a += qAlpha(c);
        red += qRed(c);
        green += qGreen(c);
        blue += qBlue(c);
    }
    for (int i = 0; i < count; ++i) {
        line[qsizetype(i) * stride] = qRgba(int((red * inverse) >> 16), int((green * inverse) >> 16),
                                            int((blue * inverse) >> 16), int((a * inverse) >> 16));
        const QRgb out = padded[size_t(i)];
        const QRgb in = padded[size_t(i + n)];
        a += quint32(qAlpha(in)) - quint32(qAlpha(out));
        red += quint32(qRed(in)) - quint32(qRed(out));
        green += quint32(qGreen(in)) - quint32(qGreen(out));
        blue += quint32(qBlue(in)) - quint32(qBlue(out));
    }
}

} // namespace

QImage blurImage(const QImage &image, double radius)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three box passes of radius r come close to a Gaussian blur with a
    // standard deviation of r.
    const int r = qMin(100, qRound(radius / 1.7));
    if (r <= 0 || out.isNull())
        return out;
    const int w = out.width();
    const int h = out.height();
    const int stride = int(out.bytesPerLine() / 4);
    auto *bits = reinterpret_cast<QRgb *>(out.bits());
    std::vector<QRgb> padded;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            boxPass(bits + qsizetype(y) * stride, w, 1, r, padded);
        for (int x = 0; x < w; ++x)
            boxPass(bits + x, h, stride, r, padded);
    }
    return out;
}

void destroyItem(QGraphicsItem *item)
{
    delete item; // QPointers to a QGraphicsObject see null from here on
}

} // namespace plat
