/*
 * Stores the geometry as a typed value in the widget environment and reads it back under the same
 * key.
 */
#include "ui/chromeenvironment.h"

#include "ui/environment.h"

#include <QVariant>

Q_DECLARE_METATYPE(mavix::ChromeGeometry)

namespace mavix {

namespace {
constexpr char chromeGeometryKey[] = "mavix.chromeGeometry";
}

ChromeGeometry chromeGeometry(const QWidget *widget)
{
    const QVariant stored = Environment::value(widget, chromeGeometryKey);
    // An unset value has another type and falls back to pad; converting it directly would give a
    // default-constructed geometry instead.
    return stored.metaType() == QMetaType::fromType<ChromeGeometry>()
        ? stored.value<ChromeGeometry>()
        : ChromeGeometry::pad;
}

void setChromeGeometry(QWidget *widget, const ChromeGeometry &geometry)
{
    Environment::setValue(widget, chromeGeometryKey, QVariant::fromValue(geometry));
}

} // namespace mavix
