// The features card offscreen: folding and dismissals kept in the settings across a restart,
// the card gone with every entry dismissed, a reset bringing all back, accessible names and
// the heading's value, and renders.

#include "appmodelfixture.h"
#include "uitest.h"

#include "appcore/featuresprefs.h"
#include "appearance/appearance.h"
#include "home/featurescard.h"
#include "home/reveal.h"
#include "ui/motion.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGraphicsEffect>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// Builds the object name from the entry's id and returns null when the card has no such button.
// The tray test relies on that null; the tests that click the result directly need the entry to be
// shown.
QAbstractButton *dismissButton(FeaturesCard &card, const QString &id)
{
    return card.findChild<QAbstractButton *>(QStringLiteral("home.features.dismiss.") + id);
}

} // namespace

// Animations and reduce motion are process-wide settings shared by all tests here, so a test that
// changes them has to put them back before the next one runs.
class TestFeaturesCard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Motion::setAnimationsEnabled(false); }

    void foldingAndDismissalsSurviveARestart()
    {
        AppModelFixture fixture;
        {
            // The block plays the first run of the app: the card is gone before make() is called
            // again on the same fixture, and only what the settings kept reaches the second card.
            AppModel &model = fixture.make();
            FeaturesCard card(model);
            render(&card, false);
            QCOMPARE(
                card.shownIDs(),
                (QStringList {"share", "shortcuts", "menubar", "safari", "spotlight", "keys"}));
            dismissButton(card, QStringLiteral("safari"))->click();
            QCOMPARE(card.shownIDs().size(), 5);
            card.heading()->click();
            QVERIFY(card.heading()->isCollapsed());
            QVERIFY(card.entriesBlock()->isHidden());
        }
        AppModel &again = fixture.make();
        FeaturesCard card(again);
        render(&card, false);
        QVERIFY(!card.shownIDs().contains(QStringLiteral("safari")));
        QVERIFY(card.heading()->isCollapsed());
        card.heading()->click();
        QVERIFY(!card.heading()->isCollapsed());
        QVERIFY(!card.entriesBlock()->isHidden());
    }

    // The tray's tip names an icon that only a desktop with a system tray shows.
    void theTrayTipShowsOnlyWithATray_data()
    {
        QTest::addColumn<bool>("hasTray");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("desktop with a tray")
            << true << QStringList {"share", "shortcuts", "menubar", "safari", "spotlight", "keys"};
        QTest::newRow("desktop without a tray")
            << false << QStringList {"share", "shortcuts", "safari", "spotlight", "keys"};
    }
    void theTrayTipShowsOnlyWithATray()
    {
        QFETCH(bool, hasTray);
        QFETCH(QStringList, shown);
        AppModelFixture fixture;
        // Set before the model and the card are made, so the card is built for a desktop with or
        // without a tray.
        fixture.desktop.hasTray = hasTray;
        AppModel &model = fixture.make();
        FeaturesCard card(model);
        render(&card, false);
        QCOMPARE(card.shownIDs(), shown);
        const auto *tray = card.findChild<QWidget *>(QStringLiteral("home.features.row.menubar"));
        // The row may be absent or merely hidden without a tray, and either passes; the dismiss
        // button must not exist at all.
        QCOMPARE(tray && tray->isVisible(), hasTray);
        QCOMPARE(dismissButton(card, QStringLiteral("menubar")) != nullptr, hasTray);
    }

    void everyEntryDismissedHidesTheCardAndAResetBringsItBack()
    {
        AppModelFixture fixture;
        AppModel &model = fixture.make();
        FeaturesCard card(model);
        render(&card, false);
        model.features().setCollapsed(false);
        // The ids are copied before the loop because each dismissal shortens what shownIDs()
        // returns.
        const QStringList ids = card.shownIDs();
        for (const QString &id : ids) {
            QAbstractButton *dismiss = dismissButton(card, id);
            QVERIFY2(dismiss, qPrintable(id));
            dismiss->click();
            // Lets work queued by the click run before the next button is looked up.
            QCoreApplication::processEvents();
        }
        QVERIFY(card.isHidden());
        // Dismissing an unknown id must neither fail nor bring the hidden card back.
        model.features().dismiss(QStringLiteral("nothing-of-ours"));
        QVERIFY(card.isHidden());

        // Folded first, so that the reset is seen to undo the fold as well as the six dismissals.
        model.features().setCollapsed(true);
        model.features().reset();
        QVERIFY(!card.isHidden());
        QCOMPARE(card.shownIDs().size(), 6);
        QVERIFY(!card.heading()->isCollapsed());
    }

    void theChevronTurnsOnTheLayoutSpringAndAtOnceUnderReduceMotion()
    {
        AppModelFixture fixture;
        AppModel &model = fixture.make();
        FeaturesCard card(model);
        render(&card, false);
        // Turned on only after the first render, so the click below is the first change that
        // animates.
        Motion::setAnimationsEnabled(true);
        card.heading()->click();
        QVERIFY(card.heading()->chevronTurn().isAnimating());
        // The chevron rests at -90 when folded and at 0 when open. The spring needs time to get
        // there, hence the polling; under reduce motion the value is checked directly after the
        // click.
        QTRY_COMPARE(card.heading()->chevronTurn().value(), -90.0);

        Appearance::instance().setReduceMotion(true);
        card.heading()->click();
        QVERIFY(!card.heading()->chevronTurn().isAnimating());
        QCOMPARE(card.heading()->chevronTurn().value(), 0.0);
        Appearance::instance().setReduceMotion(false);
        Motion::setAnimationsEnabled(false);
    }

    // Folding, unfolding, a dismissal and a reset move the entries on the layout spring (a
    // running reveal that ends shown or hidden); under reduce motion each lands at once.
    void entriesComeAndGoOnTheLayoutSpringAndAtOnceUnderReduceMotion_data()
    {
        QTest::addColumn<bool>("reduce");
        QTest::newRow("spring") << false;
        QTest::newRow("reduce motion") << true;
    }
    void entriesComeAndGoOnTheLayoutSpringAndAtOnceUnderReduceMotion()
    {
        QFETCH(bool, reduce);
        AppModelFixture fixture;
        AppModel &model = fixture.make();
        FeaturesCard card(model);
        render(&card, false);
        Motion::setAnimationsEnabled(true);
        Appearance::instance().setReduceMotion(reduce);
        // The guard also runs when a failed check returns early, so later tests do not inherit
        // these settings.
        const auto restore = qScopeGuard([] {
            Appearance::instance().setReduceMotion(false);
            Motion::setAnimationsEnabled(false);
        });
        // Right after a change: a spring run, or nothing running.
        const auto runs = [reduce](const Reveal &reveal) {
            // Under reduce motion no animation may be running, which is nullopt; otherwise it has
            // to be the layout spring. Ask right after the change, before the event loop can
            // finish the run.
            return reveal.progress().runningAnimation()
                == (reduce ? std::nullopt : std::optional(Motion::layout()));
        };
        // Taken with all six entries unfolded, as the measure for every later height.
        const int fullHeight = card.sizeHint().height();

        card.heading()->click();
        QVERIFY(runs(card.entriesReveal()));
        // On the spring the block stays visible until the fold has finished; under reduce motion
        // it is hidden as soon as the click returns.
        QCOMPARE(card.entriesBlock()->isHidden(), reduce);
        QTRY_VERIFY(card.entriesBlock()->isHidden());
        const int foldedHeight = card.sizeHint().height();
        QVERIFY(foldedHeight < fullHeight);

        card.heading()->click();
        QVERIFY(runs(card.entriesReveal()));
        QVERIFY(!card.entriesBlock()->isHidden());
        // Just after the click the unfolding is under way: the block is shown, but its graphics
        // effect is on and the card has not reached its full height.
        if (!reduce) {
            QVERIFY(card.entriesBlock()->graphicsEffect()->isEnabled());
            QVERIFY(card.sizeHint().height() < fullHeight);
        }
        QTRY_VERIFY(!card.entriesReveal().progress().isAnimating());
        QTRY_COMPARE(card.sizeHint().height(), fullHeight);
        QVERIFY(!card.entriesBlock()->graphicsEffect()->isEnabled());

        // A QPointer turns null when its widget is deleted, which is how the test later sees that
        // the dismissed row is really gone and not just hidden.
        const QPointer<QWidget> keys
            = card.findChild<QWidget *>(QStringLiteral("home.features.row.keys"));
        dismissButton(card, QStringLiteral("keys"))->click();
        QVERIFY(!card.shownIDs().contains(QStringLiteral("keys")));
        const Reveal *leaving = card.entryReveal(QStringLiteral("keys"));
        // The id leaves shownIDs() at once, while on the spring the row lives on until its reveal
        // ends. Under reduce motion no reveal is left to return.
        QCOMPARE(leaving != nullptr, !reduce);
        if (leaving)
            QVERIFY(runs(*leaving));
        QTRY_VERIFY(!keys);
        QVERIFY(card.sizeHint().height() < fullHeight);

        model.features().reset();
        // The reset makes the entry's reveal available again, and under reduce motion too, unlike
        // after a dismissal.
        const Reveal *back = card.entryReveal(QStringLiteral("keys"));
        QVERIFY(back);
        QVERIFY(runs(*back));
        QTRY_VERIFY(!back->progress().isAnimating());
        QTRY_COMPARE(card.sizeHint().height(), fullHeight);
        QVERIFY(card.findChild<QWidget *>(QStringLiteral("home.features.row.keys"))->isVisible());
    }

    void accessibleNamesAndValue()
    {
        AppModelFixture fixture;
        AppModel &model = fixture.make();
        FeaturesCard card(model);
        render(&card, false);
        // The interface reads the heading's state when asked, so the same pointer gives the new
        // name and value after each click. Qt owns it, so it is not deleted here.
        QAccessibleInterface *heading = QAccessible::queryAccessibleInterface(card.heading());
        QCOMPARE(heading->text(QAccessible::Name), QStringLiteral("Hide what Mavix can do here"));
        QCOMPARE(heading->text(QAccessible::Value), QStringLiteral("expanded"));
        card.heading()->click();
        QCOMPARE(heading->text(QAccessible::Name), QStringLiteral("Show what Mavix can do here"));
        QCOMPARE(heading->text(QAccessible::Value), QStringLiteral("collapsed"));
        card.heading()->click();
        QCOMPARE(dismissButton(card, QStringLiteral("keys"))->accessibleName(),
                 QStringLiteral("Dismiss Keyboard shortcuts"));
        QVERIFY(card.findChild<QWidget *>(QStringLiteral("home.features.row.keys")));
    }

    void renders_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void renders()
    {
        QFETCH(bool, dark);
        AppModelFixture fixture;
        AppModel &model = fixture.make();
        FeaturesCard card(model);
        // The wrapped rows' height at the render's width.
        const auto fit = [&card] {
            // Uses the height for a width of 640 where the layout wraps, and the size hint
            // otherwise. It has to be called again after folding, since the card does not resize
            // itself here.
            card.resize(640,
                        card.hasHeightForWidth() ? card.heightForWidth(640)
                                                 : card.sizeHint().height());
        };
        fit();
        const QImage expanded = render(&card, dark);
        // Folds through the model instead of the heading, so the card has to follow the setting;
        // the events are then processed before the new height is measured.
        model.features().setCollapsed(true);
        QCoreApplication::processEvents();
        fit();
        const QImage collapsed = grab(&card);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        savePng(expanded, QStringLiteral("features-expanded") + suffix);
        savePng(collapsed, QStringLiteral("features-collapsed") + suffix);
        QVERIFY(collapsed.height() < expanded.height());
    }
};

QTEST_MAIN(TestFeaturesCard)
#include "tst_featurescard.moc"
