/*
 * Turns a string of key glyphs into readable text, measures it and draws it as a key cap. The
 * static capSize() and paint() hold the real work, and the widget only passes its own state to
 * them, so a hint painted by another view matches the widget. Both use the same font and paddings,
 * which must stay in step or the text no longer fits its cap.
 */
#include "ui/keyhint.h"

#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/textstyle.h"

#include <QPainter>

namespace mavix {

namespace {

constexpr TextStyle keyCapStyle = TextStyle::mini;
constexpr qreal horizontalPadding = 5;
constexpr qreal verticalPadding = 2;
constexpr qreal radius = 4;

QString modifierName(QChar glyph)
{
    switch (glyph.unicode()) {
    case u'⌘':
    case u'⌃':
        return QStringLiteral("Ctrl");
    case u'⌥':
        return QStringLiteral("Alt");
    case u'⇧':
        return QStringLiteral("Shift");
    // An empty name tells displayText() that the leading modifiers have ended.
    default:
        return {};
    }
}

QFont hintFont()
{
    return textFont(keyCapStyle, QFont::Medium);
}

} // namespace

KeyHint::KeyHint(const QString &keys, bool onPrimary, QWidget *parent)
    : QWidget(parent)
    , m_keys(keys)
    , m_onPrimary(onPrimary)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Clicks pass through to the widget beneath, such as a button carrying the hint.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KeyHint::setKeys(const QString &keys)
{
    if (keys == m_keys)
        return;
    m_keys = keys;
    updateGeometry();
    update();
}

QString KeyHint::displayText(const QString &keys)
{
    QStringList names;
    qsizetype rest = 0;
    // "⌘⇧K" gives Ctrl, then Shift, then stops at K and appends the rest, for "Ctrl+Shift+K". A
    // modifier glyph after the first other character stays as it is.
    while (rest < keys.size()) {
        const QString name = modifierName(keys.at(rest));
        if (name.isEmpty())
            break;
        names.append(name);
        ++rest;
    }
    if (rest < keys.size())
        names.append(keys.mid(rest));
    return names.join(u'+');
}

QSize KeyHint::capSize(const QString &keys)
{
    const QFontMetricsF metrics(hintFont());
    // Rounded up so that the text is not cut: an advance of 20.3 plus 2 * 5 is 30.3, giving 31.
    return QSize(qCeil(metrics.horizontalAdvance(displayText(keys)) + 2 * horizontalPadding),
                 qCeil(metrics.height() + 2 * verticalPadding));
}

QSize KeyHint::sizeHint() const
{
    return capSize(m_keys);
}

void KeyHint::paint(QPainter &painter, const QRectF &bounds, const QString &keys, bool onPrimary,
                    const QWidget *colors)
{
    // The painter may belong to another view, so its font, pen and hints are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!onPrimary)
        painting::fillRounded(painter, bounds, radius, Palette::surface.resolved(colors));
    painter.setFont(hintFont());
    painter.setPen((onPrimary ? Palette::inkInverse.withOpacity(0.75) : Palette::inkSecondary)
                       .resolved(colors));
    painter.drawText(
        bounds.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding),
        Qt::AlignCenter | Qt::TextSingleLine, displayText(keys));
    painting::strokeInside(
        painter, bounds, radius, 1,
        (onPrimary ? Palette::inkInverse.withOpacity(0.35) : Palette::lineStrong).resolved(colors));
    painter.restore();
}

void KeyHint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_keys, m_onPrimary, this);
}

} // namespace mavix
