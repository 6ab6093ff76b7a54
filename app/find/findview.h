#pragma once

#include "core/clock.h"
#include "state/hit.h"

#include <QWidget>

#include <QCoroTask>

#include <chrono>
#include <optional>
#include <stop_token>

class QKeyEvent;
class QLabel;

namespace mavix {

class AppModel;
class BusyIndicator;
class MavixButton;
class MavixField;
class ModeSwitch;
class SearchModel;
class SearchResultsList;
class TextLabel;

// The find panel's content: the field row (the scope chip while a scope is set, the search
// field, a busy indicator while a search runs, the mode switch), the results and a line of key
// hints. It keeps no search state: everything it shows and edits is the app model's one
// SearchModel, so whoever opens find decides what it shows first.
//
// Keys in the field: Down and Up move the selection; Return runs the full search when no hit is
// selected, else opens the hit (Ctrl+Return picks it); Escape empties the field, and closes find
// when it is empty; Ctrl+/ switches the mode. The field claims Ctrl+/ before the window's menu
// shortcut sees it, so one press switches once. Tab and Shift+Tab go round the view's own
// controls (what lies under find is out of reach while it is open), and Escape on any other
// control closes find.
//
// Shown, it gives the field the keyboard after a short wait on the model's clock (also when the
// wait is cut short). Hidden by the program (not by the window minimising), it resets the
// search, so every way of closing find starts the next opening empty.
class FindView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString keywordPrompt = QStringLiteral("Every word, as typed");
    static inline const QString fullPrompt
        = QStringLiteral("Find anything you saved, in your own words");
    static constexpr Clock::Duration focusWait = std::chrono::milliseconds(60);

    explicit FindView(AppModel &model, QWidget *parent = nullptr);
    ~FindView() override;

    MavixField *field() const { return m_field; }
    MavixButton *scopeChip() const { return m_chip; }
    BusyIndicator *busyIndicator() const { return m_busy; }
    ModeSwitch *modeSwitch() const { return m_mode; }
    SearchResultsList *results() const { return m_results; }
    // The text beside the Ctrl+/ hint: the mode that the key switches to.
    QString modeHintText() const;

    // The field's key handler: true when the key was used.
    bool handleKey(const QKeyEvent &key);
    // The field's Return: the full search, or the selected hit.
    void submitOrOpen();
    // Reports the opening, closes find and opens the hit's item.
    void open(const Hit &hit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildFieldRow();
    QWidget *buildHints();
    void showScope();
    void showMode();
    void showBusy();
    QCoro::Task<> focusFieldSoon(std::shared_ptr<Clock> clock, std::stop_token stop);

    AppModel &m_model;
    SearchModel &m_search;
    MavixButton *m_chip = nullptr;
    MavixField *m_field = nullptr;
    BusyIndicator *m_busy = nullptr;
    ModeSwitch *m_mode = nullptr;
    SearchResultsList *m_results = nullptr;
    TextLabel *m_modeHint = nullptr;
    std::optional<std::stop_source> m_focusWait;
};

} // namespace mavix
