/*
 * Offers the commands that apply to one item as buttons and runs the one pressed. A single table
 * ties each action to a command name; buttons() filters it by what the item is offered, and the
 * constructor turns the result into widgets. A click goes through choose(), which closes the
 * dialog and then hands over to perform(), where the command is looked up again in the same table.
 */
#include "shell/actionsdialog.h"

#include "appcore/appmodel.h"
#include "appcore/itemcommands.h"
#include "ui/mavixbutton.h"
#include "ui/sheetframe.h"

#include <QMetaEnum>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int buttonSpacing = 6;

// The dialog's buttons in order, each an item command (appcore/itemcommands.h).
struct CommandButton
{
    ActionsDialog::Action action;
    const char *command;
};

// Table order is display order. Archive and restore both stand here; the commands' own offers()
// decides which of them an item gets.
constexpr CommandButton commandButtons[] = {
    {ActionsDialog::Action::open, "open"},       {ActionsDialog::Action::visit, "visit"},
    {ActionsDialog::Action::toggleRead, "read"}, {ActionsDialog::Action::addToFolder, "folder"},
    {ActionsDialog::Action::archive, "archive"}, {ActionsDialog::Action::restore, "restore"},
    {ActionsDialog::Action::trash, "trash"},     {ActionsDialog::Action::copyLink, "copy"},
};

// Null for an action without a table row, which is the case for cancel.
const ItemCommand *commandOf(ActionsDialog::Action action)
{
    for (const CommandButton &button : commandButtons) {
        if (button.action == action)
            return &ItemCommands::get(QString::fromLatin1(button.command));
    }
    return nullptr;
}

} // namespace

QList<ActionsDialog::Button> ActionsDialog::buttons(const ItemRef &item)
{
    QList<Button> list;
    for (const CommandButton &button : commandButtons) {
        const ItemCommand &command = ItemCommands::get(QString::fromLatin1(button.command));
        if (command.offers(item))
            list.append({button.action, command.titleFor(item), command.destructive});
    }
    // Cancel is no item command, so it is added by hand, for every item and after the others.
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
        // The name comes from the enum key, so toggleRead gives "actions.toggleRead"; renaming an
        // enum value renames the widget.
        button->setObjectName(QStringLiteral("actions.")
                              + QString::fromLatin1(QMetaEnum::fromType<Action>().valueToKey(
                                  static_cast<int>(entry.action))));
        connect(button, &MavixButton::clicked, this,
                [this, action = entry.action] { choose(action); });
        m_buttons.insert(entry.action, button);
        // Cancel goes to the frame's footer, apart from the column of commands, and keeps its own
        // size policy while the others stretch to the column's width.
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
    // Taken out of the members before closing, since whoever hears accept() or reject() may delete
    // the dialog. perform() is static for the same need: nothing after the close touches `this`.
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
    // The offer is checked again because choose() is public and can be called with an action that
    // got no button. Cancel finds no command and ends here.
    if (const ItemCommand *command = commandOf(action); command && command->offers(item))
        command->run(model, item);
}

} // namespace mavix
