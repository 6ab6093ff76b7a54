#pragma once

#include "core/clock.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>
#include <stop_token>

namespace mavix {

class AppModel;
class MavixButton;
class MavixField;
class TextLabel;

// The whole window while nobody is signed in: the user asks the service for a six-digit code
// by e-mail, then types the code, which signs the application in through the app model. The
// root view makes a fresh screen each time it shows it.
//
// One request at a time: `busy` covers both stages. A failed code request stays in the e-mail
// stage with its message; a failed check shows one text of its own and keeps the digits. Going
// back with "Use a different email" abandons a check still in flight: its answer is dropped and
// a session it may already have obtained is ended at the service, so the application never
// signs in to an address the user has left. The code is a credential and is never logged.
class SignInView : public QWidget
{
    Q_OBJECT

public:
    enum class Stage { email, code };
    Q_ENUM(Stage)

    static inline const QString emailPrompt
        = QStringLiteral("Sign in with your email. We'll send you a 6-digit code.");
    static inline const QString sendText = QStringLiteral("Send code");
    static inline const QString sendingText = QStringLiteral("Sending…");
    static inline const QString verifyText = QStringLiteral("Sign in");
    static inline const QString checkingText = QStringLiteral("Checking…");
    static inline const QString startOverText = QStringLiteral("Use a different email");
    static inline const QString codeFailedText
        = QStringLiteral("That code didn't work. Check it, or send a new one.");
    static constexpr int codeLength = 6;
    static constexpr int columnWidth = 340;
    static constexpr int columnPadding = 28;
    // The wait before the field of a new stage takes the keyboard focus.
    static constexpr Clock::Duration focusDelay = std::chrono::milliseconds(80);

    // The model gives the service client and takes the sign-in; it must outlive the screen.
    explicit SignInView(AppModel &model, QWidget *parent = nullptr);
    // Abandons a check in flight, as going back does.
    ~SignInView() override;

    Stage stage() const { return m_stage; }
    // The address as typed, and the code as kept by the filter.
    QString email() const { return m_email; }
    QString code() const { return m_code; }
    bool busy() const { return m_busy; }
    // Why the last code request failed (e-mail stage), and why the last check failed (code
    // stage).
    const std::optional<QString> &sendError() const { return m_sendError; }
    const std::optional<QString> &error() const { return m_error; }
    // The sentence of the code stage, with the address as typed.
    QString codeSentSentence() const;

    // Asks the service to mail a code (the button, Return in the e-mail field).
    void sendCode();
    // Checks the code (the button, Return in the code field, the sixth digit).
    void verifyCode();
    // Back to the e-mail stage, keeping the address; abandons a check in flight.
    void startOver();

    // The ASCII digits of what was typed or pasted, in order, at most six.
    static QString filteredCode(const QString &typed);

    MavixField *emailField() const { return m_emailField; }
    MavixField *codeField() const { return m_codeField; }
    MavixButton *sendButton() const { return m_sendButton; }
    MavixButton *verifyButton() const { return m_verifyButton; }
    MavixButton *startOverButton() const { return m_startOverButton; }
    TextLabel *sentenceLabel() const { return m_sentence; }
    TextLabel *sendErrorLabel() const { return m_sendErrorLabel; }
    TextLabel *errorLabel() const { return m_errorLabel; }

signals:
    void stageChanged();
    void busyChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildEmailStage();
    QWidget *buildCodeStage();
    void codeEdited(const QString &typed);
    void setStage(Stage stage);
    void setBusy(bool busy);
    void refresh();
    void focusStageLater();

    QCoro::Task<> runSend(QString address, std::stop_token life);
    QCoro::Task<> runCheck(QString address, QString code, std::stop_token abandoned,
                           std::stop_token life);
    QCoro::Task<> focusAfterDelay(std::stop_token replaced, std::stop_token life);

    AppModel &m_model;
    QString m_email;
    QString m_code;
    Stage m_stage = Stage::email;
    bool m_busy = false;
    std::optional<QString> m_sendError;
    std::optional<QString> m_error;
    bool m_shownOnce = false;

    // Stopped when the screen goes: wakes its waits and aborts its requests.
    std::stop_source m_life;
    // The running check; stopped when the user goes back.
    std::stop_source m_check;
    // The pending focus move; replaced on every stage change.
    std::stop_source m_focusRun;

    QWidget *m_emailStage = nullptr;
    QWidget *m_codeStage = nullptr;
    MavixField *m_emailField = nullptr;
    MavixField *m_codeField = nullptr;
    MavixButton *m_sendButton = nullptr;
    MavixButton *m_verifyButton = nullptr;
    MavixButton *m_startOverButton = nullptr;
    TextLabel *m_sentence = nullptr;
    TextLabel *m_sendErrorLabel = nullptr;
    TextLabel *m_errorLabel = nullptr;
};

} // namespace mavix
