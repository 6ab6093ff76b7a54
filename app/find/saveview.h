#pragma once

#include "appcore/savedraft.h"
#include "records/saveinput.h"

#include <QDialog>

#include <QCoroTask>

#include <optional>

class QLabel;

namespace mavix {

class AppModel;
class Presentation;
class MavixButton;
class MavixField;

// The sheet in which the user saves a link or a piece of text, with an optional note. It edits
// its own copy of the draft, shows what kind of save the text makes (or a paste button while it
// is empty), runs one save at a time through the app model and closes when the save succeeds.
// A failed save leaves the sheet open with its message in amber and writes what was typed back
// into the app model's draft, so nothing typed is lost if the sheet goes away.
class SaveView : public QDialog
{
    Q_OBJECT

public:
    static inline const QString sheetTitle = QStringLiteral("Save something");
    static inline const QString valuePrompt
        = QStringLiteral("Paste a link, or type some text to keep");
    static inline const QString notePrompt
        = QStringLiteral("Why are you saving it? (optional, but it helps you find it later)");
    static inline const QString linkModeText = QStringLiteral("Saving a link");
    static inline const QString textModeText = QStringLiteral("Saving a text snippet");
    // Said after the client's time-out message: the service may have stored the save although
    // its answer never came.
    static inline const QString mayHaveSavedText
        = QStringLiteral("The save may have gone through all the same: look in your library "
                         "before saving it again.");
    static constexpr int minimumWidth = 440;
    static constexpr int minimumHeight = 260;

    // The sheet of one draft. A save runs on after the sheet is gone, and the model may go
    // before it ends.
    SaveView(AppModel &model, SaveDraft draft, QWidget *parent = nullptr);
    ~SaveView() override;

    // The message of a failed save: the failure's description (Failure::description), with
    // mayHaveSavedText after a time-out.
    static QString failureText(const std::exception_ptr &failure);

    // The sheet's own copy, as typed so far.
    const SaveDraft &draft() const { return m_draft; }
    SaveInput::Case mode() const { return SaveInput(m_draft.value).which(); }
    bool busy() const { return m_busy; }
    const std::optional<QString> &error() const { return m_error; }
    bool canSubmit() const;

    // Starts the save (the submit button and Ctrl+Return), unless it cannot be submitted.
    void submit();
    // Fills an empty value from the clipboard's text.
    void paste();

    MavixField *valueField() const { return m_value; }
    MavixField *noteField() const { return m_note; }
    QLabel *modeLabel() const { return m_mode; }
    MavixButton *pasteButton() const { return m_paste; }
    QLabel *errorLabel() const { return m_errorLabel; }
    MavixButton *cancelButton() const { return m_cancel; }
    MavixButton *submitButton() const { return m_submit; }

signals:
    void busyChanged();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildContent();
    void makeRoom();
    void refresh();
    void setBusy(bool busy);
    QCoro::Task<> runSave(SaveDraft draft);
    static void keepFailedDraft(Presentation &presentation, const SaveDraft &draft);

    AppModel &m_model;
    SaveDraft m_draft;
    bool m_busy = false;
    std::optional<QString> m_error;

    MavixField *m_value = nullptr;
    MavixField *m_note = nullptr;
    QLabel *m_mode = nullptr;
    MavixButton *m_paste = nullptr;
    QLabel *m_errorLabel = nullptr;
    MavixButton *m_cancel = nullptr;
    MavixButton *m_submit = nullptr;
};

} // namespace mavix
