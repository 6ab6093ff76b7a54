#include "signinflow.h"

#include "appcore/appmodel.h"
#include "client/apiclient.h"
#include "client/deviceinfo.h"
#include "core/assignandnotify.h"
#include "core/typedtext.h"
#include "records/mavixclient.h"
#include "state/failuretext.h"

namespace mavix {

SignInFlow::SignInFlow(AppModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
}

SignInFlow::~SignInFlow()
{
    m_life.request_stop();
    m_check.request_stop();
}

QString SignInFlow::codeSentSentence() const
{
    return QStringLiteral("If ") + m_email
        + QStringLiteral(" can sign in, a code is on its way. It expires in 10 minutes.");
}

bool SignInFlow::canSend() const
{
    return !m_busy && m_email.contains(QLatin1Char('@'));
}

bool SignInFlow::canVerify() const
{
    return !m_busy && m_code.size() == codeLength;
}

QString SignInFlow::filteredCode(const QString &typed)
{
    QString digits;
    for (const QChar c : typed) {
        if (digits.size() == codeLength)
            break;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    return digits;
}

void SignInFlow::setEmail(const QString &email)
{
    assignAndNotify(this, m_email, email, &SignInFlow::changed);
}

void SignInFlow::setCode(const QString &code)
{
    if (!assignAndNotify(this, m_code, code, &SignInFlow::changed))
        return;
    if (m_code.size() == codeLength)
        verifyCode();
}

void SignInFlow::sendCode()
{
    if (!canSend())
        return;
    m_sendError.reset();
    setBusy(true);
    runSend(TypedText::trimmedOfBlanks(m_email), watch());
}

SignInFlow::Watch SignInFlow::watch()
{
    return Watch(this, &m_model, m_life.get_token());
}

QCoro::Task<> SignInFlow::runSend(QString address, Watch watching)
{
    std::exception_ptr failure;
    try {
        co_await m_model.api().requestCode(address, watching.life());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watching.current())
        co_return;
    if (failure) {
        // Only a code that went out moves on; the address stays for another try.
        m_sendError = Failure::description(failure);
        setBusy(false);
        emit changed();
        co_return;
    }
    setBusy(false);
    setStage(Stage::code);
}

void SignInFlow::verifyCode()
{
    if (!canVerify())
        return;
    m_error.reset();
    m_check = std::stop_source();
    setBusy(true);
    runCheck(TypedText::trimmedOfBlanks(m_email), m_code, watch(), m_check.get_token());
}

QCoro::Task<> SignInFlow::runCheck(QString address, QString code, Watch watching,
                                   std::stop_token abandoned)
{
    std::optional<SignInDevice> device;
    bool failed = false;
    try {
        device = co_await m_model.api().verify(address, code, DeviceInfo::current(),
                                               MavixClient::mac, abandoned);
    } catch (...) {
        failed = true;
    }
    // The model first: with it gone there is nobody to end a session through.
    if (!watching.owner())
        co_return;
    if (abandoned.stop_requested() || !watching.inSession()) {
        // The user went back, the flow went, or the application signed out since the check
        // began: a session that came back all the same is ended at the service and here, and
        // nobody is signed in through it.
        if (!failed)
            co_await watching.owner()->api().signOut();
        co_return;
    }
    if (!watching.current())
        co_return;
    if (failed) {
        m_error = codeFailedText;
        setBusy(false);
        emit changed();
        co_return;
    }
    // Signing in may delete the flow's parent, and the flow with it, at once.
    watching.owner()->didSignIn(address, device);
    if (watching.caller())
        setBusy(false);
}

void SignInFlow::startOver()
{
    m_check.request_stop();
    m_error.reset();
    m_code.clear();
    setBusy(false);
    setStage(Stage::email);
    emit changed();
}

void SignInFlow::setStage(Stage stage)
{
    assignAndNotify(this, m_stage, stage, &SignInFlow::stageChanged);
}

void SignInFlow::setBusy(bool busy)
{
    assignAndNotify(this, m_busy, busy, &SignInFlow::busyChanged);
}

} // namespace mavix
