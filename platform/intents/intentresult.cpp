/*
 * Writes an intent's result as text for a terminal or as JSON. plainText() leaves out fields
 * without a value, while toJson() keeps them as null.
 */
#include "intentresult.h"

#include <QJsonArray>

namespace mavix {

namespace {

// Line feeds must pass because plainText() parts its lines with them; a carriage return does not.
bool isTerminalControl(QChar c)
{
    const char16_t code = c.unicode();
    if (code == u'\t' || code == u'\n')
        return false;
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

} // namespace

QJsonObject IntentEntity::toJson() const
{
    QJsonObject json;
    for (const IntentField &field : fields)
        json.insert(field.key, field.value ? QJsonValue(*field.value) : QJsonValue());
    return json;
}

QString IntentResult::plainText() const
{
    QStringList blocks;
    if (dialog)
        blocks.append(*dialog);
    for (const IntentEntity &entity : entities) {
        QStringList lines;
        for (const IntentField &field : entity.fields) {
            if (field.value)
                lines.append(field.title + QStringLiteral(": ") + *field.value);
        }
        blocks.append(lines.join(QLatin1Char('\n')));
    }
    // Nothing to say gives no output at all, not a blank line.
    if (blocks.isEmpty())
        return {};
    // Cleaning the joined text covers the dialog, titles and values in one go.
    return terminalSafe(blocks.join(QStringLiteral("\n\n"))) + QLatin1Char('\n');
}

QJsonObject IntentResult::toJson() const
{
    // Starts as null, which stays for Value::none and for Value::one without an entity; an empty
    // list gives an empty array.
    QJsonValue json;
    if (value == Value::one && !entities.isEmpty())
        json = entities.first().toJson();
    if (value == Value::list) {
        QJsonArray array;
        for (const IntentEntity &entity : entities)
            array.append(entity.toJson());
        json = array;
    }
    return {{"dialog", dialog ? QJsonValue(*dialog) : QJsonValue()}, {"value", json}};
}

QString terminalSafe(QString text)
{
    for (QChar &c : text) {
        if (isTerminalControl(c))
            c = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace mavix
