#include "shell/actionsdialog.h"

#include "core/appmodel.h"
#include "ui/mavixbutton.h"
#include "ui/sheetframe.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int buttonSpacing = 6;

} // namespace

QList<ActionsDialog::Button> ActionsDialog::buttons(const ItemRef &item)
{
    QList<Button> list;
    list.append({Action::open, QStringLiteral("Open")});
    if (item.url)
        list.append({Action::visit, QStringLiteral("Visit the page")});
    list.append({Action::toggleRead,
                 item.isRead ? QStringLiteral("Mark as unread") : QStringLiteral("Mark as read")});
    list.append({Action::addToFolder, QStringLiteral("Add to folder…")});
    // Only an active item is archived; an archived or trashed one is restored.
    if (item.state == AppModel::activeState)
        list.append({Action::archive, QStringLiteral("Archive")});
    else
        list.append({Action::restore, QStringLiteral("Restore")});
    if (item.state != AppModel::trashedState)
        list.append({Action::trash, QStringLiteral("Move to trash"), true});
    if (item.url)
        list.append({Action::copyLink, QStringLiteral("Copy link")});
    list.append({Action::cancel, QStringLiteral("Cancel")});
    return list;
}

ActionsDialog::ActionsDialog(AppModel &model, ItemRef item, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
    , m_item(std::move(item))
{
    setObjectName(QStringLiteral("actions.dialog"));
    const QString title = m_item.title.isEmpty() ? QStringLiteral("Actions") : m_item.title;
    setWindowTitle(title);
    setMinimumWidth(minimumWidth);

    auto *column = new QWidget;
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(buttonSpacing);
    auto *frame = new SheetFrame(title);
    for (const Button &entry : buttons(m_item)) {
        const bool cancel = entry.action == Action::cancel;
        auto *button = new MavixButton(entry.label,
                                       entry.destructive ? MavixButton::Kind::Destructive
                                                         : MavixButton::Kind::Secondary);
        button->setObjectName(QStringLiteral("actions.")
                              + QString::fromLatin1(QMetaEnum::fromType<Action>().valueToKey(
                                  static_cast<int>(entry.action))));
        connect(button, &MavixButton::clicked, this,
                [this, action = entry.action] { choose(action); });
        m_buttons.insert(entry.action, button);
        if (cancel)
            frame->addFooterItem(button);
        else
            columnLayout->addWidget(button);
        if (!cancel)
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    frame->setContent(column);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
}

void ActionsDialog::choose(Action action)
{
    AppModel &model = m_model;
    const ItemRef item = m_item;
    // Closing first: an action may present another sheet (the folder picker).
    if (action == Action::cancel)
        reject();
    else
        accept();
    perform(model, item, action);
}

void ActionsDialog::perform(AppModel &model, const ItemRef &item, Action action)
{
    switch (action) {
    case Action::open:
        model.open(item.id);
        break;
    case Action::visit:
        model.visit(item);
        break;
    case Action::addToFolder:
        model.setFolderPickerFor(item);
        break;
    case Action::copyLink:
        if (item.url) {
            QClipboard *clipboard = QGuiApplication::clipboard();
            clipboard->clear();
            clipboard->setText(item.url->toString(QUrl::FullyEncoded));
        }
        break;
    case Action::toggleRead:
        model.toggleRead(item);
        break;
    case Action::archive:
        model.setItemState(item, AppModel::archivedState, AppModel::archivedText);
        break;
    case Action::restore:
        model.setItemState(item, AppModel::activeState, AppModel::restoredText);
        break;
    case Action::trash:
        model.setItemState(item, AppModel::trashedState, AppModel::trashedText);
        break;
    case Action::cancel:
        break;
    }
}

} // namespace mavix
