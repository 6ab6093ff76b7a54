#pragma once

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace mavix {

class AppModel;
class InsightsFresh;
class InsightsFootnote;
class InsightsHome;
class InsightsYearPage;

// The Home page until the full Home view is built: a top bar with the title and the insights'
// freshness line over a scrolling column of the insights and their footnote. While the app
// model names a year (homeYear), the year's insights page stands in place of all of it; the page
// stays while the year changes, and goes when no year is named. As it
// comes on screen it asks the insights model to refresh when stale; as it leaves the screen it
// stops the model's polling.
class InterimHomePage : public QWidget
{
    Q_OBJECT

public:
    explicit InterimHomePage(AppModel &model, QWidget *parent = nullptr);

    QWidget *homeContent() const { return m_content; }
    QScrollArea *scrollArea() const { return m_scroll; }
    InsightsHome *insights() const { return m_home; }
    // The year page while the app model names a year.
    InsightsYearPage *yearPage() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void followYear();

    AppModel &m_model;
    QWidget *m_content;
    QScrollArea *m_scroll = nullptr;
    InsightsFresh *m_fresh = nullptr;
    InsightsHome *m_home = nullptr;
    InsightsFootnote *m_footnote = nullptr;
    QPointer<InsightsYearPage> m_yearPage;
};

} // namespace mavix
