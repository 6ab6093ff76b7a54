/*
 * Tests how the labelled button, the icon button and the press-style button look and react, mostly
 * by reading single pixels from offscreen renders. A typical test puts one button in a Stage,
 * renders it in an appearance, applies real input or a forced visual state, grabs the window and
 * compares a pixel with a colour that over() computes from the palette. Rendering comes before
 * input because it shows the window and lays it out. Animations are off for the life of the test
 * object, so a grab straight after an input sees the final state. Many renders are also saved as
 * pictures and gathered on two contact sheets.
 */
#include "appearance/appearance.h"
#include "ui/iconbutton.h"
#include "ui/mavixbutton.h"
#include "ui/pressbutton.h"
#include "ui/visualstate.h"
#include "uitest.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

using namespace mavix;
using Kind = MavixButton::Kind;

// Lets a PaletteColor travel through the test data columns, which store values by meta-type. It
// has to stand at global scope and before the first column that uses the type.
Q_DECLARE_METATYPE(mavix::PaletteColor)

namespace {

// The colour an opaque fill drawn at `opacity` gives over the window's canvas.
QColor over(const PaletteColor &fill, bool dark, qreal opacity = 1,
            const PaletteColor &backdrop = Palette::canvas)
{
    const QColor top = fill.resolved(dark);
    const QColor back = backdrop.resolved(dark);
    // The fill's own alpha and the drawing opacity multiply: alpha 0.5 drawn at 0.5 covers a
    // quarter of the backdrop.
    const qreal a = top.alphaF() * opacity;
    // Plain source-over blending, rounded per channel. With a = 0.4, a top value of 200 over 100
    // gives 80 + 60 = 140.
    const auto channel = [a](int t, int b) {
        return qRound(t * a + b * (1 - a));
    };
    return QColor(channel(top.red(), back.red()), channel(top.green(), back.green()),
                  channel(top.blue(), back.blue()));
}

// A window with one element in it, 8 pixels from each edge.
struct Stage
{
    // The layout makes the element a child of this window, which deletes it at the end of the
    // test. Elements therefore have to be made with new and must not be deleted by the test.
    QWidget window;
    explicit Stage(QWidget *element)
    {
        auto *layout = new QHBoxLayout(&window);
        layout->setContentsMargins(8, 8, 8, 8);
        layout->addWidget(element);
    }
};

// Travels through the data tables as an int, as Kind does, so neither enum needs a meta-type
// declaration.
enum class Input { Rest, Hover, Pressed };

const char *inputName(Input input)
{
    switch (input) {
    case Input::Rest:
        return "rest";
    case Input::Hover:
        return "hover";
    case Input::Pressed:
        return "pressed";
    }
    return "";
}

const char *kindName(Kind kind)
{
    switch (kind) {
    case Kind::Primary:
        return "primary";
    case Kind::Secondary:
        return "secondary";
    case Kind::Ghost:
        return "ghost";
    case Kind::Destructive:
        return "destructive";
    }
    return "";
}

// Pressed sends no release, so the button is still down when the window is grabbed. Rest sends
// nothing at all.
void apply(QAbstractButton *button, Input input)
{
    if (input == Input::Hover)
        test::enter(button);
    if (input == Input::Pressed)
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
}

} // namespace

class TestButtons : public QObject
{
    Q_OBJECT

    test::StillMotion still;
    // Both sheets collect pictures across test functions and rows, and are written once by
    // cleanupTestCase().
    test::Sheet buttons;
    test::Sheet icons;

private slots:
    // Reduced motion is a setting of the shared Appearance object. Resetting it here rather than
    // in the tests keeps a check that fails midway from passing it on to the next test.
    void cleanup() { Appearance::instance().setReduceMotion(false); }
    // Six columns hold two kinds with three states each, so the 24 colour pictures fill four
    // lines, light before dark. Four columns hold two icon button cases as light and dark pairs.
    void cleanupTestCase()
    {
        buttons.save(QStringLiteral("sheet-buttons"), 6);
        icons.save(QStringLiteral("sheet-iconbuttons"), 4);
    }

    // Each kind in each state and appearance, checked at a pixel of its background (inside the
    // border, clear of the label) and written out as a picture.
    void labelledButtonColours_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("input");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<PaletteColor>("background");
        struct Row
        {
            Kind kind;
            Input input;
            PaletteColor background;
        };
        // The expected fills, not all of which differ between states: a pressed primary button has
        // the same tint as at rest, and a ghost button at rest has no fill of its own, so the
        // window's canvas is expected there.
        const Row rows[] = {
            {Kind::Primary, Input::Rest, Palette::tint},
            {Kind::Primary, Input::Hover, Palette::tint.brightened(0.15)},
            {Kind::Primary, Input::Pressed, Palette::tint},
            {Kind::Secondary, Input::Rest, Palette::surface},
            {Kind::Secondary, Input::Hover, Palette::hover},
            {Kind::Secondary, Input::Pressed, Palette::pressed},
            {Kind::Ghost, Input::Rest, Palette::canvas},
            {Kind::Ghost, Input::Hover, Palette::hover},
            {Kind::Ghost, Input::Pressed, Palette::pressed},
            {Kind::Destructive, Input::Rest, Palette::surface},
            {Kind::Destructive, Input::Hover, Palette::hover},
            {Kind::Destructive, Input::Pressed, Palette::pressed},
        };
        // Two appearances times twelve rows make 24 data rows, each with a distinct tag such as
        // "ghost hover dark".
        for (bool dark : {false, true}) {
            for (const Row &row : rows) {
                QTest::addRow("%s %s %s", kindName(row.kind), inputName(row.input),
                              dark ? "dark" : "light")
                    << int(row.kind) << int(row.input) << dark << row.background;
            }
        }
    }
    void labelledButtonColours()
    {
        QFETCH(int, kind);
        QFETCH(int, input);
        QFETCH(bool, dark);
        QFETCH(PaletteColor, background);
        auto *button = new MavixButton(QStringLiteral("Save link"), Kind(kind));
        Stage stage(button);
        // The window has to be shown and laid out before input is applied, since the press is
        // aimed at the centre of the button's final rectangle.
        test::render(&stage.window, dark);
        apply(button, Input(input));
        const QImage image = test::grab(&stage.window);
        const QString name
            = QStringLiteral("button-%1-%2-%3")
                  .arg(kindName(Kind(kind)), inputName(Input(input)), dark ? "dark" : "light");
        test::savePng(image, name);
        // Drops the seven characters of "button-": "button-primary-rest-light" is captioned
        // "primary-rest-light".
        buttons.add(image, name.mid(7));
        // The button's geometry is relative to the window, the same coordinates as the image. At a
        // height of 28 the sample lies 4 pixels in and 14 down from the button's corner.
        const QPoint inside = button->geometry().topLeft() + QPoint(4, button->height() / 2);
        MAVIX_COMPARE_COLOR(image.pixelColor(inside), over(background, dark));
        QCOMPARE(button->height(), 28);
    }

    // An empty border value means that the kind draws no border, which borderAndLabel() checks as
    // strictly as a colour. The empty optionals are spelled with their full type because a value
    // must match its column's type exactly.
    void borderAndLabel_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("hover");
        QTest::addColumn<PaletteColor>("label");
        QTest::addColumn<std::optional<PaletteColor>>("border");
        QTest::newRow("primary") << int(Kind::Primary) << false << Palette::inkInverse
                                 << std::optional<PaletteColor>();
        QTest::newRow("secondary")
            << int(Kind::Secondary) << false << Palette::ink << std::optional(Palette::lineStrong);
        QTest::newRow("ghost at rest")
            << int(Kind::Ghost) << false << Palette::inkSecondary << std::optional<PaletteColor>();
        QTest::newRow("ghost hovered")
            << int(Kind::Ghost) << true << Palette::ink << std::optional<PaletteColor>();
        QTest::newRow("destructive") << int(Kind::Destructive) << false << Palette::danger
                                     << std::optional(Palette::danger.withOpacity(0.4));
    }
    void borderAndLabel()
    {
        QFETCH(int, kind);
        QFETCH(bool, hover);
        QFETCH(PaletteColor, label);
        QFETCH(std::optional<PaletteColor>, border);
        // The look is computed from kind and flags alone, with no widget involved, and hover is
        // the only flag that varies here. This checks the label colour without having to find a
        // pixel of the text.
        const MavixButton::Look look
            = MavixButton::look(Kind(kind), MavixButton::Flags {false, hover, false});
        QCOMPARE(look.label, label);
        QCOMPARE(look.border, border);
        // Only bordered kinds are drawn as well, to show that the computed border reaches the
        // screen.
        if (border) {
            auto *button = new MavixButton(QStringLiteral("Go"), Kind(kind));
            Stage stage(button);
            const QImage image = test::render(&stage.window, false);
            const QPoint top = button->geometry().topLeft() + QPoint(button->width() / 2, 0);
            // The border lies over the button's own background, not the canvas, and may be
            // translucent. For an alpha of 0.4 the expected pixel is 0.4 of the border colour plus
            // 0.6 of that background.
            const PaletteColor under = look.background;
            MAVIX_COMPARE_COLOR(image.pixelColor(top), over(*border, false, 1, under));
        }
    }

    // A ghost button held down by keyboard is pressed without hover: pressed fill, quiet label.
    void ghostPressedByKeyboard()
    {
        auto *button = new MavixButton(QStringLiteral("Later"), Kind::Ghost);
        Stage stage(button);
        test::render(&stage.window, false);
        // Keyboard focus needs an active window, so the test waits for activation before it looks
        // at focus.
        stage.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&stage.window));
        // The window's first activation focused it without a ring; Tab brings the ring.
        QVERIFY(button->hasFocus());
        QVERIFY(!button->flags().focused);
        // Focus has to be dropped first: setting it on a widget that already has it sends no new
        // focus event, and the Tab reason would be lost.
        button->clearFocus();
        button->setFocus(Qt::TabFocusReason);
        QVERIFY(button->isFocusRingShown());
        // Space holds a Qt button down until the key is released, which happens only after the
        // grab.
        QTest::keyPress(button, Qt::Key_Space);
        QVERIFY(button->isDown());
        const MavixButton::Flags flags = button->flags();
        QVERIFY(flags.pressed && !flags.hoverActive && flags.focused);
        // The label turns to full ink on hover, not on press, and the pointer never entered this
        // button.
        QCOMPARE(MavixButton::look(Kind::Ghost, flags).label, Palette::inkSecondary);
        const QImage image = test::grab(&stage.window);
        const QPoint inside = button->geometry().topLeft() + QPoint(4, button->height() / 2);
        MAVIX_COMPARE_COLOR(image.pixelColor(inside), over(Palette::pressed, false));
        QTest::keyRelease(button, Qt::Key_Space);
    }

    void pressShrinksUnlessMotionIsReduced()
    {
        auto *button = new MavixButton(QStringLiteral("Save"), Kind::Secondary);
        Stage stage(button);
        test::render(&stage.window, false);
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
        // The scale can be read right after the event because animations are off. With them on, it
        // would still be on its way.
        QCOMPARE(button->currentScale(), MavixButton::pressedScale);
        QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
        QCOMPARE(button->currentScale(), 1.0);

        Appearance::instance().setReduceMotion(true);
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
        // Reduced motion suppresses only the shrinking. The button still counts as pressed, so it
        // can keep its pressed fill.
        QVERIFY(button->flags().pressed);
        QCOMPARE(button->currentScale(), 1.0);
        QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    }

    void reducedMotionStillAnimatesHoverAndPress()
    {
        // Overrides the still motion of the test object for this test, since a change that lands
        // at once has no running animation to inspect. It is switched off again at the end for the
        // tests that follow.
        Motion::setAnimationsEnabled(true);
        Appearance::instance().setReduceMotion(true);
        MavixButton button(QStringLiteral("Save"));
        test::enter(&button);
        // Under reduced motion the background still fades, but with the reduced animation in place
        // of the hover one.
        QCOMPARE(button.backgroundTransition().progress().runningAnimation(),
                 std::optional(Motion::reduced()));
        // Has to be off before the press below, because under reduced motion the scale does not
        // move.
        Appearance::instance().setReduceMotion(false);
        test::leave(&button);
        QCOMPARE(button.backgroundTransition().progress().runningAnimation(),
                 std::optional(Motion::hover()));
        QTest::mousePress(&button, Qt::LeftButton, {}, button.rect().center());
        QCOMPARE(button.scaleAnimation().runningAnimation(), std::optional(Motion::press()));
        QTest::mouseRelease(&button, Qt::LeftButton, {}, button.rect().center());
        Motion::setAnimationsEnabled(false);
    }

    void disabledButton()
    {
        auto *button = new MavixButton(QStringLiteral("Save"), Kind::Secondary);
        button->setEnabled(false);
        Stage stage(button);
        test::render(&stage.window, false);
        // Pointer, focus and a forced hover are all tried at once, and none of them may change the
        // disabled button.
        test::enter(button);
        button->setFocus();
        setForcedVisualState(&stage.window, MavixVisualState::Hover);
        const QImage image = test::grab(&stage.window);
        test::savePng(image, QStringLiteral("button-secondary-disabled-light"));
        buttons.add(image, QStringLiteral("secondary disabled"));
        QVERIFY(!button->flags().hoverActive);
        QVERIFY(!button->isFocusRingShown());
        QCOMPARE(button->currentScale(), 1.0);
        const QPoint inside = button->geometry().topLeft() + QPoint(4, button->height() / 2);
        // The resting fill is expected, faded as a whole: disabledOpacity of the surface colour
        // and the rest canvas.
        MAVIX_COMPARE_COLOR(image.pixelColor(inside),
                            over(Palette::surface, false, MavixButton::disabledOpacity));
    }

    // A forced press shows the pressed fill even on a disabled button, but does not shrink it.
    void forcedPressOnDisabledSecondary()
    {
        auto *button = new MavixButton(QStringLiteral("Save"), Kind::Secondary);
        button->setEnabled(false);
        Stage stage(button);
        // The state is set on the window and takes effect on the button inside it. It is in place
        // before the first render, so no input is needed.
        setForcedVisualState(&stage.window, MavixVisualState::Pressed);
        const QImage image = test::render(&stage.window, true);
        const QPoint inside = button->geometry().topLeft() + QPoint(4, button->height() / 2);
        MAVIX_COMPARE_COLOR(image.pixelColor(inside),
                            over(Palette::pressed, true, MavixButton::disabledOpacity));
        QCOMPARE(button->currentScale(), 1.0);
    }

    void forcedRestChangesNothing()
    {
        auto *button = new MavixButton(QStringLiteral("Save"), Kind::Secondary);
        Stage stage(button);
        const QImage plain = test::render(&stage.window, false);
        setForcedVisualState(&stage.window, MavixVisualState::Rest);
        // Whole images are compared exactly here, without the colour tolerance, so a forced Rest
        // may not alter a single pixel.
        QCOMPARE(test::grab(&stage.window), plain);
        setForcedVisualState(&stage.window, MavixVisualState::Hover);
        // Shows that forcing does reach the button. Without this check the two equalities would
        // also hold if forced states were ignored.
        QVERIFY(test::grab(&stage.window) != plain);
        // An empty value removes the forced state, and the button goes back to its real one.
        setForcedVisualState(&stage.window, std::nullopt);
        QCOMPARE(test::grab(&stage.window), plain);
    }

    void focusRingLiesOutside_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void focusRingLiesOutside()
    {
        QFETCH(bool, dark);
        auto *button = new MavixButton(QStringLiteral("Continue"), Kind::Primary);
        Stage stage(button);
        setForcedVisualState(&stage.window, MavixVisualState::Focused);
        const QImage image = test::render(&stage.window, dark);
        test::savePng(image,
                      QStringLiteral("button-primary-focused-%1").arg(dark ? "dark" : "light"));
        buttons.add(image, QStringLiteral("primary focused %1").arg(dark ? "dark" : "light"));
        QVERIFY(button->isFocusRingShown());
        // Both samples lie left of the button, in the 8 pixel margin that Stage leaves, so they
        // are read from the window's image. Two pixels out is on the ring.
        const QPoint ring = button->geometry().topLeft() + QPoint(-2, button->height() / 2);
        MAVIX_COMPARE_COLOR(image.pixelColor(ring), over(Palette::inkFaint, dark));
        // Four pixels out is beyond the ring, not between ring and button: the canvas there shows
        // that the ring has already ended.
        const QPoint gap = button->geometry().topLeft() + QPoint(-4, button->height() / 2);
        MAVIX_COMPARE_COLOR(image.pixelColor(gap), over(Palette::canvas, dark));
    }

    // Size hints need no shown window, so these buttons are used without a Stage.
    void sizes()
    {
        MavixButton regular(QStringLiteral("Go"), Kind::Secondary, MavixButton::Size::Regular);
        MavixButton small(QStringLiteral("Go"), Kind::Secondary, MavixButton::Size::Small);
        QCOMPARE(regular.sizeHint().height(), 28);
        QCOMPARE(small.sizeHint().height(), 24);
        QVERIFY(regular.sizeHint().width() > small.sizeHint().width());
        QCOMPARE(regular.cursor().shape(), Qt::PointingHandCursor);
    }

    // Three rules meet in these rows: real hover draws the circle at glass opacity, a forced state
    // draws it at full opacity, and a button that is on keeps its pressed fill under either kind
    // of hover.
    void iconButton_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("input");
        QTest::addColumn<std::optional<MavixVisualState>>("forced");
        QTest::addColumn<PaletteColor>("circle");
        QTest::addColumn<qreal>("opacity");
        // A typed empty optional is needed because the column accepts only its exact type, which a
        // bare std::nullopt does not have. For the same reason the forced states are wrapped in
        // std::optional.
        const auto none = std::optional<MavixVisualState>();
        const qreal glass = IconButton::glassOpacity;
        QTest::newRow("idle") << false << int(Input::Rest) << none << Palette::canvas << 1.0;
        QTest::newRow("on, idle") << true << int(Input::Rest) << none << Palette::pressed << 1.0;
        QTest::newRow("hovered: glass")
            << false << int(Input::Hover) << none << Palette::hover << glass;
        QTest::newRow("on, hovered: glass over a clear circle")
            << true << int(Input::Hover) << none << Palette::pressed << glass;
        QTest::newRow("forced hover: no glass")
            << false << int(Input::Rest) << std::optional(MavixVisualState::Hover) << Palette::hover
            << 1.0;
        QTest::newRow("on, forced hover")
            << true << int(Input::Rest) << std::optional(MavixVisualState::Hover)
            << Palette::pressed << 1.0;
        QTest::newRow("forced pressed")
            << false << int(Input::Rest) << std::optional(MavixVisualState::Pressed)
            << Palette::pressed << 1.0;
    }
    void iconButton()
    {
        QFETCH(bool, on);
        QFETCH(int, input);
        QFETCH(std::optional<MavixVisualState>, forced);
        QFETCH(PaletteColor, circle);
        QFETCH(qreal, opacity);
        for (bool dark : {false, true}) {
            // A new button and window for each appearance, so that hover from the light pass
            // cannot carry over into the dark one.
            auto *button = new IconButton(QStringLiteral("plus"), 28);
            button->setOn(on);
            Stage stage(button);
            if (forced)
                setForcedVisualState(&stage.window, forced);
            test::render(&stage.window, dark);
            apply(button, Input(input));
            const QImage image = test::grab(&stage.window);
            // Each run of characters other than small letters becomes one dash, which makes the
            // tag fit for a file name: "on, forced hover" becomes "on-forced-hover".
            const QString name = QStringLiteral("iconbutton-%1-%2")
                                     .arg(QString(QTest::currentDataTag())
                                              .replace(QRegularExpression("[^a-z]+"), "-"),
                                          dark ? "dark" : "light");
            test::savePng(image, name);
            // Captions are cut to 28 characters before the appearance letter, so the longest tag
            // appears as "on, hovered: glass over a cl D".
            icons.add(image, QString(QTest::currentDataTag()).left(28) + (dark ? " D" : " L"));
            const IconButton::Flags flags = button->flags();
            // Glass is expected only for real input with no forced state, which among these rows
            // means the two hovered ones.
            QCOMPARE(flags.interactiveGlass, !forced && Input(input) != Input::Rest);
            // On a circle 28 pixels across, with its centre at (14, 14), this point is 10 pixels
            // above the centre and 4 from the rim, so it reads the fill rather than the window.
            const QPoint nearEdge = button->geometry().topLeft() + QPoint(14, 4);
            MAVIX_COMPARE_COLOR(image.pixelColor(nearEdge), over(circle, dark, opacity));
        }
    }

    // Being on still shows when disabled: the pressed fill stays and is only faded. The pointer
    // then entering must not count as hover.
    void disabledIconButton()
    {
        auto *button = new IconButton(QStringLiteral("plus"), 28);
        button->setOn(true);
        button->setEnabled(false);
        Stage stage(button);
        const QImage image = test::render(&stage.window, false);
        const QPoint nearEdge = button->geometry().topLeft() + QPoint(14, 4);
        MAVIX_COMPARE_COLOR(image.pixelColor(nearEdge),
                            over(Palette::pressed, false, IconButton::disabledOpacity));
        test::enter(button);
        QVERIFY(!button->flags().hoverActive);
    }

    void iconButtonPressShrinks()
    {
        auto *button = new IconButton(QStringLiteral("plus"), 28);
        Stage stage(button);
        test::render(&stage.window, false);
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
        QCOMPARE(button->currentScale(), IconButton::pressedScale);
        QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
        QCOMPARE(button->currentScale(), 1.0);
        // Only the drawing shrinks. The widget keeps its size, so a press cannot shift the layout
        // around it.
        QCOMPARE(button->size(), QSize(28, 28));
    }

    // The press style's wash lies over the content widgets, and the content shrinks with it.
    // (Content that fills its own background would leave the shrunk-away edge unpainted: Qt
    // skips the parent's background under opaque children, so press-style content is see-through.)
    void pressStyleWashesOverContent()
    {
        for (bool dark : {false, true}) {
            auto *button = new PressButton(8);
            auto *content = new QLabel(QStringLiteral("Find anything you saved…"));
            // The left margin of 10 keeps the text clear of the sample taken 4 pixels from the
            // button's edge.
            content->setContentsMargins(10, 8, 10, 8);
            button->contentLayout()->addWidget(content);
            Stage stage(button);
            const QImage rest = test::render(&stage.window, dark);
            QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
            const QImage pressed = test::grab(&stage.window);
            test::savePng(rest, QStringLiteral("pressstyle-rest-%1").arg(dark ? "dark" : "light"));
            test::savePng(pressed,
                          QStringLiteral("pressstyle-pressed-%1").arg(dark ? "dark" : "light"));
            const QPoint inside = button->geometry().topLeft() + QPoint(4, button->height() / 2);
            // At rest the button paints no fill of its own, so the canvas shows through it.
            MAVIX_COMPARE_COLOR(rest.pixelColor(inside), Palette::canvas.resolved(dark));
            // 60 % of the pressed fill over the window.
            const QColor surface = Palette::canvas.resolved(dark);
            const QColor fill = Palette::pressed.resolved(dark);
            // The wash is a fixed share of the fill, so a fill value of 200 over a surface of 250
            // gives 120 + 100 = 220. The sample is in the content's area, which shows that the
            // wash covers it.
            const auto blend = [](int t, int b) {
                return qRound(t * 0.6 + b * 0.4);
            };
            const QColor washed(blend(fill.red(), surface.red()),
                                blend(fill.green(), surface.green()),
                                blend(fill.blue(), surface.blue()));
            MAVIX_COMPARE_COLOR(pressed.pixelColor(inside), washed);
            QCOMPARE(button->currentScale(), PressButton::pressedScale);
            // Shrunk about the centre: the left edge now shows the window behind.
            const QPoint edge = button->geometry().topLeft() + QPoint(0, button->height() / 2);
            // Shrinking by a scale s frees width × (1 − s) / 2 on each side: a button 200 wide at
            // 0.98 would free 2 pixels. The outermost column must therefore show canvas, without
            // any wash.
            MAVIX_COMPARE_COLOR(pressed.pixelColor(edge), Palette::canvas.resolved(dark));
            QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
            // After the release the image has to match the first one exactly, so neither wash nor
            // scale leaves a trace.
            QCOMPARE(test::grab(&stage.window), rest);
        }
    }
};

QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
