#pragma once

#include <QString>
#include <QUuid>

namespace mavix {

// The content of the save sheet. A new draft (a new id) gives a fresh sheet.
struct SaveDraft
{
    QUuid id = QUuid::createUuid();
    QString value; // the typed link or text
    QString note;

    static SaveDraft make(QString value = {}, QString note = {})
    {
        return {QUuid::createUuid(), std::move(value), std::move(note)};
    }
    friend bool operator==(const SaveDraft &, const SaveDraft &) = default;
};

} // namespace mavix
