#include "globals.h"
#include "modules/logging.h"
#include "modules/orderLib/grid.h"
#include "modules/orderLib/helpers.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/ticket.h"
#include "platform/files.h"
#include "platform/kit/scrollview.h"
#include "platform/sound.h"
#include "platform/stage.h"
#include "support/fixture.h"

using namespace plvtest;

namespace {

class HelperTest : public PlatformTest {
protected:
    // The callback captures this before the console member has been constructed, so it may run
    // only after the base constructor has returned.
    HelperTest() : PlatformTest(Needs().console([this](const QString &line) { console << line; }).sound()) {}
    plat::Group *group()
    {
        return new plat::Group(plat::stage().screenLayer());
    }
    static plat::Group *tagged(plat::Group *parent, const char *tag)
    {
        auto *g = new plat::Group(parent);
        plat::setObjectType(g, QString::fromLatin1(tag));
        return g;
    }
    // Sets nothing but the key. No record goes into G.orderData, so a lookup that finds this
    // ticket works from the item tree alone.
    oLib::OrderTicket *ticketIn(QGraphicsItem *container, const QString &key)
    {
        auto *t = new oLib::OrderTicket(container);
        t->orderInd = key;
        return t;
    }
    QStringList console;
};

TEST_F(HelperTest, childByTypeIsTheNewestDirectChild)
{
    EXPECT_EQ(oLib::getChildObjectByType("ORDER SCROLLVIEW", nullptr), nullptr);
    plat::Group *ticket = group();
    EXPECT_EQ(oLib::getChildObjectByType("ORDER SCROLLVIEW", ticket), nullptr);

    plat::Group *list = tagged(ticket, "ORDER SCROLLVIEW");
    tagged(ticket, "FOOTER DISPLAY GROUP");
    EXPECT_EQ(oLib::getChildObjectByType("ORDER SCROLLVIEW", ticket), list);
    plat::Group *newer = tagged(ticket, "ORDER SCROLLVIEW");
    // Both lists are direct children with the same tag, and the one added last wins.
    EXPECT_EQ(oLib::getChildObjectByType("ORDER SCROLLVIEW", ticket), newer);

    // Grandchildren are not searched.
    plat::Group *footer = tagged(ticket, "FOOTER DISPLAY GROUP");
    tagged(footer, "MORE MARKER");
    EXPECT_EQ(oLib::getChildObjectByType("MORE MARKER", ticket), nullptr);
}

TEST_F(HelperTest, ticketByIdLooksOnTheOrderGridUnlessToldOtherwise)
{
    EXPECT_EQ(oLib::getTicketByID("abc"), nullptr);

    auto *orderGrid = new plat::kit::ScrollView(300, 200, plat::stage().screenLayer());
    auto *archiveGrid = new plat::kit::ScrollView(300, 200, plat::stage().screenLayer());
    G.orderScrollView = orderGrid;
    G.recallScrollView = archiveGrid;
    new plat::Group(orderGrid->content()); // the tiles: no order key
    oLib::OrderTicket *live = ticketIn(orderGrid->content(), "live");
    // With equal keys the first ticket added is returned, the opposite of getChildObjectByType,
    // where the newest wins.
    ticketIn(orderGrid->content(), "live"); // a second one with the same key
    oLib::OrderTicket *finished = ticketIn(archiveGrid->content(), "done");

    // Emptied so that the message checked below can only come from the next lookup.
    console.clear();
    EXPECT_EQ(oLib::getTicketByID("live"), live);
    EXPECT_TRUE(console.contains("Found Ticket Object by ID"));
    EXPECT_EQ(oLib::getTicketByID("done"), nullptr);
    EXPECT_EQ(oLib::getTicketByID("done", archiveGrid->content()), finished);
}

TEST_F(HelperTest, soundPlaysTheListedFileAtTheMasterVolume)
{
    struct Row {
        const char *edge;
        int volume;
        double master;
    };
    // The setting is a percentage and the player takes a fraction: 100 becomes 1.0 and 1 becomes
    // 0.01.
    for (const Row &r : {Row{"fullVolume", 100, 1.0}, Row{"quietest", 1, 0.01}}) {
        G.config.set("soundVolume", r.volume);
        oLib::playSoundFile(4);
        ASSERT_FALSE(sounds->starts.empty()) << r.edge;
        EXPECT_TRUE(sounds->starts.back().path.endsWith("sounds/ding.mp3")) << r.edge;
        EXPECT_DOUBLE_EQ(sounds->starts.back().volume, r.master) << r.edge;
        EXPECT_DOUBLE_EQ(sounds->volume, r.master) << r.edge;
        // Ends the sound so that it does not count against the channel limit in the next round.
        sounds->finishAll();
    }
    ASSERT_TRUE(G.soundEffect);
    EXPECT_TRUE(G.soundEffect->path.endsWith("ding.mp3"));
}

TEST_F(HelperTest, soundIndexOutsideTheListPlaysNothing)
{
    oLib::playSoundFile(4);
    const size_t started = sounds->starts.size();
    // Index 1 is refused just like 0, although 2, 3, 4 and 5 play in the other tests.
    for (int index : {1, 0, -3, 9, 1000}) {
        oLib::playSoundFile(index);
        EXPECT_EQ(sounds->starts.size(), started) << index;
    }
}

TEST_F(HelperTest, channelLimitCountsTheSoundsAlreadyPlaying)
{
    // The limit is compared with the sounds already running, before the new one is added, so a
    // limit of 1 lets two overlap and refuses the third.
    G.config.set("audioChannels", 1);
    oLib::playSoundFile(2);
    EXPECT_EQ(sounds->starts.size(), 1u);
    // One playing: still within the limit.
    oLib::playSoundFile(3);
    EXPECT_EQ(sounds->starts.size(), 2u);
    // Two playing: skipped.
    oLib::playSoundFile(5);
    EXPECT_EQ(sounds->starts.size(), 2u);
    sounds->finishAll();
    oLib::playSoundFile(5);
    EXPECT_EQ(sounds->starts.size(), 3u);
}

TEST_F(HelperTest, missingSoundFileLeavesNothingLoaded)
{
    // Points the resource folder at one without the sound, so that loading fails.
    plat::setDirPath(plat::Dir::Resources, docsDir());
    oLib::playSoundFile(2);
    plat::setDirPath(plat::Dir::Resources, {});
    EXPECT_FALSE(G.soundEffect);
    EXPECT_TRUE(sounds->starts.empty());
}

TEST_F(HelperTest, interfaceButtonIsASquareSizedFromTheGrid)
{
    G.orderGridWidth = 1000;
    oLib::InterfaceButton *button = oLib::createInterfaceButton({"archive-icon.png", 40, 12});
    button->setParentItem(plat::stage().screenLayer());
    // A grid width of 1000 gives a side of 25, one fortieth. The background carries its position
    // in its rectangle, while the image is moved by its pos.
    EXPECT_EQ(button->bg->rect(), QRectF(40, 12, 25, 25));
    EXPECT_EQ(button->bg->fillColor(), QColor(Qt::white));
    EXPECT_FALSE(button->img->isNull());
    EXPECT_EQ(button->img->boundingRect().size(), QSizeF(25, 25));
    EXPECT_EQ(button->img->pos(), QPointF(40, 12));
    button->setOn(true);
    EXPECT_EQ(button->bg->fillColor(), QColor(Qt::black));
}

} // namespace
