#pragma once

#include "records/planstates.h"

#include <QWidget>

#include <optional>

namespace mavix {

class AppModel;
class MavixButton;
class TextLabel;

// The Home page's word about the plan: nothing until the plan model has a summary, then either
// a quiet line (the drebs left, or "Founder plan") that opens the plan page, or a small card
// that asks for a step: a payment, library-size, balance or waiting-saves situation, with its
// button. What it says is homeState() of the summary, the app model's date and the dismissed
// waiting count; the card follows the plan model's change signals and owns no data.
class BillingCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal radius = 10;

    explicit BillingCard(AppModel &model, QWidget *parent = nullptr);

    // What the card shows now; none while there is no summary.
    const std::optional<HomeState> &state() const { return m_state; }

    QWidget *quietLine() const { return m_quiet; }
    QWidget *card() const { return m_card; }
    TextLabel *text() const { return m_text; }
    TextLabel *drebMessage() const { return m_message; }
    MavixButton *notNow() const { return m_notNow; }
    MavixButton *drebAll() const { return m_drebAll; }
    MavixButton *action() const { return m_action; }
    // The symbol and border the card draws for its tone.
    QString symbol() const;

public slots:
    void refresh();

private:
    AppModel &m_model;
    std::optional<HomeState> m_state;
    QWidget *m_quiet;
    QWidget *m_card;
    TextLabel *m_text;
    TextLabel *m_message;
    MavixButton *m_notNow;
    MavixButton *m_drebAll;
    MavixButton *m_action;
};

// The billing card for the Home page to place.
QWidget *makeBillingCard(AppModel &model, QWidget *parent);

} // namespace mavix
