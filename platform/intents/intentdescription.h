#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mavix {

// The kind of value a parameter takes on the command line.
enum class IntentValueType {
    text,
    link, // an absolute URL
    flag, // true or false; a bare option means true
    item, // one item id
    items, // one or more item ids
};

// "text", "link", "flag", "item id", "item ids": how help names a value.
QString displayName(IntentValueType type);

struct IntentParameter
{
    QString name; // the option without its leading "--"
    QString title;
    std::optional<QString> description;
    IntentValueType type = IntentValueType::text;
    bool required = false;
    std::optional<QString> defaultValue;

    QJsonObject toJson() const;
};

// What an intent is, as people and scripts see it: the same description serves running it,
// its help and the list of every intent.
struct IntentDescription
{
    QString name; // its command-line name, "save-link"
    QString title;
    // The parameter summary, where "{name}" stands for the parameter's value; empty for the
    // default summary, which is the title.
    QString summary;
    QList<IntentParameter> parameters;
    bool opensApp = false; // brings the application forward

    const IntentParameter *parameter(QStringView name) const;
    // The summary with each "{name}" written as "<Title>".
    QString summaryText() const;
    QJsonObject toJson() const;
};

// One of the application's shortcuts: an intent offered with spoken or typed phrases, where
// "{app}" stands for the application's name and "{name}" for a parameter.
struct IntentShortcut
{
    QString intent;
    QStringList phrases;
    QString shortTitle;
    QString symbol;

    QStringList phraseTexts(const QString &appName) const;
    QJsonObject toJson(const QString &appName) const;
};

} // namespace mavix
