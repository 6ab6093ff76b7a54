/*
 * Shows the presentation's current toast as a capsule that slides and fades in at the bottom of
 * its host. The model says which toast is current, while m_shownID remembers which one is on
 * screen, from showContent until the way out has finished. One animated presence value, 0 for gone
 * and 1 for fully in, drives both opacity and position. When the current toast is replaced, the
 * old one leaves first and presenceChanged then brings in the next.
 */
#include "shell/toastview.h"

#include "appcore/appmodel.h"
#include "appearance/appearance.h"
#include "ui/mavixbutton.h"
#include "ui/palette.h"
#include "ui/textlabel.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>

namespace mavix {

namespace {

// The capsule: a raised surface that lets a little of the window through, with a hairline.
constexpr qreal surfaceOpacity = 0.94;

} // namespace

ToastView::ToastView(AppModel &model, QWidget *host)
    : QWidget(host)
    , m_model(model)
    , m_host(host)
    , m_text(new TextLabel(QString(), textStyle, QFont::Normal, Palette::ink))
    , m_undo(new MavixButton(QStringLiteral("Undo"), MavixButton::Kind::Ghost,
                             MavixButton::Size::Small))
    , m_shortcut(new QShortcut(QKeySequence::Undo, host))
    , m_opacity(new QGraphicsOpacityEffect(this))
{
    setObjectName(QStringLiteral("toast"));
    setAccessibleName(QStringLiteral("Toast"));
    m_undo->setObjectName(QStringLiteral("toast.undo"));
    m_shortcut->setContext(Qt::WindowShortcut);
    // Enabled by toastChanged only while the current toast has an undo, so the undo key is not
    // claimed the rest of the time.
    m_shortcut->setEnabled(false);

    auto *row = new QHBoxLayout(this);
    row->setSpacing(spacing);
    row->addWidget(m_text);
    row->addWidget(m_undo);

    m_opacity->setOpacity(0);
    setGraphicsEffect(m_opacity);
    hide();

    connect(m_undo, &MavixButton::clicked, this, &ToastView::undo);
    connect(m_shortcut, &QShortcut::activated, this, &ToastView::undo);
    connect(&m_model.presentation(), &Presentation::toastChanged, this, &ToastView::toastChanged);
    connect(&m_presence, &AnimatedValue::valueChanged, this, &ToastView::presenceChanged);
    // A child widget gets no event when its parent is resized, so the host's events are watched to
    // keep the toast centred.
    host->installEventFilter(this);
    // Picks up a toast that was set before this view existed, for which no signal will come.
    toastChanged();
}

ToastView::~ToastView() = default;

QString ToastView::text() const
{
    return m_text->text();
}

void ToastView::undo()
{
    // A copy, not a reference: the callback may replace or clear the current toast, and its ID is
    // still needed for the comparison afterwards.
    const std::optional<Toast> toast = m_model.presentation().toast();
    if (!toast || !toast->undo)
        return;
    toast->undo();
    // The undo may have shown a toast of its own; only the undone one goes.
    if (m_model.presentation().toast() && m_model.presentation().toast()->id == toast->id)
        m_model.presentation().setToast(std::nullopt);
}

int ToastView::travel() const
{
    // With reduced motion the toast stays at its resting place and only fades.
    if (Appearance::instance().reduceMotion())
        return 0;
    // Up from below the window's bottom edge.
    return qRound((1 - m_presence.value()) * (height() + bottomGap));
}

void ToastView::toastChanged()
{
    const std::optional<Toast> &toast = m_model.presentation().toast();
    // Follows the current toast, not the one on screen, because undo() acts on the current one.
    m_shortcut->setEnabled(toast && toast->undo);
    const Animation &animation = Motion::toast();
    // With toast 1 on screen and toast 2 arriving, the last branch sends 1 out and leaves its text
    // alone; 2 is filled in once the presence reaches 0.
    if (toast && !m_shownID) {
        showContent(*toast);
        m_presence.animateTo(1, animation, MotionPolicy::Substitute);
    } else if (toast && *m_shownID == toast->id) {
        // The toast on screen is still the current one, so a way out that has begun is turned
        // round without refilling it.
        m_presence.animateTo(1, animation, MotionPolicy::Substitute);
    } else {
        // Out first; the next toast, if any, comes in when this one is gone.
        m_presence.animateTo(0, animation, MotionPolicy::Substitute);
    }
}

void ToastView::presenceChanged(qreal value)
{
    m_opacity->setOpacity(qBound<qreal>(0, value, 1));
    // The target is checked too, because a value of 0 with a target of 1 is the start of an
    // entrance, not the end of an exit.
    if (value <= 0 && m_presence.target() <= 0) {
        m_shownID.reset();
        hide();
        if (const std::optional<Toast> &next = m_model.presentation().toast()) {
            showContent(*next);
            m_presence.animateTo(1, Motion::toast(), MotionPolicy::Substitute);
            return;
        }
    }
    reposition();
}

void ToastView::showContent(const Toast &toast)
{
    m_shownID = toast.id;
    m_text->setText(toast.text);
    const bool undoable = static_cast<bool>(toast.undo);
    m_undo->setVisible(undoable);
    // Without the Undo button the trailing side uses the leading padding, which keeps the text
    // centred in the capsule.
    layout()->setContentsMargins(leadingPadding, verticalPadding,
                                 undoable ? trailingPaddingWithUndo : leadingPadding,
                                 verticalPadding);
    adjustSize();
    show();
    raise();
    reposition();
}

void ToastView::reposition()
{
    const QSize size = sizeHint();
    const int x = (m_host->width() - size.width()) / 2;
    // At presence 0 the travel adds the toast's height and the gap back, which puts its top on the
    // host's bottom edge; at 1 it rests bottomGap above that edge.
    const int y = m_host->height() - bottomGap - size.height() + travel();
    setGeometry(QRect(QPoint(x, y), size));
}

QSize ToastView::sizeHint() const
{
    return layout()->sizeHint();
}

void ToastView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards keeps the one-pixel outline whole: a 200 wide toast draws its line
    // along 0.5 and 199.5, inside the widget.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = capsule.height() / 2;
    QPainterPath path;
    path.addRoundedRect(capsule, radius, radius);
    painter.fillPath(path, Palette::surface.withOpacity(surfaceOpacity).resolved(this));
    painter.setPen(QPen(Palette::lineStrong.resolved(this), 1));
    painter.drawPath(path);
}

bool ToastView::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches: the event goes on to the host, and without a toast on screen there is nothing
    // to move.
    if (watched == m_host && event->type() == QEvent::Resize && m_shownID)
        reposition();
    return QWidget::eventFilter(watched, event);
}

} // namespace mavix
