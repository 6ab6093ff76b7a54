#pragma once

#include "records/yearinsights.h"

#include <QWidget>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace mavix {

class AppModel;
class ElidedText;
class MavixButton;
class PanelTopBar;
class RebuiltBox;
class YearSwitcher;

// One calendar year's insights, shown in place of the Home page's content while the app model
// names a year. It owns no data: it asks the insights model for its year when it is shown and
// whenever the key of that load changes (the year, the signed-out flag, the computedAt of the
// main insights), shows the year's state (loaded, loading, missing, failed) and hands a loaded
// record to a YearBody. A breadcrumb top bar on the desktop layout, a header row on the compact
// one, and the year switcher in either.
class InsightsYearPage : public QWidget
{
    Q_OBJECT

public:
    InsightsYearPage(AppModel &model, const QString &year, QWidget *parent = nullptr);

    QString year() const { return m_year; }
    // Shows another year (the host follows the app model's homeYear).
    void setYear(const QString &year);

    QWidget *topBar() const;
    QWidget *headerRow() const { return m_headerRow; }
    // The year body while the year is loaded.
    QWidget *body() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct LoadKey
    {
        QString year;
        bool signedOut = false;
        std::optional<QString> snapshot;
        friend bool operator==(const LoadKey &, const LoadKey &) = default;
    };

    void runLoad();
    void showState();
    void back();
    void applyLayout();

    AppModel &m_model;
    QString m_year;
    std::optional<LoadKey> m_lastKey;
    PanelTopBar *m_topBar;
    ElidedText *m_barTitle;
    YearSwitcher *m_barSwitcher;
    QWidget *m_headerRow;
    ElidedText *m_headerTitle;
    YearSwitcher *m_headerSwitcher;
    QScrollArea *m_scroll;
    RebuiltBox *m_state;
};

// The previous and next year around one year of the service's list, as ghost buttons
// ("← 2019", "2021 →"); none for a year outside the list. A press shows that year. While the
// pressed button is away (the next year loading), the switcher keeps the keyboard and hands it
// back to the button on the same side once it shows again, else to the other one.
class YearSwitcher : public QWidget
{
    Q_OBJECT

public:
    explicit YearSwitcher(AppModel &model, QWidget *parent = nullptr);

    // The years of the loaded record (none while the year is not loaded) and the year shown.
    void setYears(const std::optional<QStringList> &allYears, const QString &year);

    MavixButton *previous() const { return m_previous; }
    MavixButton *next() const { return m_next; }

private:
    AppModel &m_model;
    MavixButton *m_previous;
    MavixButton *m_next;
    QString m_previousYear;
    QString m_nextYear;
    bool m_focusOnNext = false;
};

// The year page for a parent: the page of the app model's homeYear (an empty year while none).
// The host keeps it while a year is named and calls setYear() when the year changes.
InsightsYearPage *makeInsightsYearPage(AppModel &model, QWidget *parent);

} // namespace mavix
