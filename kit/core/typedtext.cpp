/*
 * Trims by moving two indexes inward until each meets a non-blank. A line break stops the scan, so
 * blanks on its inner side stay. Text made only of blanks gives an empty result.
 */
#include "core/typedtext.h"

namespace mavix {

bool TypedText::isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString TypedText::trimmedOfBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace mavix
