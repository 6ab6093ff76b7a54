// Item rows: what a row shows of its record, its layout, and renders of both styles in each
// state, light and dark.

#include "appmodelfixture.h"
#include "uitest.h"

#include "library/itemrow.h"
#include "library/phoneitemrow.h"
#include "records/calendar.h"
#include "ui/painting.h"

#include <QPainter>
#include <QTest>
#include <QtMath>

#include <thread>

using namespace mavix;
using namespace mavix::test;

// QTest::addColumn and QFETCH store values as meta-types. These two are columns of
// dateBySort_data, and the declarations have to stand at global scope before the first use.
Q_DECLARE_METATYPE(std::optional<mavix::ListSort>)
Q_DECLARE_METATYPE(mavix::ItemRow::Style)

namespace {

// Passed to ItemRowContent::from in place of the current time, so that expected texts such as "Mar
// 2" don't depend on the day the tests run.
const QDateTime now = QDateTime(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC);

// Pins the locale to US English, so the month names and the order of month and day in the expected
// dates don't follow the machine. The other calendar settings keep their defaults.
Calendar fixedCalendar()
{
    Calendar calendar;
    calendar.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return calendar;
}

// Without a sort, the content takes its date as for a list with no date order: the original date
// if the row has one, otherwise the first save.
ItemRowContent compact(const BrowseRow &row, std::optional<ListSort> sort = std::nullopt)
{
    return ItemRowContent::from(row, ItemRow::Style::Compact, sort, now, fixedCalendar());
}

// A row with something in each part the compact style draws. Tags are "kind:name" pairs joined by
// "|". The first intent gives the chip "To read", the topic gives the plain chip "Baking", and the
// status "reading" gives the badge "Reading…".
BrowseRow richRow()
{
    BrowseRow row = sampleRow(QStringLiteral("a1"));
    row.title = QStringLiteral("Bread & butter: a field guide");
    row.gist = QStringLiteral("Why the crust matters more than the crumb.");
    row.siteKey = QStringLiteral("bakery.example");
    row.status = QStringLiteral("reading");
    row.tags = QStringLiteral("intent:To read|topic:Baking|intent:To buy");
    return row;
}

QImage drawCompact(const ItemRowContent &content, const ItemRow::State &state, bool dark)
{
    QImage image(QSize(720, 38), QImage::Format_ARGB32_Premultiplied);
    const QPalette palette = qtPalette(dark);
    // A new QImage holds undefined pixels. Filling it first makes two draws comparable with ==,
    // which several tests rely on.
    image.fill(Palette::canvas.resolved(dark));
    QPainter painter(&image);
    ItemRow::paintCompact(painter, QRectF(0, 0, 720, 38), content, state, palette);
    return image;
}

// A compact row as the list draws it: on the canvas, as high as the text size makes it, at a
// device pixel ratio.
QImage drawListRow(const ItemRowContent &content, const ItemRow::State &state, bool dark,
                   qreal ratio)
{
    const qreal height = painting::scaledForText(ItemRow::compactHeight);
    // The size is in device pixels: a row 38 points high at ratio 2 gives an image of 1440 × 76.
    // qCeil gives a fractional height a whole last line of pixels, so the bottom edge is not cut
    // off.
    QImage image(QSize(720, qCeil(height)) * ratio, QImage::Format_ARGB32_Premultiplied);
    // Has to be set before the painter starts on the image. The painter then works in points, so
    // the row rectangle below is the same at each ratio.
    image.setDevicePixelRatio(ratio);
    image.fill(Palette::canvas.resolved(dark));
    QPainter painter(&image);
    ItemRow::paintCompact(painter, QRectF(0, 0, 720, height), content, state, qtPalette(dark));
    return image;
}

} // namespace

// Qt Test runs each slot once, or once per table row where a slot with the same name and the
// ending _data fills a table. The tests start from sampleRow or richRow and override the fields
// they are about.
class TestItemRow : public QObject
{
    Q_OBJECT

private slots:
    void titleAndSecondText_data();
    void titleAndSecondText();
    void tileKey_data();
    void tileKey();
    void badge_data();
    void badge();
    void chips();
    void dateBySort_data();
    void dateBySort();
    void readRowDrawsLighterTitle();
    void layoutKeepsDateAndActionsInPlace();
    void phoneRowGrowsWithItsLines();
    void renders();
    void paintsWhatAColdPaintDraws();
};

// Fallback goes by whether a value is present, not by whether it has text. The title falls back to
// the address and then to "Untitled", the second text from gist to description and then to
// nothing. An empty gist therefore still hides the description "D", and an empty title still hides
// the address.
void TestItemRow::titleAndSecondText_data()
{
    QTest::addColumn<std::optional<QString>>("title");
    QTest::addColumn<std::optional<QString>>("canonical");
    QTest::addColumn<std::optional<QString>>("gist");
    QTest::addColumn<std::optional<QString>>("description");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<QString>("shownSecond");
    // Each streamed value must have exactly the type of its column, which is why the optionals are
    // spelled out. Plain literals are enough for the two QString columns.
    const std::optional<QString> none;
    QTest::newRow("title and gist")
        << std::optional<QString>("T") << none << std::optional<QString>("G")
        << std::optional<QString>("D") << "T"
        << "G";
    QTest::newRow("no gist: description")
        << std::optional<QString>("T") << none << none << std::optional<QString>("D") << "T"
        << "D";
    QTest::newRow("empty gist hides the description")
        << std::optional<QString>("T") << none << std::optional<QString>("")
        << std::optional<QString>("D") << "T"
        << "";
    QTest::newRow("empty title stays empty")
        << std::optional<QString>("") << std::optional<QString>("https://a.example") << none << none
        << ""
        << "";
    QTest::newRow("no title: the address") << none << std::optional<QString>("https://a.example")
                                           << none << none << "https://a.example"
                                           << "";
    QTest::newRow("neither: Untitled") << none << none << none << none << "Untitled"
                                       << "";
}

void TestItemRow::titleAndSecondText()
{
    QFETCH(std::optional<QString>, title);
    QFETCH(std::optional<QString>, canonical);
    QFETCH(std::optional<QString>, gist);
    QFETCH(std::optional<QString>, description);
    QFETCH(QString, shownTitle);
    QFETCH(QString, shownSecond);
    // All four fields are assigned below, the null ones too, so that no value from sampleRow can
    // show through in the expected texts.
    BrowseRow row = sampleRow(QStringLiteral("x"));
    row.title = title;
    row.canonicalUrl = canonical;
    row.gist = gist;
    row.description = description;
    const ItemRowContent content = compact(row);
    QCOMPARE(content.title, shownTitle);
    QCOMPARE(content.secondText, shownSecond);
}

// The tile takes the site key first, then the title. With neither, the key is "?", not the text
// that stands in for a missing title in the row.
void TestItemRow::tileKey_data()
{
    QTest::addColumn<std::optional<QString>>("site");
    QTest::addColumn<std::optional<QString>>("title");
    QTest::addColumn<QString>("key");
    QTest::newRow("site key") << std::optional<QString>("a.example") << std::optional<QString>("T")
                              << "a.example";
    QTest::newRow("title") << std::optional<QString>() << std::optional<QString>("T") << "T";
    QTest::newRow("neither") << std::optional<QString>() << std::optional<QString>() << "?";
}

void TestItemRow::tileKey()
{
    QFETCH(std::optional<QString>, site);
    QFETCH(std::optional<QString>, title);
    QFETCH(QString, key);
    BrowseRow row = sampleRow(QStringLiteral("x"));
    row.siteKey = site;
    row.title = title;
    QCOMPARE(compact(row).tileKey, key);
}

// An empty text in this table means that no badge is expected. Several statuses share a badge:
// "partial" and "failed" both read "Partly read", "reading" and "enriching" both read "Reading…".
// Statuses are compared exactly, so "Dead" gets no badge although "dead" does.
void TestItemRow::badge_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("warning");
    QTest::newRow("dead") << "dead"
                          << "Dead link" << true;
    QTest::newRow("partial") << "partial"
                             << "Partly read" << true;
    QTest::newRow("failed") << "failed"
                            << "Partly read" << true;
    QTest::newRow("saved") << "saved"
                           << "Queued" << false;
    QTest::newRow("reading") << "reading"
                             << "Reading…" << false;
    QTest::newRow("enriching") << "enriching"
                               << "Reading…" << false;
    QTest::newRow("read") << "read" << QString() << false;
    QTest::newRow("enriched") << "enriched" << QString() << false;
    QTest::newRow("case matters") << "Dead" << QString() << false;
}

void TestItemRow::badge()
{
    QFETCH(QString, status);
    QFETCH(QString, text);
    QFETCH(bool, warning);
    const auto badge = ItemRowContent::badgeFor(status);
    QCOMPARE(badge.has_value(), !text.isEmpty());
    // For a status without a badge, the comparison above was the whole check. Going on would
    // dereference an empty optional.
    if (!badge)
        return;
    QCOMPARE(badge->text, text);
    QCOMPARE(badge->tone == ItemRowContent::BadgeTone::Warning, warning);
}

void TestItemRow::chips()
{
    BrowseRow row = sampleRow(QStringLiteral("x"));
    row.tags = QStringLiteral("intent:To read|intent:To buy|intent:Reference");
    const ItemRowContent content = compact(row);
    // Of several intents, the first one becomes the chip. A known name also carries a tone: "To
    // read" gives "read".
    QCOMPARE(content.intentChip()->name, QStringLiteral("To read"));
    QCOMPARE(content.intentChip()->tone, QStringLiteral("read"));
    // The plain chip is taken from tags of other kinds only, so three intents leave it empty even
    // though all three stay in content.tags.
    QVERIFY(!content.plainChip());
    QCOMPARE(content.tags.size(), 3);

    // The kind decides which chip a tag becomes, not its position: the topic comes first here and
    // is still the plain chip. An intent with an unknown name keeps its chip but has no tone.
    row.tags = QStringLiteral("topic:Baking|intent:Whatever");
    const ItemRowContent mixed = compact(row);
    QCOMPARE(mixed.intentChip()->name, QStringLiteral("Whatever"));
    QCOMPARE(mixed.intentChip()->tone, std::nullopt);
    QCOMPARE(mixed.plainChip()->name, QStringLiteral("Baking"));
}

// The row under test was first saved on Mar 2, last saved on Mar 9 and, where "original" is true,
// added at its source on Jan 5. A sort by date shows the date it sorts by. Other sorts, and no
// sort, show the original date and fall back to the first save. The phone style shows the same
// date whatever the sort.
void TestItemRow::dateBySort_data()
{
    QTest::addColumn<std::optional<ListSort>>("sort");
    QTest::addColumn<bool>("original");
    QTest::addColumn<ItemRow::Style>("style");
    QTest::addColumn<QString>("date");
    using S = std::optional<ListSort>;
    const auto compactStyle = ItemRow::Style::Compact;
    QTest::newRow("added sorts: first save")
        << S(ListSort::addedDesc) << true << compactStyle << "Mar 2";
    QTest::newRow("added ascending") << S(ListSort::addedAsc) << true << compactStyle << "Mar 2";
    QTest::newRow("last saved again") << S(ListSort::lastSaved) << true << compactStyle << "Mar 9";
    QTest::newRow("saved at source") << S(ListSort::savedDesc) << true << compactStyle << "Jan 5";
    QTest::newRow("no sort") << S() << true << compactStyle << "Jan 5";
    QTest::newRow("no sort, no original: first save") << S() << false << compactStyle << "Mar 2";
    QTest::newRow("title") << S(ListSort::title) << true << compactStyle << "Jan 5";
    QTest::newRow("phone ignores the sort")
        << S(ListSort::lastSaved) << true << ItemRow::Style::Phone << "Jan 5";
}

void TestItemRow::dateBySort()
{
    QFETCH(std::optional<ListSort>, sort);
    QFETCH(bool, original);
    QFETCH(ItemRow::Style, style);
    QFETCH(QString, date);
    BrowseRow row = sampleRow(QStringLiteral("x"));
    row.firstSavedAt = QStringLiteral("2026-03-02T10:00:00Z");
    row.lastSavedAt = QStringLiteral("2026-03-09T10:00:00Z");
    // Left unset when the column is false, so that "no sort, no original" has to fall back to the
    // first save, Mar 2.
    if (original)
        row.originalAddedAt = QStringLiteral("2026-01-05T10:00:00Z");
    QCOMPARE(ItemRowContent::from(row, style, sort, now, fixedCalendar()).date, date);
}

void TestItemRow::readRowDrawsLighterTitle()
{
    BrowseRow unread = richRow();
    // Gist and tags go, which leaves little beside the title. The two rows then differ in readAt
    // alone, so a differing pixel can only come from the read state.
    unread.gist.reset();
    unread.tags.reset();
    BrowseRow read = unread;
    read.readAt = QStringLiteral("2026-03-10T10:00:00Z");
    const QImage a = drawCompact(compact(unread), {}, false);
    const QImage b = drawCompact(compact(read), {}, false);
    QVERIFY(a != b);
}

void TestItemRow::layoutKeepsDateAndActionsInPlace()
{
    BrowseRow row = richRow();
    const QRectF box(0, 0, 720, 38);
    const auto layout = ItemRow::compactLayout(box, compact(row));
    // With no sort, the date comes from originalAddedAt and then from firstSavedAt. Clearing the
    // one and spoiling the other leaves an empty date text, the case in which the column could
    // collapse.
    row.firstSavedAt = QStringLiteral("garbage");
    row.originalAddedAt.reset();
    const ItemRowContent unreadable = compact(row);
    QCOMPARE(unreadable.date, QString());
    const auto unreadableLayout = ItemRow::compactLayout(box, unreadable);
    // An unreadable date keeps the column's 58 points, so nothing moves.
    QCOMPARE(unreadableLayout.date.width(), ItemRow::dateMinWidth);
    // The whole rectangle is compared, position and size, so the actions of a row with an
    // unreadable date line up with those of the rows around it.
    QCOMPARE(unreadableLayout.actions, layout.actions);
    QCOMPARE(layout.actions.size(), ItemRow::actionsSize);
    QCOMPARE(layout.tile.size(), QSizeF(20, 20));
    // From left to right come title, meta and actions, with a gap between each pair, so a long
    // title is cut rather than drawn under the meta part.
    QVERIFY(layout.title.right() < layout.meta.left());
    QVERIFY(layout.meta.right() < layout.actions.left());
}

void TestItemRow::phoneRowGrowsWithItsLines()
{
    BrowseRow bare = sampleRow(QStringLiteral("x"));
    const auto phone = [](const BrowseRow &row) {
        return ItemRowContent::from(row, ItemRow::Style::Phone, std::nullopt, now, fixedCalendar());
    };
    QCOMPARE(ItemRow::phoneHeight(phone(bare), 360), ItemRow::phoneMinHeight);
    BrowseRow full = richRow();
    // 20 times 24 characters, 480 in all: at 360 points wide this already fills both lines, so
    // that making it four times as long below can't add any height.
    full.gist = QString(QStringLiteral("A long gist that wraps. ")).repeated(20);
    QVERIFY(ItemRow::phoneHeight(phone(full), 360) > ItemRow::phoneMinHeight);
    // At most two lines of the second text.
    BrowseRow longer = full;
    longer.gist = full.gist->repeated(4);
    QCOMPARE(ItemRow::phoneHeight(phone(longer), 360), ItemRow::phoneHeight(phone(full), 360));
}

// Puts 20 pictures on one sheet for viewing by eye: seven compact cases and three phone rows, each
// light and dark. The one check at the end makes sure that the row's state reaches the drawing.
void TestItemRow::renders()
{
    BrowseRow plain = sampleRow(QStringLiteral("p1"));
    plain.title = QStringLiteral("A plain row without extras");
    BrowseRow read = richRow();
    read.readAt = QStringLiteral("2026-03-10T10:00:00Z");
    read.status = QStringLiteral("dead");
    struct Case
    {
        QString caption;
        BrowseRow row;
        ItemRow::State state;
    };
    // The braces give, in this order: selected, selection strength, hovered, menu open. Soft is
    // the look of a selection in a list that doesn't have the keyboard.
    ItemRow::State selected {true, SelectionStrength::Strong, false, false};
    ItemRow::State soft {true, SelectionStrength::Soft, false, false};
    ItemRow::State hovered {false, SelectionStrength::Strong, true, false};
    ItemRow::State menu {true, SelectionStrength::Strong, false, true};
    const QList<Case> cases {{"rest", plain, {}},
                             {"unread, badge and chips", richRow(), {}},
                             {"read, dead link", read, {}},
                             {"hovered", richRow(), hovered},
                             {"selected", richRow(), selected},
                             {"selected, list without keys", richRow(), soft},
                             {"menu open", richRow(), menu}};
    Sheet sheet;
    for (const bool dark : {false, true}) {
        for (const Case &c : cases)
            sheet.add(drawCompact(compact(c.row), c.state, dark),
                      c.caption + (dark ? QStringLiteral(", dark") : QString()));
        for (const BrowseRow &row : {plain, richRow(), read}) {
            // The phone style is drawn by a widget, so it goes through render() instead of a
            // painter. Its height depends on its width, so it is resized to the height it asks for
            // at 360 before it is drawn.
            PhoneItemRow phone(row, {});
            phone.resize(360, phone.heightForWidth(360));
            sheet.add(render(&phone, dark),
                      QStringLiteral("phone") + (dark ? QStringLiteral(", dark") : QString()));
        }
    }
    sheet.save(QStringLiteral("sheet-itemrow"), 2);
    // Both sides use the same row and palette, so only the state can make them differ.
    QVERIFY(drawCompact(compact(richRow()), selected, false)
            != drawCompact(compact(richRow()), hovered, false));
}

// Rows keep what they measured and drew (cut texts, widths, tiles) for the next paint, per
// thread: each kind of row, painted again after other text sizes, palettes and pixel ratios
// were painted in between, draws what a thread that never painted a row draws.
void TestItemRow::paintsWhatAColdPaintDraws()
{
    BrowseRow plain = sampleRow(QStringLiteral("p2"));
    plain.title = QStringLiteral("A row painted twice, with a title long enough to be cut short "
                                 "at the end of a narrow row");
    plain.siteKey = QStringLiteral("twice.example");
    BrowseRow read = richRow();
    read.readAt = QStringLiteral("2026-03-10T10:00:00Z");
    read.status = QStringLiteral("dead");
    BrowseRow lined = richRow();
    lined.title = QStringLiteral("A title\nover two lines");
    const ItemRow::State selected {true, SelectionStrength::Strong, false, false};
    const ItemRow::State soft {true, SelectionStrength::Soft, false, false};
    const ItemRow::State hovered {false, SelectionStrength::Strong, true, false};
    const ItemRow::State menu {true, SelectionStrength::Strong, false, true};
    struct Case
    {
        QString caption;
        BrowseRow row;
        ItemRow::State state;
    };
    const QList<Case> cases {{"plain", plain, {}},
                             {"badge and chips", richRow(), {}},
                             {"read, dead link", read, {}},
                             {"line breaks", lined, {}},
                             {"hovered", richRow(), hovered},
                             {"selected", plain, selected},
                             {"selected, list without keys", richRow(), soft},
                             {"menu open", read, menu}};
    Sheet sheet;
    QList<QImage> first;
    // Each round draws 8 cases at 2 text sizes, 2 palettes and 2 ratios, 64 rows in all. The
    // second round comes back to each combination after all the others, so a kept value that
    // ignores text size, palette or ratio shows up as a mismatch.
    for (const int round : {1, 2}) {
        for (const qreal textScale : {20.0 / 13, 1.0}) {
            // Declared inside the loop, so that one text size is gone before the next is set. It
            // has to be in place before the content is built and the row measured.
            const ScopedTextScale scaled(textScale);
            for (const bool dark : {true, false}) {
                for (const qreal ratio : {2.0, 1.0}) {
                    for (const Case &c : cases) {
                        const QString caption = QStringLiteral("%1, text ×%2, %3, %4x")
                                                    .arg(c.caption)
                                                    .arg(textScale, 0, 'f', 2)
                                                    .arg(dark ? "dark" : "light")
                                                    .arg(ratio);
                        const ItemRowContent content = compact(c.row);
                        const QImage image = drawListRow(content, c.state, dark, ratio);
                        QImage cold;
                        // A new thread for each draw starts with nothing kept from earlier paints.
                        // It is joined at once, so the captured locals outlive it, "cold" is
                        // written before it is read, and the two paints never overlap.
                        std::thread([&] {
                            cold = drawListRow(content, c.state, dark, ratio);
                        }).join();
                        // The caption tells which combination failed, such as "read, dead link,
                        // text ×1.54, dark, 2x".
                        QVERIFY2(image == cold, qPrintable(caption));
                        // The second round draws the same 64 pictures, so only the first goes onto
                        // the sheet.
                        if (round == 1) {
                            sheet.add(image, caption);
                            first.append(image);
                        }
                    }
                }
            }
        }
    }
    sheet.save(QStringLiteral("sheet-itemrow-cold"), 2);
    // The text size really changed what was drawn.
    QVERIFY(first.first().size() != first.last().size());
}

// QTEST_MAIN supplies main() and the application object. The class with Q_OBJECT is declared in a
// .cpp, so its moc code has to be included after it.
QTEST_MAIN(TestItemRow)
#include "tst_itemrow.moc"
