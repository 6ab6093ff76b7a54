#pragma once

#include "core/clock.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace mavix {

// Keeps one text input's entry in the app's set of typing sources while the input (or anything
// inside it, such as a field's line edit) holds the keyboard focus; the set is reached through
// the setter it is given (the app model's setTyping). Attach one to each text entry; it becomes
// the input's child and goes away with it.
//
// The entry's key is the name, "#" and an id made once, so two inputs of one name never remove
// each other's entry. An input already focused when the source attaches registers at once. A
// focus that arrives within a second of a popup menu closing (most likely the click that closed
// the menu), judged on the given clock, is refused: text editing ends now and again on the next
// turn of the event loop, and the key is removed. Hiding or destroying the input removes the
// key.
class TypingSource : public QObject
{
    Q_OBJECT

public:
    // Adds (true) or removes (false) a key.
    using Setter = std::function<void(const QString &key, bool on)>;

    TypingSource(const QString &name, QWidget *input, std::shared_ptr<Clock> clock,
                 Setter setTyping);
    ~TypingSource() override;

    QString key() const { return m_key; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool holdsFocus() const;
    void focusChanged();
    void withdraw();

    QWidget *m_input;
    const QString m_key;
    const std::shared_ptr<Clock> m_clock;
    const Setter m_setTyping;
    bool m_registered = false;
};

} // namespace mavix
