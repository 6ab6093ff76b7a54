/*
 * Renders the descriptions of intents, parameters and shortcuts as text and JSON, and looks up a
 * parameter by name. The toJson() methods nest, an intent's calling its parameters', and share
 * summaryText() and phraseTexts() with the plain help and lists, so both forms say the same.
 */
#include "intentdescription.h"

#include <QJsonArray>

namespace mavix {

// These words also go into the JSON as a parameter's "type", so rewording one changes what scripts
// read.
QString displayName(IntentValueType type)
{
    switch (type) {
    case IntentValueType::text:
        return QStringLiteral("text");
    case IntentValueType::link:
        return QStringLiteral("link");
    case IntentValueType::flag:
        return QStringLiteral("flag");
    case IntentValueType::item:
        return QStringLiteral("item id");
    case IntentValueType::items:
        return QStringLiteral("item ids");
    }
    return {};
}

QJsonObject IntentParameter::toJson() const
{
    QJsonObject json {
        {"name", name}, {"title", title}, {"type", displayName(type)}, {"required", required}};
    // A missing text is written as null, so both keys are present for every parameter.
    json.insert("description", description ? QJsonValue(*description) : QJsonValue());
    json.insert("default", defaultValue ? QJsonValue(*defaultValue) : QJsonValue());
    return json;
}

const IntentParameter *IntentDescription::parameter(QStringView name) const
{
    for (const IntentParameter &parameter : parameters) {
        if (parameter.name == name)
            return &parameter;
    }
    return nullptr;
}

// "Save {url}" with a parameter url titled "Link" becomes "Save <Link>". A placeholder that
// matches no parameter stays as written.
QString IntentDescription::summaryText() const
{
    if (summary.isEmpty())
        return title;
    QString text = summary;
    for (const IntentParameter &parameter : parameters)
        text.replace(QLatin1Char('{') + parameter.name + QLatin1Char('}'),
                     QLatin1Char('<') + parameter.title + QLatin1Char('>'));
    return text;
}

QJsonObject IntentDescription::toJson() const
{
    QJsonArray list;
    for (const IntentParameter &parameter : parameters)
        list.append(parameter.toJson());
    return {{"name", name},
            {"title", title},
            {"summary", summaryText()},
            {"opensApp", opensApp},
            {"parameters", list}};
}

QStringList IntentShortcut::phraseTexts(const QString &appName) const
{
    QStringList texts;
    // Taken by copy because replace() changes the string in place. Placeholders other than "{app}"
    // are left standing.
    for (QString phrase : phrases)
        texts.append(phrase.replace(QStringLiteral("{app}"), appName));
    return texts;
}

QJsonObject IntentShortcut::toJson(const QString &appName) const
{
    return {{"intent", intent},
            {"shortTitle", shortTitle},
            {"symbol", symbol},
            {"phrases", QJsonArray::fromStringList(phraseTexts(appName))}};
}

} // namespace mavix
