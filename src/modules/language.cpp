/*
 * Holds the program's visible texts by number and lets a file replace them while the program runs.
 * The built-in map is filled once and then stays constant; a Table starts as a copy of it and
 * takes changes in its own map. reload reads the file, lays it over G.language with applyFile and
 * then has the menus built again. Lookups through text see those changes, while builtInText goes
 * past the table to the constant map. Both answer an unknown number with a "langID" text instead
 * of failing.
 */
#include "modules/language.h"

#include "globals.h"
#include "modules/logging.h"
#include "modules/menuConfigs.h"
#include "platform/files.h"

namespace language {

namespace {

const QString kLanguageFile = QStringLiteral("PLVLanguage.def");

// Hands out one shared map by reference. It is const and does not change once filled, so iterators
// into it stay good; builtInText relies on this when it compares iterators from two separate
// calls.
const std::map<int, QString> &builtInTexts()
{
    // The map is filled at the first call, so code that runs while global objects are still being
    // set up can use it too. The numbers have gaps, such as 20 and 139 to 145, and an id in a gap
    // gets the "langID" answer. Give each id once: std::map keeps the first of two equal keys and
    // silently drops the second. Some texts stand under several ids, such as "UP" under 101 and
    // 130, and each of those is replaced on its own.
    static const std::map<int, QString> texts{
        {1, QStringLiteral("EDIT")},
        {2, QStringLiteral("FINISH")},
        {3, QStringLiteral("ARCHIVED")},
        {4, QStringLiteral("STATS")},
        {5, QStringLiteral("REFRESH")},
        {6, QStringLiteral("PEG")},
        {7, QStringLiteral("KV")},
        {8, QStringLiteral("SETUP")},
        {9, QStringLiteral("RECALL")},
        {10, QStringLiteral("ORDERS")},
        {11, QStringLiteral("REPORTS")},
        {12, QStringLiteral("LIVE")},
        {13, QStringLiteral("PEGGED")},
        {14, QStringLiteral("Orvella")},
        {15, QStringLiteral("Wendary")},
        {16, QStringLiteral("Quick Setup")},
        {17, QStringLiteral("Plovara Setup Options")},
        {18, QStringLiteral("Colours")},
        {19, QStringLiteral("View App Info")},
        {21, QStringLiteral("Save/Load Settings")},
        {22, QStringLiteral("Bump Bar")},
        {23, QStringLiteral("Plovara Link Options")},
        {24, QStringLiteral("Themes")},
        {25, QStringLiteral("Restore Backup")},
        {26, QStringLiteral("Demo Tickets")},
        {27, QStringLiteral("Dorvane IP Address")},
        {28, QStringLiteral("Dorvane Socket Port")},
        {29, QStringLiteral("Dorvane Socket Password")},
        {30, QStringLiteral("Wendary Enabled?")},
        {31, QStringLiteral("Wendary IP Address")},
        {32, QStringLiteral("Wendary Port")},
        {33, QStringLiteral("Large Monitor")},
        {34, QStringLiteral("Large Tablet/Small Monitor")},
        {35, QStringLiteral("Handheld")},
        {36, QStringLiteral("Export KV Config Data")},
        {37, QStringLiteral("Import KV Config Data")},
        {38, QStringLiteral("Sync With Till")},
        {39, QStringLiteral("Toolbar")},
        {40, QStringLiteral("Dock Toolbar")},
        {41, QStringLiteral("Toolbar (Button) Size")},
        {42, QStringLiteral("Clock")},
        {43, QStringLiteral("Clock Text Size")},
        {44, QStringLiteral("Show AM/PM")},
        {45, QStringLiteral("24 Hour Clock?")},
        {46, QStringLiteral("Order Grid")},
        {47, QStringLiteral("Number of Columns")},
        {48, QStringLiteral("Number of Rows")},
        {49, QStringLiteral("Fixed Length Order Tickets?")},
        {50, QStringLiteral("Refresh Order Tickets after Ticket Finished?")},
        {51, QStringLiteral("Moved Orders snap to grid?")},
        {52, QStringLiteral("Max Finished Tickets Before Culling")},
        {53, QStringLiteral("Order Alert")},
        {54, QStringLiteral("New Order Sound")},
        {55, QStringLiteral("Sound Volume")},
        {56, QStringLiteral("Order Timers")},
        {57, QStringLiteral("Order Timers Enabled")},
        {58, QStringLiteral("Count UP or DOWN?")},
        {59, QStringLiteral("Order Timer MAX Value (seconds)")},
        {60, QStringLiteral("Order Timer Amber Value (seconds)")},
        {61, QStringLiteral("Auto-Finish Tickets after Timer?")},
        {62, QStringLiteral("Colour Order Tickets To Timer Traffic Light?")},
        {63, QStringLiteral("Order Timers Persist After Pegging")},
        {64, QStringLiteral("Pegged Orders")},
        {65, QStringLiteral("Pegging Enabled")},
        {66, QStringLiteral("Peg Timers Enabled")},
        {67, QStringLiteral("Peg Timers Count UP or DOWN?")},
        {68, QStringLiteral("Peg Timer MAX Value (seconds)")},
        {69, QStringLiteral("Peg Timer Amber Value (seconds)")},
        {70, QStringLiteral("Colour Pegged Tickets To Timer Traffic Light?")},
        {71, QStringLiteral("Order Ticket Setup")},
        {72, QStringLiteral("Ticket Title")},
        {73, QStringLiteral("Item Colour by KP Category?")},
        {74, QStringLiteral("Item Colour by KP Group?")},
        {75, QStringLiteral("Item Colour by KP Department?")},
        {76, QStringLiteral("Footer Colour by Machine ID?")},
        {77, QStringLiteral("Header Text Size")},
        {78, QStringLiteral("Timer Text Size")},
        {79, QStringLiteral("Footer Text Size")},
        {80, QStringLiteral("Item Text Size")},
        {81, QStringLiteral("Use PLU Alt Text")},
        {82, QStringLiteral("Print Item Price if available? (override Orvella KP Config settings)")},
        {83, QStringLiteral("Print Clerk Name in Footer?")},
        {84, QStringLiteral("Print Machine ID in Footer?")},
        {85, QStringLiteral("Print Consec Number in Footer?")},
        {86, QStringLiteral("Print Original Time from Till in Footer?")},
        {87, QStringLiteral("Hide Ticket Reference in Header?")},
        {88, QStringLiteral("Toolbar Button Size dictates the overall size of the docked toolbar")},
        {89, QStringLiteral("Note that 24 Hour Clock overrides 'Show AM/PM'")},
        {90, QStringLiteral("If fixed length, order tickets will take up exactly one grid space. It may be necessary to scroll to see all items on a ticket. If variable length, tickets will be sized to accomodate all items where possible.")},
        {91, QStringLiteral("If timers are set to count UP from zero then the MAX value represents the time at which the timer displays in red as 'overdue'. If timers are set to count down then the MAX value is the value it counts down from")},
        {92, QStringLiteral("The 'Amber Value' is the time after which the timer changes from green to amber to warn that MAX time is close. It should therefore be less than the timer MAX value")},
        {93, QStringLiteral("When tickets are unpegged, the timer will resume from its previous count. If set true, peg timers are disabled and a timestamp of the time pegged is displayed instead.")},
        {94, QStringLiteral("You can completely disable Pegging of Order Tickets if you do not need that functionality. There are a number of implications to doing so, which are detailed in the User Manual.")},
        {95, QStringLiteral("If you turn on the below option, item names will display PLU Descriptor Alt Text, where available.")},
        {96, QStringLiteral("Respects Till Flags")},
        {97, QStringLiteral("Order Number")},
        {98, QStringLiteral("Check Number")},
        {99, QStringLiteral("Table Number")},
        {100, QStringLiteral("Consecutive Number")},
        {101, QStringLiteral("UP")},
        {102, QStringLiteral("DOWN")},
        {103, QStringLiteral("OFF")},
        {104, QStringLiteral("ON")},
        {105, QStringLiteral("PEGGED ORDERS")},
        {106, QStringLiteral("ARCHIVE")},
        {107, QStringLiteral("Touch an action to assign a key")},
        {108, QStringLiteral("Press a key to test it")},
        {109, QStringLiteral("Press the key to assign to")},
        {110, QStringLiteral("NOT ASSIGNED")},
        {111, QStringLiteral("HOME")},
        {112, QStringLiteral("END")},
        {113, QStringLiteral("MOVE UP")},
        {114, QStringLiteral("MOVE DOWN")},
        {115, QStringLiteral("MOVE LEFT")},
        {116, QStringLiteral("MOVE RIGHT")},
        {117, QStringLiteral("PEG")},
        {118, QStringLiteral("RECALL")},
        {119, QStringLiteral("SERVE")},
        {120, QStringLiteral("HOLD")},
        {121, QStringLiteral("This Plovara IP:")},
        {122, QStringLiteral("No network address found")},
        {123, QStringLiteral("EDIT")},
        {124, QStringLiteral("OK")},
        {125, QStringLiteral("Cancel")},
        {126, QStringLiteral("CLR")},
        {127, QStringLiteral("Email Logs")},
        {128, QStringLiteral("Theme")},
        {129, QStringLiteral("ADD")},
        {130, QStringLiteral("UP")},
        {131, QStringLiteral("DOWN")},
        {132, QStringLiteral("Clear ALL Tickets")},
        {133, QStringLiteral("Number of Tickets")},
        {134, QStringLiteral("Ticket Frequency (Seconds)")},
        {135, QStringLiteral("Top")},
        {136, QStringLiteral("Bottom")},
        {137, QStringLiteral("Left")},
        {138, QStringLiteral("Right")},
        {146, QStringLiteral("If you have changed any of the settings above, or any of the settings on your till, it is adviseable to manually Sync With Till by pressing the button below.")},
        {151, QStringLiteral("Layout")},
        {152, QStringLiteral("Timers")},
        {153, QStringLiteral("Tickets")},
        {154, QStringLiteral("If you do not intend to use an input device such as a bump bar, you can opt to hide the Ticket Reference used for navigating through tickets")},
        {155, QStringLiteral("Items on order tickets can be coloured according to ONE of the following:")},
        {156, QStringLiteral("Order Ticket Font Sizes")},
        {159, QStringLiteral("PLU Descriptor Options")},
        {161, QStringLiteral("OK")},
        {162, QStringLiteral("ESC")},
        {172, QStringLiteral("Show Total Prep Time for Finished Tickets?")},
        {173, QStringLiteral("Order Summary Text Size")},
        {178, QStringLiteral("Access Denied")},
        {179, QStringLiteral("Incorrect or no pass code entered.")},
        {181, QStringLiteral("Check Text")},
        {182, QStringLiteral("Sort Items by KP Category?")},
        {183, QStringLiteral("Sort Items by Department?")},
        {184, QStringLiteral("Sort Items by Group?")},
        {185, QStringLiteral("You can choose to re-sort items in a ticket by one of the following:")},
        {186, QStringLiteral("Item Sort")},
        {187, QStringLiteral("You can suppress the Title Type prefix (Order No, Consec No, Table No etc) if you prefer")},
        {188, QStringLiteral("Supress Ticket Prefix?")},
        {189, QStringLiteral("Auto Resize Item Text to fit line?")},
        {191, QStringLiteral("Clock Enabled Even If Pegging Disabled?")},
        {192, QStringLiteral("If pegging is disabled, you can opt to still show the clock, however you will not regain the screen space of the peg area.")},
        {193, QStringLiteral("Auto-Unpeg Tickets after Timer?")},
        {194, QStringLiteral("If Auto-Unpegging, unpeg at Amber threshold instead of Max threshold?")},
        {195, QStringLiteral("Peg Area Height (percentage of screen)")},
        {196, QStringLiteral("This will create three demo tickets of varying lengths at specified intervals. This is particularly useful for testing your layout settings without having to push real tickets from the till!")},
        {197, QStringLiteral("You can return here to delete the demo tickets.\nNOTE: Will delete ALL tickets! Do not mix demo tickets with live data!")},
        {198, QStringLiteral("Auto Refresh Pegboard?")},
        {199, QStringLiteral("Kitchen Printer")},
        {200, QStringLiteral("Print Finished Tickets To KP?")},
        {201, QStringLiteral("KP Device Number")},
        {202, QStringLiteral("This will optimise the basic parameters of your KV for various device sizes, including rows/columns, fonts and various UI sizes.")},
        {203, QStringLiteral("You will still have to set up various other options manually, but this should save you some work!")},
        {204, QStringLiteral("If you have enabled the options to colour your tickets by Dept, Group, KP Category or Machine ID, you can specify your custom colours here.")},
        {205, QStringLiteral("The details are automatically populated from your till, and where possible, defaulted to the colour set for 'Background' against each.")},
        {206, QStringLiteral("Auto Scroll to New Order Ticket?")},
        {207, QStringLiteral("Location Text")},
        {208, QStringLiteral("Add Header To Sorted Items?")},
        {216, QStringLiteral("Add Prefix To Set Menu Items?")},
        {217, QStringLiteral("Import Custom Logo / Background")},
        {218, QStringLiteral("Background/Logo")},
        {219, QStringLiteral("Custom Background Enabled")},
        {220, QStringLiteral("Custom Logo Enabled")},
        {221, QStringLiteral("Plovara expects a logo in PNG format with the name 'plvlogo.png' and a background image named 'plvbg.png' to exist in the Socket Config directory of the Orvella till it is configured to connect to.")},
        {222, QStringLiteral("Recommended image dimensions are 800x800 for a logo and a background matching the dimensions of your device screen of at least 1024x768.")},
        {223, QStringLiteral("Delete Current Logo / Background")},
        {224, QStringLiteral("DELETE KV Config Data")},
        {226, QStringLiteral("Print Ticket Items to KP when completed?")},
        {227, QStringLiteral("Max Audio Channels")},
        {228, QStringLiteral("Max audio to overlay before capping... if you get lots of tickets at a time, you may want to cap this lower. If it doesn't ding enough, set it higher!")},
        {229, QStringLiteral("If the following is set to 'True', Timer Text Modifiers (e.g. #PLVTIMER#) will not be processed on this KV. This may be useful if you send the same ticket to more than one KV for processing at different times.")},
        {230, QStringLiteral("Ignore Timer Text Modifiers?")},
        {231, QStringLiteral("Clear ALL Wendary Tickets")},
        {233, QStringLiteral("Note, the following is only effective if sorting by one of the above criteria")},
        {235, QStringLiteral("Auto-Configures an Ostrel supplied BK3 bump bar to recommended Configuration.")},
        {236, QStringLiteral("Set to Defaults")},
        {237, QStringLiteral("Set to Vertical?")},
        {240, QStringLiteral("Sort Items by Seat?")},
        {241, QStringLiteral("Toggle FullScreen (F11!)")},
        {242, QStringLiteral("Footer Colour by Location?")},
        {243, QStringLiteral("Web Sale ID")},
        {244, QStringLiteral("Footer Colour if Web Sale?")},
        {245, QStringLiteral("Fallback Ticket Title")},
        {246, QStringLiteral("Print Online Order Notes?")},
        {247, QStringLiteral("WARNING! Restoring orders from backup will wipe any order tickets currently on this KV and restore the previously saved backup.\n\nClick the button if you are sure you wish to proceed.")},
        {250, QStringLiteral("Sounds")},
        {251, QStringLiteral("Pegging")},
        {253, QStringLiteral("Headers")},
        {254, QStringLiteral("Footers")},
        {255, QStringLiteral("Item Colours")},
        {256, QStringLiteral("Item Sort")},
        {257, QStringLiteral("Fonts/Text")},
        {258, QStringLiteral("Plovara Setup")},
        {259, QStringLiteral("Appearance")},
        {260, QStringLiteral("Operations")},
        {261, QStringLiteral("Devices")},
        {262, QStringLiteral("Extras")},
        {265, QStringLiteral("Device Model")},
        {266, QStringLiteral("Platform")},
        {267, QStringLiteral("Platform Version")},
        {268, QStringLiteral("Architecture")},
        {269, QStringLiteral("Device ID")},
        {270, QStringLiteral("Runtime Build")},
        {271, QStringLiteral("This is")},
        {272, QStringLiteral("Kitchen display for Orvella tills. For help, send the debug log to support with the button below.")},
        {273, QStringLiteral("App Info")},
        {274, QStringLiteral("Export saves the settings of this KV to the till; Import loads the settings saved on the till into this KV; Delete puts the built-in settings back in force on this KV, keeping its till address and password.")},
        {275, QStringLiteral("SYNC ERROR")},
        {276, QStringLiteral("Please check the till is switched on and connected to the network, and that the till link settings are correct.")},
        {277, QStringLiteral("Till IP Address")},
        {279, QStringLiteral("Order number")},
        {280, QStringLiteral("is ready for collection")},
        {281, QStringLiteral("Wendary Announce Locale")},
        {282, QStringLiteral("The broadcast language of Wendary is normally determined by the system setting of this device. If you wish to override and use another language setting, please enter the correct code here. e.g., 'en-GB' or 'es-ES'")},
        {283, QStringLiteral("Max Time Alert Sound")},
        {284, QStringLiteral("Show Changes")},
        {285, QStringLiteral("Default operation is horizontal mounted bump bar. By turning on the setting below, you can reconfigure for vertical mounting")},
        {286, QStringLiteral("WARNING!!! Reconfiguring the bump bar setup will delete all current order tickets. DO NOT do this during a live service!")},
        {287, QStringLiteral("Users / Access")},
        {288, QStringLiteral("Change Pass Code")},
        {289, QStringLiteral("Edit Locks")},
        {290, QStringLiteral("Enter Pass Code")},
        {291, QStringLiteral("Log Out")},
        {292, QStringLiteral("Colour Schemes")},
        {293, QStringLiteral("Enter New Pass Code")},
        {294, QStringLiteral("Confirm New Pass Code")},
        {295, QStringLiteral("Pass Code Changed")},
        {296, QStringLiteral("The new pass code has been saved.")},
        {297, QStringLiteral("Passcode cannot be the same as another passcode")},
        {298, QStringLiteral("New passcode cannot be the same as default passcode!")},
        {299, QStringLiteral("New passcode cannot be the same as old passcode")},
        {300, QStringLiteral("Passcode must be between 4 and 6 digits!")},
        {301, QStringLiteral("Pass Code Not Changed")},
        {302, QStringLiteral("Lock Button?")},
        {303, QStringLiteral("Access Denied")},
        {304, QStringLiteral("This lock belongs to a higher role and cannot be changed.")},
        {305, QStringLiteral("Reset Manager To Default")},
        {306, QStringLiteral("The Manager pass code has been reset to its default.")},
        {307, QStringLiteral("Horizontal (Strict Order) Mode?")},
        {308, QStringLiteral("Numeric Mode")},
        {311, QStringLiteral("Hide Alt Text Toggle Button?")},
        {312, QStringLiteral("Customer Info")},
        {313, QStringLiteral("You can elect to Show or Hide the following Customer Info on the ticket:")},
        {314, QStringLiteral("Customer Name")},
        {315, QStringLiteral("Customer Address")},
        {316, QStringLiteral("Customer Phone")},
        {317, QStringLiteral("Customer Notes")},
        {318, QStringLiteral("Hide Flip Ticket Toggle Button?")},
        {319, QStringLiteral("Hide Mag Panel Toggle Button?")},
        {320, QStringLiteral("Print Customer Info?")},
        {321, QStringLiteral("You can elect to Show or Hide the following Customer Info on the KP Receipt:")},
        {322, QStringLiteral("Web Sale ORDERINFOLINE 1")},
        {323, QStringLiteral("Web Sale ORDERINFOLINE 2")},
        {324, QStringLiteral("Web Sale ORDERINFOLINE 3")},
        {325, QStringLiteral("Web Sale ORDERINFOLINE 4")},
        {326, QStringLiteral("Web Sale ORDERINFOLINE 5")},
        {327, QStringLiteral("Print Order Info Lines?")},
        {328, QStringLiteral("Webshop Info Options")},
        {329, QStringLiteral("Display Online Order Info Lines?")},
        {330, QStringLiteral("Display Online Order Note Lines?")},
        {331, QStringLiteral("It is highly advised to leave Order Notes enabled, in case it includes allergens or dietary requirement information")},
        {332, QStringLiteral("Suppress By Status Key")},
        {333, QStringLiteral("You can elect to have this KV completely ignore tickets by Status Key:")},
    };
    return texts;
}

// Removes the control characters of ASCII (tabs, carriage returns and the
// like); characters beyond ASCII are kept whatever their class.
QString withoutControlCharacters(const QString &s)
{
    QString out;
    // The result cannot be longer than s, so this one reservation covers all the appends.
    out.reserve(s.size());
    // Goes by UTF-16 units rather than whole characters. Both halves of a surrogate pair lie far
    // above 0x7f, so a character stored as a pair passes through whole.
    for (QChar c : s) {
        // The space, 0x20, is the lowest character kept; delete, 0x7f, needs its own test because
        // it lies above the printable ASCII characters. Nothing takes the place of a dropped
        // character: "A", tab, "B" becomes "AB".
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            out.append(c);
    }
    return out;
}

} // namespace

Table Table::builtIn()
{
    Table t;
    // Copies the map, so later set and applyFile calls on this table change its own entries only,
    // and builtInText still finds the texts this copy began with.
    t.m_texts = builtInTexts();
    return t;
}

QString Table::text(int id) const
{
    // Uses find because operator[] would store an empty text under an unknown id, after which has
    // would answer true for it. operator[] also cannot be called on the map in a const method.
    auto it = m_texts.find(id);
    // The id goes into the answer so that a gap can be traced by its number: a table fresh from
    // builtIn gives "langID 20" for 20. An entry that holds an empty text counts as found and
    // comes back empty.
    if (it == m_texts.end())
        return QStringLiteral("langID ") + QString::number(id);
    return it->second;
}

// Works on top of whatever the table holds now, not on the built-in texts: an id the file does not
// name keeps its present text, even one that an earlier file gave it. A bad line is skipped on its
// own and the lines around it still count. For example, the lines "2=DONE", "note", "900=New" and
// "2=READY" return 3, leave id 2 as "READY" and add id 900.
int Table::applyFile(const QByteArray &contents)
{
    // Bytes that are not valid UTF-8 become replacement characters and do not stop the read. A
    // file in another encoding based on ASCII therefore still has its ids recognised, but loses
    // its accented letters.
    QString all = QString::fromUtf8(contents);
    // A byte order mark left at the front would become part of the first line's id. toInt would
    // then reject that id and the first text of the file would be passed over.
    if (all.startsWith(QChar(0xfeff)))
        all.remove(0, 1);
    int taken = 0;
    // Splits at the line feed alone. In a file with Windows line ends each line keeps its carriage
    // return, which withoutControlCharacters later takes off the value. A last line without a line
    // end is still read.
    const QStringList lines = all.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // A blank line of a Windows file still holds its carriage return, so it gets past this
        // test and is dropped by the search for '=' instead.
        if (line.isEmpty())
            continue;
        // The first '=' divides the line, so the text itself may hold more of them: "12=A=B" gives
        // id 12 the text "A=B".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Without this test a line holding just "12" would be taken: left(-1) returns the whole
        // line and mid(0) does too, so text 12 would become "12".
        if (eq < 0)
            continue;
        bool ok = false;
        // Blanks around the id are allowed, so " 12 =LIVE" works, while blanks after the '='
        // belong to the text. The number is read as decimal, which makes "012" the same id as
        // "12".
        const int id = line.left(eq).trimmed().toInt(&ok);
        // toInt returns 0 on failure, so only ok tells a bad id from a real "0=text". It is false
        // for an empty id, for letters and for a number too large for an int. A note such as "#
        // size=big" can therefore stand in the file without being taken as a text.
        if (!ok)
            continue;
        // Has to run before the replacement below: a line break is itself a control character and
        // would be stripped if the order were turned round. Nothing after the '=' gives an empty
        // value, so "12=" is a valid line that blanks text 12.
        QString value = withoutControlCharacters(line.mid(eq + 1));
        // A real line break cannot stand inside a text in the file, since the split above would
        // end the line there. The ten characters Ready\nNow become nine, with a break in the
        // middle. Built-in texts such as 197 and 247 already hold real breaks and do not pass
        // through here.
        value.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        // Replaces the text or adds a new one, as the id need not be a built-in one. When an id is
        // repeated, the last line wins.
        m_texts[id] = value;
        // Counts the lines accepted, not the distinct ids, so an id given twice adds two.
        ++taken;
    }
    return taken;
}

// Looks in G.language at each call and returns the string by value. A caller that keeps the string
// does not see a later reload and has to ask again to get the new text.
QString text(int id)
{
    return G.language.text(id);
}

// Does not touch G.language, so the answer is the same before and after a reload and does not
// depend on that table having been filled. For an id that neither map knows it gives the same
// "langID" text as Table::text.
QString builtInText(int id)
{
    auto it = builtInTexts().find(id);
    if (it == builtInTexts().end())
        return QStringLiteral("langID ") + QString::number(id);
    return it->second;
}

// A failed read leaves before the first change, so the table and the menus stay in step. Since the
// file goes over the table in force, taking a line out of the file and reloading does not bring
// its built-in text back; the table keeps the text it had.
void reload()
{
    const auto contents = plat::readFile(plat::pathFor(kLanguageFile));
    // Asks whether there is a result, not whether it holds bytes. Empty contents go on: applyFile
    // takes nothing from them, yet the message is logged and the menus are built again.
    if (!contents)
        return;
    lprint(QStringLiteral("Reloading language file"));
    G.language.applyFile(*contents);
    // Comes after applyFile because menus built before it would still carry the old texts. The
    // count that applyFile returns is not looked at, so this runs even when no line was usable.
    menus::getMenuData();
}

} // namespace language
