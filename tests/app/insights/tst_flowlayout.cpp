/*
 * Checks a layout that sets children side by side and wraps them to new lines when the width runs
 * out. The table drives the pure arrangement function with sizes, a width and a gap of 10,
 * comparing the frames and the total size. The last test puts the layout into a real window to see
 * that the widgets follow the same arithmetic when the window narrows or a child is hidden.
 */
#include "insights/flowlayout.h"
#include "uitest.h"

#include <QLabel>
#include <QTest>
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
        const Sizes three(3, QSize(40, 20));
        QTest::newRow("nothing") << Sizes {} << std::optional<int>(100) << Frames {} << QSize(0, 0);
        QTest::newRow("one child, any width") << Sizes {QSize(70, 16)} << std::optional<int>(10)
                                              << Frames {{0, 0, 70, 16}} << QSize(70, 16);
        QTest::newRow("ends exactly at the width")
            << three << std::optional<int>(140)
            << Frames {{0, 0, 40, 20}, {50, 0, 40, 20}, {100, 0, 40, 20}} << QSize(140, 20);
        // The third child would end at 40 + 10 + 40 + 10 + 40 = 140, one over, so it wraps to y =
        // 20 + 10. The needed width is that of the longest line, 90, not the width offered.
        QTest::newRow("one point short")
            << three << std::optional<int>(139)
            << Frames {{0, 0, 40, 20}, {50, 0, 40, 20}, {0, 30, 40, 20}} << QSize(90, 50);
        QTest::newRow("wider than the width stands alone")
            << Sizes {QSize(30, 10), QSize(200, 10), QSize(30, 10)} << std::optional<int>(100)
            << Frames {{0, 0, 30, 10}, {0, 20, 200, 10}, {0, 40, 30, 10}} << QSize(200, 50);
        QTest::newRow("no width: one line")
            << three << std::optional<int>()
            << Frames {{0, 0, 40, 20}, {50, 0, 40, 20}, {100, 0, 40, 20}} << QSize(140, 20);
        // The second line starts below the tallest child of the first, at 30 + 10 = 40, and
        // shorter children keep to the top of their line.
        QTest::newRow("lines as tall as their tallest")
            << Sizes {QSize(40, 10), QSize(40, 30), QSize(40, 12), QSize(40, 5)}
            << std::optional<int>(90)
            << Frames {{0, 0, 40, 10}, {50, 0, 40, 30}, {0, 40, 40, 12}, {50, 40, 40, 5}}
            << QSize(90, 52);
    }
    void arrangement()
    {
        QFETCH(Sizes, sizes);
        QFETCH(std::optional<int>, maxWidth);
        QFETCH(Frames, frames);
        QFETCH(QSize, needed);
        const FlowLayout::Arrangement arrangement = FlowLayout::arrange(sizes, maxWidth, 10);
        QCOMPARE(arrangement.frames, frames);
        QCOMPARE(arrangement.size, needed);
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
        // The stretch takes the spare height, so the holder's height shows what the flow asks for.
        column->addStretch();
        // The hint is one unwrapped line; the minimum is a single child, which lets the window
        // narrow until each stands alone.
        QCOMPARE(flow->sizeHint(), QSize(140, 20));
        QCOMPARE(flow->minimumSize(), QSize(40, 20));

        window.resize(140, 200);
        test::render(&window, false);
        QCOMPARE(boxes[2]->geometry(), QRect(100, 0, 40, 20));
        QCOMPARE(holder->height(), 20);

        window.resize(100, 200);
        QTRY_COMPARE(boxes[2]->geometry(), QRect(0, 30, 40, 20));
        QCOMPARE(holder->height(), 50);

        // A hidden child gives up its place and its gap, so two boxes fit one line: 40 + 10 + 40 =
        // 90 within 100.
        boxes[0]->hide();
        QTRY_COMPARE(boxes[1]->geometry(), QRect(0, 0, 40, 20));
        QCOMPARE(boxes[2]->geometry(), QRect(50, 0, 40, 20));
    }
};

QTEST_MAIN(TestFlowLayout)
#include "tst_flowlayout.moc"
