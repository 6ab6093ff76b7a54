#pragma once

#include "client/devicerecords.h"
#include "core/modeltask.h"
#include "ui/formsection.h"

#include <QDateTime>
#include <QList>
#include <QPointer>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace mavix {

class AppModel;
class MavixButton;
class NameAlert;
class TextLabel;
struct Calendar;

// The "Devices" section of the settings page: the account's devices as the service lists them,
// this device marked, what saved from each and when it was last used, and a rename for each.
//
// The list loads each time the section comes on screen and, while on screen, after each rename or
// merge the service took, made here or anywhere else (the naming sheet at sign-in);
// only the latest load's answer is applied (a newer load abandons the older one), and leaving
// the screen abandons a running load (minimising the window and restoring it does neither).
// Rows show as soon as the list arrives; "This device" by stored id follows when the keyring
// answers. Until the first answer one line says "Loading…", or
// "Couldn't load devices." after a failure; a list that loaded empty shows no line. A failed
// reload keeps the list on screen. A 401 signs the application out.
class DevicesSection : public FormSection
{
    Q_OBJECT

public:
    static inline const QString headerText = QStringLiteral("Devices");
    static inline const QString footerText = QStringLiteral(
        "Where your saves come from. The web app is not a device; its saves say \"Mavix web "
        "app\".");
    static inline const QString loadingText = QStringLiteral("Loading…");
    static inline const QString failedText = QStringLiteral("Couldn't load devices.");
    static inline const QString thisDeviceText = QStringLiteral("This device");
    static inline const QString renameTitle = QStringLiteral("Rename device");

    explicit DevicesSection(AppModel &model, QWidget *parent = nullptr);
    ~DevicesSection() override;

    const QList<DeviceSummary> &devices() const { return m_devices; }
    bool failed() const { return m_failed; }
    // A load has succeeded (its list may be empty).
    bool loaded() const { return m_loaded; }
    const std::optional<DeviceSummary> &renaming() const { return m_renaming; }
    // The name typed in the open rename dialog; empty while none is open.
    QString newName() const;
    // Marked "This device": by the service's flag, or by the id this device is stored under.
    bool isThisDevice(const DeviceSummary &device) const;
    // The line under a device's name: the kinds of client that saved from it and when it was
    // last used, else its system, else its model, else nothing.
    static QString detailLine(const DeviceSummary &device, const QDateTime &now,
                              const Calendar &calendar);

    // Fetches the list, abandoning a load still running.
    void load();
    // The latest load, for those who wait for it; none before the first.
    std::shared_ptr<ModelTask> loadTask() const { return m_load; }
    // Opens the rename dialog for the device, holding its name.
    void requestRename(const DeviceSummary &device);
    // Sends the dialog's confirmed name, trimmed of blanks, even when empty or unchanged; a
    // name the service took reloads the list, a refusal shows as a toast.
    void rename(const QString &name);

    // The line shown instead of the rows, none while rows show or after an empty list.
    std::optional<QString> statusText() const;
    TextLabel *statusLabel() const { return m_status; }
    NameAlert *renameDialog() const;
    // The device rows, in the list's order.
    QList<QWidget *> deviceRows() const;

signals:
    void devicesChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QCoro::Task<> runLoad(std::shared_ptr<ModelTask> task);
    QCoro::Task<> readStoredID();
    QCoro::Task<> runRename(QString id, QString name);
    void closeRename();
    void refresh();
    QWidget *deviceRow(const DeviceSummary &device);

    AppModel &m_model;
    QList<DeviceSummary> m_devices;
    bool m_failed = false;
    bool m_loaded = false;
    std::optional<QString> m_storedID;
    bool m_readingID = false;
    std::optional<DeviceSummary> m_renaming;
    std::shared_ptr<ModelTask> m_load;

    TextLabel *m_status = nullptr;
    QPointer<NameAlert> m_dialog;
};

} // namespace mavix
