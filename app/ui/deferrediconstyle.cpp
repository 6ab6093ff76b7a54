#include "deferrediconstyle.h"

#include <QIconEngine>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace mavix {

namespace {

// An icon that is made on its first use.
class DeferredIconEngine : public QIconEngine
{
public:
    explicit DeferredIconEngine(std::function<QIcon()> make)
        : m_make(std::move(make))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // Answered without making the icon: Qt's styles draw both overflow icons from files they
    // carry.
    bool isNull() override { return false; }
    QIconEngine *clone() const override { return new DeferredIconEngine(m_make); }

private:
    QIcon &icon()
    {
        if (!m_icon)
            m_icon = m_make();
        return *m_icon;
    }

    std::function<QIcon()> m_make;
    std::optional<QIcon> m_icon;
};

} // namespace

QIcon DeferredIconStyle::standardIcon(StandardPixmap icon, const QStyleOption *option,
                                      const QWidget *widget) const
{
    if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    // The option may be gone by the first use; the widget and the style are watched.
    const QPointer<QStyle> base(baseStyle());
    const QPointer<const QWidget> owner(widget);
    const bool forWidget = widget != nullptr;
    return QIcon(new DeferredIconEngine([base, owner, forWidget, icon] {
        if (!base || (forWidget && !owner))
            return QIcon();
        return base->standardIcon(icon, nullptr, owner.data());
    }));
}

} // namespace mavix
