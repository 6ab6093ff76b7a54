#include "share/sharemodel.h"

#include "share/sharereader.h"

#include "client/apiclient.h"
#include "client/keyringtext.h"
#include "client/keyringtimeout.h"
#include "core/deadline.h"
#include "records/saveinput.h"
#include "state/failuretext.h"

#include <QPointer>

namespace mavix {

namespace {

template<typename T>
bool storeIfChanged(T &field, T value)
{
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

// Whether the session store holds a session; throws KeyringTimeout when the keyring does not
// answer in time, which says nothing about the session. Holds the client for the wait.
QCoro::Task<bool> shareSignedIn(std::shared_ptr<APIClient> api)
{
    co_return co_await api->signedIn();
}

// Why no session can be read when the keyring is to blame; empty otherwise, or when it does
// not answer in time.
QCoro::Task<QString> keyringRefusal(std::shared_ptr<APIClient> api)
{
    try {
        const StoreOutcome outcome = co_await api->canStoreSession();
        co_return KeyringText::forOtherPrograms(outcome).value_or(QString());
    } catch (const KeyringTimeout &) {
        co_return QString();
    }
}

QCoro::Task<SharedContent> readWithin(double seconds, SharedInput input, int standardInput,
                                      std::shared_ptr<Clock> clock)
{
    // The operation and the race are locals: GCC 12 destroys a capturing lambda twice when it is
    // a temporary inside a co_await expression.
    auto reading = [input, standardInput](std::stop_token stop) {
        return ShareReading::read(input, standardInput, std::move(stop));
    };
    QCoro::Task<SharedContent> race = withDeadline(seconds, std::move(reading), std::move(clock));
    co_return co_await std::move(race);
}

} // namespace

ShareModel::ShareModel(std::shared_ptr<APIClient> api, std::shared_ptr<Clock> clock, Timing timing,
                       QObject *parent)
    : QObject(parent)
    , m_api(std::move(api))
    , m_clock(std::move(clock))
    , m_timing(timing)
{
}

ShareModel::~ShareModel()
{
    // Ends a completion wait still running; the work it would end goes with the model.
    m_finish = nullptr;
    m_lifetime.request_stop();
}

void ShareModel::setNote(const QString &note)
{
    if (storeIfChanged(m_note, note))
        emit noteChanged();
}

void ShareModel::setFinishHandler(std::function<void(bool)> handler)
{
    m_finish = std::move(handler);
}

void ShareModel::setPhase(Phase phase, const QString &message)
{
    const bool changed = storeIfChanged(m_phase, phase);
    if (storeIfChanged(m_message, message) || changed)
        emit phaseChanged();
}

void ShareModel::setContent(std::optional<QString> title, std::optional<QString> url,
                            std::optional<QString> text)
{
    if (storeIfChanged(m_title, std::move(title)))
        emit titleChanged();
    if (storeIfChanged(m_url, std::move(url)))
        emit urlChanged();
    if (storeIfChanged(m_text, std::move(text)))
        emit textChanged();
}

QCoro::Task<> ShareModel::load(SharedInput input, int standardInput)
{
    const QPointer<ShareModel> self(this);
    const std::shared_ptr<Clock> clock = m_clock;
    const double readSeconds = m_timing.readSeconds;

    std::optional<bool> signedIn;
    try {
        signedIn = co_await shareSignedIn(m_api);
    } catch (const KeyringTimeout &) {
        // Says nothing about the session: the window still shows what was handed over.
    }
    if (!self)
        co_return;
    if (signedIn == false) {
        const QString refusal = co_await keyringRefusal(m_api);
        if (self)
            setPhase(Phase::signedOut, refusal);
        co_return;
    }

    std::optional<SharedContent> content;
    try {
        content = co_await readWithin(readSeconds, input, standardInput, clock);
    } catch (...) {
        // Only the time limit ends the reading early.
    }
    if (!self)
        co_return;
    if (!content) {
        setPhase(Phase::failed, signedIn.has_value() ? readFailedText : KeyringTimeout::message);
        co_return;
    }

    std::optional<QString> url = content->url;
    std::optional<QString> text = content->text;
    // A text that is a bare link is saved as that link.
    if (!url && text) {
        const SaveInput classified(*text);
        if (classified.isLink()) {
            url = classified.value();
            text.reset();
        }
    }
    setContent(content->title, url, text);
    if (!signedIn.has_value()) {
        setPhase(Phase::failed, KeyringTimeout::message);
        co_return;
    }
    // Text of nothing but white space would be refused by the service: there is nothing to save.
    // An item that could not be read says why, rather than that nothing was shared.
    const bool hasSomething = url || (text && !text->trimmed().isEmpty());
    if (hasSomething)
        m_leftOut = leftOutText(content->leftOut);
    setPhase(hasSomething ? Phase::ready : Phase::failed,
             hasSomething ? QString() : content->readProblem.value_or(nothingToSaveText));
}

QString ShareModel::leftOutText(const QList<SharedItem::Kind> &kinds)
{
    struct Noun
    {
        QString one;
        QString many;
        qsizetype count = 0;
    };
    Noun files {QStringLiteral("file"), QStringLiteral("files")};
    Noun links {QStringLiteral("link"), QStringLiteral("links")};
    Noun texts {QStringLiteral("text"), QStringLiteral("texts")};
    for (const SharedItem::Kind kind : kinds) {
        Noun &noun = kind == SharedItem::Kind::file ? files
            : kind == SharedItem::Kind::link        ? links
                                                    : texts;
        ++noun.count;
    }
    QStringList parts;
    for (const Noun *noun : {&files, &links, &texts}) {
        if (noun->count > 0)
            parts.append(QStringLiteral("%1 more %2")
                             .arg(noun->count)
                             .arg(noun->count == 1 ? noun->one : noun->many));
    }
    if (parts.isEmpty())
        return {};
    const QString last = parts.takeLast();
    const QString listed
        = parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + " and " + last;
    return listed
        + (kinds.size() == 1 ? QStringLiteral(" is not saved.")
                             : QStringLiteral(" are not saved."));
}

void ShareModel::save()
{
    if (m_phase != Phase::ready)
        return;
    setPhase(Phase::saving);
    // What the note holds now goes out; typing after this point changes nothing that is sent.
    (void)runSave(m_url, m_url ? std::nullopt : m_text, m_note);
}

QCoro::Task<> ShareModel::runSave(std::optional<QString> url, std::optional<QString> text,
                                  QString note)
{
    const QPointer<ShareModel> self(this);
    const std::shared_ptr<APIClient> api = m_api;
    const std::shared_ptr<Clock> clock = m_clock;
    const Timing timing = m_timing;

    // Locals, not temporaries of the co_await (see readWithin).
    auto saving = [api, url, text, note](std::stop_token stop) {
        return api->save(url, text, note, saveContext, SaveSurface::shareSheet, std::move(stop));
    };
    QCoro::Task<SaveResult> race = withDeadline(timing.saveSeconds, std::move(saving), clock);
    std::optional<SaveResult> result;
    std::exception_ptr failure;
    try {
        result = co_await std::move(race);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // A 401 has already removed the shared session and emptied the cache.
        if (Failure::isSignedOut(failure))
            setPhase(Phase::signedOut);
        else
            setPhase(Phase::failed, Failure::description(failure));
        co_return;
    }
    setPhase(Phase::done, result->isNew ? savedNewText : savedAgainText);
    // A wait that a stop ends early counts as done.
    co_await clock->sleep(timing.completion, m_lifetime.get_token());
    if (!self)
        co_return;
    finish(false);
}

void ShareModel::finish(bool cancelled)
{
    if (!m_finishOnce.claim())
        return;
    // Once the service has taken the save there is nothing left to cancel: a cancel during the
    // pause after it ends the work as completed.
    if (m_finish)
        m_finish(cancelled && m_phase != Phase::done);
}

} // namespace mavix
