// The app information page: the name and version, the two paragraphs, the
// device rows, the display's own address and the mail of the debug log.

#include "globals.h"
#include "modules/controlPanel.h"
#include "modules/dialogs.h"
#include "modules/flib.h"
#include "modules/language.h"
#include "modules/logging.h"
#include "modules/toolbar/toolbar.h"
#include "modules/themes.h"
#include "platform/alertbox.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/mail.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "scenes/sceneManager.h"
#include "scenes/sceneRegistry.h"
#include "scenetouch.h"
#include "support/fixture.h"
#include "support/panel.h"
#include "support/pageVisit.h"
#include "support/settingsPage.h"

#include <QGraphicsScene>
#include <QJsonObject>

#include <cmath>
#include <memory>

using namespace plvtest;

namespace {

const QString kAdmin = QStringLiteral("4261"); // the built-in default codes
const QString kManager = QStringLiteral("6042");
// Key under which the lock test stores the mail button's lock in the lock-ids table.
const QString kEmailSlot = QStringLiteral("444447");

using ScreenSize = PageView;

// Gives null both when no item shows the text and when the item found is not a plat::TextItem, so
// callers assert before they use it.
plat::TextItem *textShowing(const QString &text)
{
    return dynamic_cast<plat::TextItem *>(findTextItem(text));
}

// Bounds in scene coordinates, so items with different parents can be compared with each other.
QRectF sceneBox(const QGraphicsItem *item)
{
    return item->mapRectToScene(item->boundingRect());
}

// Puts a device with fixed facts and a mail sender that records its requests in place after the
// base set-up and before a test opens the page. The rows can then be compared with known text, and
// no mail program is started. The default sizes serve the plain tests; AppInfoScreen passes its
// own.
class AppInfoTest : public PageVisitTest {
protected:
    explicit AppInfoTest(QSize window = {1920, 1080}, QSizeF content = {320, 480}) : PageVisitTest(window, content) {}
    void SetUp() override
    {
        PageVisitTest::SetUp();
        auto device = std::make_unique<plat::FakeDevice>();
        device->facts.model = QStringLiteral("Kitchen PC 7");
        device->facts.platformName = QStringLiteral("win32");
        device->facts.platformVersion = QStringLiteral("10.0.19045");
        device->facts.architecture = QStringLiteral("x86_64");
        device->facts.deviceId = QStringLiteral("3f2a9c1e");
        // The page must still draw this row, with the word "unknown" as its value.
        device->facts.runtimeBuild.clear(); // a fact the system does not report
        plat::setDevice(std::move(device));
        auto sender = std::make_unique<plat::RecordingMailSender>();
        // The pointer is taken before the move because setMailSender() receives the ownership. It
        // only observes, and tests use it to read requests and to set the reply.
        mail = sender.get();
        plat::setMailSender(std::move(sender));
    }
    void TearDown() override
    {
        // The recording sender is taken out before the base class tears down; `mail` must not be
        // used after this.
        plat::setMailSender(nullptr);
        PageVisitTest::TearDown();
    }
    // An ASSERT in a helper leaves only the helper. A test whose page did not open goes on with
    // its next line, so the later checks have to stand a missing item.
    void openPage()
    {
        openFromPanel(QStringLiteral("View App Info"));
        ASSERT_EQ(current(), scenes::kAppInfo);
    }
    // Taps the button and lets the page settle, so the caller can look at once for a request, an
    // alert or the number pad.
    void pressEmail()
    {
        ASSERT_TRUE(tapPanelButton(QStringLiteral("Email Log File")));
        settle();
    }
    // Types on the number pad that is open; the assertion fails if the digits could not be
    // entered.
    void type(const QString &digits)
    {
        ASSERT_TRUE(typeOnPad(digits));
        settle();
    }

    plat::RecordingMailSender *mail = nullptr;
};

} // namespace

TEST_F(AppInfoTest, pageShowsTheNameTheParagraphsAndTheDeviceRowsOneUnderAnother)
{
    openPage();
    plat::TextItem *title = textShowing(QStringLiteral("Plovara 2 v2.156"));
    // The match is on the complete string, including the two spaces at its end.
    plat::TextItem *second = textShowing(language::text(271) + QStringLiteral(" Plovara 2, v2.156.  "));
    plat::TextItem *third = textShowing(language::text(272));
    ASSERT_TRUE(title && second && third);
    EXPECT_TRUE(title->bold());
    EXPECT_EQ(title->fontSize(), 12);
    EXPECT_EQ(second->fontSize(), 9);
    EXPECT_EQ(third->color(), QColor(0x33, 0x33, 0x33));
    // The title is followed by half its height; each paragraph starts where
    // the one above ends.
    EXPECT_NEAR(sceneBox(second).top() - sceneBox(title).bottom(), title->height() / 2, 0.01);
    EXPECT_NEAR(sceneBox(third).top(), sceneBox(second).bottom(), 0.01);
    EXPECT_GT(sceneBox(title).top(), G.menuTop + G.pageHeaderBackgroundHeight) << "under the heading";

    // Language number of each caption with the value expected beside it, from top to bottom. The
    // values repeat the facts given to the fake device in SetUp(), and the last is the cleared
    // one.
    const struct {
        int label;
        const char *value;
    } rows[] = {{265, "Kitchen PC 7"}, {266, "win32"},    {267, "10.0.19045"},
                {268, "x86_64"},       {269, "3f2a9c1e"}, {270, "unknown"}};
    // Holds the bottom of the third paragraph for the first row and the top of the previous
    // caption after that.
    double previous = sceneBox(third).bottom();
    bool first = true;
    for (const auto &r : rows) {
        SCOPED_TRACE(r.label);
        plat::TextItem *caption = textShowing(language::text(r.label) + QStringLiteral(": "));
        ASSERT_NE(caption, nullptr);
        plat::TextItem *value = nullptr;
        // The value is looked for by its text and by the height of its caption, so the same text
        // elsewhere on the page is not taken for it.
        for (QGraphicsItem *i : plat::stage().scene()->items())
            if (auto *t = dynamic_cast<plat::TextItem *>(i);
                t && t->text() == QLatin1String(r.value) && std::abs(t->scenePos().y() - caption->scenePos().y()) < 0.01)
                value = t;
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(caption->color(), themes::listedColour(2));
        // Values stand in one column at a fixed distance from the captions. For a screen width of
        // 320 that is floor(96) - 20 = 76.
        EXPECT_NEAR(value->scenePos().x() - caption->scenePos().x(), std::floor(0.3 * G.screenWidth) - 20, 0.01);
        // The first row starts 9 below the paragraphs and each later one 13 below the row before,
        // so the sixth caption stands 9 + 5 * 13 = 74 under the third paragraph.
        EXPECT_NEAR(caption->scenePos().y() - previous, first ? 9 : 13, 0.01);
        previous = caption->scenePos().y();
        first = false;
    }
    // The button band sits under the rows.
    QGraphicsItem *email = itemNamed(QStringLiteral("Panel Button Email Log File"));
    ASSERT_NE(email, nullptr);
    EXPECT_GT(email->sceneBoundingRect().top(), previous + 9);
}

TEST_F(AppInfoTest, longParagraphsWrapInTheirBoxAndPushTheRowsAndTheButtonDown)
{
    openPage();
    // Positions with the standard text, measured first as the base for the comparison further
    // down.
    const double rowsBefore = textShowing(language::text(265) + QStringLiteral(": "))->scenePos().y();
    const double buttonBefore = itemNamed(QStringLiteral("Panel Button Email Log File"))->scenePos().y();
    back();
    // The scene is removed as well as left, so that the next openPage() builds it again with the
    // longer text.
    sceneMan::removeScene(scenes::kAppInfo);
    QString longText;
    for (int i = 0; i < 12; ++i)
        longText += QStringLiteral("Kitchen staff and support read this page to see what is running. ");
    G.language.set(272, longText);

    openPage();
    plat::TextItem *paragraph = textShowing(longText);
    ASSERT_NE(paragraph, nullptr);
    // The width limit proves that the text wraps, and the height check below proves that it takes
    // several lines.
    EXPECT_LE(paragraph->width(), G.menuWidth - 20 + 0.01);
    EXPECT_GT(paragraph->height(), 40);
    const double rowsAfter = textShowing(language::text(265) + QStringLiteral(": "))->scenePos().y();
    EXPECT_GT(rowsAfter, rowsBefore + 30);
    // The button must move by the same distance as the rows, which keeps the gap between them
    // whatever the length of the text.
    EXPECT_NEAR(itemNamed(QStringLiteral("Panel Button Email Log File"))->scenePos().y() - buttonBefore,
                rowsAfter - rowsBefore, 0.01);
}

TEST_F(AppInfoTest, theAddressLineNamesTheAddressOrSaysInRedThatThereIsNone)
{
    fLib::setGlobals();
    // Reference point for both calls, read after setGlobals(). An address is centred on its x,
    // while the text for no address ends there with its right edge.
    const QPointF point(G.menuLeft + G.menuWidth / 2, G.screenTop + 12);
    // displayIP() hands back a raw pointer, and the unique_ptr deletes the item when the test
    // ends.
    std::unique_ptr<plat::TextItem> found(fLib::displayIP(QStringLiteral("192.168.1.40")));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->text(), language::text(121) + QStringLiteral(" 192.168.1.40"));
    EXPECT_EQ(found->fontSize(), 12);
    EXPECT_EQ(found->color(), themes::listedColour(2));
    EXPECT_NEAR(sceneBox(found.get()).center().x(), point.x(), 0.01);
    EXPECT_TRUE(logged(QStringLiteral("This Plovara IP: ")));

    std::unique_ptr<plat::TextItem> none(fLib::displayIP(std::nullopt));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(), language::text(122));
    EXPECT_EQ(none->color(), QColor(255, 0, 0));
    EXPECT_NEAR(sceneBox(none.get()).right(), point.x(), 0.01);

    EXPECT_EQ(fLib::displayIP(QStringLiteral("fe80::1")), nullptr) << "no text for another form";

    // On the page the line starts at the middle of the content, in the
    // heading strip.
    openPage();
    // The page may show either line, depending on whether it finds an address, so the test first
    // looks for the text without one and then for a line that begins like the text with one.
    plat::TextItem *shown = textShowing(language::text(122));
    if (!shown)
        for (QGraphicsItem *i : plat::stage().scene()->items())
            if (auto *t = dynamic_cast<plat::TextItem *>(i); t && t->text().startsWith(language::text(121)))
                shown = t;
    ASSERT_NE(shown, nullptr);
    // Here the line begins at the middle with its left edge, unlike the two direct calls above.
    EXPECT_NEAR(sceneBox(shown).left(), G.screenLeft + G.screenWidth / 2, 0.01);
    EXPECT_NEAR(sceneBox(shown).center().y(), G.menuTop + G.pageHeaderBackgroundHeight / 2, 0.01);
}

TEST_F(AppInfoTest, emailLogFileOpensTheMailAtOnceWithACopyOfTheLogAsPlainTextAndThePageStays)
{
    for (int i = 0; i < 3; ++i)
        lprint(QStringLiteral("<KPPRINT><HEADER>order %1</HEADER></KPPRINT>").arg(i));
    // Writes the lines to the log file now, so they are there to be copied when the button is
    // pressed.
    logging::saveLog(true);
    openPage();
    pressEmail();
    EXPECT_TRUE(logged(QStringLiteral("Emailing Log File!")));
    EXPECT_EQ(current(), scenes::kAppInfo);
    ASSERT_EQ(mail->requests.size(), 1u);
    const plat::MailRequest &r = mail->requests.front();
    ASSERT_EQ(r.attachments.size(), 1u);
    EXPECT_EQ(r.attachments.front().contentType, QStringLiteral("text/plain; charset=utf-8"));
    // Kept as a string of its own, because the path is needed again after the second press has
    // added another request.
    const QString copy = r.attachments.front().path;
    EXPECT_NE(copy, plat::pathFor(G.debugLogFile)) << "a copy, not the log itself";
    // An unreadable file becomes an empty array, so the check below fails cleanly instead of
    // reading a missing value.
    const QByteArray atPress = plat::readFile(copy).value_or(QByteArray());
    EXPECT_TRUE(atPress.contains("<KPPRINT><HEADER>order 2</HEADER></KPPRINT>"));

    // The log goes on while the mail window is open; the mail's copy does not.
    lprint(QStringLiteral("a line after the press"));
    // Without this save the log file might not have changed, and an unchanged copy would prove
    // nothing.
    logging::saveLog(true);
    EXPECT_TRUE(plat::readFile(plat::pathFor(G.debugLogFile)).value_or(QByteArray()).contains("a line after the press"));
    EXPECT_EQ(plat::readFile(copy).value_or(QByteArray()), atPress);

    // A second press makes a copy of its own.
    pressEmail();
    ASSERT_EQ(mail->requests.size(), 2u);
    EXPECT_NE(mail->requests[1].attachments.front().path, copy);
    // The second press must not overwrite the first copy, which may still belong to an open mail.
    EXPECT_EQ(plat::readFile(copy).value_or(QByteArray()), atPress);
}

TEST_F(AppInfoTest, withoutAMailProgramTheAlertShowsAndThePageStaysAsItIs)
{
    // The reply is set before the press, as the sender answers with it when the request arrives.
    mail->reply = plat::MailOutcome{plat::MailOutcome::Status::Unavailable, QStringLiteral("no mail program")};
    openPage();
    pressEmail();
    const QList<plat::AlertBox *> boxes = plat::openAlertBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.front()->message(), QStringLiteral("Mail cannot be send."));
    boxes.front()->dismiss();
    EXPECT_EQ(current(), scenes::kAppInfo);
    EXPECT_TRUE(stageShowsText(QStringLiteral("Plovara 2 v2.156")));
}

TEST_F(AppInfoTest, anAdminLockOnTheMailButtonAsksForTheAdminsCode)
{
    // The table must be saved before loadLockFile() reads it, and both come before the page is
    // opened and the button pressed.
    ASSERT_TRUE(plat::saveTable(QJsonObject{{kEmailSlot, 9}}, QStringLiteral("lock-ids")));
    cpanel::loadLockFile();
    openPage();

    pressEmail();
    ASSERT_NE(dlgs::openNumberPad(), nullptr) << "a pass code first";
    // The manager's code is refused here, so the lock asks for the admin's code in particular and
    // not for just any known one.
    type(kManager);
    EXPECT_TRUE(stageShowsText(language::text(179))) << "the refusal";
    EXPECT_TRUE(mail->requests.empty());
    ASSERT_TRUE(tapAlertButton(language::text(124)));
    settle(1500);

    // The test accepts either outcome of the refusal, staying on the page or leaving it, and opens
    // the page again only if it has gone.
    if (current() != scenes::kAppInfo)
        openPage();
    pressEmail();
    ASSERT_NE(dlgs::openNumberPad(), nullptr);
    type(kAdmin);
    // Exactly one request in total: the refused attempt did not leave one behind to be sent later.
    EXPECT_EQ(mail->requests.size(), 1u);
}

// -- how the page looks --

class AppInfoScreen : public AppInfoTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    // The parameter can be read in the constructor because the test framework sets it before it
    // creates the fixture. The base class needs both sizes that early.
    AppInfoScreen() : AppInfoTest(GetParam().window, GetParam().content) {}
};

TEST_P(AppInfoScreen, pageIsRenderedLegibly)
{
    openPage();
    const QRectF screen(G.screenLeft, G.screenTop, G.screenWidth, G.screenHeight);
    std::vector<std::pair<QString, QRectF>> boxes;
    for (QGraphicsItem *i : plat::stage().scene()->items()) {
        auto *t = dynamic_cast<plat::TextItem *>(i);
        // Text under the navigation bar is left out, since it belongs to the toolbar and not to
        // this page.
        if (!t || !t->isVisible() || t->text().isEmpty() || t->topLevelItem() == toolBar::navBar())
            continue;
        const QRectF box = sceneBox(t);
        EXPECT_TRUE(screen.contains(box)) << t->text().toStdString();
        // Each box is compared with those collected before it, so every pair is checked once and
        // no box meets itself.
        for (const auto &[other, otherBox] : boxes)
            EXPECT_FALSE(box.adjusted(1, 1, -1, -1).intersects(otherBox))
                << t->text().toStdString() << " over " << other.toStdString();
        boxes.emplace_back(t->text(), box);
    }
    // The picture is saved for a person to look at; the checks above work on the items, not on
    // pixels.
    saveScreen(renderStage(GetParam().window), QStringLiteral("appInfo-") + QLatin1String(GetParam().edge));
}

INSTANTIATE_TEST_SUITE_P(Sizes, AppInfoScreen, ::testing::ValuesIn(kPageViews),
                         pageViewName);
