/*
 * Supplies the app information page's single button and its handler, which mails the log once
 * checkLockedAccess lets the press through.
 */
#include "modules/controlPanel/state.h"

#include "modules/logging.h"
#include "scenes/sceneManager.h"

namespace cpanel {

bool emailButtonHandler(const plat::TouchEvent &event)
{
    if (event.phase != plat::TouchEvent::Phase::Ended)
        return true;
    QGraphicsObject *object = event.target ? event.target->toGraphicsObject() : nullptr;
    const auto *button = qobject_cast<const DrawnButton *>(object);
    // Copied out of the button, because behind a lock the action runs only after the pass code
    // dialog. appInfoSections sets no scene, so its button leaves the page as it is.
    const std::optional<QString> scene = button ? button->scene : std::nullopt;
    checkLockedAccess(event.target, [scene] {
        lprint(QStringLiteral("Emailing Log File!"));
        logging::emailLog();
        if (scene)
            sceneMan::gotoScene(*scene);
    });
    return true;
}

std::vector<MenuSection> appInfoSections()
{
    MenuButton email;
    email.lockID = QStringLiteral("444447");
    email.lockScore = 0;
    email.name = QStringLiteral("Email Log File");
    email.label = text(127);
    email.image = QStringLiteral("cp-icon-email.png");
    email.colour = QStringLiteral("00aa9f");
    email.handler = emailButtonHandler;
    return {{std::nullopt, {email}}};
}

} // namespace cpanel
