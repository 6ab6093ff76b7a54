/*
 * Draws and runs a two-part switch between full and keyword search. A click writes the mode to the
 * SearchModel, and the model's keywordChanged signal leads to showMode, which checks the matching
 * segment, so a mode changed elsewhere shows here too. The segments paint themselves, and the
 * switch paints the well behind them.
 */
#include "find/modeswitch.h"

#include "state/searchmodel.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/plaintooltip.h"
#include "ui/symbols.h"
#include "ui/textstyle.h"

#include <QButtonGroup>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QtMath>

namespace mavix {

namespace {

constexpr qreal modeSwitchRadius = 7;
// The outer radius of 7 less the inset of 2, which makes the two curves run parallel.
constexpr qreal modeSegmentRadius = 5;
constexpr int modeSwitchInset = 2;
constexpr TextStyle modeSegmentStyle = TextStyle::callout;
constexpr qreal modeSegmentSymbolSize = 12;
constexpr qreal modeSegmentPadX = 9;
constexpr qreal modeSegmentGap = 4;
constexpr int modeSegmentHeight = 22;

} // namespace

ModeSegment::ModeSegment(const QString &text, const QString &symbol, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
{
    setText(text);
    setAccessibleName(text);
    setCheckable(true);
    // Tab reaches a segment, but a click does not focus it, so the search field can keep the
    // keyboard while the mode is changed.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

QSize ModeSegment::sizeHint() const
{
    const QFontMetricsF metrics(textFont(modeSegmentStyle, QFont::Medium));
    // The fixed parts add up to 9 + 9 + 12 + 4 = 34, so a label 40 wide gives 74. The font must be
    // the one paintEvent sets, or the label may be cut off.
    const qreal width = modeSegmentPadX * 2 + modeSegmentSymbolSize + modeSegmentGap
        + metrics.horizontalAdvance(text());
    return QSize(qCeil(width), modeSegmentHeight);
}

void ModeSegment::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect());
    // The checked face takes precedence over hover. The focus ring comes afterwards, on top of
    // either.
    if (isChecked()) {
        painting::fillRounded(painter, face, modeSegmentRadius, Palette::surface.resolved(this));
        painting::strokeInside(painter, face, modeSegmentRadius, 0.5,
                               Palette::lineStrong.resolved(this));
    } else if (m_hovering) {
        painting::fillRounded(painter, face, modeSegmentRadius, Palette::hover.resolved(this));
    }
    if (hasFocus())
        painting::strokeInside(painter, face, modeSegmentRadius, 1.5,
                               Palette::inkFaint.resolved(this));
    const QColor ink = (isChecked() ? Palette::ink : Palette::inkSecondary).resolved(this);
    // The symbol spans 9 to 21 and the text starts at 25. Its box runs to the right edge, so the
    // padding there serves as slack.
    const QRectF symbolBox(modeSegmentPadX, (height() - modeSegmentSymbolSize) / 2,
                           modeSegmentSymbolSize, modeSegmentSymbolSize);
    Symbols::paint(painter, symbolBox, m_symbol, modeSegmentSymbolSize, ink);
    painter.setFont(textFont(modeSegmentStyle, QFont::Medium));
    painter.setPen(ink);
    const QRectF textBox(symbolBox.right() + modeSegmentGap, 0,
                         width() - symbolBox.right() - modeSegmentGap, height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, text());
}

void ModeSegment::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    // The flag alone changes nothing on screen: update() asks for the repaint that reads it.
    update();
    QAbstractButton::enterEvent(event);
}

void ModeSegment::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

ModeSwitch::ModeSwitch(SearchModel &search, QWidget *parent)
    : QWidget(parent)
    , m_search(search)
    , m_full(
          new ModeSegment(QStringLiteral("Full"), QStringLiteral("sparkle.magnifyingglass"), this))
    , m_keyword(new ModeSegment(QStringLiteral("Keywords"), QStringLiteral("text.alignleft"), this))
{
    setObjectName(QStringLiteral("find.mode"));
    m_full->setObjectName(QStringLiteral("find.mode.full"));
    m_keyword->setObjectName(QStringLiteral("find.mode.keywords"));
    setAccessibleName(QStringLiteral("Search mode"));
    setPlainToolTip(this, helpText);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(modeSwitchInset, modeSwitchInset, modeSwitchInset, modeSwitchInset);
    row->setSpacing(0);
    row->addWidget(m_full);
    row->addWidget(m_keyword);
    // A button group is exclusive by default, so checking one segment unchecks the other and a
    // click on the checked one leaves it checked.
    auto *group = new QButtonGroup(this);
    group->addButton(m_full);
    group->addButton(m_keyword);
    // clicked is used instead of toggled because setChecked does not emit it. showMode can
    // therefore check a segment without writing the mode back to the model.
    connect(m_full, &QAbstractButton::clicked, this, [this] { m_search.setKeyword(false); });
    connect(m_keyword, &QAbstractButton::clicked, this, [this] { m_search.setKeyword(true); });
    connect(&search, &SearchModel::keywordChanged, this, &ModeSwitch::showMode);
    // The signal brings later changes only, so the current mode is shown once here; until then
    // neither segment is checked.
    showMode();
}

void ModeSwitch::showMode()
{
    (m_search.keyword() ? m_keyword : m_full)->setChecked(true);
    update();
}

void ModeSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painting::fillRounded(painter, QRectF(rect()), modeSwitchRadius, Palette::well.resolved(this));
}

} // namespace mavix
