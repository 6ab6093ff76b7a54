/*
 * Folds case, splits letters from their marks and drops the marks: "É" becomes "é", then "e" and
 * U+0301, of which "e" stays.
 */
#include "foldedtext.h"

#include <QList>

namespace mavix {

QString foldedForMatching(const QString &text)
{
    const QString decomposed = text.toCaseFolded().normalized(QString::NormalizationForm_D);
    QList<uint> kept;
    kept.reserve(decomposed.size());
    // Whole code points are needed to categorise marks outside the 16-bit range.
    for (const uint codePoint : decomposed.toUcs4()) {
        if (QChar::category(codePoint) != QChar::Mark_NonSpacing)
            kept.append(codePoint);
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(kept.constData()), kept.size());
}

} // namespace mavix
