#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace mavix {

// One property of an entity: its key in JSON, its title in plain text, and its value.
struct IntentField
{
    QString key;
    QString title;
    std::optional<QString> value;
};

// A value an intent returns: its properties in order.
struct IntentEntity
{
    QList<IntentField> fields;

    QJsonObject toJson() const;
};

// What an intent gives back: a dialog for the person, and no value, one entity or a list.
struct IntentResult
{
    enum class Value { none, one, list };

    std::optional<QString> dialog;
    Value value = Value::none;
    QList<IntentEntity> entities;

    static IntentResult empty() { return {}; }
    static IntentResult said(QString dialog) { return {std::move(dialog), Value::none, {}}; }
    static IntentResult one(std::optional<QString> dialog, IntentEntity entity)
    {
        return {std::move(dialog), Value::one, {std::move(entity)}};
    }
    static IntentResult list(std::optional<QString> dialog, QList<IntentEntity> entities)
    {
        return {std::move(dialog), Value::list, std::move(entities)};
    }

    // The dialog on its own line, then each entity's present fields as "Title: value", entities
    // apart by an empty line. Every text is made safe for a terminal.
    QString plainText() const;
    // {"dialog": text or null, "value": null, an object or an array}.
    QJsonObject toJson() const;
};

// The text with every control character but tab and line feed (C0, DEL, C1) replaced by U+FFFD,
// so that no text from the service can drive the terminal it is printed on.
QString terminalSafe(QString text);

} // namespace mavix
