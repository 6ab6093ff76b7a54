// The item page's building blocks: section labels, chips, property rows, a flow of chips and
// a note's card, what each draws, and renders light and dark.

#include "uitest.h"

#include "item/chip.h"
#include "item/notessection.h"
#include "item/prop.h"
#include "ui/elidedtext.h"
#include "ui/flowlayout.h"
#include "ui/palette.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace mavix;
using namespace mavix::test;

namespace {

// The colour in the middle of the chip's left padding, halfway down: its fill, or what lies
// behind it.
QColor paddingColor(const QImage &image, const QRect &chip)
{
    // The padding holds no text, so the sample cannot land on a letter.
    return image.pixelColor(chip.left() + Chip::paddingX / 2, chip.center().y());
}

} // namespace

// Widgets are built by hand, put in a plain window where layout matters, and drawn with render().
// Sizes, positions and pixels are then read back and compared with the constants of Chip and Prop
// and with the Palette.
class TestDetailBlocks : public QObject
{
    Q_OBJECT

private slots:
    void sectionLabelIsUpperCaseCaption();
    void chipSizesAndDots();
    void plainChipIsFilledDashedIsOutlined();
    void chipsAreOneAccessibleElement();
    void propHasANameColumn();
    void textIsPlain();
    void noteTextTakesTheCardsWidth_data();
    void noteTextTakesTheCardsWidth();
    void renders();
};

void TestDetailBlocks::sectionLabelIsUpperCaseCaption()
{
    // The label changes the text itself, not just its drawing: text() and the accessible name both
    // come back in capitals.
    SectionLabel label(QStringLiteral("Your notes"));
    QCOMPARE(label.text(), QStringLiteral("YOUR NOTES"));
    QCOMPARE(label.font().pixelSize(), 10);
    QCOMPARE(label.font().weight(), QFont::DemiBold);
    QVERIFY(qAbs(label.font().letterSpacing() - 0.6) < 0.01); // kept in 1/64ths
    QCOMPARE(label.accessibleName(), QStringLiteral("YOUR NOTES"));
}

void TestDetailBlocks::chipSizesAndDots()
{
    Chip plain(QStringLiteral("Recipes"));
    Chip dotted(QStringLiteral("Recipes"), QColor(Qt::red));
    // The expected size is worked out from the caption font instead of fixed numbers, so it holds
    // whichever font the machine has: the text's width plus 16 and the line's height plus 8.
    const QFontMetrics metrics(textFont(TextStyle::caption));
    QCOMPARE(
        plain.sizeHint(),
        QSize(metrics.horizontalAdvance(QStringLiteral("Recipes")) + 16, metrics.height() + 8));
    QCOMPARE(dotted.sizeHint().width(),
             plain.sizeHint().width() + Chip::dotSize + Chip::dotSpacing);
    // Never wraps: a long text makes a wider chip of the same height.
    Chip long_(QStringLiteral("A very long recall phrase that would wrap in a label"));
    QCOMPARE(long_.sizeHint().height(), plain.sizeHint().height());
    // With a fixed policy a layout can neither stretch nor squeeze the chip, so its width stays
    // that of its text.
    QCOMPARE(long_.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
}

void TestDetailBlocks::plainChipIsFilledDashedIsOutlined()
{
    StillMotion still;
    for (const bool dark : {false, true}) {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        // No parent is given here: adding the chips to the window's layout makes the window their
        // owner, and it deletes them at the end of each pass.
        auto *plain = new Chip(QStringLiteral("Work"));
        auto *dashed = new Chip(QStringLiteral("+ Add to folder"), std::nullopt, true);
        column->addWidget(plain);
        column->addWidget(dashed);
        const QImage image = render(&window, dark);
        // The plain chip shows its own fill in the padding, the dashed one lets the window's
        // canvas through.
        MAVIX_COMPARE_COLOR(paddingColor(image, plain->geometry()), Palette::well.resolved(dark));
        MAVIX_COMPARE_COLOR(paddingColor(image, dashed->geometry()),
                            Palette::canvas.resolved(dark));
        // The dashed outline has gaps: along its top edge some pixels are the background.
        const int top = dashed->geometry().top();
        // Counts 20 pixels around the middle of the top edge, away from the corners. A pixel
        // within 8 of the canvas colour is a gap, another one is ink. A solid line would leave
        // background at 0 and a missing outline would leave ink at 0, so at least 3 of each are
        // asked for.
        int background = 0;
        int ink = 0;
        for (int x = dashed->geometry().center().x() - 10; x < dashed->geometry().center().x() + 10;
             ++x) {
            if (closeTo(image.pixelColor(x, top), Palette::canvas.resolved(dark), 8))
                ++background;
            else
                ++ink;
        }
        QVERIFY2(background > 2 && ink > 2,
                 qPrintable(QStringLiteral("%1 %2").arg(background).arg(ink)));
    }
}

void TestDetailBlocks::chipsAreOneAccessibleElement()
{
    Chip chip(QStringLiteral("Soup"), QColor(Qt::green));
    chip.show();
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&chip);
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Soup"));
    // No children means a screen reader meets the chip as one element, with the dot and the text
    // not announced apart. Qt keeps ownership of the interface, so it is not deleted here.
    QCOMPARE(face->childCount(), 0);
}

void TestDetailBlocks::propHasANameColumn()
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *short_ = new Prop(QStringLiteral("Kind"), QStringLiteral("Article"));
    auto *long_ = new Prop(QStringLiteral("First saved"), QStringLiteral("12 March 2026"));
    column->addWidget(short_);
    column->addWidget(long_);
    // The image is not used: the call is there so that the rows are laid out before their widths
    // and positions are read.
    render(&window, false);
    QCOMPARE(short_->nameLabel()->width(), Prop::nameWidth);
    // Both x values are relative to their own row. They agree only if the name column keeps its
    // width for "Kind" as for the longer "First saved".
    QCOMPARE(short_->value()->x(), long_->value()->x());
    MAVIX_COMPARE_COLOR(short_->nameLabel()->palette().color(QPalette::WindowText),
                        Palette::inkFaint.resolved(false));
    MAVIX_COMPARE_COLOR(qobject_cast<ElidedText *>(short_->value())->color().resolved(false),
                        Palette::ink.resolved(false));
}

// Texts from the service are shown as they are: "&" stays, markup is not read.
void TestDetailBlocks::textIsPlain()
{
    // The name and the value both carry markup, since they are drawn by different widgets: a label
    // and an ElidedText.
    Prop prop(QStringLiteral("<b>Site</b>"), QStringLiteral("R&D <i>lab</i>"));
    prop.resize(400, 40);
    render(&prop, false);
    QCOMPARE(qobject_cast<ElidedText *>(prop.value())->shownLines(),
             QStringList {QStringLiteral("R&D <i>lab</i>")});
    QCOMPARE(prop.nameLabel()->textFormat(), Qt::PlainText);
    const Chip one(QStringLiteral("R&D"));
    const Chip two(QStringLiteral("RD"));
    // The "&" must count towards the width. If it were dropped as a shortcut mark, both chips
    // would be equally wide.
    QVERIFY(one.sizeHint().width() > two.sizeHint().width());
}

void TestDetailBlocks::noteTextTakesTheCardsWidth_data()
{
    QTest::addColumn<QString>("body");
    // Whether the body's own lines are short enough to stay unwrapped in the 550 pixel card below.
    QTest::addColumn<bool>("fits");
    QTest::newRow("short") << "for the weekend trip" << true;
    QTest::newRow("two short lines") << "for the weekend trip\nand the one after" << true;
    QTest::newRow("longer than the card")
        << "Bring the blue tent, two sleeping bags, the small stove and enough coffee for the "
           "whole weekend trip to the lake, and ask Sam about the canoe before Friday."
        << false;
}

// A note's text wraps only at the card's edge (or at its own line breaks): text that fits
// stays on its lines with the date right after it; longer text fills the card up to the date,
// which keeps the least gap before the buttons.
void TestDetailBlocks::noteTextTakesTheCardsWidth()
{
    QFETCH(QString, body);
    QFETCH(bool, fits);
    constexpr int leastGap = 8;
    QWidget window;
    window.setFixedWidth(550);
    auto *column = new QVBoxLayout(&window);
    // Without margins the card gets the window's full width.
    column->setContentsMargins(0, 0, 0, 0);
    auto *card
        = new NoteCard(Note {QStringLiteral("n1"), body, {}}, QStringLiteral("  \u00B7 7 Mar"));
    column->addWidget(card);
    column->addStretch();
    const QImage image = render(&window, false);
    // The row's name becomes part of the file name, with hyphens for spaces: "two short lines"
    // gives notecard-two-short-lines.
    savePng(image, QStringLiteral("notecard-%1").arg(QTest::currentDataTag()).replace(u' ', u'-'));
    const TextLabel *text = card->body();
    // The width the text needs if it breaks only at its own line breaks.
    int widest = 0;
    for (const QString &line : body.split(u'\n'))
        widest = std::max(widest, text->fontMetrics().horizontalAdvance(line));
    // The text is drawn whole: its label is as tall as its lines at its width.
    QVERIFY(text->height() >= text->heightForWidth(text->width()));
    // right() is the last pixel inside a QRect, so the next free one is a pixel further: a text at
    // x 0 with width 100 ends at 99 and the date starts at 100.
    QCOMPARE(card->date()->x(), text->geometry().right() + 1);
    const int gap = card->editButton()->x() - (card->date()->geometry().right() + 1);
    if (fits) {
        QVERIFY2(text->width() >= widest, qPrintable(QString::number(text->width())));
        // At 100000 pixels nothing wraps, so equal heights mean that the card added no line break
        // of its own.
        QCOMPARE(text->heightForWidth(text->width()), text->heightForWidth(100000));
    } else {
        // Together with the check below this pins the gap to exactly 8: the long text must use up
        // the room but not push the date into the buttons.
        QVERIFY2(gap <= leastGap, qPrintable(QString::number(gap)));
    }
    QVERIFY(gap >= leastGap);
}

void TestDetailBlocks::renders()
{
    StillMotion still;
    Sheet sheet;
    QList<QImage> images;
    for (const bool dark : {false, true}) {
        QWidget window;
        // Narrow enough that the five chips do not fit in one row, which the wrapping check below
        // depends on.
        window.resize(360, 300);
        auto *column = new QVBoxLayout(&window);
        column->addWidget(new SectionLabel(QStringLiteral("Tags")));
        auto *chips = new QWidget;
        auto *flow = new FlowLayout(6, chips, FlowLayout::ReportedWidth::Proposed);
        flow->addWidget(new Chip(QStringLiteral("Recipes"), QColor(0x1F7A5C)));
        flow->addWidget(new Chip(QStringLiteral("Soup")));
        flow->addWidget(new Chip(QStringLiteral("Winter evenings at home")));
        flow->addWidget(new Chip(QStringLiteral("Bread & butter")));
        flow->addWidget(new Chip(QStringLiteral("+ Add to folder"), std::nullopt, true));
        column->addWidget(chips);
        column->addWidget(new SectionLabel(QStringLiteral("Details")));
        column->addWidget(new Prop(QStringLiteral("Kind"), QStringLiteral("Recipe")));
        column->addWidget(new Prop(QStringLiteral("Site"), QStringLiteral("bakery.example")));
        column->addStretch();
        const QImage image = render(&window, dark);
        QVERIFY(drawnIn(image, dark));
        const QString name = QStringLiteral("detailblocks-%1").arg(dark ? "dark" : "light");
        savePng(image, name);
        sheet.add(image, name);
        images << image;
        // The chips wrapped onto a second row inside the width.
        QVERIFY(flow->itemAt(4)->geometry().y() > flow->itemAt(0)->geometry().y());
        // The container has to grow with the second row, or its chips would be cut off or lie over
        // the "Details" label.
        QVERIFY(chips->height() >= flow->itemAt(4)->geometry().bottom());
    }
    sheet.save(QStringLiteral("sheet-detailblocks"), 2);
    // Equal images would mean that the dark setting never reached the drawing.
    QVERIFY(images.first() != images.last());
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestDetailBlocks)
#include "tst_detailblocks.moc"
