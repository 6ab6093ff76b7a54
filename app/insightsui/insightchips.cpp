/*
 * Draws a row of option buttons and passes a click on to the caller. InsightChips makes one
 * InsightChip per option, and a chip's action calls onPick with that chip's own text. The row
 * holds no selection that can change: each chip gets its checked state once, when it is made, so
 * showing another selection takes a new InsightChips.
 */
#include "insightsui/insightchips.h"

#include "insightsui/blockbehaviour.h"
#include "insightsui/blockpainting.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/pressbutton.h"
#include "ui/textstyle.h"

#include <QHBoxLayout>
#include <QPainter>

namespace mavix {

namespace {

constexpr int chipsPadX = 9;
constexpr int chipsPadY = 2;

// One option: checked while it is the selected one.
class InsightChip : public PressButton
{
public:
    InsightChip(const QString &label, bool on, std::function<void()> action, QWidget *parent)
        : PressButton(12, parent)
        , m_label(label)
        , m_behaviour(new BlockBehaviour(this))
    {
        setCheckable(true);
        // Set before the handler below is connected, so the first state does not run it. After a
        // click flips the state, the handler sets it back; that emits toggled once more, but the
        // state then equals on and the chain ends.
        setChecked(on);
        // The selection is the caller's: a click reports, it does not toggle.
        connect(this, &QAbstractButton::toggled, this, [this, on] { setChecked(on); });
        m_behaviour->setAction(std::move(action));
        setFont(textFont(TextStyle::callout));
        setAccessibleName(label);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // The label plus padding on both sides: a text 40 wide in a font 15 high gives 58 by 19. The
    // Fixed policy holds the chip to this size.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics = fontMetrics();
        return QSize(2 * chipsPadX + blockpainting::textWidth(metrics, m_label),
                     2 * chipsPadY + metrics.height());
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        PressButton::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Hover fades the outline and the text of an unselected chip; a selected one looks the
        // same at any amount.
        const qreal hover = m_behaviour->hoverAmount();
        QColor text;
        if (isChecked()) {
            blockpainting::capsule(painter, rect(), Palette::ink.resolved(this),
                                   Palette::ink.resolved(this));
            text = Palette::canvas.resolved(this);
        } else {
            blockpainting::capsule(
                painter, rect(), Palette::surface.resolved(this),
                blockpainting::blend(Palette::line, Palette::lineStrong, hover, this));
            text = blockpainting::blend(Palette::inkSecondary, Palette::ink, hover, this);
        }
        painter.setPen(text);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_label);
    }

private:
    QString m_label;
    BlockBehaviour *m_behaviour;
};

} // namespace

InsightChips::InsightChips(const QStringList &options, const QString &selected,
                           std::function<void(const QString &)> onPick, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (const QString &option : options) {
        // Stays empty when the caller passes no onPick. Otherwise the closure copies onPick and
        // option, as a click comes long after this loop has ended.
        std::function<void()> pick;
        if (onPick)
            pick = [onPick, option] {
                onPick(option);
            };
        row->addWidget(new InsightChip(option, option == selected, std::move(pick), this));
    }
    // Takes the spare width, so the chips stay together at the leading edge.
    row->addStretch();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

} // namespace mavix
