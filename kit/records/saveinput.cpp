#include "saveinput.h"

#include <QRegularExpression>

namespace mavix {

namespace {

const QRegularExpression &linkPattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(
            QStringLiteral(R"(^(https?://)?[\w-]+(\.[\w-]+)+(/\S*)?$)")),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

} // namespace

SaveInput::SaveInput(const QString &input)
{
    // QString::trimmed() strips the Unicode white space and line breaks (QChar::isSpace).
    const QString trimmed = input.trimmed();
    if (trimmed.isEmpty())
        return;
    const QRegularExpressionMatch match = linkPattern().match(trimmed);
    if (!match.hasMatch()) {
        m_case = Case::text;
        m_value = trimmed;
        return;
    }
    m_case = Case::url;
    // A written scheme stays as it is, letter case included. Only the matched "http://" or
    // "https://" counts: a host such as "httpbin.org" still needs one.
    m_value = match.hasCaptured(1) ? trimmed : QStringLiteral("https://") + trimmed;
}

} // namespace mavix
