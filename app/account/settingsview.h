#pragma once

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

#include <stop_token>

class QCheckBox;
class QComboBox;
class QMessageBox;

namespace mavix {

class AppModel;
class AppUpdater;
class CheckForUpdatesAction;
class DevicesSection;
class FormSection;
class MavixButton;
class TextLabel;

// The settings page, the page of the place "settings": a scroll of form sections (the account
// with sign-out, the plan in one line, the devices, the search mode, this device's settings,
// the version with the check for updates, the service's web pages, legal and help links) and
// a credit line.
//
// Each time it comes on screen it loads the account record (only while none is held) and the
// billing summary when it is stale; leaving the screen abandons the account request. Views
// draw; the app model and the models it owns do the work. Every address opens through the app
// model's desktop hook, built from its web origin.
class SettingsView : public QWidget
{
    Q_OBJECT

public:
    // The page's texts, as shown.
    static inline const QString titleText = QStringLiteral("Settings");
    static inline const QString signedInAsText = QStringLiteral("Signed in as");
    static inline const QString noAccountText = QStringLiteral("…");
    static inline const QString signOutText = QStringLiteral("Sign out");
    static inline const QString signOutQuestion = QStringLiteral(
        "Sign out of Mavix on this device? The share window and widgets sign out too.");
    static inline const QString searchFooter = QStringLiteral("Ctrl+/ switches it in Find.");
    static inline const QString fullModeText = QStringLiteral("Full (understands meaning)");
    static inline const QString keywordModeText = QStringLiteral("Keywords (every word)");
    static inline const QString previewText = QStringLiteral("Preview panel next to lists");
    static inline const QString featuresResetText
        = QStringLiteral("Show “What Mavix can do here” on Home again");
    static inline const QString clearCopyText = QStringLiteral("Clear this computer's copy");
    static inline const QString thisDeviceFooter = QStringLiteral(
        "Removes the copy of your library and its desktop search entries kept on this computer, "
        "so Mavix fetches fresh. Your library on the server isn't touched.");
    static inline const QString creditText
        = QStringLiteral("Mavix for the Linux desktop. Keep what you find.");

    // A link of the page: its label, the path on the web origin ("" for the origin itself) and
    // its object name.
    struct WebLink
    {
        QString label;
        QString path;
        QString objectName;
    };
    // "Web", then "Legal and help", in the page's order.
    static const QList<WebLink> &webLinks();
    static const QList<WebLink> &legalLinks();

    // What the "Server" row shows: the origin's host, or the whole address when it has none.
    static QString serverText(const QUrl &origin);
    // "<short version> (<build>)", each value that is missing or not text replaced by "?".
    static QString versionText(const QVariantMap &info);

    // `panel`: the page draws its own top bar with the title. The model and the updater must
    // outlive the page.
    SettingsView(AppModel &model, bool panel, AppUpdater &updater, QWidget *parent = nullptr);
    ~SettingsView() override;

    // True while the sign-out question is shown.
    bool confirmSignOut() const;
    QMessageBox *signOutQuestionBox() const;

    DevicesSection *devicesSection() const { return m_devices; }
    TextLabel *emailLabel() const { return m_email; }
    TextLabel *serverLabel() const { return m_server; }
    TextLabel *drebsLabel() const { return m_drebs; }
    QWidget *drebsRow() const { return m_drebsRow; }
    TextLabel *versionLabel() const { return m_version; }
    QComboBox *searchPicker() const { return m_searchPicker; }
    QCheckBox *previewToggle() const { return m_preview; }
    CheckForUpdatesAction *updatesAction() const { return m_updates; }

    // "Sign out": asks first.
    void askToSignOut();
    // "See your plan": the plan page in the main window, brought forward.
    void seeYourPlan();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildForm(AppUpdater &updater);
    FormSection *buildAccount();
    FormSection *buildPlan();
    FormSection *buildSearch();
    FormSection *buildThisDevice();
    FormSection *buildUpdates(AppUpdater &updater);
    FormSection *buildLinks(const QString &header, const QList<WebLink> &links, bool oneRow);
    MavixButton *linkButton(const WebLink &link);
    void showAccount();
    void showPlan();
    void showSearchMode();
    void stopLoads();

    AppModel &m_model;
    // Stopped when the page leaves the screen: abandons the account request.
    std::stop_source m_showing;
    QPointer<QMessageBox> m_confirm;

    DevicesSection *m_devices = nullptr;
    TextLabel *m_email = nullptr;
    TextLabel *m_server = nullptr;
    QWidget *m_drebsRow = nullptr;
    TextLabel *m_drebs = nullptr;
    TextLabel *m_version = nullptr;
    QComboBox *m_searchPicker = nullptr;
    QCheckBox *m_preview = nullptr;
    CheckForUpdatesAction *m_updates = nullptr;
};

} // namespace mavix
