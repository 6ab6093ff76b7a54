#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QKeyEvent;
class QWidget;

namespace mavix {

class AppModel;

// Hands the main window's single keys to the app model's dispatcher (AppModel::handleKey) before
// the focused widget sees them, and swallows the keys it uses.
//
// It watches the whole application (a key event goes to the focused widget, not to the window)
// and takes a key press only when its first receiver lies in its window, that window is the
// active one, no modal dialog or popup is up and no Ctrl, Alt or Meta is held. The key is then
// left alone while the focus is in a text input or the model shows find, a sheet, the actions
// dialog or a menu, except while "g" waits for its second key: then the key ends the wait, and
// goes to the dispatcher unless a text input has the focus (which gets it typed). Shift+F asks
// the sidebar's filter for the keyboard instead.
class KeyMonitor : public QObject
{
    Q_OBJECT

public:
    // Watches key presses for `window`, whose child it becomes.
    KeyMonitor(AppModel &model, QWidget *window);

    struct NamedKey
    {
        Qt::Key key;
        QString name;
    };
    // The keys the dispatcher knows by name: "return" (Return and keypad Enter), "space",
    // "delete" (Backspace and Delete), "escape", the arrows, "pageup", "pagedown", "home", "end".
    static const QList<NamedKey> &namedKeys();
    // The dispatcher's name of the key: its name in namedKeys(), else the typed text in lower
    // case ("?" for Shift+/). None for a key that types nothing.
    static std::optional<QString> keyName(const QKeyEvent &event);
    // The first key of each named key as this desktop writes it, space-separated ("PgUp PgDown").
    static QString shownKeys(const QStringList &names);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isOursToSee(QObject *receiver, const QKeyEvent &event) const;
    bool isLeftToOthers() const;
    bool dispatch(const QKeyEvent &event);

    AppModel &m_model;
    QWidget *m_window;
};

} // namespace mavix
