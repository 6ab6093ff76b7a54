#include "appearance/appearance.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QSettings>

namespace mavix {

Appearance &Appearance::instance()
{
    // Owned by the application object; made again should someone ask after it is gone.
    static QPointer<Appearance> appearance;
    if (!appearance)
        appearance = new Appearance;
    return *appearance;
}

Appearance::Appearance()
{
    if (auto *app = qGuiApp) {
        m_dark = isDark(QGuiApplication::palette());
        app->installEventFilter(this);
        // Lives as long as the application object, so it never outlives the filter's target.
        setParent(app);
    }
}

bool Appearance::isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

bool Appearance::isDark() const
{
    return qGuiApp ? isDark(QGuiApplication::palette()) : m_dark;
}

void Appearance::setReduceMotion(bool reduce)
{
    if (reduce == m_reduceMotion)
        return;
    m_reduceMotion = reduce;
    emit reduceMotionChanged(reduce);
}

void Appearance::loadSettings(const QSettings &settings)
{
    // A settings file keeps booleans as the texts "true" and "false"; anything else is off.
    const QVariant stored = settings.value(reduceMotionKey);
    setReduceMotion(stored.typeId() == QMetaType::Bool ? stored.toBool()
                                                       : stored.toString() == u"true");
}

bool Appearance::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) {
        const bool dark = isDark(QGuiApplication::palette());
        if (dark != m_dark) {
            m_dark = dark;
            emit darkChanged(dark);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace mavix
