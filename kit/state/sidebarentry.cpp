#include "sidebarentry.h"

#include "records/recordhash.h"

namespace mavix {

namespace {

// White space that typing leaves at the ends: Unicode's space separators and the tab.
bool isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimmedOfBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// The text with case folded and diacritics dropped: "Éclair" and "eclair" read the same.
QString folded(const QString &text)
{
    const QString decomposed = text.toCaseFolded().normalized(QString::NormalizationForm_D);
    QList<uint> kept;
    kept.reserve(decomposed.size());
    for (const uint codePoint : decomposed.toUcs4()) {
        if (QChar::category(codePoint) != QChar::Mark_NonSpacing)
            kept.append(codePoint);
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(kept.constData()), kept.size());
}

} // namespace

size_t qHash(const SidebarEntry &entry, size_t seed)
{
    return hashFields(seed, entry.place, entry.label, entry.path, entry.group, entry.count);
}

QList<SidebarEntry> sidebarMatches(const QString &typed, const QList<SidebarEntry> &entries)
{
    const QString query = trimmedOfBlanks(typed);
    if (query.isEmpty())
        return entries;
    const QString needle = folded(query);
    QList<SidebarEntry> matches;
    for (const SidebarEntry &entry : entries) {
        if (folded(entry.label).contains(needle) || folded(entry.path).contains(needle))
            matches.append(entry);
    }
    return matches;
}

} // namespace mavix
