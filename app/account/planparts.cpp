/*
 * Draws and assembles the small widgets of the plan page, and makes the labels and fonts they
 * share. The painted widgets resolve their colours inside paintEvent(), so a repaint takes the
 * palette of the moment. PlanChip and Meter ignore a value they already hold. InfoTip builds its
 * popup anew at each opening and tracks it through a guarded pointer, and followBusy() turns the
 * plan model's running operation into a button's text and state.
 */
#include "account/planparts.h"

#include "ui/accessiblehiding.h"
#include "ui/elidedtext.h"
#include "ui/iconbutton.h"
#include "ui/mavixbutton.h"
#include "ui/painting.h"
#include "ui/plaintooltip.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"
#include "ui/wrappinglabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace mavix {

namespace {

constexpr TextStyle chipStyle = TextStyle::callout;
constexpr int chipPadX = 9;
constexpr int chipPadY = 3;
constexpr TextStyle bannerStyle = TextStyle::bodyLarge;
// Left, top, right, bottom. The accent bar covers the first 3 pixels of the left padding.
constexpr QMargins bannerPadding {14, 10, 12, 10};
constexpr TextStyle tipStyle = TextStyle::control;
constexpr int tipPadding = 12;
constexpr int tipGap = 4;

QFont chipFont()
{
    return PlanText::tracked(chipStyle, QFont::DemiBold, 0.1);
}

} // namespace

// --- PlanBox ---

PlanBox::PlanBox(QWidget *parent)
    : QWidget(parent)
    , m_body(new QVBoxLayout(this))
{
    m_body->setContentsMargins(padding, padding, padding, padding);
    // Whoever fills the box chooses the spacing, as OffersSection::makeOffer() does.
    m_body->setSpacing(0);
}

void PlanBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painting::fillRounded(painter, rect(), radius, Palette::surface.resolved(this));
    painting::strokeInside(painter, rect(), radius, 1, Palette::line.resolved(this));
}

// --- PlanChip ---

PlanChip::PlanChip(const QString &text, bool none, QWidget *parent)
    : QWidget(parent)
{
    // sizeHint() measures with the widget's font and QPainter starts from it, so the capsule fits
    // the text it draws.
    setFont(chipFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    set(text, none);
}

void PlanChip::set(const QString &text, bool none)
{
    // The accessible name is empty until a text has been set, so the constructor's call goes
    // through even when its arguments equal the members' defaults.
    if (text == m_text && none == m_none && !accessibleName().isEmpty())
        return;
    m_text = text;
    m_none = none;
    setAccessibleName(text);
    // The size policy is fixed to sizeHint(), so a new text needs a new layout as well as a
    // repaint.
    updateGeometry();
    update();
}

PaletteColor PlanChip::textColor() const
{
    return m_none ? Palette::inkFaint : Palette::ink;
}

PaletteColor PlanChip::fillColor() const
{
    return m_none ? Palette::clear : Palette::well;
}

QSize PlanChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A text 40 wide in a font 15 high gives 58 by 21.
    return {metrics.horizontalAdvance(m_text) + 2 * chipPadX, metrics.height() + 2 * chipPadY};
}

void PlanChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the height as radius makes both ends full semicircles.
    const qreal radius = height() / 2.0;
    painting::fillRounded(painter, rect(), radius, fillColor().resolved(this));
    painting::strokeInside(painter, rect(), radius, 1, Palette::lineStrong.resolved(this));
    painter.setPen(textColor().resolved(this));
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

// --- Meter ---

Meter::Meter(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Meter::setFraction(double fraction)
{
    if (fraction == m_fraction)
        return;
    // Kept as given, even outside 0…1; filledWidth() does the limiting.
    m_fraction = fraction;
    update();
}

qreal Meter::filledWidth() const
{
    // At a width of 200, a fraction of 0.25 fills 50 and one of 1.5 fills 200.
    return width() * std::clamp(m_fraction, 0.0, 1.0);
}

void Meter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Here `height` is Meter's own constant, which hides QWidget::height(), so the radius is 3.
    const qreal radius = height / 2.0;
    painting::fillRounded(painter, rect(), radius, Palette::well.resolved(this));
    const QRectF filled(0, 0, filledWidth(), height);
    if (filled.width() > 0)
        painting::fillRounded(painter, filled, radius, Palette::inkSecondary.resolved(this));
}

// --- Banner ---

Banner::Banner(QWidget *parent)
    : QWidget(parent)
    , m_text(new WrappingLabel({}, bannerStyle, QFont::Normal, Palette::inkSecondary, this))
{
    setObjectName(QStringLiteral("plan.banner"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(bannerPadding);
    layout->addWidget(m_text);
    // The banner reads as one element.
    makeInvisibleToAccessibility(m_text);
}

QString Banner::text() const
{
    return m_text->text();
}

void Banner::setText(const QString &text)
{
    m_text->setText(text);
    // The label is hidden from accessibility, so the banner must carry the text as its own name.
    setAccessibleName(text);
}

void Banner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painting::fillRounded(painter, rect(), 8, Palette::panel.resolved(this));
    painting::strokeInside(painter, rect(), 8, 1, Palette::line.resolved(this));
    // Set after the border is drawn: it cuts the nearly square bar to the banner's rounded
    // corners, where it would otherwise stick out.
    painter.setClipPath(painting::roundedRect(rect(), 8));
    painting::fillRounded(painter, QRectF(0, 0, accentWidth, height()), 1.5,
                          Palette::inkFaint.resolved(this));
}

// --- InfoTip ---

InfoTip::InfoTip(const QString &label, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_text(text)
    , m_button(new IconButton(QStringLiteral("info.circle"), side, this))
{
    setFixedSize(side, side);
    m_button->setAccessibleName(label);
    setPlainToolTip(m_button, text);
    connect(m_button, &IconButton::clicked, this, &InfoTip::toggle);
}

void InfoTip::toggle()
{
    // The pointer clears itself when the popup is deleted after closing, so one closed by a click
    // elsewhere needs no bookkeeping here.
    if (m_popup) {
        m_popup->close();
        return;
    }
    open();
}

void InfoTip::open()
{
    // Qt::Popup makes the frame a window of its own that closes on an outside click; this tip
    // remains its parent and deletes it if it goes first.
    auto *popup = new QFrame(this, Qt::Popup | Qt::FramelessWindowHint);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    // A click on the button that closes the popup must not open it again.
    popup->setAttribute(Qt::WA_NoMouseReplay);
    popup->setObjectName(QStringLiteral("plan.tip"));
    popup->setAutoFillBackground(true);
    QPalette colours = popup->palette();
    colours.setColor(QPalette::Window, Palette::surface.resolved(this));
    // QFrame draws a plain box in the WindowText colour, so this role sets the border; the text
    // gets its colour from PlanText::label().
    colours.setColor(QPalette::WindowText, Palette::line.resolved(this));
    popup->setPalette(colours);
    popup->setFrameShape(QFrame::Box);
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(tipPadding, tipPadding, tipPadding, tipPadding);
    layout->addWidget(
        PlanText::label(m_text, tipStyle, Palette::inkSecondary, QFont::Normal, true));
    // A wrapped text takes the height it needs at the popup's width.
    popup->setFixedSize(popupWidth, popup->heightForWidth(popupWidth));

    // Above the button, centred on it, kept on the button's screen.
    const QPoint centre = mapToGlobal(rect().center());
    popup->move(centre.x() - popupWidth / 2,
                mapToGlobal(QPoint(0, 0)).y() - popup->height() - tipGap);
    m_popup = popup;
    popup->show();
}

// --- FailureRow ---

FailureRow::FailureRow(const QString &text, const QString &action, QWidget *parent)
    : QWidget(parent)
    , m_button(new MavixButton(action, MavixButton::Kind::Secondary, MavixButton::Size::Small))
{
    // The row does nothing on a click itself; its owner connects button() to the load to repeat.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(PlanText::label(text, TextStyle::body, Palette::inkFaint));
    row->addWidget(m_button);
    row->addStretch(1);
}

void followBusy(MavixButton *button, const QString &key, const QString &title,
                const std::optional<QString> &busy)
{
    // An empty `busy` equals no key, so the title shows. While another key runs, the button keeps
    // its title but is disabled too.
    button->setText(busy == key ? QStringLiteral("Opening…") : title);
    button->setEnabled(!busy);
}

// --- PlanText ---

TextLabel *PlanText::label(const QString &text, TextStyle style, const PaletteColor &color,
                           QFont::Weight weight, bool wrap)
{
    // The new label has no parent: the caller must put it in a layout or delete it.
    if (wrap)
        return new WrappingLabel(text, style, weight, color);
    return new TextLabel(text, style, weight, color);
}

QWidget *PlanText::header(const QString &text)
{
    return headingText(text, TextStyle::callout, QFont::Medium, Palette::inkFaint);
}

QFont PlanText::tracked(TextStyle style, QFont::Weight weight, qreal tracking)
{
    QFont font = textFont(style, weight);
    // Absolute spacing counts in pixels added between letters, so a negative tracking draws them
    // together.
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

} // namespace mavix
