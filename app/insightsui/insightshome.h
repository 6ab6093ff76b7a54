#pragma once

#include "insightsui/insightsactions.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace mavix {

class AppModel;
class InsightsBody;
class MavixButton;
class TextLabel;
class WrappingLabel;

// The insights area of the Home page. Shows one of four states, decided in this order: the
// page (InsightsBody) while the insights model holds an answer with a main part, under a
// refresh-error row when the last load failed; the first-build notice while the service
// prepares the insights; the load error with Retry; "Loading…". The page stays the same widget
// while the first state lasts, so its view state, scroll position and hover survive new
// answers; leaving that state deletes it.
class InsightsHome : public QWidget
{
    Q_OBJECT

public:
    enum class State { page, pending, failed, loading };

    InsightsHome(AppModel &model, InsightsActions actions, QWidget *parent = nullptr);

    State state() const { return m_state; }
    // The page while it is shown.
    InsightsBody *body() const;
    // The error row, shown above the page or alone; hidden while there is no error to show.
    QWidget *errorRow() const { return m_errorRow; }
    QString errorText() const;
    MavixButton *retryButton() const { return m_retry; }
    TextLabel *message() const { return m_message; }

private:
    void showState();
    void retry();

    AppModel &m_model;
    const InsightsActions m_actions;
    State m_state = State::loading;
    QVBoxLayout *m_column;
    QWidget *m_errorRow;
    WrappingLabel *m_errorText;
    MavixButton *m_retry;
    TextLabel *m_message;
    QPointer<InsightsBody> m_body;
};

// One line that tells how fresh the insights are: "Updating…" while a load runs, else
// "Updated " and the age of the shown build, worked out whenever it is drawn. Its tooltip tells
// when the service checks next. Nothing while no insights are shown.
class InsightsFresh : public QWidget
{
    Q_OBJECT

public:
    explicit InsightsFresh(AppModel &model, QWidget *parent = nullptr);

    // The text as it would be drawn now.
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    // Takes the text as it reads now as the one the layout sizes the line for.
    void followText();

    AppModel &m_model;
    QString m_sizedText;
};

// The centred note at the end of the Home page on how insights are rebuilt, with a notice when
// parts of the answer could not be read. Nothing while no insights are shown.
class InsightsFootnote : public QWidget
{
    Q_OBJECT

public:
    explicit InsightsFootnote(AppModel &model, QWidget *parent = nullptr);

    TextLabel *issues() const { return m_issues; }

private:
    void refresh();

    AppModel &m_model;
    TextLabel *m_issues;
};

// The three insights views of the Home page, made for the page that places them: the
// freshness line (for its top bar), the insights area (for its column, with the Home page's
// actions) and the footnote (for the end of its column).
struct InsightsViews
{
    InsightsFresh *fresh = nullptr;
    InsightsHome *home = nullptr;
    InsightsFootnote *footnote = nullptr;
};
InsightsViews makeInsightsViews(AppModel &model, QWidget *parent);

} // namespace mavix
