/*
 * Draws a card with a header and optional content, and places the header's heading and note. A
 * vertical layout asks SectionHeader for its height at a given width and then resizes it, upon
 * which place() sets the geometry of both children by hand. heightForWidth and place share
 * fitsOneRow, rowTops and noteHeight, and have to go on agreeing, or the note would be cut off or
 * leave a gap. SectionHeader stays outside the unnamed namespace because the header file declares
 * it in mavix.
 */
#include "insightsui/insightsection.h"

#include "ui/elidedtext.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"
#include "ui/wrappinglabel.h"

#include <QPainter>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int rowSpacing = 10;
constexpr int stackSpacing = 6;
constexpr qreal sectionCornerRadius = 14;

} // namespace

// The heading and the note: on one row when the width holds both at their ideal widths, else
// stacked with the note wrapping.
class SectionHeader : public QWidget
{
public:
    SectionHeader(const QString &title, QWidget *note, QWidget *parent)
        : QWidget(parent)
        , m_heading(headingText(title, TextStyle::heading, QFont::DemiBold, Palette::ink, this))
        , m_note(note)
    {
        m_heading->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        if (m_note) {
            // The header takes over the note, which may arrive without a parent. A TextLabel keeps
            // the font it came with; any other widget gets the callout font.
            m_note->setParent(this);
            if (!qobject_cast<TextLabel *>(m_note))
                m_note->setFont(textFont(TextStyle::callout));
        }
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Tells layouts that the height depends on the width, as a stacked header is taller than
        // one on a single row.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    ElidedText *heading() const { return m_heading; }
    QWidget *note() const { return m_note; }
    bool isStacked() const { return m_stacked; }

    QSize sizeHint() const override
    {
        const int width
            = m_heading->sizeHint().width() + (hasNote() ? rowSpacing + noteIdealWidth() : 0);
        return QSize(width, heightForWidth(width));
    }
    // A minimum width of 0 lets the card become narrower than its texts.
    QSize minimumSizeHint() const override { return QSize(0, m_heading->sizeHint().height()); }
    bool hasHeightForWidth() const override { return true; }
    // Stacked, a heading 20 high over a note 32 high at this width gives 20 + 6 + 32 = 58. On one
    // row it is the lower of the two bottom edges after aligning the baselines.
    int heightForWidth(int width) const override
    {
        const int headingHeight = m_heading->sizeHint().height();
        if (!hasNote())
            return headingHeight;
        if (fitsOneRow(width)) {
            const RowTops tops = rowTops();
            return std::max(tops.heading + headingHeight, tops.note + noteHeight(noteIdealWidth()));
        }
        return headingHeight + stackSpacing + noteHeight(width);
    }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    struct RowTops
    {
        int heading = 0;
        int note = 0;
    };

    // Asks isHidden and not isVisible, since isVisible is also false while a parent is not shown
    // yet, and sizes are needed before that.
    bool hasNote() const { return m_note && !m_note->isHidden(); }

    // The note's width on one line (a wrapping note asks for its longest line).
    int noteIdealWidth() const { return m_note->sizeHint().width(); }
    int noteHeight(int width) const
    {
        if (m_note->hasHeightForWidth())
            return m_note->heightForWidth(width);
        return m_note->sizeHint().height();
    }
    // A heading 120 wide and a note 200 wide need 330: at 330 they share a row, at 329 they stack.
    bool fitsOneRow(int width) const
    {
        return m_heading->sizeHint().width() + rowSpacing + noteIdealWidth() <= width;
    }
    // Both on the heading's first baseline.
    RowTops rowTops() const
    {
        // The text with the smaller ascent moves down by the difference: ascents of 14 and 11 give
        // tops of 0 and 3. The note's top margin counts as part of its ascent.
        const int headingAscent = m_heading->fontMetrics().ascent();
        const int noteAscent = m_note->fontMetrics().ascent() + m_note->contentsMargins().top();
        const int baseline = std::max(headingAscent, noteAscent);
        return {baseline - headingAscent, baseline - noteAscent};
    }

    void place()
    {
        const int headingHeight = m_heading->sizeHint().height();
        if (!hasNote()) {
            m_stacked = false;
            m_heading->setGeometry(0, 0, width(), headingHeight);
            return;
        }
        // Written only here, so isNoteStacked tells of the last time the header was placed and is
        // false before the first.
        m_stacked = !fitsOneRow(width());
        if (m_stacked) {
            m_heading->setGeometry(0, 0, width(), headingHeight);
            m_note->setGeometry(0, headingHeight + stackSpacing, width(), noteHeight(width()));
            return;
        }
        const RowTops tops = rowTops();
        const int noteWidth = noteIdealWidth();
        // The heading gets what the note leaves: at width 400 with a note 150 wide it is 240 wide,
        // and the note starts at 250.
        m_heading->setGeometry(0, tops.heading, width() - rowSpacing - noteWidth, headingHeight);
        m_note->setGeometry(width() - noteWidth, tops.note, noteWidth, noteHeight(noteWidth));
    }

    ElidedText *m_heading;
    QWidget *m_note;
    bool m_stacked = false;
};

InsightSection::InsightSection(const QString &title, QWidget *note, QWidget *content,
                               QWidget *parent)
    : QWidget(parent)
    , m_header(new SectionHeader(title, note, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(10);
    column->addWidget(m_header);
    // Adding the content to the layout makes it a child of the card. Without content the card is
    // just its header.
    if (content)
        column->addWidget(content);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// The label is made without a parent; the header adopts it in the constructor this one delegates
// to.
InsightSection::InsightSection(const QString &title, const QString &note, QWidget *content,
                               QWidget *parent)
    : InsightSection(title,
                     new WrappingLabel(note, TextStyle::callout, QFont::Normal, Palette::inkFaint),
                     content, parent)
{
}

ElidedText *InsightSection::heading() const
{
    return m_header->heading();
}

QWidget *InsightSection::note() const
{
    return m_header->note();
}

bool InsightSection::isNoteStacked() const
{
    return m_header->isStacked();
}

void InsightSection::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = rect();
    // The fill comes first, so that the outline drawn inside the same edge stays visible.
    painting::fillRounded(painter, card, sectionCornerRadius, Palette::surface.resolved(this));
    painting::strokeInside(painter, card, sectionCornerRadius, 1, Palette::line.resolved(this));
}

} // namespace mavix
