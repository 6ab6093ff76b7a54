#pragma once

#include "insightsui/insightbars.h"
#include "records/insightcard.h"
#include "records/insightsmainrecords.h"
#include "ui/keptperwidth.h"
#include "ui/palette.h"
#include "ui/textstyle.h"

#include <QFont>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QScrollArea;
class QHBoxLayout;
class QVBoxLayout;

namespace mavix {

class InsightSection;
class MiniCard;
class TextLabel;

// The small pieces the insights pages are assembled from, beside the blocks and charts.
namespace PageParts {

// The big number of a hero: the large-title text style, serif, semibold.
QFont headlineFont();
// The sentence beside it: the body text style, serif.
QFont headlineSentenceFont();
// A vertical stack without margins.
QVBoxLayout *column(QWidget *owner, int spacing);
// Plain text in the faint colour at a size, wrapping onto as many lines as it needs.
TextLabel *faintText(const QString &text, TextStyle style);
// A page's state text ("Loading…", an error): 13 points, faint, centred, wrapping, padded by 40
// above and below, named by the identifier.
TextLabel *stateText(const QString &text, const QString &identifier);
// Adds a widget that may have been shown elsewhere before (a kept chart) and shows it.
void place(QBoxLayout *layout, QWidget *widget);
// Shows or hides a widget; a widget without a parent yet is only marked to show with the
// parent it gets, never opened as a window of its own.
void setShown(QWidget *widget, bool shown);
// A section card whose note is plain text; an empty note gives none.
InsightSection *section(const QString &title, const QString &note, QWidget *content);
// The section read as a container by assistive technology, named by the identifier.
InsightSection *container(const QString &identifier, InsightSection *section);
// One stat tile as a page describes it.
struct TileSpec
{
    QString value;
    QString label;
    std::optional<QString> help;
    std::function<void()> action;
};
// Stat tiles in two columns of stretched tiles on the compact layout, else flowing at their
// width, 8 apart; named by the identifier.
QWidget *tileArea(const QString &identifier, const QList<TileSpec> &tiles, bool compact);
// The headline of a hero: the big number, and beside it the sentence on the number's first
// baseline, wrapping.
QHBoxLayout *headline(QWidget *number, const QFont &numberFont, QWidget *sentence,
                      const QFont &sentenceFont);
// The scrolling column of a page: a frameless vertical scroll area whose content is a column at
// most 1080 wide, centred in the width, padded on every side; `stack` receives the column's
// layout.
QScrollArea *pageScroll(const QString &identifier, int padding, int spacing, QVBoxLayout **stack);
// The rows of sites for a bars list (key and label the name, the icon, pickable).
QList<InsightBars::Row> siteRows(const QList<InsightsMainRecords::SiteCount> &sites);
// The rows of named counts for a bars list (key and label the name, no icon, pickable).
QList<InsightBars::Row> nameRows(const QList<NameCount> &names);
// A widget holding a column of the given spacing; add to it with its layout.
QWidget *stack(int spacing, QVBoxLayout **layout);

// An item's card with its age in years ("3 years ago") as the badge, opening through openItem.
MiniCard *ageCard(const InsightCard &card, const QDateTime &now, const QTimeZone &zone,
                  const std::function<void(const QString &)> &openItem);
// The cards in a centred column 8 apart.
QWidget *cardList(const QList<InsightCard> &cards, const QDateTime &now, const QTimeZone &zone,
                  const std::function<void(const QString &)> &openItem);

} // namespace PageParts

// A group of elements that assistive technology reads as one container, named by its
// identifier (the object name).
class InsightsGroup : public QWidget
{
    Q_OBJECT

public:
    explicit InsightsGroup(const QString &identifier, QWidget *parent = nullptr);

    // Lets groups and named sections read as containers.
    static void installRole();
};

// Plain text made of runs of their own font and colour, flowing as one paragraph and wrapping at
// word boundaries; its height follows its width. Never interprets markup.
class SpansText : public QWidget
{
    Q_OBJECT

public:
    struct Span
    {
        QString text;
        QFont font;
        PaletteColor color;
    };

    explicit SpansText(const QList<Span> &spans, QWidget *parent = nullptr);

    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Span> m_spans;
    // Laid out once per width: a layout pass asks for the same few widths many times. Dropped
    // when the fonts may measure otherwise.
    mutable std::optional<QSize> m_natural;
    mutable KeptPerWidth<int> m_heights;
};

// One line of text that shrinks to fit its width, down to a least scale of its font, and is
// elided past that.
class FittedText : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal leastScale = 0.7;

    FittedText(const QString &text, const QFont &font, const PaletteColor &color,
               QWidget *parent = nullptr);

    QString text() const { return m_text; }
    // The font as drawn at a width.
    QFont fontAt(int width) const;
    // The text as drawn at a width: whole, or elided at the least scale.
    QString shownAt(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QFont m_font;
    PaletteColor m_color;
};

} // namespace mavix
