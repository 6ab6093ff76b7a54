/*
 * Applies clicks, hovers and menu changes on list rows to the AppModel and ListModel. Selecting
 * goes through takeKeyboard first, so text editing ends before the selection moves.
 */
#include "library/listinteraction.h"

#include "appcore/appmodel.h"
#include "state/listmodel.h"
#include "ui/textediting.h"
#include "ui/typingsource.h"

#include <QPointer>

namespace mavix {

void ListInteraction::takeKeyboard(AppModel &model)
{
    endTextEditing();
    // The loop runs over its own copy, since setTyping may change the model's set.
    const QSet<QString> typing = model.typingSources();
    for (const QString &source : typing)
        model.setTyping(source, false);
    if (model.pane() != Pane::list)
        model.setPane(Pane::list);
}

void ListInteraction::select(AppModel &model, ListModel &list, const QString &id)
{
    takeKeyboard(model);
    if (list.selection() != id)
        list.setSelection(id);
}

void ListInteraction::toggleMenu(AppModel &model, const QString &id)
{
    if (model.presentation().menuFor() == id)
        model.presentation().setMenuFor(std::nullopt);
    else
        model.presentation().setMenuFor(id);
}

void ListInteraction::menuClosed(AppModel &model, const QString &id)
{
    // Clears just its own menu: if b's menu opened before a's reports closing, b's stays.
    if (model.presentation().menuFor() == id)
        model.presentation().setMenuFor(std::nullopt);
}

void ListInteraction::hover(AppModel &model, const QString &id, bool inside)
{
    // A late leave from a, after b was entered, keeps b hovered.
    if (inside)
        model.hoveredRow = id;
    else if (model.hoveredRow == id)
        model.hoveredRow.reset();
}

TypingSource *ListInteraction::trackTyping(AppModel &model, const QString &name, QWidget *input)
{
    // The callback may run after the model is gone, so it holds a guarded pointer.
    const QPointer<AppModel> owner(&model);
    return new TypingSource(name, input, model.clock(), [owner](const QString &key, bool on) {
        if (owner)
            owner->setTyping(key, on);
    });
}

} // namespace mavix
