// Library rows as desktop search entries.

#include "appmodelfixture.h"

#include "appcore/desktopsearchindexing.h"
#include "core/mavixconfig.h"
#include "state/searchmodel.h"

#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// A row that passes the filter as it is, being active and rated general. Tests change a single
// field to see its effect.
BrowseRow row(const QString &id)
{
    BrowseRow r;
    r.id = id;
    r.state = "active";
    r.contentRating = "general";
    return r;
}

} // namespace

// Checks the pure conversion from rows to entries and the list filter without any model, then the
// way back, where a search begun on the desktop opens find in the app.
class TestDesktopSearchIndexing : public QObject
{
    Q_OBJECT

private slots:
    // The title falls back to the address and then to "Untitled". The description prefers the
    // gist, then the row's description, then the address without its scheme. Keywords are the site
    // key, if there is one, followed by the tags split at "|".
    void entryOfARow_data()
    {
        QTest::addColumn<BrowseRow>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<std::optional<QString>>("description");
        QTest::addColumn<QStringList>("keywords");

        BrowseRow bare = row("a");
        QTest::newRow("nothing to show")
            << bare << "Untitled" << std::optional<QString>() << QStringList();

        BrowseRow address = row("b");
        address.canonicalUrl = "https://example.com/pasta";
        QTest::newRow("only an address")
            << address << "https://example.com/pasta" << std::optional<QString>("example.com/pasta")
            << QStringList();

        BrowseRow plain = address;
        plain.canonicalUrl = "http://example.com/x";
        plain.title = "Pasta";
        plain.description = "A page";
        QTest::newRow("description over address")
            << plain << "Pasta" << std::optional<QString>("A page") << QStringList();

        // Copied from the row before, so it holds gist, description and address together, and the
        // gist has to win. "topic:Cooking|intent:Later" becomes two keywords behind the site, with
        // the prefixes kept.
        BrowseRow full = plain;
        full.gist = "How to cook pasta";
        full.siteKey = "example.com";
        full.tags = "topic:Cooking|intent:Later";
        QTest::newRow("gist, site and tags")
            << full << "Pasta" << std::optional<QString>("How to cook pasta")
            << QStringList({"example.com", "topic:Cooking", "intent:Later"});

        BrowseRow tagsOnly = row("c");
        tagsOnly.tags = "news|long";
        QTest::newRow("tags without a site")
            << tagsOnly << "Untitled" << std::optional<QString>() << QStringList({"news", "long"});
    }
    void entryOfARow()
    {
        QFETCH(BrowseRow, row);
        QFETCH(QString, title);
        QFETCH(std::optional<QString>, description);
        QFETCH(QStringList, keywords);
        const SearchableItem item = searchableItem(row);
        QCOMPARE(item.id, row.id);
        QCOMPARE(item.domain, MavixConfig::desktopSearchDomain);
        QCOMPARE(item.title, title);
        QCOMPARE(item.description, description);
        QCOMPARE(item.keywords, keywords);
        QCOMPARE(item.url, row.openURL());
    }

    // Of adult, first, trashed and archived, the second and fourth remain, in their given order:
    // archiving does not hide an item from the desktop, but an adult rating or the trash does.
    // With nothing left over the list is empty.
    void adultAndTrashedRowsAreLeftOut()
    {
        BrowseRow adult = row("adult");
        adult.contentRating = "adult";
        BrowseRow trashed = row("trashed");
        trashed.state = "trashed";
        BrowseRow archived = row("archived");
        archived.state = "archived";
        const QList<SearchableItem> items
            = searchableItems({adult, row("first"), trashed, archived});
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).id, "first");
        QCOMPARE(items.at(1).id, "archived");
        QVERIFY(searchableItems({adult, trashed}).isEmpty());
    }

    // A search continued from the desktop asks the service for meaning, over the whole
    // library, whatever mode and scope find was last left in.
    void aContinuedSearchOpensFindInFullMode()
    {
        AppModelFixture fixture;
        AppModel &model = fixture.make();
        // Both are set to the opposite of what the desktop search needs, so the checks below prove
        // that openSearch() resets them and does not just find the defaults.
        model.search().setKeyword(true);
        model.search().setScope(ViewID::archived());

        desktopSearchActions(model).openSearch(QStringLiteral("soup"));
        QCOMPARE(fixture.desktop.mainWindowShown, 1);
        QVERIFY(model.presentation().findOpen());
        QCOMPARE(model.search().text(), QStringLiteral("soup"));
        QVERIFY(!model.search().keyword());
        QCOMPARE(model.search().scope(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestDesktopSearchIndexing)
#include "tst_desktopsearchindexing.moc"
