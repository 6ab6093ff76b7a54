// The menu bar's overflow icons come from the style when first drawn: a main window with its
// menu bar, built and shown, loads no image format plug-in, and the icons then draw as the base
// style's do.

#include "ui/deferrediconstyle.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

using namespace mavix;

namespace {

// Whether any image format plug-in is mapped into this process.
bool imageFormatPluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    return maps.readAll().contains("/imageformats/");
}

} // namespace

class TestDeferredIconStyle : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: nothing has read an image yet.
    void firstWindowLoadsNoImagePlugin()
    {
        QVERIFY(!imageFormatPluginLoaded());
        QApplication::setStyle(new DeferredIconStyle);
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("File"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!imageFormatPluginLoaded());
    }

    void iconsDrawAsTheBaseStyles_data()
    {
        QTest::addColumn<QStyle::StandardPixmap>("icon");
        QTest::newRow("horizontal") << QStyle::SP_ToolBarHorizontalExtensionButton;
        QTest::newRow("vertical") << QStyle::SP_ToolBarVerticalExtensionButton;
    }
    void iconsDrawAsTheBaseStyles()
    {
        QFETCH(QStyle::StandardPixmap, icon);
        const DeferredIconStyle style;
        const QIcon deferred = style.standardIcon(icon);
        const QIcon base = style.baseStyle()->standardIcon(icon);
        QVERIFY(!base.isNull());
        QCOMPARE(deferred.availableSizes(), base.availableSizes());
        for (const int side : {8, 16, 32})
            QCOMPARE(deferred.pixmap(side).toImage(), base.pixmap(side).toImage());
    }
};

QTEST_MAIN(TestDeferredIconStyle)
#include "tst_deferrediconstyle.moc"
