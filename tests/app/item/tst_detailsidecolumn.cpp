// The side column of an item's detail: which properties and sections show for a detail, their
// order, and what the folder chips do.

#include "appmodelfixture.h"
#include "testsupport.h"
#include "uitest.h"

#include "item/chip.h"
#include "item/detailsidecolumn.h"
#include "item/prop.h"
#include "item/summarysection.h"
#include "records/displaytexts.h"
#include "ui/elidedtext.h"
#include "ui/textlabel.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>
#include <QToolTip>

using namespace mavix;
using namespace mavix::test;

namespace {

// Starts from a full record and empties the optional parts, so that a test sets just the fields it
// is about. With one save and "en" as the language, only the "Status" and "Saved" rows are left,
// which propertiesByDetail checks first. Fields not reset here, such as the gist, keep the
// fixture's values.
ItemDetail baseDetail()
{
    ItemDetail detail
        = ItemDetail::decode(QJsonDocument::fromJson(fixture("records/item-detail.json")).object());
    detail.tags.clear();
    // An empty list still gives the "YOUR FOLDERS" section with its add chip, as tagsAndPhrases
    // expects.
    detail.folders = QList<ItemFolder> {};
    detail.receivedSaves.reset();
    detail.recallPhrasesJson.reset();
    detail.isNotJson.reset();
    detail.saveCount = 1;
    detail.lang = QStringLiteral("en");
    detail.pageType.reset();
    detail.siteKey.reset();
    detail.originalAddedAt.reset();
    detail.readAt.reset();
    detail.status = QStringLiteral("enriched");
    return detail;
}

// findChildren walks the children in the order they were added, not by position on screen. The
// order tests therefore rely on the column creating its rows from top to bottom; the two helpers
// for labels and chips do too.
QStringList propNames(const DetailSideColumn &column)
{
    QStringList names;
    for (const Prop *prop : column.findChildren<Prop *>())
        names << prop->nameLabel()->text();
    return names;
}

QString valueText(const Prop *prop)
{
    const auto *text = qobject_cast<const ElidedText *>(prop->value());
    // A value drawn by another kind of widget gives an empty text, so a comparison fails instead
    // of crashing.
    return text ? text->text() : QString();
}

QStringList sectionLabels(const DetailSideColumn &column)
{
    QStringList labels;
    for (const SectionLabel *label : column.findChildren<SectionLabel *>())
        labels << label->text();
    return labels;
}

QStringList chipTexts(const DetailSideColumn &column)
{
    QStringList texts;
    for (const Chip *chip : column.findChildren<Chip *>())
        texts << chip->text();
    return texts;
}

// A save on the given day of March 2026. The day is padded to two digits to keep the timestamp
// valid: 3 gives the id "s3" and "2026-03-03T10:00:00Z".
ReceivedSave save(int day)
{
    ReceivedSave made;
    made.id = QStringLiteral("s%1").arg(day);
    made.source = QStringLiteral("import");
    made.receivedAt = QStringLiteral("2026-03-%1T10:00:00Z").arg(day, 2, 10, QLatin1Char('0'));
    return made;
}

} // namespace

// Each test changes a copy of baseDetail(), builds a column from it and reads the child widgets
// back. The detail is complete before the column is constructed, and a changed detail gets a new
// column.
class TestDetailSideColumn : public QObject
{
    Q_OBJECT

private slots:
    void propertiesByDetail();
    void siteIsWholeOrCut_data();
    void siteIsWholeOrCut();
    void savedFromShowsTheLastSixNewestFirst();
    void savedFromLinesAreWholeOrCut_data();
    void savedFromLinesAreWholeOrCut();
    void languageIsNamed_data();
    void languageIsNamed();
    void tagsAndPhrases();
    void foldersGoAndAdd();
    void summarySection_data();
    void summarySection();
    void renders();
};

void TestDetailSideColumn::propertiesByDetail()
{
    // Declared before the columns, so it is destroyed after them.
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    ItemDetail detail = baseDetail();
    QCOMPARE(propNames(DetailSideColumn(detail, model)), (QStringList {"Status", "Saved"}));

    detail.pageType = QStringLiteral("video GAME");
    detail.siteKey = QStringLiteral("bakery.example");
    // One save gives no "Times saved" row, two do. In the same way "en" gives no "Language" row
    // but "en-GB" does.
    detail.saveCount = 2;
    detail.lang = QStringLiteral("en-GB");
    detail.firstSavedAt = QStringLiteral("2026-03-02T10:00:00Z");
    detail.originalAddedAt = QStringLiteral("2020-01-01T10:00:00Z");
    detail.status = QStringLiteral("dead");
    detail.readAt = QStringLiteral("2026-03-03T10:00:00Z");
    const DetailSideColumn column(detail, model);
    QCOMPARE(propNames(column),
             (QStringList {"Status", "Type", "Site", "Saved", "Added to Mavix", "Times saved",
                           "Language"}));
    const QList<Prop *> props = column.findChildren<Prop *>();
    // Index 0 is "Status". Having been read adds to the status text instead of making a row of its
    // own, and a dead item has its status in the danger colour.
    QCOMPARE(valueText(props.at(0)),
             statusLabel(QStringLiteral("dead")) + QStringLiteral(", read"));
    MAVIX_COMPARE_COLOR(qobject_cast<ElidedText *>(props.at(0)->value())->color().resolved(false),
                        Palette::danger.resolved(false));
    // Each word gets a capital and the rest goes to lower case, whatever the service sent.
    QCOMPARE(valueText(props.at(1)), QStringLiteral("Video Game"));
    QCOMPARE(valueText(props.at(5)), QStringLiteral("2"));

    // The same calendar day at the source and here: no "Added to Mavix".
    detail.originalAddedAt = QStringLiteral("2026-03-02T23:00:00Z");
    // The two times are 13 hours apart, so the row depends on the day and not on the exact time.
    QVERIFY(!propNames(DetailSideColumn(detail, model)).contains("Added to Mavix"));
}

void TestDetailSideColumn::savedFromShowsTheLastSixNewestFirst()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    ItemDetail detail = baseDetail();
    // The optional must hold a list before the loop can append through it.
    detail.receivedSaves = QList<ReceivedSave> {};
    for (int day = 1; day <= 7; ++day)
        detail.receivedSaves->append(save(day));
    const DetailSideColumn seven(detail, model);
    // The heading counts the 7 saves received although only 6 rows are shown. A single save gets
    // the plain label without a count.
    QVERIFY(sectionLabels(seven).contains(QStringLiteral("SAVED FROM (7 TIMES)")));
    QCOMPARE(seven.findChildren<QWidget *>(QStringLiteral("item.savedFrom.row")).size(), 6);
    QCOMPARE(DetailSideColumn::savedFromLabel(1), QStringLiteral("Saved from"));
    // The optional still holds a list, now an empty one: this must hide the section just as a
    // missing list does. The labels are joined and searched for a part of the heading because its
    // count may vary.
    detail.receivedSaves->resize(0);
    QVERIFY(!sectionLabels(DetailSideColumn(detail, model)).join(u' ').contains("SAVED FROM"));
}

void TestDetailSideColumn::siteIsWholeOrCut_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("cut");
    QTest::newRow("fits") << "bakery.example" << 260 << false;
    QTest::newRow("wider than the column") << "quietcompounding.example.com" << 200 << true;
    QTest::newRow("narrow column") << "quietcompounding.example" << 150 << true;
}

// The site's value is cut with "…" inside its row, never at the column's edge mid-letter; the
// whole site is its tip and accessible name.
void TestDetailSideColumn::siteIsWholeOrCut()
{
    QFETCH(QString, site);
    QFETCH(int, width);
    QFETCH(bool, cut);
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    ItemDetail detail = baseDetail();
    detail.siteKey = site;
    DetailSideColumn column(detail, model);
    column.resize(width, 600);
    // Drawn before anything is measured, so that the widths below are those of the laid out
    // column.
    savePng(render(&column, false),
            QStringLiteral("detailsidecolumn-site-%1-%2").arg(cut ? "cut" : "whole").arg(width));

    Prop *prop = nullptr;
    for (Prop *each : column.findChildren<Prop *>())
        if (each->nameLabel()->text() == QLatin1String("Site"))
            prop = each;
    QVERIFY(prop);
    // The value sits inside its row, so its own geometry is relative to that row. It is mapped to
    // the column before the two rectangles are compared.
    const QRect inColumn(prop->value()->mapTo(&column, QPoint()), prop->value()->size());
    QVERIFY2(column.rect().contains(inColumn), qPrintable(describe(inColumn)));
    const auto *value = qobject_cast<ElidedText *>(prop->value());
    QVERIFY(value);
    QCOMPARE(value->isCut(), cut);
    // value(0) gives an empty string if no line is shown, where first() would fail on an empty
    // list.
    const QString shown = value->shownLines().value(0);
    if (cut) {
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        // Without the "…" the rest must be the start of the site, so the cut is at the end and not
        // in the middle.
        QVERIFY(site.startsWith(shown.chopped(1)));
        // Sent directly, so the test need not move the mouse and wait for the hover delay. The
        // position is given in the widget's coordinates and in the screen's.
        QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), value->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(const_cast<ElidedText *>(value), &tip);
        QTRY_COMPARE(QToolTip::text(), site);
        // Hidden again so that the tip does not carry over into the next row of data.
        QToolTip::hideText();
    } else {
        QCOMPARE(shown, site);
    }
    QAccessibleInterface *face
        = QAccessible::queryAccessibleInterface(const_cast<ElidedText *>(value));
    QVERIFY(face);
    // The accessible name is the whole site even when the drawn text is cut.
    QCOMPARE(face->text(QAccessible::Name), site);
}

void TestDetailSideColumn::savedFromLinesAreWholeOrCut_data()
{
    QTest::addColumn<QString>("folderPath");
    QTest::addColumn<bool>("cut");
    // An empty path leaves importFolderPath as it was, which gives the short line.
    QTest::newRow("fits") << QString() << false;
    QTest::newRow("wider than the column") << "Reading/Someday/Weekend trips and plans" << true;
}

// A "Saved from" line that is wider than the column is cut with "…" (never past the column's
// edge), keeping the date beside it; the whole line is its tooltip and accessible name.
void TestDetailSideColumn::savedFromLinesAreWholeOrCut()
{
    QFETCH(QString, folderPath);
    QFETCH(bool, cut);
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    ItemDetail detail = baseDetail();
    ReceivedSave saved = save(3);
    saved.importLabel = QStringLiteral("Pocket");
    if (!folderPath.isEmpty())
        saved.importFolderPath = folderPath;
    detail.receivedSaves = QList<ReceivedSave> {saved};
    // The expected text comes from the record itself, so this test is about cutting and not about
    // the wording.
    const QString whole = saved.line();
    DetailSideColumn column(detail, model);
    column.resize(260, 600);
    savePng(render(&column, false),
            QStringLiteral("detailsidecolumn-savedfrom-%1").arg(cut ? "cut" : "whole"));

    const auto *row = column.findChild<QWidget *>(QStringLiteral("item.savedFrom.row"));
    QVERIFY(row);
    // Only direct children, because their geometry is in the row's coordinates and can be compared
    // with its rect. This covers the date as well as the line.
    for (const QWidget *part : row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        QVERIFY2(row->rect().contains(part->geometry()),
                 qPrintable(part->metaObject()->className()));
    const auto *line = row->findChild<ElidedText *>();
    QVERIFY(line);
    const QStringList shown = line->shownLines();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(line->isCut(), cut);
    if (cut) {
        QVERIFY2(shown.first().endsWith(QChar(0x2026)), qPrintable(shown.first()));
        // A cut may fall next to a space, so the shown part is trimmed before it is compared with
        // the start of the line.
        QVERIFY(whole.startsWith(shown.first().chopped(1).trimmed()));
    } else {
        QCOMPARE(shown.first(), whole);
    }
    QCOMPARE(line->toolTip(), whole);
    QAccessibleInterface *face
        = QAccessible::queryAccessibleInterface(const_cast<ElidedText *>(line));
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Name), whole);
}

void TestDetailSideColumn::languageIsNamed_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Japanese") << "ja"
                              << "Japanese";
    QTest::newRow("regional") << "en-GB"
                              << "English (United Kingdom)";
    // A tag without a known language and a text that is no tag are both shown unchanged, so the
    // row never goes blank for them.
    QTest::newRow("no such language") << "xq"
                                      << "xq";
    QTest::newRow("not a tag") << "@@"
                               << "@@";
}

// The "Language" row names the language in the user's locale; a code without a name stays.
void TestDetailSideColumn::languageIsNamed()
{
    QFETCH(QString, tag);
    QFETCH(QString, shown);
    // A default constructed QLocale is the current default, kept here to be put back.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // QCOMPARE leaves the function when it fails. The guard restores the locale on that path too,
    // or the later tests would run in the wrong one.
    const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    ItemDetail detail = baseDetail();
    detail.lang = tag;
    const DetailSideColumn column(detail, model);
    const QList<Prop *> props = column.findChildren<Prop *>();
    // "Language" is the last row, which lets the test find its value without a search.
    QCOMPARE(props.last()->nameLabel()->text(), QStringLiteral("Language"));
    QCOMPARE(valueText(props.last()), shown);
}

void TestDetailSideColumn::tagsAndPhrases()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    ItemDetail detail = baseDetail();
    // The topic tag is given first but expected last, after "buy" and "recipes", and its slash is
    // shown with spaces around it: "food/soup" becomes "food / soup".
    detail.tags = {{"t1", "food/soup", "librarian", QStringLiteral("topic")},
                   {"t2", "buy", "librarian", std::nullopt},
                   {"t3", "recipes", "librarian", QStringLiteral("kind")}};
    // Eight phrases go in and six come out: "g" and "h" are left out of the expected chips.
    detail.recallPhrasesJson = QStringLiteral(R"(["a","b","c","d","e","f","g","h"])");
    detail.isNotJson = QStringLiteral(R"(["soap"])");
    const DetailSideColumn column(detail, model);
    QCOMPARE(sectionLabels(column),
             (QStringList {"TAGS", "YOUR FOLDERS", "YOU MIGHT SEARCH FOR IT AS",
                           "NOT TO BE CONFUSED WITH"}));
    QCOMPARE(chipTexts(column),
             (QStringList {"buy", "recipes", "food / soup", "+ Add to folder", "a", "b", "c", "d",
                           "e", "f", "soap"}));
    QVERIFY(column.findChildren<Chip *>().first()->dot().has_value());
    // Index 2 is the topic tag, which has no dot, while "buy" at index 0 has one.
    QVERIFY(!column.findChildren<Chip *>().at(2)->dot().has_value());
}

void TestDetailSideColumn::foldersGoAndAdd()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    ItemDetail detail = baseDetail();
    detail.folders = QList<ItemFolder> {{QStringLiteral("F1"), QStringLiteral("Work")}};
    DetailSideColumn column(detail, model);
    column.show();
    QCOMPARE(chipTexts(column), (QStringList {"Work", "+ Add to folder"}));
    // A folder's chip leads to that folder's view. The add chip leaves the folders alone and asks
    // the model to open the picker for this item.
    column.findChild<ChipButton *>(QStringLiteral("item.folder"))->click();
    QCOMPARE(model.place(), Place::view(ViewID::folder(QStringLiteral("F1"))));
    column.findChild<ChipButton *>(QStringLiteral("item.addToFolder"))->click();
    QCOMPARE(model.presentation().folderPickerFor(), ItemRef::fromDetail(detail));
}

void TestDetailSideColumn::summarySection_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<std::optional<QString>>("summary");
    QTest::addColumn<QString>("lead");
    QTest::addColumn<bool>("summaryShown");
    // A data row must hold exactly the column's type, so the empty summary is a typed optional and
    // not a bare nullopt.
    const std::optional<QString> none;
    QTest::newRow("one sentence, said once")
        << "enriched" << std::optional<QString>("Soup is good.") << "Soup is good." << false;
    QTest::newRow("two sentences")
        << "enriched" << std::optional<QString>("Soup. Bread.") << "Soup." << true;
    // The lead gets a full stop added and so differs from the summary, which is then shown as
    // well. In the first row the two are equal and the summary is left out.
    QTest::newRow("no full stop: shown again")
        << "enriched" << std::optional<QString>("Soup is good") << "Soup is good." << true;
    // Stops alone make no sentence, so the lead falls back to the waiting text.
    QTest::newRow("only stops") << "enriched" << std::optional<QString>("...")
                                << SummarySection::waitingText << true;
    QTest::newRow("hidden, nothing") << "adult" << none << SummarySection::hiddenText << false;
}

void TestDetailSideColumn::summarySection()
{
    QFETCH(QString, status);
    QFETCH(std::optional<QString>, summary);
    QFETCH(QString, lead);
    QFETCH(bool, summaryShown);
    ItemDetail detail = baseDetail();
    // Without a gist the lead has to come from the summary or the status, which is what the rows
    // vary.
    detail.gist.reset();
    detail.status = status;
    detail.summary = summary;
    detail.keyPointsJson = QStringLiteral(R"(["One & two","<b>Three</b>"])");
    const SummarySection section(detail);
    QCOMPARE(section.lead()->text(), lead);
    QCOMPARE(section.lead()->textFormat(), Qt::PlainText);
    QCOMPARE(section.summary() != nullptr, summaryShown);
    // The JSON array is read into separate points, and "&" and the tags stay as plain characters.
    QCOMPARE(section.keyPoints(), (QStringList {"One & two", "<b>Three</b>"}));
}

void TestDetailSideColumn::renders()
{
    StillMotion still;
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    ItemDetail detail = baseDetail();
    detail.tags = {{"t1", "food/soup", "librarian", QStringLiteral("topic")},
                   {"t2", "buy", "librarian", std::nullopt}};
    detail.folders = QList<ItemFolder> {{QStringLiteral("F1"), QStringLiteral("Work")}};
    detail.siteKey = QStringLiteral("bakery.example");
    QList<QImage> images;
    for (const bool dark : {false, true}) {
        // A new column for each appearance, so nothing is carried over from the light drawing to
        // the dark one.
        DetailSideColumn column(detail, model);
        column.resize(260, 420);
        const QImage image = render(&column, dark);
        QVERIFY(drawnIn(image, dark));
        savePng(image, QStringLiteral("detailsidecolumn-%1").arg(dark ? "dark" : "light"));
        images << image;
    }
    // The same detail at the same size may differ only through its colours, so equal images would
    // mean the dark setting had no effect.
    QVERIFY(images.first() != images.last());
}

QTEST_MAIN(TestDetailSideColumn)
#include "tst_detailsidecolumn.moc"
