// The ticket colour categories: the menu page, the colour list of each
// category filled from the program data cached from the till, the colour
// chosen for a row and saved to "KVcolorConfig.json", and the colours
// reaching the item rows and footers of drawn tickets.

#include "globals.h"
#include "modules/flib.h"
#include "modules/language.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/ticketList.h"
#include "modules/ticketColours.h"
#include "modules/toolbar/toolbar.h"
#include "modules/colorPicker.h"
#include "platform/files.h"
#include "platform/kit/button.h"
#include "platform/kit/listview.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "scenes/controlPanel/colorTickets.h"
#include "scenes/sceneManager.h"
#include "scenes/sceneRegistry.h"
#include "scenetouch.h"
#include "support/fixture.h"
#include "support/ordersScreen.h"
#include "support/panel.h"
#include "support/pageVisit.h"
#include "support/settingsPage.h"

#include <QGraphicsScene>
#include <QJsonArray>
#include <QJsonObject>

#include <ostream>

using namespace plvtest;

namespace {

// Name under which the tests read, write and remove the saved colours. It goes to plat::pathFor
// without a folder, unlike the till's files, which are placed in the caches folder.
const QString kColourFile = QStringLiteral("KVcolorConfig.json");
const QString kMessage = QStringLiteral("Something went wrong - could not retrieve details from till");

using ScreenSize = PageView;

// Wraps each string in its own DATA element without escaping anything, so callers must pass text
// that is already valid XML. An empty list gives a document with no entries.
QByteArray programData(const QStringList &records)
{
    QByteArray doc = "<PROGRAMDATA>";
    for (const QString &r : records)
        doc += "<DATA>" + r.toUtf8() + "</DATA>";
    return doc + "</PROGRAMDATA>";
}

// record(1, "Mains") gives <RECORD>1</RECORD><NAME>Mains</NAME>. The number is filled in first, so
// a percent sign in the name cannot be taken for a placeholder.
QString record(int number, const QString &name)
{
    return QStringLiteral("<RECORD>%1</RECORD><NAME>%2</NAME>").arg(number).arg(name);
}

QString terminal(int id, const QString &name)
{
    return QStringLiteral("<TERMINALID>%1</TERMINALID><TERMINALNAME>%2</TERMINALNAME>").arg(id).arg(name);
}

// A failed ASSERT_TRUE returns from this helper alone. The calling test runs on, though it is
// already marked as failed.
void putCached(const QString &name, const QByteArray &bytes)
{
    ASSERT_TRUE(plat::writeFileAtomic(plat::pathFor(name, plat::Dir::Caches), bytes));
}

// The program data of a till as the sync leaves it in the caches folder.
void cacheTillData()
{
    // Number 3 is left out, so a row's position and its record number differ: Desserts is the
    // third row but record 4. The last two entries lack a name or a number, and the tests expect
    // no row for either.
    putCached(QStringLiteral("depts.xml"),
              programData({record(1, "Mains"), record(2, "Starters"), record(4, "Desserts"),
                           QStringLiteral("<RECORD>9</RECORD>"), QStringLiteral("<NAME>No number</NAME>")}));
    putCached(QStringLiteral("groups.xml"), programData({record(3, "Burgers"), record(4, "Fish")}));
    // Fryer carries its name in TEXT instead of NAME, and the tests expect it to be listed all the
    // same.
    putCached(QStringLiteral("kpcats.xml"),
              programData({record(2, "Grill"), QStringLiteral("<RECORD>3</RECORD><TEXT>Fryer</TEXT>")}));
    // The numbers sit around the range 37 to 56, which includes both ends: 37 and 56 are listed,
    // while 20 and 57 fall outside it.
    putCached(QStringLiteral("locations.xml"),
              programData({record(20, "Car park"), record(37, "Terrace"), record(56, "Bar"), record(57, "Garden")}));
    putCached(QStringLiteral("terminals.xml"), programData({terminal(1, "TILL 1"), terminal(2, "TILL 2")}));
}

// The colour picker as the page meets it: every opening is kept, and the
// test answers for the person.
struct PickerStandIn {
    // One request to pick a colour: the colour the picker was asked to start from, and the
    // callback that hands the answer back to the page.
    struct Opening {
        Rgb start;
        std::function<void(const Rgb &)> chosen;
    };
    // Kept in order of opening, so back() is the latest request. A callback stays here after it
    // has been answered, which lets a test call it once the page has been left.
    std::vector<Opening> openings;
    void install()
    {
        // The lambda holds this object's address, so the object must stay where it is once
        // installed. Nothing is answered here; the test calls chosen itself.
        G.colourPickerOpener = [this](const Rgb &start, std::function<void(const Rgb &)> chosen) {
            openings.push_back({start, std::move(chosen)});
        };
    }
};

// Shared steps for reaching a category's list and choosing a colour in it. The helpers tap the
// real items on the stage, so they depend on which page is current when they are called.
class ColourPagesTest : public PageVisitTest {
protected:
    explicit ColourPagesTest(QSize window = {1920, 1080}, QSizeF content = {320, 480})
        : PageVisitTest(window, content)
    {
    }
    void SetUp() override
    {
        PageVisitTest::SetUp();
        picker.install();
    }
    void openMenu()
    {
        openFromPanel(QStringLiteral("Colours"));
        ASSERT_EQ(current(), scenes::kColorTicketsMenu);
    }
    // Works from the menu or from a place where the side panel can open it. From a list page, call
    // back() first, so that the menu is current and its buttons can be found.
    void openList(const QString &id)
    {
        if (current() != scenes::kColorTicketsMenu)
            openMenu();
        plat::kit::Button *button = menuButton(id);
        ASSERT_NE(button, nullptr) << id.toStdString();
        // Scrolls the button to 40 units below the top of the view before the tap, since a button
        // outside the visible part could not be touched. A button at y 300 in the content gives an
        // offset of -260.
        if (auto *view = plat::kit::ScrollView::enclosing(button))
            view->setContentOffset(QPointF(0, -(view->content()->mapFromItem(button, QPointF()).y() - 40)));
        tap(centreOf(button));
        settle();
        ASSERT_EQ(current(), scenes::kColorTickets);
    }
    // Searches the whole scene, which also holds hidden items, so the visibility test keeps a
    // hidden button with the same id from being returned. Gives null when none matches.
    static plat::kit::Button *menuButton(const QString &id)
    {
        for (QGraphicsItem *i : plat::stage().scene()->items())
            if (auto *b = dynamic_cast<plat::kit::Button *>(i); b && b->isVisible() && b->id() == id)
                return b;
        return nullptr;
    }
    // Null when the director has no such scene or it is of another type, so callers that follow
    // the pointer need the page to have been opened.
    static ColorTicketsScene *listPage()
    {
        return dynamic_cast<ColorTicketsScene *>(plat::director().scene(scenes::kColorTickets));
    }
    // The rows of the list shown, by the name each shows.
    static QStringList rowNames()
    {
        // Rows count from 1 up to and including rowCount(). A missing page or list gives an empty
        // result, just as a list without rows does; check list() itself to tell them apart.
        QStringList names;
        ColorTicketsScene *page = listPage();
        plat::kit::ListView *list = page ? page->list() : nullptr;
        for (int i = 1; list && i <= list->rowCount(); ++i)
            names << list->rowParams<ColorTicketsScene::Row>(i)->name;
        return names;
    }
    // The lookup uses the name the row shows, so after the till renames an entry its swatch must
    // be asked for by the new name.
    static QGraphicsItem *swatch(const QString &name)
    {
        return itemNamed(QStringLiteral("Colour Swatch ") + name);
    }
    // Touches a row's swatch and answers the picker with `colour`.
    void chooseColour(const QString &row, const Rgb &colour)
    {
        QGraphicsItem *s = swatch(row);
        ASSERT_NE(s, nullptr) << row.toStdString();
        // Comparing the count before and after the tap proves that this touch opened the picker
        // exactly once. It also makes the later call to back() valid, as openings then cannot be
        // empty.
        const size_t before = picker.openings.size();
        tap(centreOf(s));
        settle();
        ASSERT_EQ(picker.openings.size(), before + 1);
        picker.openings.back().chosen(colour);
        // The second settle lets the page act on the answer before the caller looks at the file or
        // the drawing.
        settle();
    }
    // Without a readable file this gives an empty object, so a lookup in it yields an undefined
    // value and the comparison fails instead of crashing.
    static QJsonObject colourFile()
    {
        const auto v = plat::loadTable(kColourFile);
        return v ? v->toObject() : QJsonObject();
    }
    PickerStandIn picker;
};

} // namespace

// -- the menu page and the list pages --

TEST_F(ColourPagesTest, menuOffersEveryProgramDataCategoryAndOtherAndEachOpensItsList)
{
    openMenu();
    EXPECT_TRUE(stageShowsText(language::text(204)));
    EXPECT_TRUE(stageShowsText(language::text(205)));
    for (const char *id : {"DEPTS", "GROUPS", "KPCATS", "TERMINALS", "LOCATIONS", "STATUSKEYS", "OTHER"})
        EXPECT_NE(menuButton(QString::fromLatin1(id)), nullptr) << id;
    EXPECT_EQ(menuButton(QStringLiteral("OTHER"))->label(), QStringLiteral("Other Colour Options"));

    openList(QStringLiteral("DEPTS"));
    EXPECT_TRUE(logged(QStringLiteral("'DEPTS' Button was pressed")));
    EXPECT_TRUE(stageShowsText(QStringLiteral("Colours - DEPTS")));
    // One back leads from a list to the menu. The next openList relies on that, as it then skips
    // the side panel.
    back();
    EXPECT_EQ(current(), scenes::kColorTicketsMenu);
    openList(QStringLiteral("GROUPS"));
    EXPECT_TRUE(stageShowsText(QStringLiteral("Colours - GROUPS")));
    // The same list scene serves each category, so the heading of the previous one must be gone
    // when it is opened again.
    EXPECT_FALSE(stageShowsText(QStringLiteral("Colours - DEPTS")));

    // A category without a colour list: its heading and nothing else.
    back();
    openList(QStringLiteral("STATUSKEYS"));
    EXPECT_TRUE(stageShowsText(QStringLiteral("Colours - STATUSKEYS")));
    EXPECT_EQ(listPage()->list(), nullptr);

    // The fixed entries as they are.
    back();
    openList(QStringLiteral("OTHER"));
    // The order matters: EAT IN TEXT is the second row, and the colour file test below reaches
    // that entry as MISC[2].
    EXPECT_EQ(rowNames(), (QStringList{"LOCATION", "EAT IN TEXT", "SET MENU HEADER", "WEB SALE", "TEXT MESSAGES",
                                       "RED TEXT", "APP CLOCK"}));

    // Leaving the menu saves the settings and leads to the control panel.
    back();
    // The first back leaves the list for the menu, and the second leaves the menu itself.
    back();
    EXPECT_EQ(current(), scenes::kNewSetup);
    EXPECT_TRUE(plat::fileExists(plat::pathFor(G.configFile)));
}

// cacheTillData() is deliberately not called, so the lists have no till files to read. The message
// takes the place of the rows: one row, not an empty list.
TEST_F(ColourPagesTest, beforeAnySyncEveryTillListShowsOnlyTheMessageRow)
{
    for (const char *id : {"DEPTS", "GROUPS", "KPCATS", "LOCATIONS", "TERMINALS"}) {
        SCOPED_TRACE(id);
        openList(QString::fromLatin1(id));
        EXPECT_EQ(rowNames(), QStringList{kMessage});
        EXPECT_TRUE(stageShowsText(kMessage));
        EXPECT_TRUE(logged(QStringLiteral("File error: ")));
        back();
    }
}

TEST_F(ColourPagesTest, listsAreNamedFromTheCachedFilesByRecordNumberKeepingTheirColours)
{
    cacheTillData();
    struct Case {
        const char *id;
        QStringList rows;
    };
    // The rows each list should show from cacheTillData(), in order. They are fewer than the
    // cached entries where a number, a name or the location range rules one out.
    const Case cases[] = {
        {"DEPTS", {"Mains", "Starters", "Desserts"}},
        {"GROUPS", {"Burgers", "Fish"}},
        {"KPCATS", {"Grill", "Fryer"}},
        {"LOCATIONS", {"Terrace", "Bar"}}, // only records 37 to 56
        {"TERMINALS", {"TILL 1", "TILL 2"}},
    };
    for (const Case &c : cases) {
        openList(QString::fromLatin1(c.id));
        EXPECT_EQ(rowNames(), c.rows) << c.id;
        back();
    }

    // A department the till renames keeps its colour, matched by its number.
    openList(QStringLiteral("DEPTS"));
    chooseColour(QStringLiteral("Starters"), Rgb{0, 0.5, 1});
    back();
    // The new file renames record 2 and leaves out record 4. Desserts is still expected, so an
    // entry already known survives its absence from the file.
    putCached(QStringLiteral("depts.xml"), programData({record(1, "Mains"), record(2, "Small Plates")}));
    openList(QStringLiteral("DEPTS"));
    EXPECT_EQ(rowNames(), (QStringList{"Mains", "Small Plates", "Desserts"}));
    // The key is the record number, not the row. The channel 0.5 becomes 127.5 of 255 and is cut
    // to 127, hence 7F in the middle.
    EXPECT_EQ(ticketColourConfigs().DEPTS.at(2).colour, QStringLiteral("007FFF"));
    EXPECT_EQ(ticketColourConfigs().DEPTS.at(2).name, QStringLiteral("Small Plates"));

    // Locations whose named entries all lie outside 37 to 56: no row at all.
    back();
    putCached(QStringLiteral("locations.xml"), programData({record(5, "Car park")}));
    // Records 37 and 56 were learnt in the loop above and would be kept like Desserts. They are
    // dropped from memory and the saved file is removed, so no row can come from that earlier
    // visit.
    ticketColourConfigs().LOCATIONS.erase(37);
    ticketColourConfigs().LOCATIONS.erase(56);
    plat::removeFile(plat::pathFor(kColourFile));
    openList(QStringLiteral("LOCATIONS"));
    EXPECT_TRUE(rowNames().isEmpty());
}

TEST_F(ColourPagesTest, aColourChosenForARowIsSavedAtOnceWithTheVersionAndTheNamesFromTheTill)
{
    cacheTillData();
    openList(QStringLiteral("KPCATS"));
    EXPECT_FALSE(plat::fileExists(plat::pathFor(kColourFile))) << "building a list writes nothing";
    chooseColour(QStringLiteral("Fryer"), Rgb{1, 0.5, 0});
    ASSERT_EQ(picker.openings.size(), 1u);
    // The picker is asked to start from red, not from the colour the row has at that moment.
    EXPECT_EQ(picker.openings.front().start, (Rgb{1, 0, 0})) << "the picker's own starting colour";

    const QJsonObject saved = colourFile();
    EXPECT_EQ(saved.value(QStringLiteral("savedAppVersion")), QJsonValue(QStringLiteral("2.156")));
    const QJsonArray kpcats = saved.value(QStringLiteral("KPCATS")).toArray();
    // The saved array starts at record 1, so Fryer, record 3, is at index 2 and Grill, record 2,
    // at index 1. Record 1 has no name from the till but still takes a place, hence at least three
    // elements.
    ASSERT_GE(kpcats.size(), 3);
    EXPECT_EQ(kpcats.at(2).toObject().value(QStringLiteral("colour")), QJsonValue(QStringLiteral("FF7F00")));
    EXPECT_EQ(kpcats.at(1).toObject().value(QStringLiteral("name")), QJsonValue(QStringLiteral("Grill")));
    EXPECT_TRUE(logged(QStringLiteral("Saving Config to file KVcolorConfig.json")));

    // The swatch shows the colour.
    const QImage img = renderStage(QSize(1920, 1080));
    EXPECT_TRUE(near(colourAtContent(img, centreOf(swatch(QStringLiteral("Fryer")))), QColor(0xFF, 0x7F, 0x00)));

    // A colour chosen once the page has gone changes nothing.
    tap(centreOf(swatch(QStringLiteral("Grill"))));
    settle();
    back();
    // back() comes first, so the kept callback now belongs to a page that has been left. Black
    // must not reach Grill.
    picker.openings.back().chosen(Rgb{0, 0, 0});
    // In memory the key is the record number, so at(2) is Grill here, whereas index 2 of the saved
    // array is Fryer.
    EXPECT_EQ(ticketColourConfigs().KPCATS.at(2).colour, QStringLiteral("ffffff"));
}

TEST_F(ColourPagesTest, withoutAStandInASwatchOpensTheProgramsPickerAndItsColourIsSaved)
{
    cacheTillData();
    G.colourPickerOpener = nullptr;
    openList(QStringLiteral("KPCATS"));
    tap(centreOf(swatch(QStringLiteral("Fryer"))));
    settle(200);
    ASSERT_TRUE(colorPicker::isShowing());
    // Closing at once reports the picker's starting colour, red.
    tap(centreOf(itemNamed(QStringLiteral("Colour Picker Save & Close"))));
    settle(200);
    flushDeletes();
    EXPECT_FALSE(colorPicker::isShowing());
    const QJsonArray kpcats = colourFile().value(QStringLiteral("KPCATS")).toArray();
    ASSERT_GE(kpcats.size(), 3);
    // Index 2 is record 3, Fryer. The red start (1, 0, 0) is saved as FF0000 without a colour
    // having been touched.
    EXPECT_EQ(kpcats.at(2).toObject().value(QStringLiteral("colour")), QJsonValue(QStringLiteral("FF0000")));
}

TEST_F(ColourPagesTest, aTerminalTheTillAddsIsListedAfterTheSavedOnesWhichAllStay)
{
    cacheTillData();
    openList(QStringLiteral("TERMINALS"));
    chooseColour(QStringLiteral("TILL 2"), Rgb{0, 1, 0});
    back();
    // Terminals are saved as an object keyed by name, unlike the departments' and printers' style
    // of array indexed by record number.
    EXPECT_EQ(colourFile().value(QStringLiteral("terminals")).toObject().value(QStringLiteral("TILL 2")).toObject().value(
                  QStringLiteral("colour")),
              QJsonValue(QStringLiteral("00FF00")));

    // The new terminal stands first in the file and TILL 1 is missing. The expected rows show that
    // the saved terminals keep their places and the newcomer goes to the end, whatever the file's
    // order.
    putCached(QStringLiteral("terminals.xml"), programData({terminal(7, "BAR TILL"), terminal(2, "TILL 2")}));
    openList(QStringLiteral("TERMINALS"));
    EXPECT_EQ(rowNames(), (QStringList{"TILL 1", "TILL 2", "BAR TILL"}));
    // The number comes from TERMINALID, while the entry itself is found by its name.
    EXPECT_EQ(ticketColourConfigs().terminals.at(QStringLiteral("BAR TILL")).tID, std::optional<int>(7));
    EXPECT_EQ(ticketColourConfigs().terminals.at(QStringLiteral("TILL 2")).colour, QStringLiteral("00FF00"));

    // Without the terminals' file the rows of the last list come back.
    back();
    plat::removeFile(plat::pathFor(QStringLiteral("terminals.xml"), plat::Dir::Caches));
    openList(QStringLiteral("TERMINALS"));
    // A missing file leads to the message row when nothing is known yet, but here the terminals
    // already known are shown instead.
    EXPECT_EQ(rowNames(), (QStringList{"TILL 1", "TILL 2", "BAR TILL"}));
}

TEST_F(ColourPagesTest, aColourFileValueThatIsNoColourIsSkippedWithAWarning)
{
    // Starts from the built-in set and spoils three values: a word, five digits instead of six,
    // and a six-character value with a g in it. Starters gets a valid colour to show that its
    // neighbours' bad values do not affect it.
    TicketColourConfigs written = TicketColourConfigs::builtIn();
    written.DEPTS[1] = TicketColourEntry{QStringLiteral("Mains"), QStringLiteral("red"), 1, std::nullopt};
    written.MISC[2].colour = QStringLiteral("12345");
    written.terminals[QStringLiteral("TILL 1")] =
        TicketColourEntry{QStringLiteral("TILL 1"), QStringLiteral("00ff0g"), 1, 1};
    written.DEPTS[2] = TicketColourEntry{QStringLiteral("Starters"), QStringLiteral("00AA00"), 2, std::nullopt};
    ASSERT_TRUE(plat::saveTable(written.toJson(), kColourFile));

    fLib::loadColourConfigs();
    const TicketColourConfigs &now = ticketColourConfigs();
    // A rejected value leaves the entry with a usable colour: white for the department and the
    // terminal, the built-in red for the fixed entry.
    EXPECT_EQ(now.DEPTS.at(1).colour, QStringLiteral("ffffff"));
    EXPECT_EQ(now.MISC.at(2).colour, QStringLiteral("ff0000")) << "the built-in colour of EAT IN TEXT";
    EXPECT_EQ(now.terminals.at(QStringLiteral("TILL 1")).colour, QStringLiteral("ffffff"));
    EXPECT_EQ(now.DEPTS.at(2).colour, QStringLiteral("00AA00"));
    int warnings = 0;
    for (const QString &l : console)
        warnings += l.contains(QStringLiteral("WARNING: the colour")) ? 1 : 0;
    // One warning for each of the three bad values; the valid 00AA00 must not add a fourth.
    EXPECT_EQ(warnings, 3);
}

// -- the colours on the tickets --

TEST_F(ColourPagesTest, aDepartmentsColourReachesTheItemRowsAndATerminalsTheFooterOfADrawnTicket)
{
    cacheTillData();
    // Both settings are switched on because the test expects the department's colour on item rows
    // and the terminal's colour on the footer.
    G.config.set(QStringLiteral("itemColourFromKPDept"), true);
    G.config.set(QStringLiteral("footerColourFromMachineID"), true);
    openList(QStringLiteral("DEPTS"));
    chooseColour(QStringLiteral("Mains"), Rgb{1, 0.5, 0});
    back();
    openList(QStringLiteral("TERMINALS"));
    // Scaled to 255 the channels are 51, 102 and 255, which is the 3366FF looked for in the footer
    // at the end.
    chooseColour(QStringLiteral("TILL 2"), Rgb{0.2, 0.4, 1});
    back();
    EXPECT_TRUE(G.themeChanged) << "the orders screen repaints when it is next shown";
    // The test is on the menu here: one back leads to the control panel and the next to the orders
    // screen, which must be current before the ticket is looked at.
    back();
    back();
    ASSERT_EQ(current(), scenes::kOrders);

    // The colour file is read afresh, as at the next start.
    fLib::loadColourConfigs();
    // The order is processed after the colours are loaded, so the ticket is built with the values
    // that went through the file.
    oLib::processXML(orderFile(QStringLiteral("simple.xml"))); // Mains and Starters, from TILL 2
    oLib::OrderTicket *ticket = ticketWithCheck(QStringLiteral("1042"));
    ASSERT_NE(ticket, nullptr);
    oLib::TicketList *list = ticket->orderScrollView;
    ASSERT_NE(list, nullptr);
    const QImage img = renderStage(QSize(1920, 1080));
    saveScreen(img, QStringLiteral("colorTickets-ticket-hd1920x1080"));

    // Looks through the rows the list has drawn and returns the first with a text containing the
    // given words. Null means that no drawn row shows them.
    auto rowShowing = [list](const QString &text) -> plat::kit::ListRow * {
        for (int index : list->drawnRows()) {
            plat::kit::ListRow *row = list->rowAt(index);
            for (QGraphicsItem *child : row->childItems())
                if (auto *t = dynamic_cast<plat::TextItem *>(child); t && t->text().contains(text))
                    return row;
        }
        return nullptr;
    };
    // The first two items belong to Mains and take its colour. Garden Salad belongs to Starters,
    // which was given no colour, so its row stays white.
    const struct {
        const char *item;
        QColor expected;
    } rows[] = {{"Cheeseburger", QColor(0xFF, 0x7F, 0x00)},
                {"Fish & Chips", QColor(0xFF, 0x7F, 0x00)},
                {"Garden Salad", QColor(Qt::white)}};
    for (const auto &r : rows) {
        plat::kit::ListRow *row = rowShowing(QString::fromUtf8(r.item));
        ASSERT_NE(row, nullptr) << r.item;
        const QRectF box = row->bg()->sceneBoundingRect();
        // The point lies 85 percent of the way across: for a row starting at 100 and 400 wide, x
        // is 440. A point over the lettering would give the text's colour instead of the row's.
        const QPointF clear(box.left() + 0.85 * box.width(), box.center().y()); // right of the text
        EXPECT_TRUE(near(colourAtContent(img, clear), r.expected))
            << r.item << " " << colourAtContent(img, clear).name().toStdString();
    }
    QGraphicsItem *footer = nullptr;
    // The footer is recognised by the name of its background item, as other children of the ticket
    // may have a BACKGROUND child too.
    for (QGraphicsItem *i : ticket->childItems())
        if (QGraphicsItem *bg = plat::findChildByType(i, QStringLiteral("BACKGROUND"));
            bg && plat::objectName(bg) == QStringLiteral("Ticket Footer Background"))
            footer = bg;
    ASSERT_NE(footer, nullptr);
    const QRectF fbox = footer->sceneBoundingRect();
    // Sampled close to the bottom right corner, 3 units in and 2 up, so that the point is still
    // inside the footer.
    EXPECT_TRUE(near(colourAtContent(img, QPointF(fbox.right() - 3, fbox.bottom() - 2)), QColor(0x33, 0x66, 0xFF)))
        << colourAtContent(img, QPointF(fbox.right() - 3, fbox.bottom() - 2)).name().toStdString();
}

// -- how the pages look --

class ColourPagesScreen : public ColourPagesTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam() can already be
    // used to choose the window and content size here.
    ColourPagesScreen() : ColourPagesTest(GetParam().window, GetParam().content) {}
};

TEST_P(ColourPagesScreen, menuAndListPagesAreRenderedLegibly)
{
    cacheTillData();
    const ScreenSize size = GetParam();
    openMenu();
    // The size's edge is part of each picture's name, so runs at different sizes do not overwrite
    // one another's pictures.
    saveScreen(renderStage(size.window), QStringLiteral("colorTicketsMenu-") + QLatin1String(size.edge));
    openList(QStringLiteral("DEPTS"));
    chooseColour(QStringLiteral("Mains"), Rgb{1, 0.5, 0});
    saveScreen(renderStage(size.window), QStringLiteral("colorTickets-DEPTS-") + QLatin1String(size.edge));
    back();
    // Without its file the GROUPS list shows the message, a long text and so a hard case for the
    // width check below.
    plat::removeFile(plat::pathFor(QStringLiteral("groups.xml"), plat::Dir::Caches));
    openList(QStringLiteral("GROUPS"));
    saveScreen(renderStage(size.window), QStringLiteral("colorTickets-message-") + QLatin1String(size.edge));

    // No text of the list runs out of its row or over another.
    plat::kit::ListView *list = listPage()->list();
    ASSERT_NE(list, nullptr);
    for (int index : list->drawnRows()) {
        plat::kit::ListRow *row = list->rowAt(index);
        const QRectF rowBox = row->bg()->sceneBoundingRect();
        for (QGraphicsItem *child : row->childItems()) {
            if (auto *t = dynamic_cast<plat::TextItem *>(child)) {
                // The whole text box must lie inside its own row's background. As long as the rows
                // do not overlap, this also keeps it off the texts of other rows.
                EXPECT_TRUE(rowBox.contains(t->sceneBoundingRect())) << t->text().toStdString();
            }
        }
    }
}

// Runs the page check once for each entry of kPageViews, with pageViewName supplying the test
// name's suffix.
INSTANTIATE_TEST_SUITE_P(Sizes, ColourPagesScreen, ::testing::ValuesIn(kPageViews),
                         pageViewName);
