/*
 * Builds the small widgets that panels and sheets are made of, lays them out in throwaway windows,
 * and checks their geometry, their painted pixels and their answers to the pointer. Most tests
 * follow one path: fill a window, render it in light or dark, then read positions from the widgets
 * and colours from the image. Many of the images are also collected and saved as one sheet when
 * the last test is done. Animations are held still for the whole class, so a grab right after a
 * change already shows the final state. Only the test of the highlight's motion switches them on,
 * for its own length.
 */
#include "appearance/appearance.h"
#include "ui/elidedtext.h"
#include "ui/hoverhighlight.h"
#include "ui/mavixbutton.h"
#include "ui/painting.h"
#include "ui/paneltopbar.h"
#include "ui/plaintooltip.h"
#include "ui/sheetframe.h"
#include "ui/sheetrow.h"
#include "ui/textlabel.h"
#include "ui/visualstate.h"
#include "uitest.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

using namespace mavix;

Q_DECLARE_METATYPE(mavix::PaletteColor)

namespace {

// The label has no parent yet; the layout or frame it is put into takes it over. The text format
// is fixed because QLabel by default guesses whether a text is markup.
QLabel *plainLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A padded heading above a group of rows: callout medium text in the faint ink, padded 10 at
// the sides, 16 above and 6 below, filling the width.
ElidedText *groupHeading(const QString &label)
{
    // The heading flag is what assistive tools see: paddedHeading() checks that it turns into the
    // accessible role Heading.
    auto *heading = new ElidedText(label, TextStyle::callout, QFont::Medium, Palette::inkFaint);
    heading->setHeading(true);
    heading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The 16 above and 6 below are the 22 pixels that paddedHeading() expects on top of the font's
    // height.
    heading->setPadding(QMargins(10, 16, 10, 6));
    return heading;
}

} // namespace

class TestPanels : public QObject
{
    Q_OBJECT

    test::StillMotion still;
    // Filled by the tests as they render and written out once in cleanupTestCase(), so it has to
    // be a member and not a local.
    test::Sheet sheet;

private slots:
    void cleanup() { Appearance::instance().setReduceMotion(false); }
    void cleanupTestCase() { sheet.save(QStringLiteral("sheet-panels"), 2); }

    void paddedHeading()
    {
        for (bool dark : {false, true}) {
            // A new window for each appearance; as a local it takes its layout and widgets with it
            // at the end of the pass.
            QWidget window;
            auto *layout = new QVBoxLayout(&window);
            // Without margins the heading starts at x 0, so a column of the image is also a column
            // of the heading and "x < 10" below means its padding.
            layout->setContentsMargins(0, 0, 0, 0);
            ElidedText *header = groupHeading(QStringLiteral("Folders"));
            layout->addWidget(header);
            const QImage image = test::render(&window, dark);
            sheet.add(image, QStringLiteral("padded heading, %1").arg(dark ? "dark" : "light"));
            QCOMPARE(header->height(), header->fontMetrics().height() + 22);
            // Qt keeps and frees the accessible interfaces itself, so this pointer is not deleted
            // here.
            QAccessibleInterface *access = QAccessible::queryAccessibleInterface(header);
            QCOMPARE(access->role(), QAccessible::Heading);
            QCOMPARE(access->text(QAccessible::Name), QStringLiteral("Folders"));
            // The text sits 10 in from the leading edge and is drawn in the faint ink.
            bool inkInMargin = false;
            bool faintInk = false;
            const QColor faint = Palette::inkFaint.resolved(dark);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    // Whatever differs visibly from the canvas counts as ink, the blended edges of
                    // letters included, so that even a faint spill into the margin is noticed.
                    const bool ink = !test::closeTo(pixel, Palette::canvas.resolved(dark), 8);
                    if (ink && x < 10)
                        inkInMargin = true;
                    // The edges of letters are blends, so one pixel of nearly the full colour is
                    // enough to prove which ink was used.
                    if (test::closeTo(pixel, faint, 6))
                        faintInk = true;
                }
            }
            QVERIFY(!inkInMargin);
            QVERIFY(faintInk);
        }
    }

    // Only a cut text shows itself whole in a tip, and as written, never as markup.
    void aCutTextShowsWholeInItsTip_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("tip");
        // The tags are part of the name on purpose: shown as markup they would vanish from the tip
        // and turn it bold.
        const QString text = QStringLiteral("<b>A list whose name is longer than its room</b>");
        QTest::newRow("cut") << 80 << text;
        QTest::newRow("whole") << 600 << QString();
    }
    void aCutTextShowsWholeInItsTip()
    {
        QFETCH(int, width);
        QFETCH(QString, tip);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *line
            = new ElidedText(QStringLiteral("<b>A list whose name is longer than its room</b>"),
                             TextStyle::body, QFont::Normal, Palette::ink);
        layout->addWidget(line);
        window.resize(width, 40);
        window.show();
        // Whether the text is cut depends on the width the layout gives the line, so the window
        // has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Sends the event that Qt would send after the pointer has rested, which spares the test
        // the delay.
        QHelpEvent ask(QEvent::ToolTip, line->rect().center(),
                       line->mapToGlobal(line->rect().center()));
        QApplication::sendEvent(line, &ask);
        QCOMPARE(line->isCut(), !tip.isEmpty());
        // An empty tip stands for a text that fits: asking for its tip must bring up nothing.
        if (tip.isEmpty()) {
            QVERIFY(!QToolTip::isVisible());
            return;
        }
        QTRY_VERIFY(QToolTip::isVisible());
        // QToolTip would read a text with tags as markup, so the expected string is the form
        // plainToolTip() gives it and not the bare name.
        QCOMPARE(QToolTip::text(), plainToolTip(tip));
        QToolTip::hideText();
    }

    // A line asks for all of its text: beside a stretch it shows whole wherever the row has
    // room for it, and is cut only where the row has less.
    void aLineTakesTheRoomOfItsRow_data()
    {
        // The row is spelled as words, from left to right, which the test splits at the spaces and
        // turns into layout items. Each row needs "text" once, since that is what hands the line
        // under test to the window.
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("rowWidth");
        QTest::addColumn<bool>("cut");
        for (const int width : {640, 900}) {
            const QString at = QStringLiteral(" at %1").arg(width);
            QTest::newRow(qPrintable("a stretch after it" + at))
                << "text stretch" << width << false;
            QTest::newRow(qPrintable("a label and a stretch after it" + at))
                << "text label stretch" << width << false;
            QTest::newRow(qPrintable("a caption and a stretch before it" + at))
                << "label stretch text" << width << false;
        }
        QTest::newRow("a stretch after it, less room than the text")
            << "text stretch" << 300 << true;
    }
    void aLineTakesTheRoomOfItsRow()
    {
        QFETCH(QString, row);
        QFETCH(int, rowWidth);
        QFETCH(bool, cut);
        const QString name = QStringLiteral("Studio workstation under the stairs by the window");
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *line = new ElidedText(name, TextStyle::rowTitle, QFont::Normal, Palette::ink);
        for (const QString &item : row.split(u' ')) {
            if (item == QStringLiteral("text"))
                layout->addWidget(line);
            else if (item == QStringLiteral("label"))
                layout->addWidget(new TextLabel(QStringLiteral("This device"), TextStyle::footnote,
                                                QFont::Normal, Palette::inkFaint));
            else
                layout->addStretch(1);
        }
        // The width of the uncut name in the line's own font, measured here because it depends on
        // the fonts installed.
        const int natural = painting::textWidth(line->font(), name);
        // A condition of the test itself: with a shorter name, a line that wrongly asked for at
        // most widestHint would still show whole.
        QVERIFY2(natural > ElidedText::widestHint, "the text is wider than a wrapped text prefers");
        window.resize(rowWidth, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(line->isCut(), cut);
        // When there is too little room the stretch gets nothing and the line has all 300 pixels.
        // Otherwise the line takes exactly its natural width and the stretch takes the rest, so
        // the line does not grow past its text.
        if (cut)
            QCOMPARE(line->width(), rowWidth);
        else
            QCOMPARE(line->width(), natural);
    }

    // Where a layout takes its width from what it holds, wrapped text and a line that says so
    // (a sheet's title) prefer at most widestHint: a long text does not widen the sheet. Given
    // more room, they take it.
    void preferredWidthWhereALayoutNeedsOne()
    {
        const QString words = QStringLiteral("A title that goes on well past the width a sheet "
                                             "of a few buttons would take");
        ElidedText wrapped(words, TextStyle::body, QFont::Normal, Palette::ink, 3);
        QCOMPARE(wrapped.sizeHint().width(), ElidedText::widestHint);
        // This local hides the member of the same name, so nothing in this test goes into the
        // saved images.
        SheetFrame sheet(words);
        sheet.setContent(new QLabel(QStringLiteral("Cancel")));
        // The title decides the width, as the content is only one short word; the padding counts
        // twice, once for each side.
        QCOMPARE(sheet.sizeHint().width(), ElidedText::widestHint + 2 * SheetFrame::padding);
        sheet.resize(900, 200);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        // The content is a QLabel, so the search by type finds the title.
        const auto *title = sheet.findChild<ElidedText *>();
        QVERIFY(title);
        QVERIFY(!title->isCut());
    }

    void topBarClearance_data()
    {
        QTest::addColumn<qreal>("clearance");
        QTest::addColumn<int>("leadingX");
        // The clearance is added to the usual inset of 18: 18 + 60 = 78.
        QTest::newRow("no clearance") << 0.0 << 18;
        QTest::newRow("clearance 60") << 60.0 << 78;
    }
    void topBarClearance()
    {
        QFETCH(qreal, clearance);
        QFETCH(int, leadingX);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *pane = new QWidget;
        auto *paneLayout = new QVBoxLayout(pane);
        paneLayout->setContentsMargins(0, 0, 0, 0);
        auto *bar = new PanelTopBar(8);
        auto *title = plainLabel(QStringLiteral("Recently added"));
        bar->addLeading(title);
        auto *action = new MavixButton(QStringLiteral("Add"), MavixButton::Kind::Primary,
                                       MavixButton::Size::Small);
        bar->addTrailing(action);
        paneLayout->addWidget(bar);
        paneLayout->addStretch(1);
        column->addWidget(pane);
        window.resize(420, 80);
        // Set on the window although the bar lies two levels down, inside a pane: the bar has to
        // find the value through its parents.
        PanelTopBar::setTitleClearance(&window, clearance);
        for (bool dark : {false, true}) {
            const QImage image = test::render(&window, dark);
            sheet.add(image.copy(0, 0, image.width(), 44),
                      QStringLiteral("top bar, clearance %1, %2")
                          .arg(clearance)
                          .arg(dark ? "dark" : "light"));
            QCOMPARE(bar->height(), PanelTopBar::barHeight);
            QCOMPARE(title->x(), leadingX);
            // QRect::right() is x + width - 1, hence the extra 1: in a window 420 wide, a right()
            // of 401 leaves a gap of 18. The clearance moves the leading side only.
            QCOMPARE(window.width() - action->geometry().right() - 1, 18);
            // The hairline under the bar, the canvas above it.
            MAVIX_COMPARE_COLOR(image.pixelColor(200, 39), Palette::line.resolved(dark));
            // Column 200 lies between the title and the button, so both samples read the bar's own
            // painting and no text.
            MAVIX_COMPARE_COLOR(image.pixelColor(200, 2), Palette::canvas.resolved(dark));
        }
    }

    void topBarDragsTheWindowFromItsEmptyParts()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *bar = new PanelTopBar(8);
        auto *button = new MavixButton(QStringLiteral("Share"));
        bar->addTrailing(button);
        layout->addWidget(bar);
        // Rendering comes first so that the bar and its button have their places before anything
        // is pressed.
        test::render(&window, false);
        QSignalSpy moves(bar, &WindowDragArea::moveRequested);
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(30, 20));
        // The request comes with the press itself, before any move or release.
        QCOMPARE(moves.count(), 1);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(30, 20));
        // A button takes its own press, so the bar underneath must not see it and ask for a move
        // as well.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCOMPARE(moves.count(), 1);
    }

    void sheetFrameKeepsTheFooterAtTheBottom()
    {
        for (bool dark : {false, true}) {
            SheetFrame frame(QStringLiteral("Name this Mac"));
            frame.setContent(plainLabel(QStringLiteral("Pick a name you will recognise.")));
            auto *cancel = new MavixButton(QStringLiteral("Cancel"), MavixButton::Kind::Ghost);
            auto *save = new MavixButton(QStringLiteral("Save"), MavixButton::Kind::Primary);
            frame.addFooterItem(cancel);
            frame.addFooterItem(save);
            // Larger than the contents need, so that a footer merely following the content would
            // not end up at the bottom edge.
            frame.resize(360, 220);
            const QImage image = test::render(&frame, dark);
            sheet.add(image, QStringLiteral("sheet frame, %1").arg(dark ? "dark" : "light"));
            // QRect::bottom() is the last row inside, so adding 1 gives the edge that is measured
            // against the padding.
            QCOMPARE(save->geometry().bottom() + 1, frame.height() - SheetFrame::padding);
            QCOMPARE(save->geometry().right() + 1, frame.width() - SheetFrame::padding);
            // Footer items stand in the order they were added, with the last one at the right
            // edge.
            QCOMPARE(save->x() - cancel->geometry().right() - 1, SheetFrame::footerSpacing);
            QCOMPARE(frame.titleLabel()->geometry().topLeft(),
                     QPoint(SheetFrame::padding, SheetFrame::padding));
            QCOMPARE(frame.content()->y(),
                     frame.titleLabel()->geometry().bottom() + 1 + SheetFrame::spacing);
            QCOMPARE(QAccessible::queryAccessibleInterface(frame.titleLabel())->role(),
                     QAccessible::Heading);
            MAVIX_COMPARE_COLOR(image.pixelColor(5, 5), Palette::canvas.resolved(dark));
        }
    }

    void sheetRowFill_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<PaletteColor>("fill");
        // An idle row draws no fill of its own, so the canvas of the window shows through.
        QTest::newRow("idle") << false << false << Palette::canvas;
        QTest::newRow("hovered") << false << true << Palette::hover;
        QTest::newRow("selected") << true << false << Palette::pressed;
        // Selection wins over hover: the two are not mixed into a third shade.
        QTest::newRow("selected and hovered") << true << true << Palette::pressed;
    }
    void sheetRowFill()
    {
        QFETCH(bool, selected);
        QFETCH(bool, hovered);
        QFETCH(PaletteColor, fill);
        for (bool dark : {false, true}) {
            QWidget window;
            auto *layout = new QVBoxLayout(&window);
            auto *row = new SheetRow;
            row->contentLayout()->addWidget(plainLabel(QStringLiteral("Work laptop")));
            row->setSelected(selected);
            layout->addWidget(row);
            window.resize(240, 60);
            test::render(&window, dark);
            // The pointer comes in only after the first rendering, when the row has its place, and
            // the window is then grabbed again to show the result.
            if (hovered)
                test::enter(row);
            const QImage image = test::grab(&window);
            sheet.add(image,
                      QStringLiteral("sheet row %1, %2")
                          .arg(QTest::currentDataTag(), dark ? "dark" : "light"));
            QCOMPARE(row->height(), SheetRow::smallestHeight);
            // Four pixels in from the left at half height: within the fill, but clear of the
            // corners and of the label.
            const QPoint inside = row->geometry().topLeft() + QPoint(4, row->height() / 2);
            MAVIX_COMPARE_COLOR(image.pixelColor(inside), fill.resolved(dark));
        }
    }

    void sheetRowActsAndShowsItsPress()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *row = new SheetRow;
        row->contentLayout()->addWidget(plainLabel(QStringLiteral("Reading list")));
        layout->addWidget(row);
        test::render(&window, false);
        QSignalSpy activated(row, &QAbstractButton::clicked);
        QTest::mousePress(row, Qt::LeftButton, {}, row->rect().center());
        QCOMPARE(row->currentScale(), PressButton::pressedScale);
        // The setting changes while the row is still held down, and the scale must follow at once
        // instead of waiting for the next press.
        Appearance::instance().setReduceMotion(true);
        QCOMPARE(row->currentScale(), 1.0);
        QTest::mouseRelease(row, Qt::LeftButton, {}, row->rect().center());
        // Losing the shrink does not cancel the press: the release still counts as one click.
        QCOMPARE(activated.count(), 1);
        QCOMPARE(row->cursor().shape(), Qt::PointingHandCursor);
    }

    void hoverHighlightFill_data()
    {
        QTest::addColumn<bool>("selected");
        // The number is cast to SelectionStrength in the test, so the rows rely on Strong being 0
        // and Soft being 1.
        QTest::addColumn<int>("strength"); // -1: none
        QTest::addColumn<bool>("hover");
        QTest::addColumn<PaletteColor>("fill");
        QTest::newRow("selected, strong") << true << 0 << false << Palette::sidebarSelected;
        QTest::newRow("selected, strong, hovered") << true << 0 << true << Palette::sidebarSelected;
        QTest::newRow("selected, soft") << true << 1 << false << Palette::sidebarSelectedSoft;
        // Without a strength the highlight falls back on the general pressed and hover colours;
        // with one it uses those of the sidebar. Hover changes nothing once the row is selected.
        QTest::newRow("selected, no strength") << true << -1 << true << Palette::pressed;
        QTest::newRow("hovered, no strength") << false << -1 << true << Palette::hover;
        QTest::newRow("hovered, strong") << false << 0 << true << Palette::sidebarHover;
        QTest::newRow("hovered, soft") << false << 1 << true << Palette::sidebarHover;
        QTest::newRow("idle") << false << 0 << false << Palette::clear;
    }
    void hoverHighlightFill()
    {
        QFETCH(bool, selected);
        QFETCH(int, strength);
        QFETCH(bool, hover);
        QFETCH(PaletteColor, fill);
        const std::optional<SelectionStrength> chosen
            = strength < 0 ? std::nullopt : std::optional(SelectionStrength(strength));
        // The rule is checked first by itself, then once more through a painted widget, which
        // shows that the widget hands its state on to the rule.
        QCOMPARE(HoverHighlight::fill(selected, chosen, hover), fill);

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *highlight = new HoverHighlight;
        auto *content = new QHBoxLayout(highlight);
        content->addWidget(plainLabel(QStringLiteral("Topics")));
        highlight->setSelected(selected);
        highlight->setStrength(chosen);
        layout->addWidget(highlight);
        window.resize(200, 50);
        test::render(&window, true);
        if (hover)
            test::enter(highlight);
        const QImage image = test::grab(&window);
        const QPoint inside = highlight->geometry().topLeft() + QPoint(4, highlight->height() / 2);
        // A clear fill cannot be sampled, so the pixel is expected to be the canvas behind it.
        const PaletteColor shown = fill.isClear() ? Palette::canvas : fill;
        MAVIX_COMPARE_COLOR(image.pixelColor(inside), shown.resolved(true));
    }

    // Hover comes also from a forced hover, whether or not the content is enabled.
    void hoverHighlightForcedAndDisabled()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *highlight = new HoverHighlight;
        layout->addWidget(highlight);
        // A disabled widget gets no mouse events, so the hover below can only come from the forced
        // state, which is set on the window and reaches the highlight inside it.
        highlight->setEnabled(false);
        setForcedVisualState(&window, MavixVisualState::Hover);
        QVERIFY(highlight->isHoverActive());
        QCOMPARE(highlight->fillTransition().target(), Palette::hover);
        setForcedVisualState(&window, MavixVisualState::Pressed);
        // Forced states replace each other, and Pressed does not count as hover, so the fill goes
        // back to clear.
        QVERIFY(!highlight->isHoverActive());
        QCOMPARE(highlight->fillTransition().target(), Palette::clear);
    }

    // Under reduce motion a change of strength jumps, while hover still fades (0.12 s).
    void hoverHighlightMotion()
    {
        // Undoes for this test what the member still does for the class; otherwise no run would
        // start and there would be nothing to compare.
        Motion::setAnimationsEnabled(true);
        Appearance::instance().setReduceMotion(true);
        HoverHighlight highlight;
        highlight.setSelected(true);
        QCOMPARE(highlight.fillTransition().progress().runningAnimation(),
                 std::optional(Motion::reduced()));
        // The fade started by setSelected() is still running. The change of strength must end it
        // and land on the soft colour at once.
        highlight.setStrength(SelectionStrength::Soft);
        QVERIFY(!highlight.fillTransition().progress().isAnimating());
        QCOMPARE(highlight.fillTransition().current(), Palette::sidebarSelectedSoft);
        Appearance::instance().setReduceMotion(false);
        // The same kind of change under full motion does run, with the hover animation.
        highlight.setStrength(SelectionStrength::Strong);
        QCOMPARE(highlight.fillTransition().progress().runningAnimation(),
                 std::optional(Motion::hover()));
        // cleanup() resets only the reduce-motion setting, so this switch is put back here.
        Motion::setAnimationsEnabled(false);
    }
};

QTEST_MAIN(TestPanels)
#include "tst_panels.moc"
