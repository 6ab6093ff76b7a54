#pragma once

#include <QString>

class QWidget;

namespace mavix {

class AppModel;
class ListModel;
class TypingSource;

// What clicks in the list pane do to the app model and the list: the rows, the row menus and
// the background all go through these, so every surface of the pane behaves the same.
namespace ListInteraction {

// A click on the list: text editing ends, no field counts as typing, the list has the keys.
void takeKeyboard(AppModel &model);
// A click on a row: takes the keyboard and selects the row.
void select(AppModel &model, ListModel &list, const QString &id);
// The actions button: opens the row's menu, or closes it when it is this row's.
void toggleMenu(AppModel &model, const QString &id);
// The menu of a row closed: only a menu still on this row is cleared.
void menuClosed(AppModel &model, const QString &id);
// The pointer entered (true) or left (false) a row; leaving clears only this row's id.
void hover(AppModel &model, const QString &id, bool inside);
// Counts the text input as one of the model's typing sources while it has the focus.
TypingSource *trackTyping(AppModel &model, const QString &name, QWidget *input);

} // namespace ListInteraction

} // namespace mavix
