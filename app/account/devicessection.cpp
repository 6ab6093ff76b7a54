#include "account/devicessection.h"

#include "account/accounttext.h"
#include "account/devicesymbol.h"
#include "appcore/appmodel.h"
#include "core/typedtext.h"
#include "records/calendar.h"
#include "records/mavixclient.h"
#include "records/mavixdate.h"
#include "ui/elidedtext.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/namealert.h"
#include "ui/palette.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr TextStyle deviceNameStyle = TextStyle::body;
constexpr TextStyle deviceDetailStyle = TextStyle::detail;
constexpr TextStyle thisDeviceStyle = TextStyle::mini;
constexpr int deviceLineSpacing = 2;
constexpr int deviceNameSpacing = 6;
constexpr int deviceRowPadding = 6;

} // namespace

DevicesSection::DevicesSection(AppModel &model, QWidget *parent)
    : FormSection(headerText, parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("settings.devices"));
    setFooter(footerText);
    m_status = accountText({}, deviceNameStyle, Palette::inkFaint,
                           QStringLiteral("settings.devices.status"));
    addRow(plainRow({m_status}));
    refresh();
    // A rename or merge taken anywhere (this section, the naming sheet over it): the list
    // follows now while on screen, else when it next shows.
    connect(&model, &AppModel::devicesChanged, this, [this] {
        if (isVisible())
            load();
    });
}

DevicesSection::~DevicesSection()
{
    if (m_load)
        m_load->cancel();
}

bool DevicesSection::isThisDevice(const DeviceSummary &device) const
{
    if (device.current.value_or(false))
        return true;
    return m_storedID && *m_storedID == device.id;
}

QString DevicesSection::detailLine(const DeviceSummary &device, const QDateTime &now,
                                   const Calendar &calendar)
{
    QStringList labels;
    for (const QString &raw : device.clients.value_or(QStringList()))
        if (const std::optional<MavixClient> client = mavixClientFromRaw(raw))
            labels << label(*client);
    QStringList parts;
    if (!labels.isEmpty())
        parts << labels.join(QStringLiteral(", "));
    // A time stamp that does not read says nothing.
    const QString lastUsed = MavixDate::shortLabel(device.lastSeenAt, true, now, calendar);
    if (!lastUsed.isEmpty())
        parts << QStringLiteral("last used ") + lastUsed;
    if (!parts.isEmpty())
        return parts.join(QStringLiteral(" · "));
    return device.os.value_or(device.model.value_or(QString()));
}

void DevicesSection::load()
{
    if (m_load)
        m_load->cancel();
    m_load = std::make_shared<ModelTask>();
    runLoad(m_load);
    // The keyring may take long or never answer: the list shows without waiting, and the mark
    // follows when the id arrives. One read at a time, so a hung keyring queues no more.
    if (!m_readingID)
        readStoredID();
}

QCoro::Task<> DevicesSection::runLoad(std::shared_ptr<ModelTask> task)
{
    const auto finishing = qScopeGuard([task] { task->finish(); });
    const QPointer<DevicesSection> self(this);
    const Reply<QList<DeviceSummary>> reply = co_await m_model.loadDevices(task->token());
    if (!self || task->isCancelled() || reply.dropped)
        co_return;
    if (!reply.answered()) {
        m_failed = true;
        refresh();
        co_return;
    }
    m_devices = *reply.value;
    m_failed = false;
    m_loaded = true;
    refresh();
}

// Not tied to a load: the id marks whichever list is on screen when it arrives.
QCoro::Task<> DevicesSection::readStoredID()
{
    const QPointer<DevicesSection> self(this);
    m_readingID = true;
    const std::optional<QString> storedID = co_await m_model.thisDeviceID();
    if (!self)
        co_return;
    m_readingID = false;
    if (storedID == m_storedID)
        co_return;
    m_storedID = storedID;
    refresh();
}

void DevicesSection::requestRename(const DeviceSummary &device)
{
    // One dialog at a time: an open one closes first (which ends its rename).
    if (m_dialog)
        m_dialog->reject();
    m_renaming = device;
    auto *dialog = new NameAlert(renameTitle, QStringLiteral("Name"), QStringLiteral("Rename"),
                                 device.name, this);
    dialog->setObjectName(QStringLiteral("settings.device.renameDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &NameAlert::confirmed, this, &DevicesSection::rename);
    // Closing the dialog by any means ends the rename.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        if (m_dialog == dialog)
            closeRename();
    });
    m_dialog = dialog;
    dialog->open();
}

NameAlert *DevicesSection::renameDialog() const
{
    return m_dialog;
}

QString DevicesSection::newName() const
{
    return m_dialog ? m_dialog->nameField()->text() : QString();
}

void DevicesSection::closeRename()
{
    m_renaming.reset();
    m_dialog = nullptr;
}

void DevicesSection::rename(const QString &name)
{
    if (!m_renaming)
        return;
    runRename(m_renaming->id, TypedText::trimmedOfBlanks(name));
}

// Not tied to the section: a rename runs to its end. The reload that a taken rename starts
// (through the model's devicesChanged) runs only while the section is there.
QCoro::Task<> DevicesSection::runRename(QString id, QString name)
{
    const QPointer<DevicesSection> self(this);
    const Reply<void> reply
        = co_await m_model.renameDevice(std::move(id), std::move(name), AppModel::OnFailure::show);
    if (!self || !reply.answered() || !m_load)
        co_return;
    co_await ModelTask::finished(m_load);
}

std::optional<QString> DevicesSection::statusText() const
{
    if (!m_devices.isEmpty())
        return std::nullopt;
    if (m_failed)
        return failedText;
    if (m_loaded)
        return std::nullopt;
    return loadingText;
}

QList<QWidget *> DevicesSection::deviceRows() const
{
    QList<QWidget *> found;
    for (QWidget *row : rows())
        if (row->objectName() == QLatin1String("settings.device"))
            found << row;
    return found;
}

void DevicesSection::refresh()
{
    const std::optional<QString> status = statusText();
    m_status->setText(status.value_or(QString()));
    m_status->parentWidget()->setVisible(status.has_value());
    for (QWidget *row : deviceRows())
        removeRow(row);
    for (const DeviceSummary &device : std::as_const(m_devices))
        addRow(deviceRow(device));
    // A list that loaded empty shows nothing, not an empty box.
    box()->setVisible(status || !m_devices.isEmpty());
    emit devicesChanged();
}

QWidget *DevicesSection::deviceRow(const DeviceSummary &device)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("settings.device"));
    row->setAccessibleName(device.name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(rowPadding, deviceRowPadding, rowPadding, deviceRowPadding);
    layout->setSpacing(rowSpacing);
    layout->addWidget(new DeviceSymbol(device.symbol()), 0, Qt::AlignVCenter);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(deviceLineSpacing);
    auto *nameLine = new QHBoxLayout;
    nameLine->setSpacing(deviceNameSpacing);
    auto *name = new ElidedText(device.name, deviceNameStyle, QFont::Normal, Palette::ink);
    name->setObjectName(QStringLiteral("settings.device.name"));
    nameLine->addWidget(name);
    if (isThisDevice(device))
        nameLine->addWidget(accountText(thisDeviceText, thisDeviceStyle, Palette::inkFaint,
                                        QStringLiteral("settings.device.this")));
    nameLine->addStretch(1);
    lines->addLayout(nameLine);
    const QString detail = detailLine(device, m_model.now(), Calendar::current());
    auto *detailLabel = accountText(detail, deviceDetailStyle, Palette::inkFaint,
                                    QStringLiteral("settings.device.detail"));
    detailLabel->setVisible(!detail.isEmpty());
    lines->addWidget(detailLabel);
    layout->addLayout(lines, 1);

    auto *renameButton = new MavixButton(QStringLiteral("Rename"), MavixButton::Kind::Ghost,
                                         MavixButton::Size::Small);
    renameButton->setObjectName(QStringLiteral("settings.device.rename"));
    renameButton->setAccessibleName(QStringLiteral("Rename ") + device.name);
    layout->addWidget(renameButton, 0, Qt::AlignVCenter);
    connect(renameButton, &MavixButton::clicked, this, [this, device] { requestRename(device); });
    return row;
}

void DevicesSection::showEvent(QShowEvent *event)
{
    FormSection::showEvent(event);
    if (!event->spontaneous())
        load();
}

// A minimised window's hide and its restore's show come spontaneously: the section stays on
// screen for the user, so its load runs on and no new one starts.
void DevicesSection::hideEvent(QHideEvent *event)
{
    FormSection::hideEvent(event);
    if (!event->spontaneous() && m_load)
        m_load->cancel();
}

} // namespace mavix
