/*
 * Ties one action to an updater and shows the result of the checks that this action started.
 * canCheckChanged drives the enabled state, and a trigger sets m_asked and starts the check.
 * checkFinished then reaches every action connected to the updater, and m_asked picks the one that
 * opens a box.
 */
#include "updates/widgets/checkforupdatesaction.h"

#include "updates/appupdater.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

namespace mavix {

CheckForUpdatesAction::CheckForUpdatesAction(AppUpdater &updater, QWidget *window, QObject *parent)
    : QAction(title, parent)
    , m_updater(updater)
    , m_window(window)
{
    setObjectName(QStringLiteral("app.updates"));
    // On macOS this role moves the action into the application menu.
    setMenuRole(QAction::ApplicationSpecificRole);
    setEnabled(updater.canCheck());
    connect(&updater, &AppUpdater::canCheckChanged, this,
            [this] { setEnabled(m_updater.canCheck()); });
    connect(this, &QAction::triggered, this, [this] {
        // Read before checkForUpdates(), which sets canCheck to false as soon as a check starts.
        // If no check can start, m_asked is false and a check begun elsewhere is not reported
        // here.
        m_asked = m_updater.canCheck();
        m_updater.checkForUpdates();
    });
    connect(&updater, &AppUpdater::checkFinished, this, &CheckForUpdatesAction::showOutcome);
}

void CheckForUpdatesAction::showOutcome(const UpdateCheckResult &result)
{
    if (!m_asked)
        return;
    m_asked = false;
    // m_window is a QPointer: if the window is gone it reads as null and the box opens without a
    // parent.
    auto *box = new QMessageBox(m_window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(QStringLiteral("Software update"));
    const QString current = result.current.toString();
    switch (result.outcome) {
    case UpdateCheckResult::Outcome::upToDate:
        box->setText(QStringLiteral("Mavix is up to date."));
        box->setInformativeText(QStringLiteral("You have version %1.").arg(current));
        box->addButton(QMessageBox::Ok);
        break;
    case UpdateCheckResult::Outcome::newerVersion: {
        // feed is not tested here because fetchFeed() fills it whenever it reports newerVersion.
        box->setText(QStringLiteral("Mavix %1 is available.").arg(result.feed->version.toString()));
        box->setInformativeText(
            QStringLiteral("You have version %1. The download page opens in your browser.")
                .arg(current));
        QPushButton *open
            = box->addButton(QStringLiteral("Open Download Page"), QMessageBox::AcceptRole);
        box->addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
        // Copied into the handler because result is a reference that need not outlast the signal,
        // while the button is clicked later.
        const QUrl page = result.feed->page; // https only, checked when the feed was read
        connect(open, &QPushButton::clicked, box, [page] { QDesktopServices::openUrl(page); });
        break;
    }
    case UpdateCheckResult::Outcome::failed:
        box->setIcon(QMessageBox::Warning);
        // The problem may quote the feed or the network: it goes in the plain-text part.
        box->setText(QStringLiteral("Couldn't check for updates.\n\n%1").arg(result.problem));
        box->addButton(QMessageBox::Ok);
        break;
    }
    // open() returns at once, so no nested event loop runs here; WA_DeleteOnClose frees the box
    // when the user closes it.
    box->open();
}

} // namespace mavix
