/*
 * Builds the toolbar page and keeps the screen geometry in step with it. The rows choose the
 * docking side and the size, and a button previews the result. show() continues a rebuild that
 * ended on this page, and leaving() derives the globals again from the settings.
 */
#include "scenes/controlPanel/toolbarSetup.h"

#include "app/startup.h"
#include "globals.h"
#include "modules/flib.h"
#include "modules/language.h"
#include "modules/menuConfigs/layout.h"

namespace {

std::vector<menus::OptionItem> toolbarItems()
{
    using menus::OptionItem;
    // One segment per dock option, in the order of the table in G.
    QStringList sides;
    for (const ChoiceEntry &side : G.toolbarDockOptions)
        sides << side.name;
    return {
        OptionItem::segmented(QStringLiteral("Dock Toolbar"), QStringLiteral("toolbarDockLandscapeNo"), sides,
                              menus::dockToolbarHandler2)
            .labelled(language::text(40)),
        OptionItem::description(language::text(88)),
        OptionItem::slider(QStringLiteral("Toolbar (Button) Size"), QStringLiteral("toolbarSize"))
            .labelled(language::text(41)),
        OptionItem::button(QStringLiteral("Show Changes"), menus::toolbarPreviewHandler).labelled(language::text(284)),
    };
}

} // namespace

ToolbarSetupPage::ToolbarSetupPage() : OptionPageScene({39, &toolbarItems, false}) {}

void ToolbarSetupPage::show(Phase phase, const QVariantMap &params)
{
    if (phase == Phase::Did)
        armInitPokeWhenReady(DeadInitNotice::Silent);
    OptionPageScene::show(phase, params);
}

void ToolbarSetupPage::leaving()
{
    // Covers a size changed without pressing the preview button.
    fLib::setGlobals();
}
