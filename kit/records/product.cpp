/*
 * Translates between product keys and their raw texts; the reverse lookup compares with
 * rawValue(), so each spelling is written only once, in the switch.
 */
#include "product.h"

namespace mavix {

QString rawValue(ProductKey key)
{
    switch (key) {
    case ProductKey::pack:
        return QStringLiteral("pack");
    case ProductKey::year:
        return QStringLiteral("year");
    case ProductKey::portal:
        return QStringLiteral("portal");
    }
    return {};
}

std::optional<ProductKey> productKeyFromRawValue(const QString &raw)
{
    // A new key must join this list as well, or its text is not recognised.
    for (ProductKey key : {ProductKey::pack, ProductKey::year, ProductKey::portal})
        if (raw == rawValue(key))
            return key;
    return std::nullopt;
}

} // namespace mavix
