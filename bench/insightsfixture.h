#pragma once

// The tests' insights fixtures (tests/fixtures/insights) for benchmarks; a benchmark that
// includes this is compiled with MAVIX_BENCH_FIXTURES naming that folder.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace mavix::bench {

// Without picture and icon addresses ("ic", "im"), which would be fetched from the network:
// the page draws letter tiles instead.
inline QJsonValue withoutPictures(const QJsonValue &value)
{
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &element : value.toArray())
            array.append(withoutPictures(element));
        return array;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    object.remove(QStringLiteral("ic"));
    object.remove(QStringLiteral("im"));
    for (auto it = object.begin(); it != object.end(); ++it)
        it.value() = withoutPictures(it.value());
    return object;
}

// The fixture of that name (e.g. "main-realistic.json"), without pictures.
inline QJsonObject insightsFixture(const QString &name)
{
    QFile file(QStringLiteral(MAVIX_BENCH_FIXTURES "/insights/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing insights fixture %s", qPrintable(name));
    return withoutPictures(QJsonDocument::fromJson(file.readAll()).object()).toObject();
}

} // namespace mavix::bench
