#pragma once

#include "servicecontext.h"

#include <QJsonObject>
#include <QString>

namespace sample {

// The columns rowJson() reads, for "SELECT <rowColumns> FROM items i ...".
extern const QString rowColumns;

// One list row of the current query, selected with rowColumns.
QJsonObject rowJson(const QSqlQuery &query);

// The full record of one item; an empty object when no such item exists.
QJsonObject itemDetailJson(const ServiceContext &context, const QString &id);

// A text column as JSON: null for SQL NULL.
QJsonValue textValue(const QVariant &value);

} // namespace sample
