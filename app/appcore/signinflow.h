#pragma once

#include "appcore/sessionwatch.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <stop_token>

namespace mavix {

class AppModel;

// The sign-in steps without their screen: the user asks the service for a six-digit code by
// e-mail, then the code is checked, which signs the application in through the app model.
//
// One request at a time: `busy` covers both stages. A failed code request stays in the e-mail
// stage with its message; a failed check keeps the digits and sets `error`. Going back with
// startOver() (or destroying the flow) abandons a check in flight: its answer is dropped and a
// session it may already have obtained is ended at the service, so the application never signs
// in to an address the user has left. An answer that arrives after the app model's session
// ended (a sign-out since the step began) is met the same way. The code is a credential and is
// never logged.
class SignInFlow : public QObject
{
    Q_OBJECT

public:
    enum class Stage { email, code };
    Q_ENUM(Stage)

    static inline const QString codeFailedText
        = QStringLiteral("That code didn't work. Check it, or send a new one.");
    static constexpr int codeLength = 6;

    // The model gives the service client and takes the sign-in; it must outlive the flow.
    explicit SignInFlow(AppModel &model, QObject *parent = nullptr);
    // Abandons a check in flight, as going back does.
    ~SignInFlow() override;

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
    bool canSend() const;
    bool canVerify() const;

    void setEmail(const QString &email);
    // Keeps a code the filter has already passed; a new six-digit code starts the check.
    void setCode(const QString &code);
    // Asks the service to mail a code.
    void sendCode();
    // Checks the code.
    void verifyCode();
    // Back to the e-mail stage, keeping the address; abandons a check in flight.
    void startOver();

    // The ASCII digits of what was typed or pasted, in order, at most six.
    static QString filteredCode(const QString &typed);

signals:
    void stageChanged();
    void busyChanged();
    // The address, the code or an error text changed.
    void changed();

private:
    void setStage(Stage stage);
    void setBusy(bool busy);
    // The flow, its life and the app model's session a step began in.
    using Watch = SessionWatch<SignInFlow, AppModel>;
    Watch watch();
    QCoro::Task<> runSend(QString address, Watch watching);
    QCoro::Task<> runCheck(QString address, QString code, Watch watching,
                           std::stop_token abandoned);

    AppModel &m_model;
    QString m_email;
    QString m_code;
    Stage m_stage = Stage::email;
    bool m_busy = false;
    std::optional<QString> m_sendError;
    std::optional<QString> m_error;

    // Stopped when the flow goes: aborts its requests.
    std::stop_source m_life;
    // The running check; stopped when the user goes back.
    std::stop_source m_check;
};

} // namespace mavix
