/*
 * Builds a settings page once from the values of that moment: a scroll view with a title, two
 * paragraphs and a table of device facts, then a button band and the display's address placed on
 * the view itself. A running y carries the layout downwards, each text starting where the measured
 * height of the one before ends. The later phases just keep the scene names, toolbar and callback
 * up to date.
 */
#include "scenes/controlPanel/appInfo.h"

#include "globals.h"
#include "modules/controlPanel.h"
#include "modules/flib.h"
#include "modules/language.h"
#include "modules/themes.h"
#include "platform/device.h"
#include "platform/kit/scrollview.h"
#include "scenes/sceneManager.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr double kTitleSize = 12;
constexpr double kBodySize = 9;
constexpr double kTextLeft = 10;
constexpr double kRowLeft = 20;
constexpr double kRowsGap = 9;
// Rounded down to whole units: 9 * 1.5 = 13.5 gives a step of 13.
const double kRowStep = std::floor(kBodySize * 1.5);

QColor textGrey()
{
    return QColor(0x33, 0x33, 0x33);
}

// A device fact as the page shows it.
QString shown(const QString &fact)
{
    return fact.isEmpty() ? QStringLiteral("unknown") : fact;
}

} // namespace

void AppInfoScene::create(const QVariantMap &)
{
    G.state.thisScene = name();
    // Made first, because sibling graphics items are drawn in the order they were added and the
    // background must lie behind the rest.
    m_background = sceneMan::newBackground({.colour = {}, .strokeColor = {}, .strokeWidth = 0});
    plat::setObjectName(m_background, QStringLiteral("Scene Background for ") + name());
    m_background->setParentItem(view());
    sceneMan::newPageHeading(language::text(273), sceneMan::BackIcon::Show, name())->setParentItem(view());

    const double top = G.menuTop + G.pageHeaderBackgroundHeight;
    auto *area = new plat::kit::ScrollView(G.menuWidth, G.menuHeight, view());
    plat::setObjectName(area, QStringLiteral("App Info Scroll View"));
    area->setPos(G.menuLeft, top);
    area->setScrollsHorizontally(false);
    area->setBackgroundVisible(false);
    area->setBottomRoom(G.config.member(QStringLiteral("pegBoard"), QStringLiteral("height")).toDouble());
    plat::Group *content = area->content();

    // The title, then the two paragraphs, each wrapped in its box and
    // starting where the one above ends.
    struct Line {
        QString text;
        bool title;
    };
    const std::vector<Line> lines{
        {G.appName + QStringLiteral(" v") + G.appVersion, true},
        {language::text(271) + QLatin1Char(' ') + G.appName + QStringLiteral(", v") + G.appVersion +
             QStringLiteral(".  "),
         false},
        {language::text(272), false},
    };
    const double boxWidth = G.menuWidth - 20;
    double y = top;
    for (const Line &line : lines) {
        auto *t = new plat::TextItem(line.text, line.title ? kTitleSize : kBodySize, content);
        t->setColor(textGrey());
        t->setBold(line.title);
        // The wrap width decides how many lines the text takes, so it is set before height() is
        // read below.
        t->setWrapWidth(boxWidth);
        t->setAlign(line.title ? plat::TextItem::Align::Center : plat::TextItem::Align::Left);
        t->setPos(kTextLeft, y);
        y += t->height();
        // The title leaves half its own height as a gap: at a height of 16 the next text starts 24
        // further down.
        if (line.title)
            y += t->height() / 2;
    }

    const plat::DeviceInfo info = plat::device().info();
    // Each pair is a language text number for the caption and the fact beside it; the page keeps
    // this order.
    const std::vector<std::pair<int, QString>> rows{
        {265, info.model},        {266, info.platformName}, {267, info.platformVersion},
        {268, info.architecture}, {269, info.deviceId},     {270, info.runtimeBuild},
    };
    const QColor rowColour = themes::listedColour(2);
    // Values share one column at 30% of the screen width, for example 144 on a width of 480,
    // however long the captions are.
    const double valueLeft = std::floor(0.3 * G.screenWidth);
    y += kRowsGap;
    // Set by the loop, which has a fixed, non-empty list of rows, so it can be used after the loop
    // without a test.
    plat::TextItem *lastValue = nullptr;
    for (const auto &[label, fact] : rows) {
        auto *caption = new plat::TextItem(language::text(label) + QStringLiteral(": "), kBodySize, content);
        caption->setColor(rowColour);
        caption->setPos(kRowLeft, y);
        lastValue = new plat::TextItem(shown(fact), kBodySize, content);
        lastValue->setColor(rowColour);
        lastValue->setPos(valueLeft, y);
        y += kRowStep;
    }
    // Called after the last text is added, so that the measurement takes in the whole content.
    area->remeasure();

    // The button band stays put under the rows while they scroll.
    std::vector<cpanel::MenuSection> sections = cpanel::appInfoSections();
    plat::Group *buttons = cpanel::createMenuButtons(sections);
    buttons->setParentItem(view());
    // The band's top lies two text heights below the top of the last value, so it follows the rows
    // when the paragraphs wrap differently.
    buttons->setPos(0, lastValue->y() + 2 * lastValue->height());

    // There may be no address to show; the page then goes without it.
    if (plat::TextItem *address = fLib::displayIP()) {
        address->setParentItem(view());
        const QRectF box = address->mapRectToParent(address->boundingRect());
        // Moves by the difference between the wanted and the present box, which works whatever the
        // item's own origin is. With the box's left edge at 10 and the screen's middle at 240 it
        // moves 230 to the right.
        address->moveBy(G.screenLeft + G.screenWidth / 2 - box.left(),
                        G.menuTop + G.pageHeaderBackgroundHeight / 2 - box.center().y());
    }
}

void AppInfoScene::show(Phase phase, const QVariantMap &)
{
    if (phase == Phase::Will) {
        sceneMan::showToolbarButtons(name());
        return;
    }
    G.state.thisScene = name();
    sceneMan::callBack(name(), QStringLiteral("DIDSHOW"));
}

void AppInfoScene::hide(Phase phase, const QVariantMap &)
{
    if (phase == Phase::Did)
        G.state.lastScene = name();
}

void AppInfoScene::destroy()
{
    if (m_background)
        plat::destroyItem(m_background);
    m_background = nullptr;
}
