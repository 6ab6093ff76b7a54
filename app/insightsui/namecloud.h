#pragma once

#include "records/insightcard.h"

#include <QWidget>

namespace mavix {

// Names sized by their count relative to the first (largest) one, wrapping like words; the first
// three stand out in semibold primary text.
class NameCloud : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spacing = 10;
    // No word grows past this, whatever the counts (a later count above the first one's).
    static constexpr qreal largestSize = 48;
    // The size of a count of 0; a negative count gets no smaller.
    static constexpr qreal smallestSize = 12;

    explicit NameCloud(const QList<NameCount> &items, QWidget *parent = nullptr);

    // The point size of a word: the cloud size of its count, within smallestSize…largestSize.
    static qreal wordSize(qint64 n, qint64 first);
};

} // namespace mavix
