#include "ui/textfits.h"

#include <QFontMetricsF>
#include <QHash>

namespace mavix {

namespace {

struct TextFitKey
{
    QFont font;
    QString text;
    qreal width = 0;

    friend bool operator==(const TextFitKey &, const TextFitKey &) = default;
};

size_t qHash(const TextFitKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.font, key.text, key.width);
}

template<typename T, typename Make>
T remembered(QHash<TextFitKey, T> &table, TextFitKey key, Make make)
{
    const auto known = table.constFind(key);
    if (known != table.cend())
        return *known;
    if (table.size() >= TextFits::capacity)
        table.clear();
    const T answer = make();
    table.insert(std::move(key), answer);
    return answer;
}

} // namespace

qreal TextFits::advance(const QFont &font, const QString &text)
{
    thread_local QHash<TextFitKey, qreal> advances;
    return remembered(advances, TextFitKey {font, text, 0},
                      [&] { return QFontMetricsF(font).horizontalAdvance(text); });
}

QString TextFits::elidedRight(const QFont &font, const QString &text, qreal width)
{
    thread_local QHash<TextFitKey, QString> elisions;
    return remembered(elisions, TextFitKey {font, text, width},
                      [&] { return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width); });
}

} // namespace mavix
