/*
 * Stacks a caption and one self-painted line per item. In a line the note is measured first and
 * the name gets the room that is left; hit test, pointer shape and painting all ask nameRect(), so
 * they agree on where the link is. Each line's action calls the list's callback with the id of its
 * item.
 */
#include "insightsui/trendlist.h"

#include "insightsui/blockbehaviour.h"
#include "insightsui/blockpainting.h"
#include "ui/elidedtext.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/textstyle.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int trendGap = 10;
constexpr qreal trendPressedOpacity = 0.6;

QFont nameFont()
{
    return textFont(TextStyle::body, QFont::Medium);
}
QFont noteFont()
{
    return textFont(TextStyle::callout);
}

// One line, read as one element: the name (the part that opens the item) and the note on its
// baseline at the trailing edge.
class TrendLine : public QAbstractButton
{
public:
    TrendLine(const TrendList::Item &item, bool up, std::function<void()> open, QWidget *parent)
        : QAbstractButton(parent)
        , m_item(item)
        , m_up(up)
        , m_behaviour(new BlockBehaviour(this))
    {
        m_behaviour->setAction(std::move(open));
        // Only the name is a link; the pointer shows it there alone.
        unsetCursor();
        // Needed for mouseMoveEvent to change the pointer's shape while no button is held.
        setMouseTracking(true);
        setAccessibleName(item.name + QStringLiteral(", ") + item.note);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The name is drawn fainter while the button is down, so both changes ask for a repaint.
        // qOverload<> picks the update() that takes no arguments.
        connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
        connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
    }

    QSize sizeHint() const override
    {
        const QFontMetrics name(nameFont());
        const QFontMetrics note(noteFont());
        // A name of 80 and a note of 40 ask for 80 + 10 + 40 = 130. The height is the shared
        // baseline plus the deeper descent and one spare point.
        return QSize(blockpainting::textWidth(name, m_item.name) + trendGap
                         + blockpainting::textWidth(note, m_item.note),
                     baseline() + std::max(name.descent(), note.descent()) + 1);
    }
    // A minimum width of 0 lets a narrow layout shrink the line; the name is then fitted to less
    // room.
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    // QAbstractButton asks this for mouse presses and releases, so the gap and the note do not
    // start a click.
    bool hitButton(const QPoint &pos) const override { return nameRect().contains(pos); }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        QAbstractButton::mouseMoveEvent(event);
        if (hitButton(event->position().toPoint()))
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect note = noteRect();
        painter.setFont(noteFont());
        painter.setPen((m_up ? Palette::positive : Palette::inkFaint).resolved(this));
        // Drawn before the opacity is lowered, so a press fades only the name.
        painter.drawText(note.left(), baseline(), m_item.note);
        if (isDown())
            painter.setOpacity(trendPressedOpacity);
        painter.setFont(nameFont());
        painter.setPen(Palette::ink.resolved(this));
        const QRect name = nameRect();
        painter.drawText(
            name.left(), baseline(),
            blockpainting::fitted(QFontMetrics(nameFont()), m_item.name, name.width()));
    }

private:
    int baseline() const
    {
        // The larger ascent gives both fonts one baseline without cutting off the taller: ascents
        // of 13 and 11 give 13.
        return std::max(QFontMetrics(nameFont()).ascent(), QFontMetrics(noteFont()).ascent());
    }
    QRect noteRect() const
    {
        // A note longer than the line is held to the line's width, so the rectangle never starts
        // left of 0.
        const int noteWidth
            = std::min(blockpainting::textWidth(QFontMetrics(noteFont()), m_item.note), width());
        return QRect(width() - noteWidth, 0, noteWidth, height());
    }
    QRect nameRect() const
    {
        const int room = std::max(0, width() - noteRect().width() - trendGap);
        return QRect(
            0, 0, std::min(blockpainting::textWidth(QFontMetrics(nameFont()), m_item.name), room),
            height());
    }

    TrendList::Item m_item;
    bool m_up;
    BlockBehaviour *m_behaviour;
};

} // namespace

TrendList::TrendList(const QString &title, const QList<Item> &items, bool up,
                     std::function<void(const QString &)> onOpen, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Returns before a layout or caption exists, so an empty list is only a hidden widget.
    if (items.isEmpty()) {
        hide();
        return;
    }
    auto *column = new QVBoxLayout(this);
    // The caption keeps 4 points of air above it.
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(4);
    column->addWidget(new SectionLabel(title, this));
    for (const Item &item : items) {
        // Stays empty when no callback was given, so the line gets no action rather than one that
        // calls an empty function.
        std::function<void()> open;
        // The callback and the id are copied because the constructor's arguments are gone by the
        // time of a click.
        if (onOpen)
            open = [onOpen, id = item.id] {
                onOpen(id);
            };
        column->addWidget(new TrendLine(item, up, std::move(open), this));
    }
}

} // namespace mavix
