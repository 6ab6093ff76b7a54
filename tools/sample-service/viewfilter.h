#pragma once

#include "servicecontext.h"

#include <QString>
#include <QVariantList>

namespace sample {

// The items of one library view as a condition on "items i", with its values to bind.
struct ViewFilter
{
    QString where;
    QVariantList values;
    QString defaultOrder; // ORDER BY terms when the request names no sort

    // The view of a ViewID string form ("everything", "list:<id>", "folder:<import>/<path>"...).
    // Throws RequestError 400 for a form the service does not know and 404 for an unknown id.
    static ViewFilter of(const ServiceContext &context, const QString &view);
};

// The ORDER BY terms of a sort id ("saved_desc", ...); throws RequestError 400 for others.
QString sortOrder(const QString &sort);

// A LIKE pattern that finds text anywhere, its wildcards escaped with "\".
QString containsPattern(const QString &text);

// The ids of a folder and of every folder below it.
QStringList folderAndBelow(const SampleStore &store, const QString &folderId);
// The ids of a topic and of its sub-topics.
QStringList topicAndBelow(const SampleStore &store, const QString &topicId);

// "?, ?, ?" for n values.
QString placeholders(qsizetype n);

} // namespace sample
