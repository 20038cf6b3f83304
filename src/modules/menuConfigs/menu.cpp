/*
 * Builds a column of equal buttons from a list of menu entries, inside a scroll view when asked.
 * createMenu prepares the look and the container first, because each button is created as a child
 * of the column's content. Every button gets a callback that turns its event into a ButtonPress
 * with the entry's id and scene and passes it to the entry's handler. The column records the
 * buttons and its height as they are added.
 */
#include "modules/menuConfigs.h"

#include "globals.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/menuConfigs/controls.h"
#include "modules/themes.h"
#include "platform/kit/button.h"
#include "platform/kit/scrollview.h"
#include "platform/stage.h"

#include <QJsonArray>

#include <cmath>

namespace menus {

namespace {

constexpr double kButtonHeight = 15;

double screenWidth()
{
    if (G.screenWidth > 0)
        return G.screenWidth;
    // Until the globals hold a width, the visible stage is measured instead and rounded down to a
    // whole number.
    return std::floor(plat::stage().visibleBounds().width());
}

} // namespace

void MenuButtonColumn::setContent(plat::Group *content, plat::kit::ScrollView *scroll)
{
    m_content = content;
    m_scroll = scroll;
}

// The height is the lowest bottom edge so far, so the order of adding does not matter. The scroll
// view is measured again after each button, since its content has just grown.
void MenuButtonColumn::addButton(plat::kit::Button *button, double bottom)
{
    m_buttons.emplace_back(button);
    m_height = std::max(m_height, bottom);
    if (m_scroll)
        m_scroll->remeasure();
}

MenuButtonColumn *createMenu(const std::vector<MenuEntry> &entries, bool scrollable)
{
    auto *group = new MenuButtonColumn;
    // An empty list still yields a column, without buttons, so the caller need not check for null.
    if (entries.empty()) {
        lprint(QStringLiteral("Warning: createMenu called with invalid menu parameters!"));
        return group;
    }
    plat::kit::ButtonLook look;
    const QColor fill = themes::listedColour(2);
    look.fill = fill;
    // The pressed fill is the same colour at about half opacity, 128 of 255.
    look.fillOver = QColor(fill.red(), fill.green(), fill.blue(), 128);
    look.stroke = plat::rgbF(0.2, 0.2, 0.2);
    look.strokeOver = look.stroke;
    look.strokeWidth = 2;
    look.cornerRadius = 4;
    look.label = themes::listedColour(1);
    look.labelOver = look.label;
    look.fontSize = 10;

    if (scrollable) {
        auto *scroll = new plat::kit::ScrollView(screenWidth(), G.screenHeight > 0 ? G.screenHeight : 320, group);
        plat::setObjectName(scroll, QStringLiteral("Menu Scroll View Widget"));
        scroll->setPos(fLib::getScreenXY().x(), G.orderGridY + 40);
        scroll->setScrollsHorizontally(false);
        scroll->setBackgroundVisible(false);
        scroll->setBottomRoom(G.config.member(QStringLiteral("pegBoard"), QStringLiteral("height")).toDouble());
        // This has to come before the loop, which asks the column for its content as the parent of
        // each button.
        group->setContent(scroll->content(), scroll);
    }

    const double width = screenWidth() / 2;
    // With a screen width of 480 and a menu width of 320, the buttons are 240 wide, centred on
    // 150, and start at x 30.
    const double centreX = (G.menuWidth - 20) / 2;
    double y = 0;
    for (const MenuEntry &entry : entries) {
        const QString id = entry.id.value_or(entry.name);
        auto *button = new plat::kit::Button(entry.label.value_or(entry.name), width, kButtonHeight, look,
                                             group->content());
        button->setId(id);
        if (entry.scene)
            button->setProperty("scene", *entry.scene);
        button->setPos(centreX - width / 2, y);
        const ButtonHandler handler = entry.handler;
        const QString scene = entry.scene.value_or(QString());
        // The callback copies what it needs, so the entry list may be discarded once the menu is
        // built. It does not filter by touch phase; that is left to the handler.
        button->onEvent = [handler, id, scene](const plat::kit::ButtonEvent &e) {
            if (!handler)
                return;
            ButtonPress press = pressOf(e, id);
            press.scene = scene;
            handler(press);
        };
        group->addButton(button, y + kButtonHeight);
        // A step of one and a half heights leaves half a button between neighbours: tops at 0,
        // 22.5 and 45, bottoms at 15, 37.5 and 60.
        y += 1.5 * kButtonHeight;
    }
    return group;
}

} // namespace menus
