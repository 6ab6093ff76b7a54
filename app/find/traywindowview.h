#pragma once

#include "records/suggestion.h"

#include <QList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace mavix {

class AppModel;
class MavixButton;
class MavixField;
class SearchModel;
class TextLabel;

// The tray window's content, 340 wide. Signed out: "Sign in to Mavix first." and "Open Mavix".
// Signed in: a save form (value, note, Paste, the last save's outcome, Save with Ctrl+Return)
// and a quick find whose up to six suggestions open their item in the main window; Return in
// the find field continues the search in the main window's find panel. Always: "Open Mavix"
// and "Quit" (Ctrl+Q, a shortcut of this window).
//
// The outcome line reads "Saved" or "Already saved" in green, a failure's message in amber; a
// failure keeps what was typed. The quick find is a SearchModel of the window's own, for
// suggestions only: they are asked 0.12 s (on the model's clock) after the query last changed;
// a newer query stops the older request, and only the current query's answer is ever shown.
class TrayWindowView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int viewWidth = 340;
    static constexpr int shownHits = 6;
    static constexpr std::chrono::milliseconds suggestWait {120};

    explicit TrayWindowView(AppModel &model, QWidget *parent = nullptr);
    ~TrayWindowView() override;

    // What "Quit" and Ctrl+Q run; the application's quit unless a test sets another.
    void setQuitAction(std::function<void()> quit) { m_quit = std::move(quit); }

    MavixField *valueField() const { return m_value; }
    MavixField *noteField() const { return m_note; }
    MavixField *queryField() const { return m_queryField; }
    MavixButton *saveButton() const { return m_save; }
    MavixButton *pasteButton() const { return m_paste; }
    MavixButton *openButton() const { return m_open; }
    MavixButton *quitButton() const { return m_quitButton; }
    TextLabel *outcomeLabel() const { return m_outcome; }
    bool busy() const { return m_busy; }
    const std::optional<QString> &outcome() const { return m_saved; }
    bool outcomeFailed() const { return m_failed; }
    QList<Suggestion> hits() const;
    // The quick find's state.
    SearchModel &search() const { return *m_search; }
    // The rows of the suggestions shown (at most six).
    QList<QWidget *> hitRows() const { return m_hitRows; }

    void save();
    void paste();
    void find();
    void open(const Suggestion &suggestion);
    void openMain();

signals:
    // The main window was asked to come forward (a popup holding this view steps aside).
    void mainWindowShown();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    QWidget *buildSignedOut();
    QWidget *buildSignedIn();
    QWidget *buildFooter();
    void showOutcome();
    void showSaveButton();
    void showHits();
    QCoro::Task<> runSave(QString value, QString note);

    AppModel &m_model;
    SearchModel *m_search = nullptr;
    std::function<void()> m_quit;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
    MavixField *m_value = nullptr;
    MavixField *m_note = nullptr;
    MavixField *m_queryField = nullptr;
    MavixButton *m_paste = nullptr;
    MavixButton *m_save = nullptr;
    MavixButton *m_open = nullptr;
    MavixButton *m_quitButton = nullptr;
    TextLabel *m_outcome = nullptr;
    QWidget *m_hitBox = nullptr;
    QList<QWidget *> m_hitRows;
    bool m_busy = false;
    std::optional<QString> m_saved;
    bool m_failed = false;
};

} // namespace mavix
