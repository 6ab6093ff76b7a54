#pragma once

#include "records/planstates.h"

#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace mavix {

class AppModel;
class InfoTip;
class MavixButton;
class Meter;
class PlanChip;
class TextLabel;

// The plan card of the plan page: the plan's chip, the drebs left with the "What are drebs?"
// tip, the meter, one line per grant, what waits to be drebed with "Dreb all", the storage
// line with the "What are links?" tip, "Manage subscription" and the last error. It lies in a
// PlanBox; the page calls refresh() with the card it computed and its list of actions.
class PlanCardView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString drebTipLabel = QStringLiteral("What are drebs?");
    static inline const QString linkTipLabel = QStringLiteral("What are links?");
    static inline const QString manageText = QStringLiteral("Manage subscription");

    explicit PlanCardView(AppModel &model, QWidget *parent = nullptr);

    // The meter's accessible label: the figure, " of " and the total with grouped thousands.
    static QString meterLabel(const QString &figure, qint64 linksTotal);

    void refresh(const PlanCard &card, bool showManage);

    PlanChip *chip() const { return m_chip; }
    TextLabel *figure() const { return m_figure; }
    InfoTip *drebTip() const { return m_drebTip; }
    InfoTip *linkTip() const { return m_linkTip; }
    Meter *meter() const { return m_meter; }
    TextLabel *waiting() const { return m_waiting; }
    MavixButton *drebAll() const { return m_drebAll; }
    MavixButton *manage() const { return m_manage; }

private:
    AppModel &m_model;
    PlanChip *m_chip;
    TextLabel *m_figure;
    InfoTip *m_drebTip;
    Meter *m_meter;
    QWidget *m_lines;
    QStringList m_shownLines;
    TextLabel *m_waiting;
    QWidget *m_drebRow;
    MavixButton *m_drebAll;
    TextLabel *m_drebMessage;
    TextLabel *m_storage;
    InfoTip *m_linkTip;
    MavixButton *m_manage;
    TextLabel *m_error;
};

} // namespace mavix
