#pragma once

#include "records/itemdetail.h"

#include <QWidget>

namespace mavix {

class TextLabel;

// The summary section of an item's main column: "Mavix's summary", the lead text (serif
// title 3; without one the reason in faint ink), the whole summary when it says more than the
// lead (serif body, secondary ink), then the key points as bullets. Texts are plain and
// selectable.
class SummarySection : public QWidget
{
    Q_OBJECT

public:
    static inline const QString hiddenText
        = QStringLiteral("Hidden items are never read or summarised.");
    static inline const QString waitingText
        = QStringLiteral("The librarian hasn't summarised this yet.");

    explicit SummarySection(const ItemDetail &detail, QWidget *parent = nullptr);

    TextLabel *lead() const { return m_lead; }
    // The whole summary, or none when the lead says it all.
    TextLabel *summary() const { return m_summary; }
    QStringList keyPoints() const { return m_points; }

private:
    TextLabel *m_lead = nullptr;
    TextLabel *m_summary = nullptr;
    QStringList m_points;
};

} // namespace mavix
