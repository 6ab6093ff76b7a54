/*
 * Finds which case of a tagged value a JSON object holds by looking up the case names among its
 * keys.
 */
#include "keyedjson.h"

namespace mavix {

qsizetype singleCaseIndex(const JsonReader &reader, const QStringList &caseNames)
{
    qsizetype found = -1;
    for (qsizetype i = 0; i < caseNames.size(); ++i) {
        if (!reader.has(caseNames.at(i)))
            continue;
        // A second match resets found, so several keys end in the same error as none.
        if (found >= 0) {
            found = -1;
            break;
        }
        found = i;
    }
    if (found < 0)
        throw DecodingError(reader.path(),
                            QStringLiteral("Invalid number of keys found, expected one."));
    return found;
}

} // namespace mavix
