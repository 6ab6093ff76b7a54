#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace mavix {

class AppModel;

// Keeps one text input's entry in AppModel::typingSources while the input (or anything inside
// it, such as a field's line edit) holds the keyboard focus. Attach one to each text entry; it
// becomes the input's child and goes away with it.
//
// The entry's key is the name, "#" and an id made once, so two inputs of one name never remove
// each other's entry. An input already focused when the source attaches registers at once. A
// focus that arrives within a second of a popup menu closing (most likely the click that closed
// the menu) is refused: text editing ends now and again on the next turn of the event loop, and
// the key is removed. Hiding or destroying the input removes the key.
class TypingSource : public QObject
{
    Q_OBJECT

public:
    TypingSource(AppModel &model, const QString &name, QWidget *input);
    ~TypingSource() override;

    QString key() const { return m_key; }
    // Whether the key is in the model's set because of this source.
    bool isRegistered() const { return m_registered; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool holdsFocus() const;
    void focusChanged();
    void withdraw();

    QPointer<AppModel> m_model;
    QWidget *m_input;
    const QString m_key;
    bool m_registered = false;
};

} // namespace mavix
