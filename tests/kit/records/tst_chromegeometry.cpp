#include "records/chromegeometry.h"

#include <QTest>

using namespace mavix;

Q_DECLARE_METATYPE(mavix::ChromeGeometry)

// What the title strip promises whatever the window's buttons measure: the panel's title never
// starts under the sidebar toggle and add cluster, and moves no further than it must.
class TestChromeGeometry : public QObject
{
    Q_OBJECT

private slots:
    void geometries_data()
    {
        QTest::addColumn<ChromeGeometry>("geometry");
        QTest::newRow("until measured") << ChromeGeometry::pad;
        QTest::newRow("buttons on the right") << ChromeGeometry {0, 20, 8, 28, 4, 8, 18};
        QTest::newRow("wide buttons on the left") << ChromeGeometry {96, 20, 8, 28, 4, 8, 18};
    }

    void theTitleClearsTheClusterAndNoMore_data() { geometries_data(); }
    void theTitleClearsTheClusterAndNoMore()
    {
        QFETCH(ChromeGeometry, geometry);
        QVERIFY(geometry.toggleMinX() < geometry.addMinX());
        QVERIFY(geometry.addMinX() < geometry.clusterTrailing());
        for (double sidebar = 0; sidebar <= 400; sidebar += 1) {
            const double title = geometry.titleMinX(sidebar);
            const double unmoved = geometry.panelLeading(sidebar) + geometry.barPadding;
            QVERIFY2(title >= geometry.clusterTrailing() + geometry.gap,
                     qPrintable(QStringLiteral("sidebar %1").arg(sidebar)));
            QVERIFY(title >= unmoved);
            if (unmoved >= geometry.clusterTrailing() + geometry.gap)
                QCOMPARE(title, unmoved);
            QVERIFY(geometry.panelLeading(sidebar) >= geometry.panelInset);
        }
    }

    // The add button fades out as the sidebar slides in, and is pressable only while more than
    // half shows; a sidebar without width (not laid out yet) leaves it whole.
    void theAddButtonFadesWithTheSidebar()
    {
        double previous = 1;
        for (double visible = -20; visible <= 300; visible += 5) {
            const double opacity = ChromeGeometry::addOpacity(visible, 240);
            QVERIFY(opacity >= 0 && opacity <= 1);
            QVERIFY(opacity <= previous);
            QCOMPARE(ChromeGeometry::addIsActive(opacity), visible < 120);
            previous = opacity;
        }
        for (double width : {0.0, -5.0})
            QCOMPARE(ChromeGeometry::addOpacity(120, width), 1.0);
    }
};

QTEST_GUILESS_MAIN(TestChromeGeometry)
#include "tst_chromegeometry.moc"
