/*
 * Checks how links of the app's own scheme and of its website become DeepLink values, and how
 * those values are written back as text. Small helpers build the expected values, one table drives
 * reading and another writing, and each written link is read again to prove that the two
 * directions agree. Further checks follow an item id from a link into a request path, where it
 * must remain a single segment, and make sure that equality and hashing tell links apart.
 */
#include "core/mavixconfig.h"
#include "core/pathescaping.h"
#include "records/deeplink.h"

#include <QSet>
#include <QTest>

using namespace mavix;

Q_DECLARE_METATYPE(mavix::DeepLink)

namespace {

// Web links are accepted only for this scheme, host and port. Host capitals and a written :443
// make no difference, while :8443 or plain http is refused.
const QUrl origin(QStringLiteral("https://mavix.app"));
const QString importID = QStringLiteral("01J0ABCDEFGHJKMNPQRSTVWXYZ");

std::optional<DeepLink> read(const QString &url)
{
    return DeepLink::fromURL(QUrl(url), origin);
}

DeepLink item(const QString &id)
{
    return DeepLink::Item {id};
}

// An absent scope and a false keyword flag are what a link with only a query gives, so most rows
// need just the text.
DeepLink search(const QString &query, std::optional<ViewID> scope = {}, bool keyword = false)
{
    return DeepLink::Search {query, std::move(scope), keyword};
}

DeepLink save(std::optional<QString> url, bool clipboard = false)
{
    return DeepLink::Save {std::move(url), clipboard};
}

DeepLink plan(std::optional<CheckoutHint> hint = {})
{
    return DeepLink::Plan {hint};
}

// A view is wrapped in a Place first, and the return then turns the Place into a DeepLink.
DeepLink place(const ViewID &view)
{
    return Place::view(view);
}

} // namespace

class TestDeepLink : public QObject
{
    Q_OBJECT

private slots:
    void reading_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<DeepLink>("link");
        const auto good = [](const char *name, const QString &url, const DeepLink &link) {
            QTest::newRow(name) << url << true << link;
        };
        // The empty DeepLink only fills the column, because reading() compares links just for rows
        // marked valid.
        const auto none = [](const char *name, const QString &url) {
            QTest::newRow(name) << url << false << DeepLink();
        };

        good("item", "mavix://item/ID", item("ID"));
        good("item with trailing slash", "mavix://item/ID/", item("ID"));
        // Empty pieces are skipped before an item id, so the doubled slash does no harm. In import
        // folder paths below, an empty piece in the middle is kept because it is part of the path.
        good("item after doubled slash", "mavix://item//ID", item("ID"));
        good("item ignores further pieces", "mavix://item/ID/more", item("ID"));
        // The path is split before it is decoded. The %2F therefore ends up as a slash inside the
        // id "a/b é" instead of cutting it after "a".
        good("item id decoded", "mavix://item/a%2Fb%20%C3%A9", item("a/b é"));
        good("item id with broken escape kept", "mavix://item/a%zz", item("a%zz"));
        good("item without host", "mavix:item/ID", item("ID"));
        none("item without id", "mavix://item");
        // Dot segments are refused, in escaped form too, because an id later becomes a piece of a
        // request path, where ".." would climb to the parent.
        none("item id dot dot", "mavix://item/..");
        none("item id encoded dot dot", "mavix://item/%2E%2e");
        none("item id dot", "mavix://item/.");

        good("web item", "https://mavix.app/item/ID", item("ID"));
        good("web item, host in capitals", "https://MAVIX.app/item/ID", item("ID"));
        good("web item, default port written", "https://mavix.app:443/item/ID", item("ID"));
        none("web item of another host", "https://elsewhere.example/item/ID");
        none("web item of another port", "https://mavix.app:8443/item/ID");
        none("web item over plain http", "http://mavix.app/item/ID");
        none("ftp item", "ftp://mavix.app/item/ID");
        good("web root", "https://mavix.app/", Place::home());
        good("web origin alone", "https://mavix.app", Place::home());
        good("web short view", "https://mavix.app/v/list:abc", place(ViewID::list("abc")));
        good("web view", "https://mavix.app/view/mine:F1", place(ViewID::folder("F1")));
        none("short view only on the web", "mavix://v/list:abc");
        none("unknown web page", "https://mavix.app/pricing");

        good("home by empty link", "mavix://", Place::home());
        good("home", "mavix://home", Place::home());
        good("settings", "mavix://settings", Place::settings());
        none("unknown word", "mavix://elsewhere");

        good("view", "mavix://view/list%3Aabc", place(ViewID::list("abc")));
        good("view with plain colon", "mavix://view/trash", place(ViewID::trash()));
        good("import folder", "mavix://view/folder%3A" + importID + "/Bookmarks/News",
             place(ViewID::importFolder(importID, "Bookmarks/News")));
        // The slash at the end is dropped but the empty piece between a and b stays, so "/a//b/"
        // gives "a//b".
        good("import folder keeps empty pieces", "mavix://view/folder:" + importID + "/a//b/",
             place(ViewID::importFolder(importID, "a//b")));
        none("view without view", "mavix://view");
        none("view with empty view", "mavix://view/");
        none("view not valid", "mavix://view/bogus");
        none("view id dot dot", "mavix://view/mine:..");
        none("view id encoded dot dot", "mavix://view/list%3A%2E%2E");
        none("import folder path with dot dot", "mavix://view/folder:" + importID + "/a/../b");

        good("search", "mavix://search?q=cats&in=recent&mode=keyword",
             search("cats", ViewID::recent(), true));
        good("find", "mavix://find?q=cats", search("cats"));
        good("search without query", "mavix://search", search(""));
        good("query item without value", "mavix://search?q", search(""));
        good("query with escapes", "mavix://search?q=a%20b%26c", search("a b&c"));
        // Only percent escapes are decoded. Reading a plus as a space, as web forms do, would
        // change a search for "a+b".
        good("plus is no space", "mavix://search?q=a+b", search("a+b"));
        good("first query item counts", "mavix://search?q=one&q=two", search("one"));
        // A bad scope costs only the scope: the search still opens with its query. In a view link
        // the same text makes the whole link invalid, since nothing would be left to show.
        good("invalid scope dropped", "mavix://search?q=x&in=bogus", search("x"));
        good("unsafe scope dropped", "mavix://search?q=x&in=mine:..", search("x"));
        good("other mode", "mavix://search?q=x&mode=Keyword", search("x"));
        good("scope encoded", "mavix://search?q=x&in=list%3AL1", search("x", ViewID::list("L1")));

        good("add text", "mavix://add?text=hello", save("hello"));
        // When both are present, url wins over text, whatever is in text.
        good("url before text", "mavix://save?url=A&text=B", save("A"));
        good("clipboard only with 1", "mavix://save?clipboard=true", save(std::nullopt));
        good("clipboard", "mavix://save?clipboard=1", save(std::nullopt, true));
        good("save url decoded", "mavix://save?url=https%3A%2F%2Fx.com%2Fa%3Fb%3Dc",
             save("https://x.com/a?b=c"));

        good("plan after checkout", "mavix://plan?checkout=done", plan(CheckoutHint::done));
        good("plan after portal", "mavix://plan?checkout=portal", plan(CheckoutHint::portal));
        // An unknown checkout word still opens the plan, only without a hint.
        good("plan with unknown hint", "mavix://plan?checkout=paid", plan());
        good("plan", "mavix://plan", plan());
    }
    void reading()
    {
        QFETCH(QString, url);
        QFETCH(bool, valid);
        QFETCH(DeepLink, link);
        const std::optional<DeepLink> parsed = read(url);
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(*parsed, link);
    }

    // Optional parts are written only when set, except q, which stays even for an empty search.
    // The colon of a view id is written as %3A, but slashes within an import folder path stay as
    // separators.
    void writing_data()
    {
        QTest::addColumn<DeepLink>("link");
        QTest::addColumn<QString>("url");
        QTest::newRow("item") << item("ID") << "mavix://item/ID";
        QTest::newRow("item escaped") << item("a/b c é") << "mavix://item/a%2Fb%20c%20%C3%A9";
        QTest::newRow("search") << search("a b&c") << "mavix://search?q=a%20b%26c";
        QTest::newRow("search in scope, keywords")
            << search("cats", ViewID::list("x"), true)
            << "mavix://search?q=cats&in=list%3Ax&mode=keyword";
        QTest::newRow("empty search") << search("") << "mavix://search?q=";
        QTest::newRow("save nothing") << save(std::nullopt) << "mavix://save";
        QTest::newRow("save link") << save("https://x.com/a?b", true)
                                   << "mavix://save?url=https%3A%2F%2Fx.com%2Fa%3Fb&clipboard=1";
        QTest::newRow("save clipboard") << save(std::nullopt, true) << "mavix://save?clipboard=1";
        QTest::newRow("view") << place(ViewID::list("abc")) << "mavix://view/list%3Aabc";
        QTest::newRow("import folder")
            << place(ViewID::importFolder(importID, "Book marks/News"))
            << "mavix://view/folder%3A" + importID + "/Book%20marks/News";
        QTest::newRow("home") << DeepLink(Place::home()) << "mavix://home";
        QTest::newRow("settings") << DeepLink(Place::settings()) << "mavix://settings";
        QTest::newRow("plan place") << DeepLink(Place::plan()) << "mavix://plan";
        QTest::newRow("plan") << plan() << "mavix://plan";
        QTest::newRow("plan after failure")
            << plan(CheckoutHint::failed) << "mavix://plan?checkout=failed";
    }
    void writing()
    {
        QFETCH(DeepLink, link);
        QFETCH(QString, url);
        QCOMPARE(link.urlText(), url);
        // Asks for the fully encoded form because the default one decodes some escapes for
        // reading, such as %20, and would differ from the expected text.
        QCOMPARE(link.url().toString(QUrl::FullyEncoded), url);
        // Every written link reads back as itself, but the plan place, which is the plan link.
        const DeepLink expected = link == DeepLink(Place::plan()) ? plan() : link;
        // Reads without an origin, which is enough for links of the app's own scheme. A link that
        // couldn't be read gives an empty optional and fails the comparison.
        QCOMPARE(DeepLink::fromURL(link.url()), expected);
    }

    // Reading without an origin works only while the default one matches the address webURL
    // builds. The second id proves that a slash and a question mark are escaped on the way out.
    void webURLOfAnItemReadsBack()
    {
        QCOMPARE(DeepLink::fromURL(MavixConfig::webURL("it_1")), item("it_1"));
        QCOMPARE(DeepLink::fromURL(MavixConfig::webURL("a/b?c")), item("a/b?c"));
    }

    // Whatever a link holds, the item id it gives stays one path segment once escaped.
    void itemIDsStayOneSegment_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("encoded slash and dots") << "mavix://item/a%2F..%2Fb";
        QTest::newRow("dots and encoded slash") << "mavix://item/..%2F";
        // Decoded once this is the harmless text %2E%2E, and escaping it turns each percent sign
        // into %25 again. A second decoding anywhere would make it "..".
        QTest::newRow("double encoded dots") << "mavix://item/%252E%252E";
        QTest::newRow("query and fragment marks") << "mavix://item/x%3Fy%23z";
        QTest::newRow("web link with encoded slash") << "https://mavix.app/item/%2E%2E%2Fapi";
        QTest::newRow("backslash") << "mavix://item/..%5C..";
    }
    void itemIDsStayOneSegment()
    {
        QFETCH(QString, url);
        const std::optional<DeepLink> link = read(url);
        QVERIFY(link);
        const DeepLink::Item *found = link->as<DeepLink::Item>();
        QVERIFY(found);
        const QString escaped = escapePathSegment(found->id);
        QVERIFY(!escaped.contains(QLatin1Char('/')));
        // Builds the address as a request would and then resolves dot segments, so an id that
        // could climb would show up as a path outside /api/items/. Strict mode keeps QUrl from
        // repairing the text and hiding a bad escape.
        const QUrl request(QStringLiteral("https://mavix.app/api/items/") + escaped,
                           QUrl::StrictMode);
        const QString path = request.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyEncoded);
        QVERIFY2(path.startsWith(QLatin1String("/api/items/")), qPrintable(path));
        // The prefix "/api/items/" is 11 characters long, so what follows is the id alone. It must
        // hold no slash and must not itself be a dot segment.
        QVERIFY2(!path.sliced(11).contains(QLatin1Char('/')), qPrintable(path));
        QVERIFY(!isDotSegment(path.sliced(11)));
    }

    void equalityAndHashing()
    {
        QVERIFY(item("a") != DeepLink(Place::home()));
        QVERIFY(search("a") != search("a", ViewID::recent()));
        // No address and an empty address are different links: the first holds no value at all,
        // the second holds an empty one.
        QVERIFY(save(std::nullopt) != save(QString()));
        const QSet<DeepLink> links {item("a"),
                                    item("a"),
                                    search("a"),
                                    plan(),
                                    plan(CheckoutHint::done),
                                    DeepLink(Place::plan())};
        QCOMPARE(links.size(), 5);
    }
};

QTEST_GUILESS_MAIN(TestDeepLink)
#include "tst_deeplink.moc"
