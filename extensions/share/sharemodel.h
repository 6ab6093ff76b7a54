#pragma once

#include "share/sharedinput.h"

#include "core/clock.h"
#include "core/runonce.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace mavix {

class APIClient;

// The share window's time limits.
struct ShareTiming
{
    double readSeconds = 15; // the whole reading of the shared items
    double saveSeconds = 15; // the save request
    std::chrono::milliseconds completion {900}; // from a successful save to finish(false)
};

// The state behind the share window: what was shared, the note, and where the save stands.
// load() reads the shared items once, save() sends them once; `done`, `failed` and
// `signedOut` are final. finish() ends the program's work exactly once, whoever calls it first.
// Lives on the GUI thread; setters that store an unchanged value notify nobody.
class ShareModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QString message READ message NOTIFY phaseChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)

public:
    enum class Phase {
        loading, // reading what was shared
        ready, // something to save; Save is enabled
        saving, // the save is under way
        done, // saved, with message(); the work completes shortly
        failed, // reading or saving failed, or nothing usable was shared, with message()
        signedOut, // no session on this computer; message() says why when the keyring is to blame
    };
    Q_ENUM(Phase)

    static inline const QString readFailedText
        = QStringLiteral("Could not read what you shared. Close this and try again.");
    static inline const QString nothingToSaveText
        = QStringLiteral("Nothing to save here: share a link or some text.");
    static inline const QString savedNewText
        = QStringLiteral("Saved. The librarian will read it in a moment.");
    static inline const QString savedAgainText
        = QStringLiteral("Already in your library, saved again.");
    static inline const QString saveContext = QStringLiteral("share");

    using Timing = ShareTiming;

    // The model owns its client. The clock measures the time limits and the completion delay.
    explicit ShareModel(std::shared_ptr<APIClient> api,
                        std::shared_ptr<Clock> clock = Clock::steady(), Timing timing = {},
                        QObject *parent = nullptr);
    ~ShareModel() override;

    Phase phase() const { return m_phase; }
    // The message of `done` and `failed`, and of `signedOut` when no keyring answers or it is
    // locked; empty otherwise.
    QString message() const { return m_message; }
    const std::optional<QString> &url() const { return m_url; }
    const std::optional<QString> &text() const { return m_text; }
    const std::optional<QString> &title() const { return m_title; }
    // What the save leaves out of what was shared, for people ("2 more files are not saved.");
    // empty when nothing is, and until the phase first becomes `ready`.
    QString leftOut() const { return m_leftOut; }
    // The sentence leftOut() shows for these kinds of items; empty for none.
    static QString leftOutText(const QList<SharedItem::Kind> &kinds);
    QString note() const { return m_note; }
    void setNote(const QString &note);

    // Installs what finish() runs: true to cancel, false when the work completed.
    void setFinishHandler(std::function<void(bool cancelled)> handler);

    // Checks the session, then reads the shared items (standard input from the descriptor)
    // within the time limit and settles on `ready`, `failed` or `signedOut`. A keyring that
    // does not answer fails, with what was handed over read for the preview. Call it once.
    QCoro::Task<> load(SharedInput input, int standardInput);
    // Starts the save when the phase is `ready`; does nothing otherwise.
    void save();
    // The first call runs the finish handler; every later call does nothing. A cancel once the
    // service has taken the save (`done`) reaches the handler as a completion.
    void finish(bool cancelled);

signals:
    void phaseChanged();
    void urlChanged();
    void textChanged();
    void titleChanged();
    void noteChanged();

private:
    void setPhase(Phase phase, const QString &message = {});
    void setContent(std::optional<QString> title, std::optional<QString> url,
                    std::optional<QString> text);
    QCoro::Task<> runSave(std::optional<QString> url, std::optional<QString> text, QString note);

    std::shared_ptr<APIClient> m_api;
    std::shared_ptr<Clock> m_clock;
    Timing m_timing;
    Phase m_phase = Phase::loading;
    QString m_message;
    std::optional<QString> m_url;
    std::optional<QString> m_text;
    std::optional<QString> m_title;
    QString m_leftOut;
    QString m_note;
    std::function<void(bool)> m_finish;
    RunOnce m_finishOnce;
    std::stop_source m_lifetime;
};

} // namespace mavix
