#include "ui/keyhint.h"

#include "ui/painting.h"
#include "ui/palette.h"

#include <QPainter>

namespace mavix {

namespace {

constexpr qreal fontSize = 10.5;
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
    default:
        return {};
    }
}

QFont hintFont()
{
    return painting::systemFont(fontSize, QFont::Medium);
}

} // namespace

KeyHint::KeyHint(const QString &keys, bool onPrimary, QWidget *parent)
    : QWidget(parent)
    , m_keys(keys)
    , m_onPrimary(onPrimary)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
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

void KeyHint::setOnPrimary(bool onPrimary)
{
    if (onPrimary == m_onPrimary)
        return;
    m_onPrimary = onPrimary;
    update();
}

QString KeyHint::displayText(const QString &keys)
{
    QStringList names;
    qsizetype rest = 0;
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

QSize KeyHint::sizeHint() const
{
    const QFontMetricsF metrics(hintFont());
    const QString text = displayText(m_keys);
    return QSize(qCeil(metrics.horizontalAdvance(text) + 2 * horizontalPadding),
                 qCeil(metrics.height() + 2 * verticalPadding));
}

void KeyHint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    if (!m_onPrimary)
        painting::fillRounded(painter, bounds, radius, Palette::surface.resolved(this));
    painter.setFont(hintFont());
    painter.setPen((m_onPrimary ? Palette::inkInverse.withOpacity(0.75) : Palette::inkSecondary)
                       .resolved(this));
    painter.drawText(
        bounds.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding),
        Qt::AlignCenter | Qt::TextSingleLine, displayText(m_keys));
    painting::strokeInside(
        painter, bounds, radius, 1,
        (m_onPrimary ? Palette::inkInverse.withOpacity(0.35) : Palette::lineStrong).resolved(this));
}

} // namespace mavix
