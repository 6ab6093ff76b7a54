/*
 * Checks a layout that places children left to right and starts a new line when the next one does
 * not fit. The table-driven test calls the static arrange() with plain sizes, so the wrapping
 * arithmetic is tested without any widgets. The other tests put real widgets in a window and read
 * their geometry after layout, which also covers size hints, height that depends on width, hidden
 * children and the mode that reports the proposed width.
 */
#include "ui/flowlayout.h"
#include "uitest.h"

#include <QLabel>
#include <QTest>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace mavix;

using Sizes = QList<QSize>;
using Frames = QList<QRect>;

class TestFlowLayout : public QObject
{
    Q_OBJECT

private slots:
    void arrangement_data()
    {
        QTest::addColumn<Sizes>("sizes");
        QTest::addColumn<std::optional<int>>("maxWidth");
        QTest::addColumn<Frames>("frames");
        QTest::addColumn<QSize>("needed");
        QTest::addColumn<int>("proposedWidth"); // the width reported with ReportedWidth::Proposed
        // Three boxes of 40 with two gaps of 10 need 3 × 40 + 2 × 10 = 140. At 140 they share one
        // line; at 139 the third wraps to y 20 + 10 = 30, and the size becomes 90 × 50.
        const Sizes three(3, QSize(40, 20));
        QTest::newRow("nothing") << Sizes {} << std::optional<int>(100) << Frames {} << QSize(0, 0) << 100;
        QTest::newRow("one child, any width") << Sizes {QSize(70, 16)} << std::optional<int>(10)
                                              << Frames {{0, 0, 70, 16}} << QSize(70, 16) << 10;
        QTest::newRow("ends exactly at the width")
            << three << std::optional<int>(140)
            << Frames {{0, 0, 40, 20}, {50, 0, 40, 20}, {100, 0, 40, 20}} << QSize(140, 20) << 140;
        QTest::newRow("one point short")
            << three << std::optional<int>(139)
            << Frames {{0, 0, 40, 20}, {50, 0, 40, 20}, {0, 30, 40, 20}} << QSize(90, 50) << 139;
        // A child is never shrunk or clipped to fit. The 200 wide one gets its own line and makes
        // the needed width 200, although the proposed width is still reported as 100.
        QTest::newRow("wider than the width stands alone")
            << Sizes {QSize(30, 10), QSize(200, 10), QSize(30, 10)} << std::optional<int>(100)
            << Frames {{0, 0, 30, 10}, {0, 20, 200, 10}, {0, 40, 30, 10}} << QSize(200, 50) << 100;
        // With no width to report, the proposed mode falls back to the needed 140.
        QTest::newRow("no width: one line")
            << three << std::optional<int>()
            << Frames {{0, 0, 40, 20}, {50, 0, 40, 20}, {100, 0, 40, 20}} << QSize(140, 20) << 140;
        // The second line starts below the tallest child of the first, at 30 + 10 = 40, and ends
        // at 40 + 12 = 52. Shorter children sit at the top of their line.
        QTest::newRow("lines as tall as their tallest")
            << Sizes {QSize(40, 10), QSize(40, 30), QSize(40, 12), QSize(40, 5)}
            << std::optional<int>(90)
            << Frames {{0, 0, 40, 10}, {50, 0, 40, 30}, {0, 40, 40, 12}, {50, 40, 40, 5}}
            << QSize(90, 52) << 90;
        // Three rows of heights 20, 24 and 20 with spacing 10: 64 + 2 × 10.
        QTest::newRow("rows of mixed heights")
            << Sizes {QSize(60, 20), QSize(60, 24), QSize(60, 20)} << std::optional<int>(100)
            << Frames {{0, 0, 60, 20}, {0, 30, 60, 24}, {0, 64, 60, 20}} << QSize(60, 84) << 100;
    }
    void arrangement()
    {
        QFETCH(Sizes, sizes);
        QFETCH(std::optional<int>, maxWidth);
        QFETCH(Frames, frames);
        QFETCH(QSize, needed);
        QFETCH(int, proposedWidth);
        const FlowLayout::Arrangement arrangement = FlowLayout::arrange(sizes, maxWidth, 10);
        QCOMPARE(arrangement.frames, frames);
        QCOMPARE(arrangement.size, needed);
        // Reporting the proposed width places the same and is as wide as the proposal.
        const FlowLayout::Arrangement proposed
            = FlowLayout::arrange(sizes, maxWidth, 10, FlowLayout::ReportedWidth::Proposed);
        QCOMPARE(proposed.frames, frames);
        // Only the width depends on the mode; the height is the same in both.
        QCOMPARE(proposed.size, QSize(proposedWidth, needed.height()));
    }

    void placesWidgetsAndGrowsTallerWhenNarrow()
    {
        test::StillMotion still;
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *holder = new QWidget;
        auto *flow = new FlowLayout(10, holder);
        QList<QWidget *> boxes;
        for (int i = 0; i < 3; ++i) {
            auto *box = new QWidget;
            box->setFixedSize(40, 20);
            flow->addWidget(box);
            boxes.append(box);
        }
        column->addWidget(holder);
        // The stretch takes the spare height of the 200 pixel window, so the holder gets just the
        // height its lines need.
        column->addStretch();
        QCOMPARE(flow->sizeHint(), QSize(140, 20));
        // The minimum is one child, not the whole line. Otherwise the window could not become
        // narrow enough to wrap.
        QCOMPARE(flow->minimumSize(), QSize(40, 20));

        window.resize(140, 200);
        test::render(&window, false);
        QCOMPARE(boxes[2]->geometry(), QRect(100, 0, 40, 20));
        QCOMPARE(holder->height(), 20);

        window.resize(100, 200);
        // Two boxes end at 90 and a third would end at 140, past 100, so it wraps. The check
        // retries because a resize may reach the children only after events are processed.
        QTRY_COMPARE(boxes[2]->geometry(), QRect(0, 30, 40, 20));
        QCOMPARE(holder->height(), 50);

        // A hidden child gives up its place and its gap, so the other two fit on one line of 90.
        boxes[0]->hide();
        QTRY_COMPARE(boxes[1]->geometry(), QRect(0, 0, 40, 20));
        QCOMPARE(boxes[2]->geometry(), QRect(50, 0, 40, 20));
    }

    // A flow that reports the proposed width stretches across its column.
    void proposedWidthTakesTheColumn()
    {
        test::StillMotion still;
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        // Without margins or spacing, the two widths add up to exactly 300.
        row->setSpacing(0);
        auto *holder = new QWidget;
        auto *flow = new FlowLayout(6, holder, FlowLayout::ReportedWidth::Proposed);
        auto *box = new QWidget;
        box->setFixedSize(40, 20);
        flow->addWidget(box);
        // A neighbour that would share the slack with a flow that did not expand.
        auto *neighbour = new QLabel(QStringLiteral("x"));
        row->addWidget(holder);
        row->addWidget(neighbour);
        // Expanding is what makes the row give the holder all the spare width, leaving the label
        // at its preferred size.
        QCOMPARE(flow->expandingDirections(), Qt::Horizontal);
        window.resize(300, 100);
        test::render(&window, false);
        QCOMPARE(holder->width(), 300 - neighbour->width());
        QCOMPARE(neighbour->width(), neighbour->sizeHint().width());
        QCOMPARE(box->geometry(), QRect(0, 0, 40, 20));
    }
};

QTEST_MAIN(TestFlowLayout)
#include "tst_flowlayout.moc"
