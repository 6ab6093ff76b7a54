// The window layout: what it reads from the settings at start, the bounds it keeps, and what
// every store writes.

#include "appcore/windowlayout.h"
#include "core/settings.h"

#include <QSignalSpy>
#include <QTest>

using namespace mavix;

// Drives a WindowLayout over a MemorySettings and compares three things: what the getters return,
// what the settings hold afterwards and whether a change signal was sent. The start tests fill the
// settings before they make the layout, because the stored values are taken up at construction.
// The store tests go the other way, calling a setter and then looking in the settings. Most cases
// are table rows whose key picks the getter or setter to use.
class TestWindowLayout : public QObject
{
    Q_OBJECT

private slots:
    void layoutAtStart_data();
    void layoutAtStart();
    void layoutStores_data();
    void layoutStores();
    void storingTheSameValueWritesButTellsNobody();
    void flagsWriteTheirKeys_data();
    void flagsWriteTheirKeys();
};

void TestWindowLayout::layoutAtStart_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("expected");

    // An invalid QVariant stands for a setting without a value, so the row expects the default,
    // here true.
    QTest::newRow("no preview setting") << WindowLayout::previewKey << QVariant() << QVariant(true);
    QTest::newRow("preview off") << WindowLayout::previewKey << QVariant(false) << QVariant(false);
    QTest::newRow("preview off as text")
        << WindowLayout::previewKey << QVariant(QStringLiteral("false")) << QVariant(false);
    // Text that is no boolean counts as no setting and gives the default true, not false.
    QTest::newRow("preview not a flag")
        << WindowLayout::previewKey << QVariant(QStringLiteral("maybe")) << QVariant(true);
    QTest::newRow("no sidebar setting") << WindowLayout::sidebarKey << QVariant() << QVariant(true);
    QTest::newRow("sidebar shut") << WindowLayout::sidebarKey << QVariant(false) << QVariant(false);
    // The width is held between 200 and 320 when read: 100 comes out as 200, and 500 in the next
    // row as 320.
    QTest::newRow("width below") << WindowLayout::sidebarWidthKey << QVariant(100)
                                 << QVariant(200.0);
    QTest::newRow("width above") << WindowLayout::sidebarWidthKey << QVariant(500)
                                 << QVariant(320.0);
    QTest::newRow("width inside as text")
        << WindowLayout::sidebarWidthKey << QVariant(QStringLiteral("260")) << QVariant(260.0);
    // An unreadable width gives the default 240 and not one of the bounds.
    QTest::newRow("width not a number")
        << WindowLayout::sidebarWidthKey << QVariant(QStringLiteral("wide")) << QVariant(240.0);
    // The bounds 0.2 and 0.8 apply to the fraction only when it is set; a stored 0.95 is read back
    // as it is.
    QTest::newRow("fraction not clamped at start")
        << WindowLayout::previewFractionKey << QVariant(0.95) << QVariant(0.95);
    QTest::newRow("no fraction") << WindowLayout::previewFractionKey << QVariant() << QVariant(0.4);
}

void TestWindowLayout::layoutAtStart()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, expected);

    MemorySettings settings;
    // This has to come before the layout is made, or the layout would start from empty settings.
    settings.setValue(key, stored);
    const WindowLayout layout(settings);

    // Reads all four values and lets the key pick one. A key missing from this table would give an
    // invalid QVariant and fail the comparison.
    const QHash<QString, QVariant> read {
        {WindowLayout::previewKey, layout.showPreview()},
        {WindowLayout::sidebarKey, layout.sidebarOpen()},
        {WindowLayout::sidebarWidthKey, layout.sidebarWidth()},
        {WindowLayout::previewFractionKey, layout.previewWidthFraction()},
    };
    QCOMPARE(read.value(key), expected);
}

void TestWindowLayout::layoutStores_data()
{
    QTest::addColumn<bool>("width"); // else the preview fraction
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("expected");

    QTest::newRow("width below") << true << 150.0 << 200.0;
    QTest::newRow("width above") << true << 400.0 << 320.0;
    QTest::newRow("width inside") << true << 250.0 << 250.0;
    // The bound itself is allowed and comes back unchanged.
    QTest::newRow("width at the bound") << true << 320.0 << 320.0;
    // NaN compares false with every number, so the outcome hangs on how the clamp orders its
    // comparisons. It has to end at the lower bound 200, unlike unreadable text at start, which
    // gives 240.
    QTest::newRow("width not a number") << true << qQNaN() << 200.0;
    QTest::newRow("fraction below") << false << 0.1 << 0.2;
    QTest::newRow("fraction above") << false << 0.95 << 0.8;
    QTest::newRow("fraction inside") << false << 0.5 << 0.5;
}

void TestWindowLayout::layoutStores()
{
    QFETCH(bool, width);
    QFETCH(double, stored);
    QFETCH(double, expected);

    // Declared before the layout so that it outlives the object that writes to it.
    MemorySettings settings;
    WindowLayout layout(settings);
    if (width)
        layout.setSidebarWidth(stored);
    else
        layout.setPreviewWidthFraction(stored);

    const QString key = width ? WindowLayout::sidebarWidthKey : WindowLayout::previewFractionKey;
    QCOMPARE(width ? layout.sidebarWidth() : layout.previewWidthFraction(), expected);
    // The settings get the bounded value, not the one passed in: setting 400 stores 320. The
    // optional also makes a key that was never written fail.
    QCOMPARE(settings.number(key), std::optional(expected));
}

void TestWindowLayout::storingTheSameValueWritesButTellsNobody()
{
    MemorySettings settings;
    WindowLayout layout(settings);
    QSignalSpy previewChanged(&layout, &WindowLayout::showPreviewChanged);
    // Making a layout writes nothing, so the default true is not yet in the settings.
    QVERIFY(!settings.contains(WindowLayout::previewKey));

    // True is already the current value, so there is no signal, yet the key now appears in the
    // settings.
    layout.setShowPreview(true);
    QCOMPARE(previewChanged.size(), 0);
    QCOMPARE(settings.boolean(WindowLayout::previewKey), std::optional(true));

    layout.setShowPreview(false);
    QCOMPARE(previewChanged.size(), 1);
    QCOMPARE(settings.boolean(WindowLayout::previewKey), std::optional(false));
}

void TestWindowLayout::flagsWriteTheirKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("value");

    // The rows with true matter as much as those with false: true is the default of both flags, so
    // they show that a store without a change is written too.
    QTest::newRow("preview off") << WindowLayout::previewKey << false;
    QTest::newRow("preview on") << WindowLayout::previewKey << true;
    QTest::newRow("sidebar shut") << WindowLayout::sidebarKey << false;
    QTest::newRow("sidebar open") << WindowLayout::sidebarKey << true;
}

// Each flag writes its own key, and a layout made afterwards reads it back.
void TestWindowLayout::flagsWriteTheirKeys()
{
    QFETCH(QString, key);
    QFETCH(bool, value);

    MemorySettings settings;
    WindowLayout layout(settings);
    if (key == WindowLayout::previewKey)
        layout.setShowPreview(value);
    else
        layout.setSidebarOpen(value);
    QCOMPARE(settings.boolean(key), std::optional(value));

    // A second layout over the same settings can know the value only from what the first one
    // wrote.
    const WindowLayout again(settings);
    QCOMPARE(key == WindowLayout::previewKey ? again.showPreview() : again.sidebarOpen(), value);
    // The flags that are not kept start afresh.
    QVERIFY(!again.compact());
    QVERIFY(!again.previewHiddenForWidth());
}

QTEST_GUILESS_MAIN(TestWindowLayout)
#include "tst_windowlayout.moc"
