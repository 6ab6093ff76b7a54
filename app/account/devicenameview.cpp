/*
 * Builds the naming sheet and runs its two requests, a rename and a merge. Either one turns m_busy
 * on, waits in a coroutine for the app model's reply and passes it to finish(), which closes the
 * sheet or keeps it open with an error. m_name, m_busy and m_error hold the changing state, and
 * refresh() sets the texts and enabled parts from them, so a change to one must be followed by
 * refresh(). Each coroutine checks that the sheet still exists before it goes on.
 */
#include "account/devicenameview.h"

#include "account/accounttext.h"
#include "account/devicesymbol.h"
#include "appcore/appmodel.h"
#include "core/typedtext.h"
#include "records/calendar.h"
#include "records/mavixclient.h"
#include "records/mavixdate.h"
#include "state/failuretext.h"
#include "ui/elidedtext.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/palette.h"
#include "ui/sheetframe.h"
#include "ui/sheetrow.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int contentSpacing = 10;
// Comes on top of the column's spacing: 10 + 8 puts the caption 18 pixels below the explanation.
constexpr int othersTopPadding = 8;
constexpr int rowSpacing = 2;
constexpr TextStyle noteStyle = TextStyle::callout;
constexpr TextStyle rowNameStyle = TextStyle::body;

TextLabel *note(const QString &text, const PaletteColor &color, const QString &objectName)
{
    return accountText(text, noteStyle, color, objectName, true);
}

} // namespace

// m_name is read from m_start, since start has been moved from by then; this needs m_start
// declared before m_name in the class.
DeviceNameView::DeviceNameView(AppModel &model, SignInDevice start, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
    , m_start(std::move(start))
    , m_name(m_start.device.name)
{
    setObjectName(QStringLiteral("device.sheet"));
    setWindowTitle(sheetTitle);
    setWindowModality(Qt::WindowModal);
    setMinimumSize(minimumWidth, minimumHeight);

    auto *frame = new SheetFrame(sheetTitle);
    frame->setContent(buildContent());
    m_later = new MavixButton(QStringLiteral("Later"), MavixButton::Kind::Secondary);
    m_later->setObjectName(QStringLiteral("device.later"));
    m_saveButton = new MavixButton(QStringLiteral("Save"), MavixButton::Kind::Primary);
    m_saveButton->setObjectName(QStringLiteral("device.save"));
    frame->addFooterItem(m_later);
    frame->addFooterItem(m_saveButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    connect(m_later, &MavixButton::clicked, this, &QDialog::reject);
    connect(m_saveButton, &MavixButton::clicked, this, &DeviceNameView::save);
    refresh();
}

DeviceNameView::~DeviceNameView()
{
    // Destroying a stop_source requests no stop by itself, so the focus wait is woken here.
    m_life.request_stop();
}

QWidget *DeviceNameView::buildContent()
{
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(contentSpacing);

    m_nameField = new MavixField(namePrompt);
    m_nameField->setFieldID(QStringLiteral("device.name"));
    // Set before textChanged is connected, so this call cannot reach refresh(), which uses labels
    // and a Save button that do not exist yet.
    m_nameField->setText(m_name);
    m_explanation = note({}, Palette::inkFaint, QStringLiteral("device.explanation"));
    m_errorLabel = note({}, Palette::danger, QStringLiteral("device.error"));

    column->addWidget(m_nameField);
    column->addWidget(m_explanation);
    if (!m_start.others.isEmpty())
        column->addWidget(buildOthers());
    column->addWidget(m_errorLabel);
    column->addStretch(1);

    connect(m_nameField, &MavixField::textChanged, this, [this](const QString &text) {
        m_name = text;
        refresh();
    });
    connect(m_nameField, &MavixField::submitted, this, &DeviceNameView::save);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("device.scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(inner);
    SheetFrame::showThrough(scroll);
    return scroll;
}

QWidget *DeviceNameView::buildOthers()
{
    auto *others = new QWidget;
    auto *column = new QVBoxLayout(others);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(contentSpacing);

    auto *caption = new SectionLabel(othersCaption);
    auto *captionBox = new QWidget;
    auto *captionLayout = new QVBoxLayout(captionBox);
    captionLayout->setContentsMargins(0, othersTopPadding, 0, 0);
    captionLayout->addWidget(caption);
    column->addWidget(captionBox);

    auto *rows = new QVBoxLayout;
    rows->setSpacing(rowSpacing);
    for (const DeviceSummary &device : m_start.others) {
        SheetRow *row = deviceRow(device);
        m_rows << row;
        rows->addWidget(row);
    }
    column->addLayout(rows);
    column->addWidget(note(othersNote, Palette::inkFaint, QStringLiteral("device.othersNote")));
    return others;
}

SheetRow *DeviceNameView::deviceRow(const DeviceSummary &device)
{
    auto *row = new SheetRow;
    row->setObjectName(QStringLiteral("device.other"));
    row->setAccessibleName(device.name);
    row->contentLayout()->addWidget(new DeviceSymbol(device.symbol()), 0, Qt::AlignVCenter);

    auto *text = new QVBoxLayout;
    text->setContentsMargins(0, 4, 0, 4);
    auto *name = new ElidedText(device.name, rowNameStyle, QFont::Normal, Palette::ink);
    // The sheet takes its width from its rows: a long name must not widen it.
    name->setWidestPreferred(ElidedText::widestHint);
    name->setObjectName(QStringLiteral("device.other.name"));
    text->addWidget(name);
    const QString lastUsed
        = MavixDate::shortLabel(device.lastSeenAt, true, m_model.now(), Calendar::current());
    if (!lastUsed.isEmpty()) {
        auto *seen = new TextLabel(QStringLiteral("Last used ") + lastUsed, noteStyle,
                                   QFont::Normal, Palette::inkFaint);
        seen->setObjectName(QStringLiteral("device.other.lastUsed"));
        text->addWidget(seen);
    }
    row->contentLayout()->addLayout(text, 1);

    // The handler keeps its own copy of the device and does not rely on the reference past this
    // call.
    connect(row, &SheetRow::clicked, this, [this, device] { merge(device); });
    return row;
}

// Uses the name as typed, untrimmed: "Desk" gives "Saved from Desk · " and then the client's
// label. Only a wholly empty field brings in the sample.
QString DeviceNameView::explanation() const
{
    const QString shown = m_name.isEmpty() ? sampleName : m_name;
    return QStringLiteral("Your saves show where they came from: \"Saved from ") + shown
        + QStringLiteral(" · ") + label(MavixClient::mac)
        + QStringLiteral("\". You can rename it later in Settings.");
}

bool DeviceNameView::canSave() const
{
    return !m_busy && !TypedText::trimmedOfBlanks(m_name).isEmpty();
}

// Checks again what canSave() checks, because Return gets here without the button. The trimmed
// name is what is compared and sent: "Desk " closes the sheet with no request if the service has
// "Desk".
void DeviceNameView::save()
{
    const QString trimmed = TypedText::trimmedOfBlanks(m_name);
    if (trimmed.isEmpty() || m_busy)
        return;
    if (trimmed == m_start.device.name) {
        // The service has this name already.
        accept();
        return;
    }
    // Set before the coroutine starts: it runs at once up to its first wait, so a reply that is
    // ready straight away reaches finish() within the next call, and setting busy after that would
    // leave the sheet locked.
    setBusy(true);
    runRename(m_start.device.id, trimmed);
}

// The typed name plays no part: only this device's id and the chosen device are passed on.
void DeviceNameView::merge(const DeviceSummary &into)
{
    if (m_busy)
        return;
    setBusy(true);
    runMerge(m_start.device.id, into);
}

// The requests go through the app model, which drops an answer that comes after a sign-out:
// nothing of an ended session shows in the next one.
QCoro::Task<> DeviceNameView::runRename(QString id, QString name)
{
    // The sheet may be deleted during the wait, so its members are used afterwards only if this
    // pointer still holds.
    const QPointer<DeviceNameView> self(this);
    const Reply<void> reply
        = co_await m_model.renameDevice(std::move(id), std::move(name), AppModel::OnFailure::quiet);
    if (self)
        finish(reply);
}

// Takes its arguments by value, since the caller's references may be gone while the coroutine
// waits.
QCoro::Task<> DeviceNameView::runMerge(QString id, DeviceSummary into)
{
    const QPointer<DeviceNameView> self(this);
    const Reply<void> reply = co_await m_model.mergeDevice(std::move(id), std::move(into));
    if (self)
        finish(reply);
}

void DeviceNameView::finish(const Reply<void> &reply)
{
    // Clears busy whatever the reply, so after a failure the user can try again or close the
    // window.
    setBusy(false);
    if (reply.answered()) {
        accept();
    } else if (reply.dropped || Failure::isSignedOut(reply.failure)) {
        // The session the sheet was for has ended; nothing here can succeed now.
        reject();
    } else {
        m_error = Failure::description(reply.failure);
        // setBusy() refreshed before m_error was set, so the message needs a second pass.
        refresh();
    }
}

void DeviceNameView::setBusy(bool busy)
{
    const bool changed = busy != m_busy;
    m_busy = busy;
    // The widgets are up to date before busyChanged goes out; setting the same value again sends
    // no signal.
    refresh();
    if (changed)
        emit busyChanged();
}

void DeviceNameView::refresh()
{
    m_explanation->setText(explanation());
    for (SheetRow *row : std::as_const(m_rows))
        row->setEnabled(!m_busy);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    m_saveButton->setEnabled(canSave());
}

void DeviceNameView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show moves the focus; a later one, such as a restored window, leaves it where
    // the user put it.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    focusAfterDelay(m_life.get_token());
}

QCoro::Task<> DeviceNameView::focusAfterDelay(std::stop_token life)
{
    const QPointer<DeviceNameView> self(this);
    // Holding the clock keeps it alive through the wait, even if the sheet goes.
    const std::shared_ptr<Clock> clock = m_model.clock();
    co_await clock->sleep(focusDelay, life);
    // Both checks are needed: the destructor requests the stop while the QPointer is still set,
    // because Qt clears it only in a base class's destructor.
    if (life.stop_requested() || !self)
        co_return;
    m_nameField->setFocused(true);
}

// The window's own close waits for a running request; "Later" (Escape) always closes.
void DeviceNameView::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void DeviceNameView::keyPressEvent(QKeyEvent *event)
{
    // Kept from QDialog, which would click its default button if it has one. Escape passes on to
    // it and closes the sheet through reject().
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        save();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace mavix
