/*
 * Draws the users page from menu sections that are asked for again at each show. The start of a
 * show replaces heading and buttons, its end reports the page as shown, and the end of a hide
 * removes them. The background is made once in create().
 */
#include "scenes/controlPanel/userOptions.h"

#include "globals.h"
#include "modules/controlPanel.h"
#include "modules/language.h"
#include "scenes/sceneManager.h"

void UserOptionsScene::create(const QVariantMap &)
{
    m_background = sceneMan::newBackground({.colour = {}, .strokeColor = {}, .strokeWidth = 0});
    plat::setObjectName(m_background, QStringLiteral("Scene Background for ") + name());
    m_background->setParentItem(view());
}

void UserOptionsScene::show(Phase phase, const QVariantMap &)
{
    if (phase == Phase::Did) {
        G.state.thisScene = name();
        sceneMan::callBack(name(), QStringLiteral("DIDSHOW"));
        return;
    }
    G.state.thisScene = name();
    // A show can start while the items of the last one still stand; without this they would lie
    // beneath the new ones with nothing pointing to them.
    removeButtons();
    m_heading = sceneMan::newPageHeading(language::text(287), sceneMan::BackIcon::Show, name());
    m_heading->setParentItem(view());
    std::vector<cpanel::MenuSection> sections = cpanel::userPageSections();
    m_buttons = cpanel::createMenuButtons(sections);
    m_buttons->setParentItem(view());
}

void UserOptionsScene::hide(Phase phase, const QVariantMap &)
{
    // Not before the end, so the page stays drawn while it is leaving.
    if (phase == Phase::Did)
        removeButtons();
}

void UserOptionsScene::removeButtons()
{
    // No touch of these buttons is running: their handlers see the end of a
    // touch after it has returned.
    if (m_heading)
        plat::destroyItem(m_heading);
    if (m_buttons)
        plat::destroyItem(m_buttons);
    m_heading = nullptr;
    m_buttons = nullptr;
}

void UserOptionsScene::destroy()
{
    // All three are children of the view and go with it, so the pointers are only cleared.
    m_background = nullptr;
    m_heading = nullptr;
    m_buttons = nullptr;
}
