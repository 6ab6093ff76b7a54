#pragma once

#include "appcore/reply.h"
#include "client/devicerecords.h"
#include "core/clock.h"

#include <QDialog>
#include <QList>

#include <QCoroTask>

#include <optional>
#include <stop_token>

namespace mavix {

class AppModel;
class MavixButton;
class MavixField;
class SheetRow;
class TextLabel;

// The sheet that follows a sign-in when the service wants this device named: the user keeps or
// changes the name the service gave it, or picks one of the account's earlier devices, and the
// service merges this one into it. One rename or merge at a time; a failure keeps the sheet
// open with the service's message in amber. "Later" (Escape) always closes; while a request
// runs the window's own close is refused. A request still running when the sheet closes runs
// to its end, and a merge that succeeds then still shows its toast.
class DeviceNameView : public QDialog
{
    Q_OBJECT

public:
    static inline const QString sheetTitle = QStringLiteral("Name this device");
    static inline const QString namePrompt = QStringLiteral("Device name");
    static inline const QString sampleName = QStringLiteral("Kestrin's iPhone");
    static inline const QString othersCaption = QStringLiteral("Or is this one of your devices?");
    static inline const QString othersNote = QStringLiteral(
        "Pick it if you signed in here before (a reinstall, a new browser profile). Its saves "
        "stay under one name.");
    static constexpr int minimumWidth = 420;
    static constexpr int minimumHeight = 360;
    // The wait before the name field takes the keyboard focus.
    static constexpr Clock::Duration focusDelay = std::chrono::milliseconds(150);

    // The sheet for one sign-in's device outcome. The model gives the service client and shows
    // toasts; it must outlive the sheet's requests.
    DeviceNameView(AppModel &model, SignInDevice start, QWidget *parent = nullptr);
    ~DeviceNameView() override;

    const SignInDevice &start() const { return m_start; }
    QString name() const { return m_name; }
    bool busy() const { return m_busy; }
    const std::optional<QString> &error() const { return m_error; }
    // The sentence under the field, with the typed name (or the sample while it is empty).
    QString explanation() const;
    bool canSave() const;

    // Gives this device the typed name (the button, Return); an unchanged name closes without
    // a request.
    void save();
    // Merges this device into one of the others (a click on its row).
    void merge(const DeviceSummary &into);

    MavixField *nameField() const { return m_nameField; }
    TextLabel *explanationLabel() const { return m_explanation; }
    const QList<SheetRow *> &deviceRows() const { return m_rows; }
    TextLabel *errorLabel() const { return m_errorLabel; }
    MavixButton *laterButton() const { return m_later; }
    MavixButton *saveButton() const { return m_saveButton; }

signals:
    void busyChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildContent();
    QWidget *buildOthers();
    SheetRow *deviceRow(const DeviceSummary &device);
    void setBusy(bool busy);
    void refresh();
    // The end of a rename or a merge: success closes; after a 401 or a sign-out meanwhile the
    // sheet closes too; any other failure is shown.
    void finish(const Reply<void> &reply);

    QCoro::Task<> runRename(QString id, QString name);
    QCoro::Task<> runMerge(QString id, DeviceSummary into);
    QCoro::Task<> focusAfterDelay(std::stop_token life);

    AppModel &m_model;
    const SignInDevice m_start;
    QString m_name;
    bool m_busy = false;
    std::optional<QString> m_error;
    bool m_shownOnce = false;
    // Stopped when the sheet goes: wakes the focus wait. Requests are not tied to it.
    std::stop_source m_life;

    MavixField *m_nameField = nullptr;
    TextLabel *m_explanation = nullptr;
    QList<SheetRow *> m_rows;
    TextLabel *m_errorLabel = nullptr;
    MavixButton *m_later = nullptr;
    MavixButton *m_saveButton = nullptr;
};

} // namespace mavix
