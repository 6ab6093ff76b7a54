/*
 * Builds an item's summary block once, in its constructor, from top to bottom: label, lead text,
 * summary, bulleted key points. The lead's place is always filled, by a faint notice when
 * leadText() gives none; the summary and the points are added only when there is something to
 * show.
 */
#include "item/summarysection.h"

#include "item/leadtext.h"
#include "ui/elidedtext.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"
#include "ui/wrappinglabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int summarySpacing = 10;
constexpr int summaryTopPadding = 6;
constexpr int pointSpacing = 6;
constexpr int bulletSpacing = 8;

TextLabel *serifText(const QString &text, TextStyle style, const PaletteColor &color,
                     bool selectable)
{
    auto *label = new WrappingLabel(text, style, QFont::Normal, color);
    label->setFont(textFont(style, QFont::Normal, TextDesign::serif));
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

SummarySection::SummarySection(const ItemDetail &detail, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("item.summary"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, summaryTopPadding, 0, 0);
    column->setSpacing(summarySpacing);
    column->addWidget(new SectionLabel(QStringLiteral("Mavix's summary")));

    const std::optional<QString> lead = leadText(detail);
    if (lead) {
        m_lead = serifText(*lead, TextStyle::title3, Palette::ink, true);
    } else {
        // Without a lead, the status decides the notice: adult gets hiddenText, anything else
        // waitingText. Neither can be selected, as they are not the item's own text.
        const bool hidden = detail.status == QLatin1String("adult");
        m_lead = serifText(hidden ? hiddenText : waitingText, TextStyle::title3, Palette::inkFaint,
                           false);
    }
    m_lead->setObjectName(QStringLiteral("item.lead"));
    column->addWidget(m_lead);

    // A summary that is word for word the lead is not shown twice. Without a lead it is shown,
    // below the notice.
    if (detail.summary && (!lead || *detail.summary != *lead)) {
        m_summary = serifText(*detail.summary, TextStyle::body, Palette::inkSecondary, true);
        m_summary->setObjectName(QStringLiteral("item.summaryText"));
        column->addWidget(m_summary);
    }

    m_points = detail.keyPoints();
    // Leaving here also spares the column an empty widget, which would still take its 10 of
    // spacing.
    if (m_points.isEmpty())
        return;
    auto *points = new QWidget;
    auto *pointColumn = new QVBoxLayout(points);
    pointColumn->setContentsMargins(0, 0, 0, 0);
    pointColumn->setSpacing(pointSpacing);
    for (const QString &point : std::as_const(m_points)) {
        auto *row = new QHBoxLayout;
        row->setSpacing(bulletSpacing);
        auto *bullet
            = new TextLabel(QStringLiteral("•"), TextStyle::body, QFont::Normal, Palette::inkFaint);
        row->addWidget(bullet, 0, Qt::AlignTop);
        // Its first line stays beside the bullet however much height the row gives it.
        TextLabel *text = serifText(point, TextStyle::body, Palette::ink, true);
        text->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        // The stretch gives the text the width the bullet leaves, and it wraps within that.
        row->addWidget(text, 1);
        pointColumn->addLayout(row);
    }
    column->addWidget(points);
}

} // namespace mavix
