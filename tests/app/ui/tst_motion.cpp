/*
 * Checks the app's named animations, the curves behind them and the objects that run them towards
 * a target. The curves are tested as plain data: valueAt() is sampled directly over 0 to 1, with
 * no clock involved. AnimatedValue and ColorTransition are then started and asked for their state
 * right after the call, before the event loop has run. The reduce-motion setting belongs to the
 * one Appearance instance, so a test that turns it on relies on cleanup() to turn it off.
 */
#include "appearance/appearance.h"
#include "ui/animatedvalue.h"
#include "ui/motion.h"
#include "uitest.h"

#include <QTest>

using namespace mavix;
using Curve = Animation::Curve;

// Test tables hold their cells as meta-types, so Animation is declared as one before it can be a
// column.
Q_DECLARE_METATYPE(mavix::Animation)

class TestMotion : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this after each test function and each data row, also when a check has failed,
    // so the setting does not leak into the next one.
    void cleanup() { Appearance::instance().setReduceMotion(false); }

    void namedAnimations_data()
    {
        QTest::addColumn<Animation>("animation");
        QTest::addColumn<Animation>("expected");
        QTest::newRow("hover") << Motion::hover() << Animation {Curve::EaseOut, 0.1};
        QTest::newRow("press") << Motion::press() << Animation {Curve::Spring, 0.18, 0.85};
        QTest::newRow("layout") << Motion::layout() << Animation {Curve::Spring, 0.25, 0.85};
        QTest::newRow("selection") << Motion::selection() << Animation {Curve::Spring, 0.14, 0.85};
        QTest::newRow("palette") << Motion::palette() << Animation {Curve::Spring, 0.28, 0.82};
        QTest::newRow("toast") << Motion::toast() << Animation {Curve::Spring, 0.38, 0.78};
        QTest::newRow("panel") << Motion::panel() << Animation {Curve::EaseInOut, 0.22};
    }
    void namedAnimations()
    {
        QFETCH(Animation, animation);
        QFETCH(Animation, expected);
        QCOMPARE(animation, expected);
        // QCOMPARE's tolerance for doubles is relative, so against 0.0 only an exact zero passes.
        QCOMPARE(animation.valueAt(0), 0.0);
        // Springs must land here too, although just before the end they may still be off by a
        // thousandth or so.
        QCOMPARE(animation.valueAt(1), 1.0);
    }

    // Compares addresses, not values: hover() has to return a reference to one lasting object.
    void madeOnce() { QCOMPARE(&Motion::hover(), &Motion::hover()); }

    void curvesRunTheirDuration()
    {
        QCOMPARE(Motion::hover().runTime().count(), 100);
        QCOMPARE(Motion::panel().runTime().count(), 220);
        // Ease-out is ahead of linear time, ease-in-out behind it at first.
        QVERIFY(Motion::hover().valueAt(0.25) > 0.25);
        QVERIFY(Motion::panel().valueAt(0.25) < 0.25);
        QVERIFY(qAbs(Motion::panel().valueAt(0.5) - 0.5) < 1e-3);
    }

    // An underdamped spring passes its target once and settles; its run ends when the swing
    // is a thousandth.
    void springsOvershootAndSettle()
    {
        const Animation &spring = Motion::toast();
        double highest = 0;
        double previous = 0;
        bool monotoneToPeak = true;
        for (int step = 1; step < 1000; ++step) {
            const double value = spring.valueAt(step / 1000.0);
            // The check runs before highest is updated. Once a sample has reached 1 the value may
            // fall, since the swing back is expected.
            if (highest < 1 && value < previous)
                monotoneToPeak = false;
            highest = std::max(highest, value);
            previous = value;
        }
        QVERIFY(monotoneToPeak);
        QVERIFY(highest > 1.0);
        QVERIFY(highest < 1.1);
        QVERIFY(qAbs(spring.valueAt(0.999) - 1.0) < 2e-3);
        // Stiffer springs settle sooner.
        QVERIFY(Motion::selection().runTime() < Motion::press().runTime());
        // All three springs share the value 0.85, so the order follows from 0.14, 0.18 and 0.25
        // alone.
        QVERIFY(Motion::press().runTime() < Motion::layout().runTime());
    }

    void reduceMotion_data()
    {
        QTest::addColumn<bool>("reduce");
        QTest::addColumn<int>("policy");
        QTest::addColumn<std::optional<Animation>>("expected");
        // The column is an int, so the policy travels as a number and reduceMotion() casts it
        // back.
        const int substitute = int(MotionPolicy::Substitute);
        const int instantOr = int(MotionPolicy::InstantOr);
        QTest::newRow("substitute, full motion")
            << false << substitute << std::optional(Motion::press());
        QTest::newRow("substitute, reduced")
            << true << substitute << std::optional(Motion::reduced());
        QTest::newRow("instant-or, full motion")
            << false << instantOr << std::optional(Motion::press());
        // An empty optional means that there is nothing to run: the value is set at once.
        QTest::newRow("instant-or, reduced") << true << instantOr << std::optional<Animation>();
    }
    void reduceMotion()
    {
        QFETCH(bool, reduce);
        QFETCH(int, policy);
        QFETCH(std::optional<Animation>, expected);
        QCOMPARE(Motion::effective(Motion::press(), MotionPolicy(policy), reduce), expected);
        QCOMPARE(Motion::reduced(), (Animation {Curve::EaseInOut, 0.12}));
    }

    // The run that starts is the one the policy gives; nothing here waits for it.
    void animatedValueRuns()
    {
        AnimatedValue value(0);
        value.animateTo(1, Motion::press(), MotionPolicy::Substitute);
        QVERIFY(value.isAnimating());
        QCOMPARE(value.runningAnimation(), std::optional(Motion::press()));
        QCOMPARE(value.target(), 1.0);

        // The first run is still going here. The setting is read when animateTo() is called, so
        // the new run towards 0 gets the reduced animation.
        Appearance::instance().setReduceMotion(true);
        value.animateTo(0, Motion::press(), MotionPolicy::Substitute);
        QCOMPARE(value.runningAnimation(), std::optional(Motion::reduced()));

        value.animateTo(1, Motion::press(), MotionPolicy::InstantOr);
        QVERIFY(!value.isAnimating());
        QCOMPARE(value.value(), 1.0);
    }

    void stillMotionLandsAtOnce()
    {
        // Substitute with full motion would start a run, as animatedValueRuns() shows; with this
        // object alive the value lands within the call.
        test::StillMotion still;
        AnimatedValue value(0);
        value.animateTo(0.5, Motion::layout(), MotionPolicy::Substitute);
        QVERIFY(!value.isAnimating());
        QCOMPARE(value.value(), 0.5);
    }

    void colourTransitionStartsFromWhatIsShown()
    {
        ColorTransition fill(Palette::clear);
        fill.setTarget(Palette::hover, Motion::hover(), MotionPolicy::Substitute);
        QVERIFY(fill.progress().isAnimating());
        QCOMPARE(fill.target(), Palette::hover);
        // The run has started but no time has passed, so the colour shown is still the old one
        // while target() is already the new one.
        QCOMPARE(fill.current(), Palette::clear);
        fill.jumpTo(Palette::pressed);
        QCOMPARE(fill.current(), Palette::pressed);
    }
};

QTEST_MAIN(TestMotion)
#include "tst_motion.moc"
