#pragma once

#include "records/checkouthint.h"

#include <QString>

#include <optional>

namespace mavix {

// What a person can buy or manage. The raw value is the product text of a checkout request;
// portal goes to the payments portal instead.
enum class ProductKey { pack, year, portal };

QString rawValue(ProductKey key);
// Exact comparison, letter case included; any other text gives none.
std::optional<ProductKey> productKeyFromRawValue(const QString &raw);

// The fixed description of one offer on the plan page. Only Product::pack and Product::year
// exist.
struct Product
{
    const QString key; // rawValue() of its ProductKey
    const QString name;
    const QString price;
    const QString amount;
    const QString purpose;
    const QString terms;
    const QString buy; // the label of its buy button

    static const Product pack;
    static const Product year;

    bool operator==(const Product &) const = default;
};

inline const Product Product::pack {
    .key = QStringLiteral("pack"),
    .name = QStringLiteral("Dreb Pack"),
    .price = QStringLiteral("$5"),
    .amount = QStringLiteral("1,000 drebs"),
    .purpose = QStringLiteral("For big imports. Dreb a whole library at once."),
    .terms = QStringLiteral("Use within 3 months \u00B7 one-time"),
    .buy = QStringLiteral("Buy Dreb Pack"),
};

inline const Product Product::year {
    .key = QStringLiteral("year"),
    .name = QStringLiteral("Dreb Yearly"),
    .price = QStringLiteral("$12/yr"),
    .amount = QStringLiteral("2,500 drebs every year"),
    .purpose = QStringLiteral("For everyday saving. Enough for most people."),
    .terms = QStringLiteral("Renews yearly \u00B7 cancel any time"),
    .buy = QStringLiteral("Buy Dreb Yearly"),
};

} // namespace mavix
