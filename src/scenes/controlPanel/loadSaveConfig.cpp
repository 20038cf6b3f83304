/*
 * Shows an explanation with the export, import and reset buttons under it. The background and
 * heading are made once at create, while everything that depends on the text's size goes into one
 * content group that each "will" show replaces. Both lifetimes end in destroy. The buttons' work
 * is defined entirely by the entries of importExportConfigMenu().
 */
#include "scenes/controlPanel/loadSaveConfig.h"

#include "globals.h"
#include "modules/flib.h"
#include "modules/language.h"
#include "modules/menuConfigs/maintenance.h"
#include "scenes/sceneManager.h"

#include <algorithm>

namespace {

constexpr double kTextHeight = 50;
constexpr double kTextSize = 12;
constexpr double kButtonGap = 20;

} // namespace

void LoadSaveConfigScene::create(const QVariantMap &)
{
    G.state.thisScene = name();
    m_background = sceneMan::newBackground({.colour = {}, .strokeColor = {}, .strokeWidth = 0});
    plat::setObjectName(m_background, QStringLiteral("Scene Background for ") + name());
    m_background->setParentItem(view());
    sceneMan::newPageHeading(language::text(21), sceneMan::BackIcon::Show, name())->setParentItem(view());
}

void LoadSaveConfigScene::show(Phase phase, const QVariantMap &)
{
    if (phase == Phase::Did) {
        G.state.thisScene = name();
        sceneMan::callBack(name(), QStringLiteral("DIDSHOW"));
        return;
    }
    sceneMan::showToolbarButtons(name());
    // The group of the previous visit goes first, otherwise a second text and a second set of
    // buttons would lie on top of the old ones.
    if (m_content)
        plat::destroyItem(m_content.data());
    m_content = new plat::Group(view());

    const QPointF corner = fLib::getScreenXY();
    auto *explanation = new plat::TextItem(language::text(274), kTextSize, m_content.data());
    explanation->setColor(plat::rgbF(0, 0, 0));
    // The wrap width is set before the height is read below, because the number of lines depends
    // on it. With the offset of 10 in setPos, a grid 1000 wide gives a text 980 wide with 10 free
    // on either side.
    explanation->setWrapWidth(G.orderGridWidth - 20);
    explanation->setPos(corner.x() + 10, corner.y() + 30);
    // A longer text in another language pushes the buttons down rather
    // than running into them.
    const double textHeight = std::max(kTextHeight, explanation->height());

    menus::MenuButtonColumn *buttons = menus::createMenu(menus::importExportConfigMenu(), false);
    buttons->setParentItem(m_content.data());
    // The column starts at least 70 under the top of the text. A text 40 high counts as 50 and
    // gives 70, while one 80 high gives 100.
    buttons->setPos(G.menuLeft, explanation->y() + textHeight + kButtonGap);
}

void LoadSaveConfigScene::hide(Phase phase, const QVariantMap &)
{
    if (phase == Phase::Did)
        G.state.lastScene = name();
}

void LoadSaveConfigScene::destroy()
{
    if (m_content)
        plat::destroyItem(m_content.data());
    m_content = nullptr;
    if (m_background)
        plat::destroyItem(m_background);
    m_background = nullptr;
}
