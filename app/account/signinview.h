#pragma once

#include "appcore/signinflow.h"
#include "core/clock.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <stop_token>

namespace mavix {

class AppModel;
class MavixButton;
class MavixField;
class TextLabel;

// The whole window while nobody is signed in: the e-mail stage and the code stage of a
// SignInFlow of its own, which runs the steps; the screen only shows the flow's state and hands
// it what is typed and pressed. The root view makes a fresh screen each time it shows it;
// destroying the screen abandons a check in flight, as going back does.
class SignInView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString emailPrompt
        = QStringLiteral("Sign in with your email. We'll send you a 6-digit code.");
    static inline const QString sendText = QStringLiteral("Send code");
    static inline const QString sendingText = QStringLiteral("Sending…");
    static inline const QString verifyText = QStringLiteral("Sign in");
    static inline const QString checkingText = QStringLiteral("Checking…");
    static inline const QString startOverText = QStringLiteral("Use a different email");
    static constexpr int columnWidth = 340;
    static constexpr int columnPadding = 28;
    // The wait before the field of a new stage takes the keyboard focus.
    static constexpr Clock::Duration focusDelay = std::chrono::milliseconds(80);

    // The model gives the service client and takes the sign-in; it must outlive the screen.
    explicit SignInView(AppModel &model, QWidget *parent = nullptr);
    ~SignInView() override;

    // The steps behind the screen: the send button and Return in the e-mail field send the
    // code; the sign-in button, Return in the code field and the sixth digit check it.
    SignInFlow &flow() const { return *m_flow; }

    MavixField *emailField() const { return m_emailField; }
    MavixField *codeField() const { return m_codeField; }
    MavixButton *sendButton() const { return m_sendButton; }
    MavixButton *verifyButton() const { return m_verifyButton; }
    MavixButton *startOverButton() const { return m_startOverButton; }
    TextLabel *sentenceLabel() const { return m_sentence; }
    TextLabel *sendErrorLabel() const { return m_sendErrorLabel; }
    TextLabel *errorLabel() const { return m_errorLabel; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildEmailStage();
    QWidget *buildCodeStage();
    void codeEdited(const QString &typed);
    void refresh();
    void focusStageLater();

    QCoro::Task<> focusAfterDelay(std::stop_token replaced, std::stop_token life);

    AppModel &m_model;
    SignInFlow *m_flow = nullptr;
    bool m_shownOnce = false;

    // Stopped when the screen goes: wakes its waits.
    std::stop_source m_life;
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
