/*
 * Holds the table of screens and answers questions about it. Each entry is written as a chain of
 * calls on a Row, which fills a SceneInfo and then converts into it. The table is built once, on
 * the first call of registry, and is constant afterwards; find and lockedPages both read it
 * through that function. The scene manager takes factories, exit flags, back parents and toolbar
 * sets from the same rows.
 */
#include "scenes/sceneRegistry.h"

#include "scenes/archive.h"
#include "scenes/controlPanel/appInfo.h"
#include "scenes/controlPanel/clock.h"
#include "scenes/controlPanel/colorThemes.h"
#include "scenes/controlPanel/colorTickets.h"
#include "scenes/controlPanel/colorTicketsMenu.h"
#include "scenes/controlPanel/customOptions.h"
#include "scenes/controlPanel/customerInfoOptions.h"
#include "scenes/controlPanel/demoData.h"
#include "scenes/controlPanel/deviceAssign.h"
#include "scenes/controlPanel/loadSaveConfig.h"
#include "scenes/controlPanel/orderGridSetup.h"
#include "scenes/controlPanel/orvellaSetup.h"
#include "scenes/controlPanel/panels.h"
#include "scenes/controlPanel/pegging.h"
#include "scenes/controlPanel/printSetup.h"
#include "scenes/controlPanel/quickLayout.h"
#include "scenes/controlPanel/restoreBackup.h"
#include "scenes/controlPanel/soundsMenu.h"
#include "scenes/controlPanel/suppressStatuskeys.h"
#include "scenes/controlPanel/ticketColourOptions.h"
#include "scenes/controlPanel/ticketFooterOptions.h"
#include "scenes/controlPanel/ticketHeaderOptions.h"
#include "scenes/controlPanel/ticketSortOptions.h"
#include "scenes/controlPanel/ticketTextOptions.h"
#include "scenes/controlPanel/timerOptions.h"
#include "scenes/controlPanel/toolbarSetup.h"
#include "scenes/controlPanel/userOptions.h"
#include "scenes/controlPanel/wendarySetup.h"
#include "scenes/null.h"
#include "scenes/orderSummary.h"
#include "scenes/orders.h"

namespace scenes {

namespace {

using toolBar::ButtonSet;

// One row of the table, read left to right: the name, then only what sets
// the screen apart from a plain one.
class Row {
public:
    // A new row has the SceneInfo defaults: no factory, no flags, no back parent, no toolbar set,
    // and a place in the scene list. The calls chained after it change just what differs.
    explicit Row(const QString &name) { m_info.name = name; }
    template <class Screen>
    Row &builds()
    {
        // Each call of the factory makes a fresh Screen, so nothing carries over from an object
        // removed earlier. The class must be constructible without arguments.
        m_info.factory = [] { return std::make_unique<Screen>(); };
        return *this;
    }
    Row &destroyOnExit()
    {
        // Read through sceneEntry by doScene, which then removes the screen once it has been left.
        m_info.destroyOnExit = true;
        return *this;
    }
    Row &doNotRestore()
    {
        m_info.doNotRestore = true;
        return *this;
    }
    Row &backTo(const QString &parent)
    {
        // Holds the parent's name, not a pointer to its row, so a row may name a parent that
        // stands further down the table.
        m_info.backParent = parent;
        return *this;
    }
    Row &locked()
    {
        // Feeds lockedPages; setting it alone changes nothing about how the row is built or
        // reached.
        m_info.locked = true;
        return *this;
    }
    Row &toolbar(ButtonSet set)
    {
        m_info.toolbarSet = set;
        return *this;
    }
    Row &outsideSceneList()
    {
        // The one flag that is true by default, so this call switches it off. The screen can still
        // be found and built; it just gets no exit flags through the scene list.
        m_info.inSceneList = false;
        return *this;
    }
    // Implicit on purpose: the table below is a list of SceneInfo, and this lets a finished chain
    // stand in it directly. It returns a copy, so the temporary Row may end with the expression.
    operator SceneInfo() const { return m_info; }

private:
    SceneInfo m_info;
};

} // namespace

const std::vector<SceneInfo> &registry()
{
    // A function-local static is initialised once, even with several threads, and lives until the
    // program ends. As the vector is also constant, pointers given out by find stay valid. To read
    // a row: restoreBackup is built from its class, removed on exit, not returned to after a
    // re-initialisation, and shows the settings buttons; having no backTo, its back icon leads to
    // the last screen.
    static const std::vector<SceneInfo> rows = {
        Row(kNull).builds<NullScene>(),
        Row(kOrders).builds<OrdersScene>().toolbar(ButtonSet::Orders),
        Row(kArchive).builds<ArchiveScene>().toolbar(ButtonSet::Archive),
        Row(kOrderSummary).builds<OrderSummaryScene>().destroyOnExit(),
        Row(kRestoreBackup).builds<RestoreBackupScene>().destroyOnExit().doNotRestore().toolbar(ButtonSet::SettingsPages),
        Row(kDeviceAssign).builds<DeviceAssignScene>().destroyOnExit().toolbar(ButtonSet::SettingsPages),

        Row(kNewSetup).builds<MainPanelScene>().backTo(kOrders).locked().toolbar(ButtonSet::ControlPanel),
        Row(kLayoutMenu).builds<LayoutPanelScene>().backTo(kNewSetup).locked().toolbar(ButtonSet::LayoutPages),
        Row(kThemesMenu).builds<ThemesPanelScene>().backTo(kNewSetup).locked().toolbar(ButtonSet::LayoutPages),
        Row(kTicketVisualMenu).builds<TicketPanelScene>().backTo(kNewSetup).locked().toolbar(ButtonSet::LayoutPages),
        Row(kUserOptions).builds<UserOptionsScene>().backTo(kNewSetup).outsideSceneList(),

        Row(kTimerOptions).builds<TimerOptionsScene>().toolbar(ButtonSet::SettingsPages),
        Row(kColorTicketsMenu).builds<ColorTicketsMenuScene>().backTo(kNewSetup).toolbar(ButtonSet::SettingsPages),
        Row(kColorTickets).builds<ColorTicketsScene>().toolbar(ButtonSet::SettingsPages).outsideSceneList(),
        Row(kSoundsMenu).builds<SoundsMenuScene>().toolbar(ButtonSet::SettingsPages),
        Row(kOrvellaSetup).builds<OrvellaSetupScene>().toolbar(ButtonSet::SettingsPages),
        Row(kWendarySetup).builds<WendarySetupScene>().toolbar(ButtonSet::SettingsPages),
        Row(kPrintSetup).builds<PrintSetupScene>().toolbar(ButtonSet::SettingsPages),
        Row(kDemoData).builds<DemoDataScene>().toolbar(ButtonSet::SettingsPages),
        Row(kLoadSaveConfig).builds<LoadSaveConfigScene>().toolbar(ButtonSet::SettingsPages),
        Row(kAppInfo).builds<AppInfoScene>().locked().toolbar(ButtonSet::SettingsPages),
        Row(kQuickLayout).builds<QuickLayoutPage>().toolbar(ButtonSet::SettingsPages),
        Row(kToolbarSetup).builds<ToolbarSetupPage>().backTo(kLayoutMenu).toolbar(ButtonSet::SettingsPages),
        Row(kOrderGridSetup).builds<OrderGridSetupPage>().toolbar(ButtonSet::SettingsPages),
        Row(kPegging).builds<PeggingPage>().toolbar(ButtonSet::LayoutPages),
        Row(kClock).builds<ClockPage>().toolbar(ButtonSet::LayoutPages),
        Row(kColorThemes).builds<ColorThemesScene>().destroyOnExit().toolbar(ButtonSet::SettingsPages),
        Row(kCustomOptions).builds<CustomOptionsScene>().toolbar(ButtonSet::SettingsPages),
        Row(kTicketTextOptions).builds<TicketTextOptionsScene>().toolbar(ButtonSet::SettingsPages),
        Row(kTicketHeaderOptions).builds<TicketHeaderOptionsScene>().toolbar(ButtonSet::SettingsPages),
        Row(kTicketFooterOptions).builds<TicketFooterOptionsScene>().toolbar(ButtonSet::SettingsPages),
        Row(kTicketColourOptions).builds<TicketColourOptionsScene>().toolbar(ButtonSet::SettingsPages),
        Row(kTicketSortOptions).builds<TicketSortOptionsScene>().toolbar(ButtonSet::SettingsPages),
        Row(kCustomerInfoOptions).builds<CustomerInfoOptionsScene>().toolbar(ButtonSet::SettingsPages).outsideSceneList(),
        Row(kSuppressStatuskeys).builds<SuppressStatuskeysScene>().toolbar(ButtonSet::SettingsPages).outsideSceneList(),
    };
    return rows;
}

// Compares the exact name, including case, row by row, and returns the first match. Names must be
// unique: with a duplicate, builtInSceneList would keep the flags of the later row while this
// returns the earlier one. The older control panel names and the text entry overlay have no row
// and give null.
const SceneInfo *find(const QString &name)
{
    for (const SceneInfo &row : registry())
        if (row.name == name)
            return &row;
    return nullptr;
}

QSet<QString> lockedPages()
{
    // Collected anew on each call. With the present rows it holds the control panel, its layout,
    // themes and ticket sub-panels, and the app info page; the users page is not among them.
    QSet<QString> names;
    for (const SceneInfo &row : registry())
        if (row.locked)
            names.insert(row.name);
    return names;
}

} // namespace scenes
