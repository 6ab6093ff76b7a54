#include "blockstage.h"
#include "insights/insightsmath.h"
#include "insightsfixture.h"
#include "insightsui/blockbehaviour.h"
#include "insightsui/insightbars.h"
#include "insightsui/insightchips.h"
#include "insightsui/trendlist.h"
#include "ui/elidedtext.h"
#include "ui/plaintooltip.h"
#include "ui/tileiconloader.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolTip>

using namespace mavix;
using test::Spoken;

namespace {

using Row = InsightBars::Row;

// The key doubles as the label, so a row made with "rust" and 1234 is both read as "rust, 1,234"
// and reported to the callback as "rust". It has neither icon nor colour, and cannot be picked
// unless asked.
Row row(const QString &key, qint64 n, bool pickable = false)
{
    return {key, key, n, std::nullopt, std::nullopt, pickable};
}

// What assistive technology reads of a row of a list: its drawn children, the rows, in order.
QAccessibleInterface *rowFace(InsightBars *bars, qsizetype index)
{
    // Content widgets placed under rows are children of the list too, but they have a QObject
    // behind them and drawn rows do not. The index counts down only on drawn rows, because the &&
    // stops before index-- for the others. With children a, a label, b and index 1: a takes it to
    // 0, the label is skipped, b is returned. Too large an index gives null.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(bars);
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface *child = list->child(i);
        if (!child->object() && index-- == 0)
            return child;
    }
    return nullptr;
}

QList<QAbstractButton *> chipsOf(InsightChips *chips)
{
    // Tests match these buttons to the options by position, so the chips must be created in the
    // order of the options.
    return chips->findChildren<QAbstractButton *>();
}

} // namespace

class TestListBlocks : public QObject
{
    Q_OBJECT

    // Declared before anything that talks to it, so it stops last.
    test::StandInService service;
    // Lives as long as the test object. Many tests compare two grabs for being equal or different,
    // which only means something if nothing but the tested input changes the picture between them.
    test::StillMotion still;
    test::Sheet sheet;

private slots:
    // Runs before the first test. Counts are read with the grouping of the default locale, so
    // without this the expected "1,234" would depend on the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Runs after the last test, when every grab has been added to the sheet.
    void cleanupTestCase() { sheet.save(QStringLiteral("sheet-insights-lists"), 2); }

    // The checked list is the state expected both before and after the click. With "1999" selected
    // no chip is checked, yet each can still be clicked.
    void chipsReportTheClickedOption_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QList<bool>>("checked");
        QTest::newRow("another option")
            << QStringLiteral("2024") << 2 << QList<bool> {false, true, false};
        QTest::newRow("the selected one")
            << QStringLiteral("2024") << 1 << QList<bool> {false, true, false};
        QTest::newRow("no option matches")
            << QStringLiteral("1999") << 0 << QList<bool> {false, false, false};
    }
    void chipsReportTheClickedOption()
    {
        QFETCH(QString, selected);
        QFETCH(int, clicked);
        QFETCH(QList<bool>, checked);
        const QStringList options {QStringLiteral("2023"), QStringLiteral("2024"),
                                   QStringLiteral("2025")};
        // Declared before the stage so that it outlives the widgets there: their callback holds a
        // reference to it.
        QStringList picks;
        test::BlockStage stage;
        auto *chips = stage.add(new InsightChips(
            options, selected, [&](const QString &option) { picks.append(option); }));
        stage.show();
        const QList<QAbstractButton *> buttons = chipsOf(chips);
        QCOMPARE(buttons.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const Spoken spoken = Spoken::of(buttons[i]);
            QCOMPARE(spoken.name, options[i]);
            QCOMPARE(spoken.role, QAccessible::Button);
            QCOMPARE(spoken.checked, checked[i]);
        }
        // Exactly one report per click is expected, and clicking the chip that is already selected
        // reports it as well: selected "2024" with click 1 gives {"2024"}.
        QTest::mouseClick(buttons[clicked], Qt::LeftButton);
        QCOMPARE(picks, QStringList {options[clicked]});
        // The selection is the caller's to change: a click does not move it.
        QCOMPARE(Spoken::of(buttons[clicked]).checked, checked[clicked]);
    }

    void selectedChipIsFilledAndHoverShows()
    {
        test::BlockStage stage;
        auto *chips = stage.add(new InsightChips({QStringLiteral("All"), QStringLiteral("2025")},
                                                 QStringLiteral("All"), [](const QString &) {}));
        const QImage rest = stage.show();
        const QList<QAbstractButton *> buttons = chipsOf(chips);
        // Three points in from the left edge at half height stays clear of the caption, so the
        // pixel is the chip's fill. It is mapped to the window because the grab is of the whole
        // window.
        const QPoint inside = buttons[0]->mapTo(&stage.window, QPoint(3, buttons[0]->height() / 2));
        MAVIX_COMPARE_COLOR(rest.pixelColor(inside), Palette::ink.resolved(false));
        // The chip that is not selected is hovered, so the change must come from the hover look
        // and not from the selection.
        test::enter(buttons[1]);
        const QImage hovered = test::grab(&stage.window);
        QVERIFY(hovered != rest);
        sheet.add(rest, QStringLiteral("chips"));
        sheet.add(hovered, QStringLiteral("chips, 2025 hovered"));
    }

    void rowsAreClickableOnlyWhenPickableWithACallback_data()
    {
        QTest::addColumn<bool>("pickable");
        QTest::addColumn<bool>("withCallback");
        QTest::addColumn<bool>("clickable");
        QTest::newRow("pickable, callback") << true << true << true;
        QTest::newRow("pickable, no callback") << true << false << false;
        QTest::newRow("not pickable, callback") << false << true << false;
    }
    void rowsAreClickableOnlyWhenPickableWithACallback()
    {
        QFETCH(bool, pickable);
        QFETCH(bool, withCallback);
        QFETCH(bool, clickable);
        QStringList picks;
        // Left empty when the data row asks for no callback; the list must then treat even a
        // pickable row as plain text.
        std::function<void(const QString &)> onPick;
        if (withCallback)
            onPick = [&](const QString &key) {
                picks.append(key);
            };
        test::BlockStage stage;
        auto *bars = stage.add(
            new InsightBars({row(QStringLiteral("rust"), 1234, pickable)}, false, onPick));
        const QImage rest = stage.show();
        QAccessibleInterface *face = rowFace(bars, 0);
        QVERIFY(face);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("rust, 1,234"));
        QCOMPARE(face->role(), clickable ? QAccessible::Button : QAccessible::StaticText);
        // Accessible rectangles are in screen coordinates. With a single row and nothing under it,
        // the row covers the whole widget, so the two can be compared directly.
        QCOMPARE(face->rect(), QRect(bars->mapToGlobal(QPoint()), bars->size()));
        const QPoint centre = bars->rowRect(0).center();
        QTest::mouseMove(bars, centre);
        // One flag decides every outcome here: a row that cannot be clicked must not change its
        // look under the pointer, must keep the arrow and must pick nothing.
        QCOMPARE(test::grab(&stage.window) != rest, clickable);
        QCOMPARE(bars->cursor().shape(), clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        QTest::mouseClick(bars, Qt::LeftButton, {}, centre);
        QCOMPARE(picks, clickable ? QStringList {QStringLiteral("rust")} : QStringList {});
    }

    // Only a pickable row shows the pointing hand; the gap between rows is no row.
    void thePointingHandFollowsPickableRows()
    {
        test::BlockStage stage;
        auto *bars = stage.add(
            new InsightBars({row(QStringLiteral("a"), 3, true), row(QStringLiteral("b"), 2, false)},
                            false, [](const QString &) {}));
        stage.show();
        QTest::mouseMove(bars, bars->rowRect(0).center());
        QCOMPARE(bars->cursor().shape(), Qt::PointingHandCursor);
        // QRect::bottom() is the last pixel inside the row, so one more is the first pixel of the
        // gap. Moving there from a pickable row also proves that the hand is taken away again, not
        // merely never set.
        QTest::mouseMove(bars, QPoint(5, bars->rowRect(0).bottom() + 1));
        QCOMPARE(bars->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseMove(bars, bars->rowRect(1).center());
        QCOMPARE(bars->cursor().shape(), Qt::ArrowCursor);
    }

    // A held row dims; letting go off it picks nothing, on it picks it. Assistive technology
    // presses a pickable row as a button.
    void aRowPicksWhenLetGoOnIt()
    {
        QStringList picks;
        test::BlockStage stage;
        auto *bars = stage.add(
            new InsightBars({row(QStringLiteral("a"), 3, true), row(QStringLiteral("b"), 2, true)},
                            false, [&](const QString &key) { picks.append(key); }));
        stage.show();
        const QPoint a = bars->rowRect(0).center();
        const QPoint b = bars->rowRect(1).center();
        // Hovering first makes the hover look the baseline, so the difference found after the
        // press is the press alone.
        QTest::mouseMove(bars, a);
        const QImage hovered = test::grab(&stage.window);
        QTest::mousePress(bars, Qt::LeftButton, {}, a);
        QVERIFY(test::grab(&stage.window) != hovered);
        // The press began on a and ends on b, and both rows are pickable. Neither may be picked: a
        // because the pointer left it, b because it was never pressed.
        QTest::mouseMove(bars, b);
        QTest::mouseRelease(bars, Qt::LeftButton, {}, b);
        QVERIFY(picks.isEmpty());
        QTest::mouseClick(bars, Qt::LeftButton, {}, b);
        QCOMPARE(picks, QStringList {QStringLiteral("b")});

        // The accessible route must end in the same callback as the mouse. The row offers press as
        // its one action, and pressing a adds it after the b picked by the click.
        QAccessibleActionInterface *action = rowFace(bars, 0)->actionInterface();
        QVERIFY(action);
        QCOMPARE(action->actionNames(), QStringList {QAccessibleActionInterface::pressAction()});
        action->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(picks, (QStringList {QStringLiteral("b"), QStringLiteral("a")}));
    }

    // Tab goes through the pickable rows in order and on past the list, Shift+Tab back; Space
    // picks the row that has the focus, and assistive technology reads which row has it.
    void theKeyboardReachesEachPickableRow()
    {
        QStringList picks;
        test::BlockStage stage;
        auto *before = stage.add(new QPushButton(QStringLiteral("before")));
        auto *bars = stage.add(
            new InsightBars({row(QStringLiteral("a"), 3, true), row(QStringLiteral("b"), 2, false),
                             row(QStringLiteral("c"), 1, true)},
                            false, [&](const QString &key) { picks.append(key); }));
        // This list has a callback but no pickable row, so it must not be a tab stop: Tab from the
        // last row of the list above goes straight to the button after it.
        stage.add(new InsightBars({row(QStringLiteral("plain"), 1)}, false,
                                  [&](const QString &key) { picks.append(key); }));
        auto *after = stage.add(new QPushButton(QStringLiteral("after")));
        stage.show();
        stage.window.activateWindow();
        // Qt reports a focus widget only for the active window, so the focus checks have to wait
        // for activation.
        QVERIFY(QTest::qWaitForWindowActive(&stage.window));
        // Collects every row that claims the focus instead of stopping at the first, so two
        // focused rows at once would fail the comparison too. An empty list means that the focus
        // is elsewhere.
        const auto focusedRows = [&] {
            QList<qsizetype> focused;
            for (qsizetype i = 0; i < bars->rowCount(); ++i) {
                if (rowFace(bars, i)->state().focused)
                    focused.append(i);
            }
            return focused;
        };
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), bars);
        QCOMPARE(focusedRows(), QList<qsizetype> {0});
        QTest::keyClick(bars, Qt::Key_Space);
        // The list stays the focus widget while the focus moves inside it, from row 0 to row 2;
        // row 1 is not pickable and is passed over. Only the accessible state shows the move.
        QTest::keyClick(bars, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), bars);
        QCOMPARE(focusedRows(), QList<qsizetype> {2});
        QTest::keyClick(bars, Qt::Key_Space);
        QTest::keyClick(bars, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
        QCOMPARE(focusedRows(), QList<qsizetype> {});
        // Coming back from below must enter at the last pickable row, 2, not at the row where the
        // list was first entered.
        QTest::keyClick(after, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focusedRows(), QList<qsizetype> {2});
        // Return must not pick. The expected a and c both come from the two presses of Space, so a
        // pick by Return would show as a second c.
        QTest::keyClick(bars, Qt::Key_Return);
        QCOMPARE(picks, (QStringList {QStringLiteral("a"), QStringLiteral("c")}));
    }

    // The controls under a row come right after it: Tab goes row, its content, next row, and
    // Shift+Tab back the same way.
    void theKeyboardGoesThroughTheContentUnderEachRow()
    {
        test::BlockStage stage;
        auto *before = stage.add(new QPushButton(QStringLiteral("before")));
        QMap<QString, QPushButton *> unders;
        auto *bars = stage.add(new InsightBars(
            {row(QStringLiteral("a"), 3, true), row(QStringLiteral("b"), 2, false),
             row(QStringLiteral("c"), 1, true)},
            false, [](const QString &) {}, {},
            [&](const QString &key) -> QWidget * {
                return unders[key] = new QPushButton(QStringLiteral("under ") + key);
            }));
        auto *after = stage.add(new QPushButton(QStringLiteral("after")));
        stage.show();
        stage.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&stage.window));
        // Names the current stop: the row index while the list itself has the focus, otherwise the
        // button's text. Whatever is not the list is cast to QPushButton, so a stop of another
        // type would need a branch of its own.
        const auto where = [&]() -> QString {
            QWidget *focused = QApplication::focusWidget();
            if (focused == bars) {
                for (qsizetype i = 0; i < bars->rowCount(); ++i) {
                    if (rowFace(bars, i)->state().focused)
                        return QStringLiteral("row ") + QString::number(i);
                }
            }
            return focused ? static_cast<QPushButton *>(focused)->text() : QString();
        };
        // Row 1 is absent because b is not pickable, but the button under it is still a stop.
        const QStringList stops {"row 0", "under a", "under b", "row 2", "under c", "after"};
        before->setFocus(Qt::TabFocusReason);
        for (const QString &stop : stops) {
            // The key goes to whichever widget has the focus now, so each turn carries on from the
            // stop checked in the turn before.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(where(), stop);
        }
        QCOMPARE(QApplication::focusWidget(), after);
        // The focus is already on the last stop, index 5, so the way back starts at index 4,
        // "under c", and ends at "row 0". The index is signed, which lets the loop end below zero.
        for (qsizetype i = stops.size() - 2; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(where(), stops[i]);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), before);
    }

    // A row that takes the focus scrolls into view, as a control does.
    void aFocusedRowScrollsIntoView()
    {
        // Two hundred pickable rows with counts from 200 down to 1, far more than a viewport 200
        // points high can show at once.
        QList<Row> rows;
        for (int i = 0; i < 200; ++i)
            rows.append(row(QString::number(i), 200 - i, true));
        QWidget window;
        auto *area = new QScrollArea(&window);
        area->setWidgetResizable(true);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        auto *before = new QPushButton(QStringLiteral("before"));
        column->addWidget(before);
        auto *bars = new InsightBars(rows, false, [](const QString &) {});
        column->addWidget(bars);
        auto *after = new QPushButton(QStringLiteral("after"));
        column->addWidget(after);
        // The scroll area takes ownership of the content here, after its layout has been set and
        // filled.
        area->setWidget(content);
        area->resize(300, 200);
        window.resize(300, 200);
        test::render(&window, false);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Maps the row from the list to the viewport and asks for the whole of it to be inside; a
        // row cut at an edge does not count as shown.
        const auto shows = [&](qsizetype index) {
            const QRect inViewport(bars->mapTo(area->viewport(), bars->rowRect(index).topLeft()),
                                   bars->rowRect(index).size());
            return area->viewport()->rect().contains(inViewport);
        };
        after->setFocus(Qt::TabFocusReason);
        QTest::keyClick(after, Qt::Key_Tab, Qt::ShiftModifier);
        // Entering backwards lands on the last row, 199, and one more step back on 198. These
        // checks retry, which allows the scrolling to settle after the key event.
        QTRY_VERIFY(shows(199));
        QTest::keyClick(bars, Qt::Key_Tab, Qt::ShiftModifier);
        QTRY_VERIFY(shows(198));
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(shows(0));
        // Starting on row 0 with every row pickable and nothing under the rows, each Tab moves one
        // row, so 100 of them end on row 100. Row 0 being out of view then proves that the
        // viewport really scrolled.
        for (int i = 0; i < 100; ++i)
            QTest::keyClick(bars, Qt::Key_Tab);
        QTRY_VERIFY(shows(100));
        QVERIFY(!shows(0));
    }

    void rowsTakeTheirIdentifiers()
    {
        // An identifier is the list's own, then ".bar.", then the key as it stands, so a key with
        // a dot keeps it: "insights.sites.bar.b.c". A list without an identifier gives its rows
        // none. The widgets need not be shown for this.
        InsightBars named({row(QStringLiteral("a"), 1), row(QStringLiteral("b.c"), 2)}, false, {},
                          QStringLiteral("insights.sites"));
        QCOMPARE(named.accessibleItem(0)->identifier, QStringLiteral("insights.sites.bar.a"));
        QCOMPARE(named.accessibleItem(1)->identifier, QStringLiteral("insights.sites.bar.b.c"));
        InsightBars unnamed({row(QStringLiteral("a"), 1)}, false);
        QVERIFY(unnamed.accessibleItem(0)->identifier.isEmpty());
    }

    void barLengths_data()
    {
        QTest::addColumn<QList<qint64>>("counts");
        QTest::addColumn<QList<qreal>>("shares"); // of the track
        // A share is the count over the largest count, but never under 0.02: 200/200 is 1.0,
        // 100/200 is 0.5, and 1/200 would be 0.005 and is raised to 0.02.
        QTest::newRow("largest fills")
            << QList<qint64> {200, 100, 1} << QList<qreal> {1.0, 0.5, 0.02};
        // With no count above zero the divisor is 1 rather than 0, so each row gets 0/1 and is
        // raised to the sliver.
        QTest::newRow("all zero: top 1, slivers")
            << QList<qint64> {0, 0} << QList<qreal> {0.02, 0.02};
        QTest::newRow("one row of 0") << QList<qint64> {0} << QList<qreal> {0.02};
        // -5/10 would give a negative width; the lower bound turns it into the same sliver as a
        // zero.
        QTest::newRow("a negative count") << QList<qint64> {10, -5} << QList<qreal> {1.0, 0.02};
    }
    void barLengths()
    {
        QFETCH(QList<qint64>, counts);
        QFETCH(QList<qreal>, shares);
        QList<Row> rows;
        for (qsizetype i = 0; i < counts.size(); ++i)
            rows.append(row(QString::number(i), counts[i]));
        test::BlockStage stage(400);
        auto *bars = stage.add(new InsightBars(rows, false));
        stage.show();
        for (qsizetype i = 0; i < counts.size(); ++i) {
            // Rules out an empty or tiny track, for which the ratio below would say nothing.
            // QCOMPARE compares floating-point values with a tolerance, so rounding in the widths
            // does not matter.
            QVERIFY(bars->trackRect(i).width() > 100);
            QCOMPARE(bars->barRect(i).width() / bars->trackRect(i).width(), shares[i]);
        }
    }

    void barsOfShortLabelsStartTogether()
    {
        test::BlockStage stage(420);
        auto *bars = stage.add(new InsightBars(
            {row(QStringLiteral("a"), 5), row(QStringLiteral("abc"), 3),
             row(QStringLiteral("An exceedingly long topic name that will not fit"), 4)},
            false));
        stage.show();
        // Labels narrower than labelMin still get that much room, so "a" and "abc" have their
        // tracks start at the same place. The room is decided per row: the long label below pushes
        // only its own track to the right.
        QCOMPARE(bars->trackRect(0).left(), bars->trackRect(1).left());
        // A long label is cut at 150 points.
        QCOMPARE(bars->trackRect(2).left() - bars->trackRect(0).left(),
                 qreal(InsightBars::labelMax - InsightBars::labelMin));
    }

    // A label cut to its room shows whole, as plain text, in the row's tip; a whole one shows none.
    void aCutLabelShowsWholeInItsTip_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("tipped");
        // The tags are part of the label on purpose. Tooltips turn into rich text when their text
        // looks like markup, and here the tags must be shown as written.
        QTest::newRow("cut") << QStringLiteral(
            "<b>An exceedingly long topic name that will not fit</b>")
                             << true;
        QTest::newRow("whole") << QStringLiteral("Bread") << false;
    }
    void aCutLabelShowsWholeInItsTip()
    {
        QFETCH(QString, label);
        QFETCH(bool, tipped);
        test::BlockStage stage(420);
        // The label under test is on the second row, so a tip taken from the first row regardless
        // of the position would fail.
        auto *bars
            = stage.add(new InsightBars({row(QStringLiteral("a"), 5), row(label, 4)}, false));
        stage.show();
        const QPoint on = bars->rowRect(1).center();
        // Sent by hand instead of resting the pointer and waiting for the tooltip delay.
        // sendEvent() returns once the event is handled, so the absence of a tip can be checked
        // right away.
        QHelpEvent ask(QEvent::ToolTip, on, bars->mapToGlobal(on));
        QApplication::sendEvent(bars, &ask);
        if (!tipped) {
            QVERIFY(!QToolTip::isVisible());
            return;
        }
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), plainToolTip(label));
        // The tip belongs to the application and not to this stage, so it would otherwise outlast
        // the test.
        QToolTip::hideText();
    }

    // The content stands under its row and is read after it; the pointer on it hovers no row.
    void extraContentStandsUnderItsRow()
    {
        test::BlockStage stage;
        QStringList askedFor;
        auto *bars = stage.add(new InsightBars(
            {row(QStringLiteral("a"), 5, true), row(QStringLiteral("b"), 3)}, false,
            [](const QString &) {}, {},
            [&](const QString &key) -> QWidget * {
                askedFor.append(key);
                return key == QLatin1String("a") ? new QLabel(QStringLiteral("under a")) : nullptr;
            }));
        const QImage rest = stage.show();
        // The content function is asked once per row, in order, and may answer null; b then simply
        // has nothing under it.
        QCOMPARE(askedFor, (QStringList {QStringLiteral("a"), QStringLiteral("b")}));
        auto *under = bars->findChild<QLabel *>();
        QVERIFY(under);
        QCOMPARE(under->y(), bars->rowRect(0).bottom() + 1);
        QCOMPARE(under->width(), bars->width());
        QVERIFY(bars->rowRect(1).y() > under->geometry().bottom());
        // The list ends at the last pixel of row b, so no room is kept for the content that b does
        // not have.
        QCOMPARE(bars->height(), bars->rowRect(1).bottom() + 1);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(bars);
        QStringList read;
        // Rows and content are read together here, unlike in rowFace(), to check their order. Each
        // child must also be found again at its own index, which is how assistive technology walks
        // between siblings.
        for (int i = 0; i < list->childCount(); ++i) {
            read << list->child(i)->text(QAccessible::Name);
            QCOMPARE(list->indexOfChild(list->child(i)), i);
        }
        QCOMPARE(read, (QStringList {"a, 5", "under a", "b, 3"}));
        QTest::mouseMove(bars, bars->rowRect(0).center());
        QVERIFY(test::grab(&stage.window) != rest);
        // Row a was hovered just before, so getting back exactly the resting picture proves that
        // its hover is dropped when the pointer moves onto the content, although that content lies
        // inside the list.
        QTest::mouseMove(under, under->rect().center());
        QCOMPARE(test::grab(&stage.window), rest);
    }

    // The list needs the width its rows need, and its content's minimum, not more.
    void theListIsAsNarrowAsItsRowsAllow()
    {
        // Content that asks for more width than it needs, as a flow of chips does.
        struct Wide : QWidget
        {
            // The preferred and minimum sizes differ in both directions, so each comparison below
            // shows which of the two the list used.
            QSize sizeHint() const override { return {600, 20}; }
            QSize minimumSizeHint() const override { return {50, 10}; }
        };
        const QList<Row> rows {row(QStringLiteral("a"), 1)};
        InsightBars plain(rows, false);
        InsightBars withContent(rows, false, {}, {}, [](const QString &) { return new Wide; });
        // The content's minimum width of 50 fits within what the row needs anyway, so the list
        // gets no wider, and only the 10 points of height are added. The preferred size does
        // follow the content: 600 wide and 20 higher.
        QCOMPARE(withContent.minimumSizeHint().width(), plain.minimumSizeHint().width());
        QCOMPARE(withContent.minimumSizeHint().height(), plain.minimumSizeHint().height() + 10);
        QCOMPARE(withContent.sizeHint(), QSize(600, plain.sizeHint().height() + 20));
    }

    void emptyTrendListTakesNoSpace()
    {
        test::BlockStage stage;
        auto *above = stage.add(new QLabel(QStringLiteral("above")));
        auto *trends
            = stage.add(new TrendList(QStringLiteral("Rising"), {}, true, [](const QString &) {}));
        auto *below = stage.add(new QLabel(QStringLiteral("below")));
        stage.show();
        QVERIFY(trends->isHidden());
        // Exactly one spacing lies between the labels. A list that was visible but of zero height
        // would still bring in a second one, which is why it has to be hidden.
        QCOMPARE(below->y(), above->geometry().bottom() + 1 + stage.column->spacing());
    }

    void trendListOpensANameAndReadsEachLine()
    {
        QStringList opened;
        test::BlockStage stage;
        auto *trends = stage.add(new TrendList(
            QStringLiteral("Rising"),
            {{QStringLiteral("t-rust"), QStringLiteral("Rust"), QStringLiteral("+100 saves")}},
            true, [&](const QString &id) { opened.append(id); }));
        stage.show();
        auto *caption = trends->findChild<SectionLabel *>();
        QVERIFY(caption);
        QCOMPARE(caption->text(), QStringLiteral("RISING"));
        const QList<QAbstractButton *> lines = trends->findChildren<QAbstractButton *>();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(Spoken::of(lines[0]).name, QStringLiteral("Rust, +100 saves"));
        QCOMPARE(Spoken::of(lines[0]).role, QAccessible::Button);
        // The note is no link; the name is.
        QTest::mouseClick(lines[0], Qt::LeftButton, {}, QPoint(lines[0]->width() - 3, 5));
        QVERIFY(opened.isEmpty());
        // The click near the right edge fell on the note; this one, near the left edge, falls on
        // the name. What is reported is the id "t-rust", not the name shown.
        QTest::mouseClick(lines[0], Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(opened, QStringList {QStringLiteral("t-rust")});
    }

    void rendersFromTheRealisticLibrary_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void rendersFromTheRealisticLibrary()
    {
        QFETCH(bool, dark);
        // The service is shared by the light and the dark run, so each sets it up afresh before a
        // list can ask for icons.
        service.reset();
        test::servePictures(service);
        const InsightsResponse response = test::realisticInsights();
        QVERIFY(response.main);
        const InsightsMain &main = *response.main;
        test::BlockStage stage(440);
        stage.add(new InsightChips(
            {QStringLiteral("2023"), QStringLiteral("2024"), QStringLiteral("2025")},
            QStringLiteral("2024"), [](const QString &) {}));
        QList<Row> sites;
        // Sites carry an icon address and are pickable. The kinds further down differ in each
        // point: their label is looked up from the key, they have a colour instead of an icon, and
        // they cannot be picked.
        for (const auto &site : main.sites)
            sites.append({site.name, site.name, site.n,
                          test::rowAddress(test::servedBy(service, site.ic)), std::nullopt, true});
        auto *siteBars = stage.add(new InsightBars(
            sites, true, [](const QString &) {}, QStringLiteral("insights.sites")));
        QList<Row> kinds;
        for (const NameCount &kind : main.kinds)
            kinds.append({kind.name, InsightsMath::kindName(kind.name), kind.n, std::nullopt,
                          kindColor(kind.name), false});
        stage.add(new InsightBars(kinds, false));
        QList<TrendList::Item> rising;
        // A rising trend shows the gain alone: 20 before and 120 now gives "+100 this year".
        for (const auto &trend : main.rising)
            rising.append({trend.id, trend.name,
                           QStringLiteral("+%1 this year").arg(trend.last12 - trend.prev12)});
        stage.add(new TrendList(QStringLiteral("Rising"), rising, true, [](const QString &) {}));
        QList<TrendList::Item> fading;
        // A fading trend shows both numbers, the earlier one first: 40 before and 12 now gives "40
        // → 12".
        for (const auto &trend : main.fading)
            fading.append({trend.id, trend.name,
                           QStringLiteral("%1 → %2").arg(trend.prev12).arg(trend.last12)});
        stage.add(new TrendList(QStringLiteral("Fading"), fading, false, [](const QString &) {}));
        stage.show(dark);
        QVERIFY(service.waitForRequests(main.sites.size()));
        // The list draws each tile once its icon has come.
        QTRY_VERIFY(std::all_of(sites.cbegin(), sites.cend(), [](const Row &site) {
            // A row without an icon has nothing to wait for. The others count as ready once the
            // loader holds a picture that is not null, so the grabs for the sheet are not taken
            // with tiles still empty.
            if (!site.icon)
                return true;
            const auto icon = TileIconLoader::instance().cached(*site.icon);
            return icon && !icon->isNull();
        }));
        sheet.add(test::grab(&stage.window), QStringLiteral("lists, ") + QTest::currentDataTag());
        // Needs at least two sites in the fixture. The data tag in the captions keeps the light
        // and dark pictures apart on the sheet.
        QTest::mouseMove(siteBars, siteBars->rowRect(1).center());
        sheet.add(test::grab(&stage.window),
                  QStringLiteral("second site hovered, ") + QTest::currentDataTag());
    }
};

// Creates the QApplication that widgets need and runs the slots above. The moc file is included
// after it because a Q_OBJECT class defined in a source file needs its generated code in the same
// translation unit.
QTEST_MAIN(TestListBlocks)
#include "tst_listblocks.moc"
