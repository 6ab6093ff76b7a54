/*
 * Checks the catalog of feature tips that FeatureCatalog::entries() returns for a platform: which
 * entries appear, in what order, and how their texts differ. Two local helpers do the looking up:
 * ids() reduces a list to its ids for comparing order, and byId() finds a single entry for
 * checking its wording. The expected texts are literal, so rewording a tip in the catalog means
 * changing it here too.
 */
#include "records/featurecatalog.h"

#include <QTest>

using namespace mavix;

// Lets QVariant carry the enum, which a test data column needs. It has to stand at global scope
// and before the first addColumn<FeaturePlatform>().
Q_DECLARE_METATYPE(mavix::FeaturePlatform)

namespace {

QStringList ids(const QList<FeatureEntry> &entries)
{
    QStringList result;
    for (const FeatureEntry &entry : entries)
        result.append(entry.id);
    return result;
}

// Returns a reference into the list passed in, so that list must outlive the result. The tests
// keep each list in a named variable for this reason; passing a temporary would leave the
// reference dangling once the statement ends.
const FeatureEntry &byId(const QList<FeatureEntry> &entries, const QString &id)
{
    for (const FeatureEntry &entry : entries)
        if (entry.id == id)
            return entry;
    // qFatal ends the program, so no value has to be returned here. A missing id stops the whole
    // run, not just the current test.
    qFatal("no entry %s", qPrintable(id));
}

} // namespace

class TestFeatureCatalog : public QObject
{
    Q_OBJECT

private slots:
    // Order counts, because the id lists are compared element by element. "menubar" is on the
    // desktop only, and "keys" is left out for the phone.
    void entriesPerPlatform_data()
    {
        QTest::addColumn<FeaturePlatform>("platform");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("desktop") << FeaturePlatform::mac
                                 << QStringList {"share",  "shortcuts", "menubar",
                                                 "safari", "spotlight", "keys"};
        QTest::newRow("phone") << FeaturePlatform::phone
                               << QStringList {"share", "shortcuts", "safari", "spotlight"};
        QTest::newRow("pad") << FeaturePlatform::pad
                             << QStringList {"share", "shortcuts", "safari", "spotlight", "keys"};
    }
    void entriesPerPlatform()
    {
        QFETCH(FeaturePlatform, platform);
        QFETCH(QStringList, ids);
        const QList<FeatureEntry> entries = FeatureCatalog::entries(platform);
        // The leading :: is needed: QFETCH has just declared a local variable called ids, which
        // hides the helper function of that name.
        QCOMPARE(::ids(entries), ids);
        for (const FeatureEntry &entry : entries) {
            QVERIFY(!entry.title.isEmpty());
            QVERIFY(entry.how.endsWith(QLatin1Char('.')));
            QVERIFY(!entry.symbol.isEmpty());
        }
    }

    void textsDifferByPlatform()
    {
        const QList<FeatureEntry> desktop = FeatureCatalog::entries(FeaturePlatform::mac);
        const QList<FeatureEntry> phone = FeatureCatalog::entries(FeaturePlatform::phone);
        const QList<FeatureEntry> pad = FeatureCatalog::entries(FeaturePlatform::pad);

        // Compares whole entries, not only ids: the pad's first four must equal the phone's, and
        // "keys" is its one addition.
        QCOMPARE(pad.mid(0, 4), phone);
        QCOMPARE(byId(phone, "share").title, "Share sheet");
        QCOMPARE(byId(phone, "shortcuts").how,
                 QString::fromUtf8("Use Save Link, Save Text and Find Items in Shortcuts, or say "
                                   "\u201CSave this to Mavix\u201D."));
        QCOMPARE(byId(pad, "keys").how,
                 QString::fromUtf8("With a keyboard, press ? for every key, or hold \u2318."));
        for (const QString id : {"share", "safari", "spotlight"})
            QVERIFY(byId(desktop, id).how != byId(phone, id).how);
        QVERIFY(byId(desktop, "keys").how != byId(pad, "keys").how);
    }

    // The desktop tips name this build's keys and places, never the other platform's.
    void desktopTextsUseThisBuildsKeys()
    {
        // Only title and how are searched. The ids "safari" and "spotlight" may stay, since they
        // are keys for looking entries up and not text on show.
        const QList<FeatureEntry> desktop = FeatureCatalog::entries(FeaturePlatform::mac);
        for (const FeatureEntry &entry : desktop) {
            for (const QString &text : {entry.title, entry.how}) {
                // The list mixes modifier-key symbols with plain names, so the strings are read as
                // UTF-8. The search is case-sensitive, and QVERIFY2 prints the offending text.
                for (const char *foreign :
                     {"\u2318", "\u2325", "\u21E7", "Safari", "Siri", "Spotlight", "menu bar"})
                    QVERIFY2(!text.contains(QString::fromUtf8(foreign)), qPrintable(text));
            }
        }
        QVERIFY(byId(desktop, "safari").how.contains("Alt+Shift+S"));
        // The names the programs really carry: the share launcher, the intents, the browsers.
        QVERIFY(byId(desktop, "share").how.contains("Save to Mavix"));
        QVERIFY(byId(desktop, "shortcuts").how.contains("Save Link, Save Text and Find Items"));
        QVERIFY(byId(desktop, "shortcuts").how.contains("mavix intent --list"));
        for (const char *browser : {"Chrome", "Chromium", "Firefox"})
            QVERIFY(byId(desktop, "safari").how.contains(QLatin1String(browser)));
        QVERIFY(byId(desktop, "menubar").how.contains("tray"));
        QCOMPARE(byId(desktop, "keys").how, "Press ? to see every key.");
        QCOMPARE(byId(desktop, "menubar").symbol, "tray.and.arrow.down");
    }

    void equality()
    {
        FeatureEntry a = FeatureCatalog::entries(FeaturePlatform::mac).first();
        FeatureEntry b = a;
        QCOMPARE(a, b);
        // One trailing space in a single field must make the entries unequal: the comparison
        // neither trims nor stops at the id.
        b.how += QLatin1Char(' ');
        QVERIFY(a != b);
    }
};

QTEST_GUILESS_MAIN(TestFeatureCatalog)
#include "tst_featurecatalog.moc"
