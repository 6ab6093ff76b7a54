#include "shell/traywindow.h"

#include "core/appmodel.h"
#include "ui/mavixbutton.h"
#include "ui/palette.h"
#include "ui/textlabel.h"
#include "ui/windowutils.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int padding = 16;
constexpr int spacing = 10;
constexpr int gap = 4; // between the icon and the window

} // namespace

TrayWindow::TrayWindow(AppModel &model, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    , m_model(model)
{
    setObjectName(QStringLiteral("tray.window"));
    setWindowTitle(QStringLiteral("Mavix"));
    resize(defaultSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(makeContent());
}

QWidget *TrayWindow::makeContent()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addWidget(new TextLabel(QStringLiteral("Mavix"), 15, QFont::DemiBold, Palette::ink));
    column->addWidget(new TextLabel(QStringLiteral("Keep a link or a piece of text."), 13,
                                    QFont::Normal, Palette::inkSecondary));
    column->addStretch(1);
    auto *save = new MavixButton(QStringLiteral("Save something…"), MavixButton::Kind::Primary);
    save->setObjectName(QStringLiteral("tray.save"));
    auto *open = new MavixButton(QStringLiteral("Open Mavix"), MavixButton::Kind::Secondary);
    open->setObjectName(QStringLiteral("tray.open"));
    column->addWidget(save);
    column->addWidget(open);
    connect(save, &MavixButton::clicked, this, [this] {
        hide();
        showMainWindow();
        m_model.setSaveDraft(SaveDraft::make());
    });
    connect(open, &MavixButton::clicked, this, [this] {
        hide();
        showMainWindow();
    });
    return content;
}

void TrayWindow::popUp(const QRect &anchor)
{
    QScreen *screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(), size());
    QPoint at(anchor.center().x() - width() / 2, anchor.bottom() + gap);
    // A tray at the bottom of the screen: open upwards.
    if (at.y() + height() > area.bottom())
        at.setY(anchor.top() - gap - height());
    at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - width())));
    at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - height())));
    move(at);
    show();
    raise();
    activateWindow();
}

void TrayWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::canvas.resolved(this));
    painter.setPen(Palette::lineStrong.resolved(this));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace mavix
