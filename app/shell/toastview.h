#pragma once

#include "ui/animatedvalue.h"
#include "ui/textstyle.h"

#include <QUuid>
#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;
class QShortcut;

namespace mavix {

class AppModel;
class MavixButton;
class TextLabel;
struct Toast;

// The app model's toast, over the bottom centre of its parent and 24 pixels above its bottom
// edge: the text as given, and "Undo" (also Ctrl+Z, live only while such a toast shows) when
// the toast can be undone. It slides up from the bottom edge while fading in; under reduce
// motion it only fades. A new toast replaces the one on screen by going out and coming in.
class ToastView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int bottomGap = 24;
    static constexpr int spacing = 8;
    static constexpr int leadingPadding = 16;
    static constexpr int trailingPaddingWithUndo = 8;
    static constexpr int verticalPadding = 8;
    static constexpr TextStyle textStyle = TextStyle::body;

    // Lies over `host` and follows its size.
    ToastView(AppModel &model, QWidget *host);
    ~ToastView() override;

    // The toast whose text is on screen (it may be leaving), none while nothing shows.
    const std::optional<QUuid> &shownID() const { return m_shownID; }
    QString text() const;
    MavixButton *undoButton() const { return m_undo; }
    QShortcut *undoShortcut() const { return m_shortcut; }
    // How far in the toast is: 0 gone, 1 fully shown.
    qreal presence() const { return m_presence.value(); }
    // The rise below the resting place (none under reduce motion).
    int travel() const;

    // Runs the toast's undo, then takes the toast away.
    void undo();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void toastChanged();
    void presenceChanged(qreal value);
    void showContent(const Toast &toast);
    void reposition();

    AppModel &m_model;
    QWidget *m_host;
    TextLabel *m_text;
    MavixButton *m_undo;
    QShortcut *m_shortcut;
    QGraphicsOpacityEffect *m_opacity;
    AnimatedValue m_presence {0};
    std::optional<QUuid> m_shownID;
};

} // namespace mavix
