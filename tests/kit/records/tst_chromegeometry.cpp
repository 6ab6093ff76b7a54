#include "records/chromegeometry.h"

#include <QTest>

using namespace mavix;

class TestChromeGeometry : public QObject
{
    Q_OBJECT

private slots:
    void padPositions()
    {
        const ChromeGeometry &pad = ChromeGeometry::pad;
        QCOMPARE(pad.toggleMinX(), 12.0);
        QCOMPARE(pad.addMinX(), 44.0);
        QCOMPARE(pad.clusterTrailing(), 72.0);
        QCOMPARE(pad.barMidY(), 28.0);
        QCOMPARE(ChromeGeometry::barHeight, 40.0);
    }

    void panelAndTitle_data()
    {
        QTest::addColumn<double>("sidebar");
        QTest::addColumn<double>("panelLeading");
        QTest::addColumn<double>("clearance");
        QTest::addColumn<double>("titleMinX");
        QTest::newRow("closed") << 0.0 << 8.0 << 54.0 << 80.0;
        QTest::newRow("narrow") << 60.0 << 60.0 << 2.0 << 80.0;
        QTest::newRow("240") << 240.0 << 240.0 << 0.0 << 258.0;
    }
    void panelAndTitle()
    {
        QFETCH(double, sidebar);
        QFETCH(double, panelLeading);
        QFETCH(double, clearance);
        QFETCH(double, titleMinX);
        const ChromeGeometry &pad = ChromeGeometry::pad;
        QCOMPARE(pad.panelLeading(sidebar), panelLeading);
        QCOMPARE(pad.titleClearance(sidebar), clearance);
        QCOMPARE(pad.titleMinX(sidebar), titleMinX);
    }

    void measuredGeometry()
    {
        // Window buttons on the right leave nothing on the left to clear.
        const ChromeGeometry measured {0, 20, 8, 28, 4, 8, 18};
        QCOMPARE(measured.clusterTrailing(), 68.0);
        QCOMPARE(measured.titleClearance(0), 50.0);
        QVERIFY(measured != ChromeGeometry::pad);
        ChromeGeometry padding = ChromeGeometry::pad;
        padding.barPadding = 12;
        QVERIFY(padding != ChromeGeometry::pad);
        padding.barPadding = 18;
        QCOMPARE(padding, ChromeGeometry::pad);
    }

    void addOpacity_data()
    {
        QTest::addColumn<double>("visible");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("opacity");
        QTest::newRow("hidden sidebar") << 0.0 << 240.0 << 1.0;
        QTest::newRow("half") << 120.0 << 240.0 << 0.5;
        QTest::newRow("whole") << 240.0 << 240.0 << 0.0;
        QTest::newRow("past the width") << 300.0 << 240.0 << 0.0;
        QTest::newRow("negative") << -20.0 << 240.0 << 1.0;
        QTest::newRow("no width") << 120.0 << 0.0 << 1.0;
        QTest::newRow("negative width") << 120.0 << -5.0 << 1.0;
    }
    void addOpacity()
    {
        QFETCH(double, visible);
        QFETCH(double, width);
        QFETCH(double, opacity);
        QCOMPARE(ChromeGeometry::addOpacity(visible, width), opacity);
    }

    void addIsActive()
    {
        QVERIFY(!ChromeGeometry::addIsActive(0.5));
        QVERIFY(ChromeGeometry::addIsActive(0.51));
        QVERIFY(!ChromeGeometry::addIsActive(0));
        static_assert(ChromeGeometry::addIsActive(ChromeGeometry::addOpacity(0, 100)));
    }
};

QTEST_GUILESS_MAIN(TestChromeGeometry)
#include "tst_chromegeometry.moc"
