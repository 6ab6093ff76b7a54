#pragma once

#include "appcore/itemref.h"

#include <QDialog>
#include <QHash>
#include <QList>

namespace mavix {

class AppModel;
class MavixButton;

// Every action on one item as a list of buttons under the item's title: open, visit, read
// state, folder, archive or restore, trash, copy the link, cancel. Each button closes the
// dialog (which clears the app model's `actionsFor`), then acts through the app model.
class ActionsDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Action {
        open,
        visit,
        toggleRead,
        addToFolder,
        archive,
        restore,
        trash,
        copyLink,
        cancel
    };
    Q_ENUM(Action)

    struct Button
    {
        Action action;
        QString label;
        bool destructive = false;
        friend bool operator==(const Button &, const Button &) = default;
    };

    static constexpr int minimumWidth = 320;

    // The buttons for the item, in order: what it offers depends on its address, read flag and
    // state.
    static QList<Button> buttons(const ItemRef &item);

    ActionsDialog(AppModel &model, ItemRef item, QWidget *parent = nullptr);

    const ItemRef &item() const { return m_item; }
    MavixButton *button(Action action) const { return m_buttons.value(action); }
    // Closes the dialog, then carries the action out.
    void choose(Action action);

private:
    static void perform(AppModel &model, const ItemRef &item, Action action);

    AppModel &m_model;
    const ItemRef m_item;
    QHash<Action, MavixButton *> m_buttons;
};

} // namespace mavix
