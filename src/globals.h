#pragma once

// The one shared state of the process, `G`, with the settings record
// `config` (app/settings.h).

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include "app/dates.h"
#include "app/settings.h"
#include "modules/language.h"
#include "modules/logLines.h"
#include "modules/orderLib/record.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/sound.h"
#include "platform/task.h"

#include <QColor>
#include <QSet>
#include <QSize>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// Types of modules that G only refers to: each is defined in its module.
namespace oLib {
class BackupWriter;
class PegBoard;
} // namespace oLib
namespace plat::kit {
class ScrollView;
} // namespace plat::kit
struct TicketColourConfigs;

// One entry of a fixed choice list (sound files, toolbar sides, ticket title
// types): the English name, the text shown as the chosen value, and its
// position in the list, from 1.
struct ChoiceEntry {
    QString name;
    QString label;
    int id = 0;
    int textId = 0; // the language text of the label; 0: the label is fixed
    QJsonObject toJson() const;
    // The label in the language in force.
    QString shownLabel() const;
};

// A ready-made layout of the quick-setup page: `params` holds the keys of
// `config` it sets; `id` is its number, from 1.
struct QuickSetOption {
    QString name;
    QString label;
    int id = 0;
    QJsonObject params;
};

// A colour as fractions of red, green and blue.
struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
    QColor color(double alpha = 1.0) const { return QColor::fromRgbF(float(r), float(g), float(b), float(alpha)); }
    bool operator==(const Rgb &) const = default;
};

// Build switches, fixed for the build; nothing changes them at run time.
struct DevSwitches {
    bool restoreBackupActive = true;
    bool createNewTheme = true;
    bool reorderTheme = true;
    bool suppressSyncAlert = false;
    bool useControlPanel = true;
    bool settingsLocksActive = true;
};

struct StatusKey {
    QString name;
    QString keyType;
};

struct Globals {
    Config config;
    Config defaults; // a copy of the built-in settings, taken at start

    // Each module adds the fields it owns below, in its own section.

    // -- application core: shared tables, settings, log, language, geometry --

    Globals();

    DevSwitches dev;
    // The visible texts by id, built in English until the language file is read.
    language::Table language;

    // Mag panel and order summary. The panel lives outside every screen's
    // view; the orders screen makes it anew with every build.
    QPointer<plat::Group> magPanel;
    bool magPanelToggle = false;
    double magPanelFontSize = 10;
    double magPanelListMargin = 10;
    bool magPanelOrderListToggle = false;
    bool magPanelAltTextToggle = false;
    bool magPanelCustomerInfoToggle = false;
    bool magPanelOrderSummaryToggle = true;
    bool magPanelConsolidateToggle = false;

    // Statistics of the tickets on screen and of the session (culled tickets).
    int currentTicketsCount = 0;
    double currentTicketsElapsedTime = 0; // seconds
    QString currentTicketsFormattedAverageTime = QStringLiteral("00:00");
    int culledTicketCount = 0;
    double culledTicketElapsedTime = 0; // seconds
    QString allTicketsFormattedAverageTime = QStringLiteral("00:00");
    QPointer<plat::TextItem> currentAverageTimer;
    QPointer<plat::TextItem> sessionAverageTimer;
    // The debug log's last change, as found by the last log check.
    std::optional<qint64> lastLogTimeStamp;
    std::optional<DateTable> lastLogTime;

    // The ticket colour record (modules/ticketColours.h), made on first use.
    std::shared_ptr<TicketColourConfigs> ticketColours;
    // Opens a colour picker on a starting colour and reports the colour
    // chosen; empty: the program's own picker. Tests put a stand-in here.
    std::function<void(const Rgb &start, std::function<void(const Rgb &)> chosen)> colourPickerOpener;

    double pageHeaderTextHeight = 14;
    double pageHeaderBackgroundHeight = 14 * 1.65;

    QString appName = QStringLiteral("Plovara 2");
    QString appVersion = QStringLiteral("2.156");

    // The debug log: the in-memory entries, written when there are more than
    // maxDebugTableSize of them, looked at every debugInterval ms.
    logging::LogLines PTDEBUGLOG;
    int maxDebugTableSize = 50;
    qint64 maxDebugLogSize = 10000000; // bytes
    int debugInterval = 30000;         // ms
    QString debugLogFile = QStringLiteral("plovaradebuglog.txt");
    bool appDebugOn = true;
    std::function<void(const QString &)> consoleSink; // stderr when empty

    std::optional<qint64> savedOrderTimeStamp;
    // The peg slots: slot n is entry n - 1; empty is free, else the key of
    // the pegged order.
    std::vector<QString> pegIndex = std::vector<QString>(100);

    // The app clock on the peg board and its format.
    QPointer<plat::TextItem> clock;
    QString clockFormat = QStringLiteral("%l:%M%p");

    bool altTextToggle = false;
    bool flipTicketToggle = false;
    bool orderGridNumberLabels = false;
    std::optional<int> selectedItemRow;
    std::optional<int> selectedRowCount;
    QStringList highlightColours;
    QString highlightColorSelected;

    // The visible screen in content units, and the menu area beside the
    // docked toolbar (setGlobals).
    double screenTop = 0;
    double screenLeft = 0;
    double screenBottom = 0;
    double screenRight = 0;
    double screenWidth = 0;
    double screenHeight = 0;
    double centerX = 0;
    double centerY = 0;
    double menuTop = 0;
    double menuLeft = 0;
    double menuWidth = 0;
    double menuHeight = 0;
    QString orientation = QStringLiteral("PORTRAIT");

    // The current theme's four colours in its order (fillThemeColors); the
    // built-in themes are in the themes module.
    std::vector<Rgb> themeColors;

    // Sound n is the file named after entry n with ".mp3"; entry 1 plays nothing.
    std::vector<ChoiceEntry> soundFiles;
    int soundVolMin = 1;
    int soundVolMax = 100;
    int minAudioChannels = 1;
    int maxAudioChannels = 6;

    std::vector<ChoiceEntry> toolbarDockOptions; // 1 TOP, 2 BOTTOM, 3 LEFT, 4 RIGHT
    std::vector<ChoiceEntry> ticketTitleOptions;
    // The quick-setup presets, made anew each time their page is created.
    std::vector<QuickSetOption> quicksetOptions;

    QSet<QString> scenesWithLocks;

    int doubleTapDelay = 500; // ms
    double tileWidth = 1;
    double tileHeight = 1;

    QString configFile = QStringLiteral("KVconfig.json");
    QString colourConfigFile = QStringLiteral("KVcolorConfig.json");
    QString inputConfigFile = QStringLiteral("KVinputConfig.json");
    QString orderFile = QStringLiteral("orders.json");
    QStringList configFilesToSend;
    bool restoringBackup = false;

    // Sample "KPPRINT" documents for the demo tickets (oLib::demoDocuments).
    QStringList demoData;
    std::map<int, StatusKey> statuskeys; // by status-key record number
    std::map<int, QString> listplus;     // list-PLU record number -> name
    std::optional<int> showGridCols;
    std::optional<int> showGridRows;
    // The till link: the settings file its requests use when none is named,
    // its socket time-out in seconds and its reply poll in ms.
    QString exportedConfigFile = QStringLiteral("KVconfig.json");
    int nGetDataTimeout = 8;
    int receiveTimerInterval = 20;

    // -- application core: start-up, scenes, re-initialisation, dialogs --

    // The input gate: while true, toolbar and menu handlers ignore input.
    bool BLOCK_INPUT = false;
    // From the start of a re-initialisation's tear-down until the screen it
    // ends on reports its show: tickets are destroyed and drawn anew, so no
    // bump-bar key may act.
    bool rebuildingScreens = false;
    // The coroutine of start-up, later of the latest re-initialisation. One
    // of them is in progress exactly while it exists and has not ended.
    plat::Task InitThread;
    plat::TimerId InitPokeTimer = 0;
    // The screen whose show the init coroutine is waiting for.
    QString initAwaitedScene;
    plat::Task syncThread;
    plat::TimerId checkTimer = 0; // the accept poll of the order receiver
    bool networkStarted = false;  // start-up has started the order receiver
    bool isStartup = false;
    qint64 suspendTime = 0; // epoch seconds
    qint64 resumeTime = 0;
    bool suspended = false; // a suspend has been reported and no resume since
    bool suspendWarningPressed = false;
    bool inComms = false;
    bool inBackgroundComms = false;
    bool inPrinterComms = false;
    plat::TimerId liveStatsTimer = 0;
    plat::TimerId orderTickTimer = 0;
    plat::TimerId logFlushTimer = 0;
    int fullScreenKeyListener = 0;
    // The window size the screens were last laid out for, and the timer that
    // waits for a change of the window's size to hold.
    QSize laidOutWindowSize;
    plat::TimerId windowSettleTimer = 0;
    // Kept for the life of the process, so every rebuild can send it behind the screens.
    QPointer<plat::ImageItem> startupLogo;

    struct SceneEntry {
        bool destroyOnExit = false;
        bool doNotRestore = false;
    };
    struct SceneState {
        QString thisScene;
        QString lastScene;
    };
    static std::map<QString, SceneEntry> builtInSceneList();
    std::map<QString, SceneEntry> sceneList = builtInSceneList();
    QStringList sceneIndex; // screens created through the scene manager, in order
    SceneState state;
    QString transition;                // change effect; empty: none
    std::optional<int> transitionTime; // unset: the change takes no time

    // Dialog metrics, recomputed at the start of every dialog.
    double dialogWidth = 0;
    double dialogHeight = 0;
    double dialogX = 0;
    double dialogY = 0;
    double DialogTitleFontSize = 14;
    double xMargins = 5;
    double nFloorPlanButtonHeight = 30;
    double toolbarButtonFontSize = 12;
    double dialogBackgroundRed = 55.0 / 255;
    double dialogBackgroundGreen = 55.0 / 255;
    double dialogBackgroundBlue = 55.0 / 255;
    // The one number pad: its group, the digits typed and the text showing them.
    struct NumberPadState {
        QPointer<plat::Group> pad;
        QString entry;
        QPointer<plat::TextItem> field;
    };
    NumberPadState numberPad;

    // -- application core: on-screen keyboard --

    // The keyboard module's one setting for the whole process; made by the
    // module on first use.
    struct OnScreenKeyboardState;
    std::shared_ptr<OnScreenKeyboardState> onScreenKeyboard;

    // -- orders and tickets --

    // The order store: order key to record, in order of arrival.
    oLib::OrderStore orderData;
    // The records of the theme preview; its ticket is drawn from the first.
    std::vector<oLib::OrderRecord> fakeOrderData;
    // The selection: the selected ticket or pegged cell, and the ticket whose
    // list holds the cursor row. Tickets come and go, so both are guarded.
    QPointer<QGraphicsObject> orderTicketSelected;
    QPointer<QGraphicsObject> selectedItemTicket;
    // The number of the next demo order; drawn on first use.
    std::optional<int> demoCounter;
    // Counts the order keys made, so that no two are alike.
    quint64 orderKeySequence = 0;
    // The order backup: the last save on the program's clock (ms since
    // start), and when the save waiting for the end of that save's second
    // falls due, on the same clock.
    std::optional<qint64> savedOrderMs;
    std::optional<qint64> orderSaveDueMs;
    // The orders of the backup found at start, while the question whether to
    // restore them is open: every save keeps them in the file.
    std::shared_ptr<const oLib::OrderStore> startupBackup;
    // The worker that writes the backup; made by the first save.
    std::shared_ptr<oLib::BackupWriter> orderBackupWriter;
    // The orders screen's view while the screen exists.
    QPointer<plat::Group> orderSceneGroup;
    // Set by the settings pages to have the orders and archive screens
    // repaint in the theme colours; the orders screen clears it.
    bool themeChanged = false;
    // The order receiver's sockets and read poll; made by net on first use.
    struct OrderReceiver;
    std::shared_ptr<OrderReceiver> orderReceiver;
    // The partial prints the till has not answered yet, and when the cook
    // was last told of a failed one; made by the first partial print.
    struct PartialPrints;
    std::shared_ptr<PartialPrints> partialPrints;

    // The two grids: their scroll views (kept by their screens) and the
    // groups of their tiles.
    QPointer<plat::kit::ScrollView> orderScrollView;
    QPointer<plat::kit::ScrollView> recallScrollView;
    QPointer<plat::Group> dropTargetGroup;
    QPointer<plat::Group> recallDropTargetGroup;
    // Their tile indexes (oLib::tileIndex), made on first use.
    struct TileIndexes;
    std::shared_ptr<TileIndexes> tileIndexes;
    // The order-grid area beside the docked toolbar, set by the toolbar.
    double orderGridX = 0;
    double orderGridY = 0;
    double orderGridWidth = 0;
    double orderGridHeight = 0;
    // The sound loaded last.
    std::optional<plat::SoundClip> soundEffect;
    // The peg board below the order grid, while the orders screen has one.
    QPointer<oLib::PegBoard> pegBoard;
    // The texts of the toolbar's count tiles, which the statistics tick
    // writes each second. The toolbar sets them when it builds its tiles;
    // any may be missing (the pegged count exists only with pegging on).
    struct CountTiles {
        QPointer<plat::TextItem> liveStatTxt;
        QPointer<plat::TextItem> pegStatTxt;
        QPointer<plat::TextItem> greenStatText;
        QPointer<plat::TextItem> amberStatText;
        QPointer<plat::TextItem> redStatText;
    };
    CountTiles countTiles;

    // -- operator controls --

    // The toolbar's modes, its gesture state and its display group; made by
    // the toolbar on first use.
    struct ToolbarState;
    std::shared_ptr<ToolbarState> toolbar;
    // The bump bars' key table, listener and number entry; made by the
    // module on first use.
    struct InputDeviceState;
    std::shared_ptr<InputDeviceState> inputDevices;

    // -- till link --

    // One program-data file of the till: the name of its cached copy in the
    // caches directory, the till's number for it and its category name.
    struct ProgramDataFile {
        QString fileName;
        QString fileNum;
        QString name;
        bool fromFileInstead = false; // keep the cached copy, ask the till for nothing
    };
    // The program-data files the sync fetches, in this order.
    QList<ProgramDataFile> comms{
        {QStringLiteral("depts.xml"), QStringLiteral("55"), QStringLiteral("DEPTS")},
        {QStringLiteral("groups.xml"), QStringLiteral("2"), QStringLiteral("GROUPS")},
        {QStringLiteral("kpcats.xml"), QStringLiteral("47"), QStringLiteral("KPCATS")},
        {QStringLiteral("terminals.xml"), QStringLiteral("301"), QStringLiteral("TERMINALS")},
        {QStringLiteral("locations.xml"), QStringLiteral("44"), QStringLiteral("LOCATIONS")},
        {QStringLiteral("statuskeys.xml"), QStringLiteral("53"), QStringLiteral("STATUSKEYS")},
    };
    // The till requests waiting in line and the one being served; made by
    // the till link on its first request.
    struct TillLink;
    std::shared_ptr<TillLink> tillLink;
    // The task of the latest kitchen print job. Each job's request keeps its
    // own task, so a job started while another waits takes the slot over
    // without taking the other's report.
    plat::Task printTicketThread;
    // The settings transfers with the till: files sent, files fetched.
    plat::Task exportSettingsThread;
    plat::Task importSettingsThread;

    // -- control panel --

    // The user roles, the lock table and the role unlocked now; made by the
    // control panel on first use.
    struct ControlPanelState;
    std::shared_ptr<ControlPanelState> controlPanel;
    // The colour picker's chooser while one is open; made by the picker.
    struct ColorPickerState;
    std::shared_ptr<ColorPickerState> colorPicker;
    // The theme page's link of the current theme to its list entry; made
    // by the page.
    struct ColorThemesState;
    std::shared_ptr<ColorThemesState> colorThemes;
};

// `G` lives as long as the process. Start-up builds it with resetGlobals()
// before anything else; tests start from a fresh one the same way.
extern Globals G;
void resetGlobals();

// The default pass codes of the built-in roles are settings of the
// installation: this copies them from `config` into the built-in roles of
// the control panel.
void applyDefaultPassCodes();

