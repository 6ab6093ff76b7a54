// The features card offscreen: folding and dismissals kept in the settings across a restart,
// the card gone with every entry dismissed, a reset bringing all back, accessible names and
// the heading's value, and renders.

#include "appmodelfixture.h"
#include "uitest.h"

#include "appearance/appearance.h"
#include "core/featuresprefs.h"
#include "find/featurescard.h"
#include "ui/motion.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// Looks the button up by object name, a fixed prefix plus the entry's id, so "safari" gives
// "home.features.dismiss.safari". findChild returns null when no child has that name.
QAbstractButton *dismissButton(FeaturesCard &card, const QString &id)
{
    return card.findChild<QAbstractButton *>(QStringLiteral("home.features.dismiss.") + id);
}

} // namespace

class TestFeaturesCard : public QObject
{
    Q_OBJECT

private slots:
    // The setting is static and so shared by the tests below: folds land at once. The chevron test
    // turns animations on for itself and has to turn them off again.
    void initTestCase() { Motion::setAnimationsEnabled(false); }

    void foldingAndDismissalsSurviveARestart()
    {
        AppModelFixture fixture;
        {
            // The first run of the app. The block ends this card, which was built on the first
            // model, before the second make() below; the two runs have just the fixture in common.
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
        // Nothing was handed to the second card but the new model, so the missing entry and the
        // fold can come from nowhere but what the fixture kept.
        QVERIFY(!card.shownIDs().contains(QStringLiteral("safari")));
        QVERIFY(card.heading()->isCollapsed());
        card.heading()->click();
        QVERIFY(!card.heading()->isCollapsed());
        QVERIFY(!card.entriesBlock()->isHidden());
    }

    void everyEntryDismissedHidesTheCardAndAResetBringsItBack()
    {
        AppModelFixture fixture;
        AppModel &model = fixture.make();
        FeaturesCard card(model);
        render(&card, false);
        // Unfolds through the preferences, not the heading, so the test starts expanded whatever
        // the default is.
        model.features().setCollapsed(false);
        // A copy taken before the loop, since each click shortens what shownIDs() returns.
        const QStringList ids = card.shownIDs();
        for (const QString &id : ids) {
            QAbstractButton *dismiss = dismissButton(card, id);
            QVERIFY2(dismiss, qPrintable(id));
            dismiss->click();
            // Lets events posted by the click run before the next button is looked up.
            QCoreApplication::processEvents();
        }
        QVERIFY(card.isHidden());
        // An id that belongs to no entry still goes through dismiss(), and the change must not
        // bring the empty card back.
        model.features().dismiss(QStringLiteral("nothing-of-ours"));
        QVERIFY(card.isHidden());

        // Folded first, so that the reset has a fold to undo as well as six dismissals.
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
        Motion::setAnimationsEnabled(true);
        card.heading()->click();
        QVERIFY(card.heading()->chevronTurn().isAnimating());
        // The chevron stands at -90 degrees when folded and at 0 when open. The spring takes time
        // to get there, hence the polling.
        QTRY_COMPARE(card.heading()->chevronTurn().value(), -90.0);

        Appearance::instance().setReduceMotion(true);
        card.heading()->click();
        // Checked straight after the click without polling: under Reduce Motion the value has to
        // be at its end already.
        QVERIFY(!card.heading()->chevronTurn().isAnimating());
        QCOMPARE(card.heading()->chevronTurn().value(), 0.0);
        Appearance::instance().setReduceMotion(false);
        Motion::setAnimationsEnabled(false);
    }

    void accessibleNamesAndValue()
    {
        AppModelFixture fixture;
        AppModel &model = fixture.make();
        FeaturesCard card(model);
        render(&card, false);
        QAccessibleInterface *heading = QAccessible::queryAccessibleInterface(card.heading());
        // The name says what a click would do and the value says how things stand, so the two read
        // as opposites: "Hide…" with "expanded".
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
        // The width is fixed and the height follows the size hint. The same is done again after
        // folding, because the last check compares the heights of the two images.
        card.resize(640, card.sizeHint().height());
        const QImage expanded = render(&card, dark);
        model.features().setCollapsed(true);
        QCoreApplication::processEvents();
        card.resize(640, card.sizeHint().height());
        const QImage collapsed = grab(&card);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        savePng(expanded, QStringLiteral("features-expanded") + suffix);
        savePng(collapsed, QStringLiteral("features-collapsed") + suffix);
        QVERIFY(collapsed.height() < expanded.height());
    }
};

QTEST_MAIN(TestFeaturesCard)
#include "tst_featurescard.moc"
