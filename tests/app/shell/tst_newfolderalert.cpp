// The new-folder alert over an app model at the stand-in service: blank names make nothing,
// a trimmed name makes a top-level folder, and each opening starts with an empty field.

#include "appmodelfixture.h"
#include "uitest.h"

#include "shell/newfolderalert.h"
#include "shell/rootview.h"
#include "shell/toastview.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// Drives the alert through a real root view and app model against a scripted service, and judges
// it by the presentation state, the toast and the recorded requests. A case raises the alert by
// setting the naming flag, reaches it through the root view, presses one of its buttons and then
// looks at what the model and the service were left with. The alert exists only while the flag is
// set, so it is looked up again for each step instead of being kept in a variable. Trimming is
// checked alone on a static helper, and the last case draws the alert without a root view.
NewFolderAlert *alertOf(const RootView &root)
{
    return qobject_cast<NewFolderAlert *>(root.newFolderAlert());
}

// Has to run before the make button is clicked, because the POST and the tree fetch that follows
// it both need an answer. The tree comes back empty, so the cases using this check the toast and
// the requests, not the folder list.
void serveFolderMade(AppModelFixture &fixture)
{
    fixture.service.route(
        "POST", "/api/folders",
        ScriptedResponse::json(
            200,
            QByteArray(
                R"({"id":"F9","name":"Recipes","parent_id":null,"count":0,"children":[]})")));
    fixture.service.route("GET", "/api/folders", ScriptedResponse::json(200, QByteArray("[]")));
}

// The method is compared as well as the path, because the tree fetch is a GET to the same path and
// must not count as a folder made.
qsizetype madeRequests(const AppModelFixture &fixture)
{
    qsizetype count = 0;
    for (const RecordedRequest &request : fixture.service.requests())
        count += request.method == "POST" && request.path == "/api/folders" ? 1 : 0;
    return count;
}

} // namespace

class TestNewFolderAlert : public QObject
{
    Q_OBJECT

private slots:
    void trimsBlanksNotLineBreaks_data();
    void trimsBlanksNotLineBreaks();
    void blankNameMakesNothing();
    void nameMakesATopLevelFolder();
    void aNameStopsAtTheServicesLimit();
    void cancelClearsTheFieldForNextTime();
    void closingForgetsTheWaitingItem();
    void renders();
};

void TestNewFolderAlert::trimsBlanksNotLineBreaks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    // Blanks alone leave nothing. The expected value is a null string, which compares equal to an
    // empty one, so either result passes.
    QTest::newRow("three spaces") << QStringLiteral("   ") << QString();
    QTest::newRow("word in spaces") << QStringLiteral("  Recipes \t") << QStringLiteral("Recipes");
    QTest::newRow("inner spaces stay")
        << QStringLiteral(" Tea and cake ") << QStringLiteral("Tea and cake");
    // This row tells the helper apart from QString::trimmed(), which would strip both line breaks
    // and give "Tea".
    QTest::newRow("line breaks stay") << QStringLiteral("\nTea\n") << QStringLiteral("\nTea\n");
    // Blanks outside ASCII go too: a no-break space in front and an em space behind.
    QTest::newRow("no-break spaces") << QStringLiteral("\u00A0Tea\u2003") << QStringLiteral("Tea");
}

void TestNewFolderAlert::trimsBlanksNotLineBreaks()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QCOMPARE(NewFolderAlert::trimmedName(typed), name);
}

void TestNewFolderAlert::blankNameMakesNothing()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    RootView root(model);
    root.show();
    // The alert is up as soon as this returns; the next line uses it without waiting.
    model.presentation().setNamingFolder(true);
    alertOf(root)->nameField()->setText(QStringLiteral("   "));
    alertOf(root)->makeButton()->click();
    QVERIFY(!model.presentation().namingFolder());
    QVERIFY(!root.newFolderAlert());
    // Comes before the count, so that a request wrongly sent by the click has a chance to be
    // recorded.
    fixture.roundTrip();
    QCOMPARE(madeRequests(fixture), 0);
    QVERIFY(!model.presentation().toast());
}

void TestNewFolderAlert::nameMakesATopLevelFolder()
{
    AppModelFixture fixture(std::nullopt); // no session load around the folder's requests
    serveFolderMade(fixture);
    AppModel &model = fixture.make();
    RootView root(model);
    root.show();
    model.presentation().setNamingFolder(true);
    alertOf(root)->nameField()->setText(QStringLiteral("  Recipes  "));
    alertOf(root)->makeButton()->click();
    // The alert closes on the click itself, before the service has answered; the toast has to be
    // waited for, as it comes with the result.
    QVERIFY(!model.presentation().namingFolder());
    QTRY_VERIFY(model.presentation().toast().has_value());
    QCOMPARE(model.presentation().toast()->text, QStringLiteral("Folder Recipes made"));
    // Made, then the tree fetched again.
    const QList<RecordedRequest> requests = fixture.service.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).method + ' ' + requests.at(0).path, QByteArray("POST /api/folders"));
    QCOMPARE(requests.at(1).method + ' ' + requests.at(1).path, QByteArray("GET /api/folders"));
    const QJsonObject body = QJsonDocument::fromJson(requests.at(0).body).object();
    QCOMPARE(body.value(QStringLiteral("name")).toString(), QStringLiteral("Recipes"));
    QVERIFY(body.contains(QStringLiteral("parent_id")));
    // A missing key would read as undefined, not null, so the service must be sent an explicit
    // null for a top-level folder.
    QVERIFY(body.value(QStringLiteral("parent_id")).isNull());
}

// Typing stops at the longest name the service takes, so that what is made is what shows.
void TestNewFolderAlert::aNameStopsAtTheServicesLimit()
{
    AppModelFixture fixture(std::nullopt);
    serveFolderMade(fixture);
    AppModel &model = fixture.make();
    RootView root(model);
    root.show();
    model.presentation().setNamingFolder(true);
    QLineEdit *entry = alertOf(root)->nameField()->lineEdit();
    QVERIFY(entry);
    // Key events go to the inner line edit, so the limit is met the way a user meets it. Twenty
    // keys beyond the limit are pressed, and exactly those twenty must be lost.
    QTest::keyClicks(entry, QString(Folder::nameLimit + 20, u'n'));
    QCOMPARE(alertOf(root)->nameField()->text(), QString(Folder::nameLimit, u'n'));
    alertOf(root)->makeButton()->click();
    QTRY_COMPARE(madeRequests(fixture), 1);
    // The first request can be taken as the POST because the fixture has no session, so no account
    // load comes before it.
    const QJsonObject body
        = QJsonDocument::fromJson(fixture.service.requests().at(0).body).object();
    QCOMPARE(body.value(QStringLiteral("name")).toString(), QString(Folder::nameLimit, u'n'));
}

void TestNewFolderAlert::cancelClearsTheFieldForNextTime()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    RootView root(model);
    root.show();
    model.presentation().setNamingFolder(true);
    alertOf(root)->nameField()->setText(QStringLiteral("Half typed"));
    alertOf(root)->cancelButton()->click();
    QVERIFY(!model.presentation().namingFolder());
    // Opening a second time is the real check: the text left at the cancel must not come back.
    model.presentation().setNamingFolder(true);
    QCOMPARE(alertOf(root)->nameField()->text(), QString());
    QCOMPARE(madeRequests(fixture), 0);
}

void TestNewFolderAlert::closingForgetsTheWaitingItem()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    RootView root(model);
    root.show();
    // The item is set before the alert opens, and cancelling must clear it together with the flag.
    // If it stayed, a folder made later could still be tied to this item.
    model.presentation().setNamingFolderFor(
        ItemRef {QStringLiteral("i1"), QStringLiteral("A"), QStringLiteral("active"), false, {}});
    model.presentation().setNamingFolder(true);
    alertOf(root)->cancelButton()->click();
    QVERIFY(!model.presentation().namingFolderFor());
}

void TestNewFolderAlert::renders()
{
    Sheet sheet;
    AppModelFixture fixture(std::nullopt);
    AppModel &model = fixture.make();
    for (const bool dark : {false, true}) {
        NewFolderAlert alert(model);
        // Each appearance also shows another state of the field: empty in light, filled in dark.
        alert.nameField()->setText(dark ? QStringLiteral("Recipes") : QString());
        const QImage image = render(&alert, dark);
        QVERIFY(drawnIn(image, dark));
        const QString name = QStringLiteral("newfolder-%1")
                                 .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        savePng(image, name);
        sheet.add(image, name);
    }
    sheet.save(QStringLiteral("sheet-newfolder"), 2);
}

QTEST_MAIN(TestNewFolderAlert)
#include "tst_newfolderalert.moc"
