/*
 * Shows and hides the find panel over the window as the presentation's findOpen changes, moving a
 * picture of the panel instead of the panel itself. open() and close() grab that picture and call
 * run(), which drives m_presence towards 1 or 0; settle() then drops the pictures and, after a
 * close, hides the palette. While opening, the cover paints the motion above the live panel; while
 * closing, the live panel is hidden and the palette paints the picture itself.
 */
#include "shell/findpalette.h"

#include "appcore/appmodel.h"
#include "appearance/appearance.h"
#include "find/findview.h"
#include "ui/accessiblehiding.h"
#include "ui/painting.h"
#include "ui/palette.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace mavix {

namespace {

// The panel's rounded, opaque face; the find view lies on it.
class FindPanelFace : public QWidget
{
public:
    explicit FindPanelFace(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("find.panel"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF face = QRectF(rect());
        painting::fillRounded(painter, face, FindPalette::cornerRadius,
                              Palette::canvas.resolved(this));
        painting::strokeInside(painter, face, FindPalette::cornerRadius, 1,
                               Palette::line.resolved(this));
    }
};

} // namespace

// Lies over the live panel while the palette opens: what the panel covers, dimmed like the
// backdrop, under the moving picture of the panel.
class FindPaletteCover : public QWidget
{
public:
    explicit FindPaletteCover(FindPalette *palette)
        : QWidget(palette)
        , m_palette(palette)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // m_under was grabbed from the panel's rectangle, and the cover has that same geometry, so
        // it is drawn at the origin.
        painter.drawPixmap(0, 0, m_palette->m_under);
        // The same dimming as the palette's own paintEvent, so the covered part matches its
        // surroundings: at full presence the alpha is 255 * 0.08 = 20.4, rounded to 20.
        painter.fillRect(rect(),
                         QColor(0, 0, 0,
                                qRound(255 * FindPalette::backdropOpacity
                                       * std::clamp<qreal>(m_palette->m_presence, 0, 1))));
        m_palette->paintPicture(painter);
    }

private:
    FindPalette *m_palette;
};

FindBackdrop::FindBackdrop(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("find.backdrop"));
    // The backdrop is only a click target.
    makeInvisibleToAccessibility(this);
}

void FindBackdrop::mousePressEvent(QMouseEvent *event)
{
    // Accepted so that the press does not travel on to the widgets beneath.
    event->accept();
    emit clicked();
}

FindPalette::FindPalette(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_backdrop(new FindBackdrop(this))
    , m_panel(new FindPanelFace(this))
    , m_cover(new FindPaletteCover(this))
    , m_view(new FindView(model, m_panel))
    , m_run(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("find.palette"));
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(m_view);
    m_panel->hide();
    hide();
    m_run->setStartValue(0.0);
    m_run->setEndValue(1.0);
    // The run itself goes from 0 to 1 and m_animation shapes it. A close that starts at presence
    // 0.4 has m_from 0.4 and m_to 0, so a progress of 0.5 gives 0.2.
    connect(m_run, &QVariantAnimation::valueChanged, this, [this](const QVariant &run) {
        const qreal progress = m_animation ? m_animation->valueAt(run.toDouble()) : 1;
        m_presence = m_from + (m_to - m_from) * progress;
        update();
        m_cover->update();
    });
    connect(m_run, &QVariantAnimation::finished, this, &FindPalette::settle);
    connect(m_backdrop, &FindBackdrop::clicked, this,
            [this] { m_model.presentation().setFindOpen(false); });
    connect(&model.presentation(), &Presentation::findOpenChanged, this,
            &FindPalette::findOpenChanged);
    // Find asked for before the window was built (a link, a sign-in) shows at rest: the parent
    // is still under construction and there is nothing on screen to move from.
    if (model.presentation().findOpen())
        showAtRest();
}

FindPalette::~FindPalette()
{
    // m_animation and the pixmaps are destroyed before the base class deletes the child animation,
    // which must not tick in between.
    m_run->stop();
}

// Centred across, fixed at the top margin. A 1000 x 700 palette gives 720 x 560 at (140, 56); one
// of 500 x 400 gives 452 x 320 at (24, 56). Sizes too small for the margins give 0, never a
// negative width or height.
QRect FindPalette::panelRect(const QSize &size)
{
    const int width = std::max(0, std::min(maxPanelWidth, size.width() - 2 * sideMargin));
    const int height
        = std::max(0, std::min(maxPanelHeight, size.height() - topMargin - bottomMargin));
    return QRect((size.width() - width) / 2, topMargin, width, height);
}

bool FindPalette::isAnimating() const
{
    return m_run->state() == QAbstractAnimation::Running;
}

std::optional<Animation> FindPalette::animation() const
{
    return isAnimating() ? m_animation : std::nullopt;
}

void FindPalette::findOpenChanged()
{
    if (m_model.presentation().findOpen())
        open();
    else
        close();
}

void FindPalette::open()
{
    QWidget *focus = QApplication::focusWidget();
    // A focus inside the panel is not recorded, as it is no place to return to after closing.
    m_focusBefore = focus && !m_panel->isAncestorOf(focus) ? focus : nullptr;
    if (!parentWidget() || !parentWidget()->isVisible()) {
        showAtRest();
        return;
    }
    // Read before show(). When find reopens during a close, the palette is still on screen and a
    // grab of the parent would contain it; m_under then stays null and the cover is not shown.
    const bool wasHidden = isHidden();
    // Must come before the grabs, which use the panel's geometry. The palette fills its parent
    // from the origin, so panel coordinates hold in the parent too.
    fillParent();
    if (wasHidden)
        m_under = parentWidget()->grab(m_panel->geometry());
    m_picture = m_panel->grab();
    raise();
    show();
    m_panel->show();
    m_cover->raise();
    m_cover->setVisible(!m_under.isNull());
    run(1);
}

void FindPalette::showAtRest()
{
    m_run->stop();
    fillParent();
    m_picture = QPixmap();
    m_under = QPixmap();
    m_cover->hide();
    // With all three equal and no run under way, paintPicture() draws nothing and only the live
    // panel is seen.
    m_from = m_to = m_presence = 1;
    raise();
    show();
    m_panel->show();
    update();
}

void FindPalette::fillParent()
{
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    m_panel->setGeometry(panelRect(size()));
    m_cover->setGeometry(m_panel->geometry());
    m_backdrop->setGeometry(rect());
}

void FindPalette::close()
{
    if (isHidden())
        return;
    // During a close that is already running the panel is hidden, and the picture taken earlier is
    // kept.
    if (m_panel->isVisible())
        m_picture = m_panel->grab();
    m_under = QPixmap();
    m_cover->hide();
    // Before the panel is hidden, because hiding the focused widget makes Qt move the focus by
    // itself.
    giveBackKeyboard();
    // Hiding the find view resets the search.
    m_panel->hide();
    run(0);
}

void FindPalette::run(qreal to)
{
    m_run->stop();
    // Starting from the present value lets a reversed run carry on from where the last one stood,
    // without a jump.
    m_from = m_presence;
    m_to = to;
    const bool reduce = Appearance::instance().reduceMotion();
    m_animation = Motion::effective(Motion::palette(), MotionPolicy::Substitute, reduce);
    // With no animation to play or no distance to cover, the end state is set at once through the
    // same settle() that a finished run reaches.
    if (!m_animation || !Motion::animationsEnabled() || qFuzzyCompare(m_from, m_to)) {
        m_presence = to;
        settle();
        return;
    }
    m_run->setDuration(int(m_animation->runTime().count()));
    m_run->start();
}

// The common end of both directions; m_to tells which. The palette hides only here, so it stays on
// screen while it fades out.
void FindPalette::settle()
{
    m_run->stop();
    m_presence = m_to;
    m_cover->hide();
    m_under = QPixmap();
    if (m_to <= 0) {
        m_picture = QPixmap();
        hide();
    }
    update();
}

void FindPalette::giveBackKeyboard()
{
    QWidget *focus = QApplication::focusWidget();
    // The former widget may have been deleted (the QPointer is then null), hidden or moved to
    // another window since find opened.
    if (m_focusBefore && m_focusBefore->isVisible() && m_focusBefore->window() == window()
        && !m_panel->isAncestorOf(m_focusBefore)) {
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    } else if (focus && m_panel->isAncestorOf(focus)) {
        // Nothing to go back to: the window takes the keys, and the key monitor sees them.
        focus->clearFocus();
    }
    m_focusBefore = nullptr;
}

void FindPalette::resizeEvent(QResizeEvent *)
{
    m_backdrop->setGeometry(rect());
    m_panel->setGeometry(panelRect(size()));
    m_cover->setGeometry(m_panel->geometry());
}

void FindPalette::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal shown = std::clamp<qreal>(m_presence, 0, 1);
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(255 * backdropOpacity * shown)));
    // A visible live panel means opening or rest, where the cover does the drawing. paintPicture()
    // works in panel coordinates, hence the shift.
    if (!m_panel->isVisible()) {
        painter.translate(m_panel->pos());
        paintPicture(painter);
    }
}

// The panel's picture at the present point of the run, in panel coordinates: scaled about its
// top centre (not under reduce motion) and faded.
void FindPalette::paintPicture(QPainter &painter) const
{
    if (m_picture.isNull() || isHidden() || (!isAnimating() && m_presence >= 1))
        return;
    const qreal shown = std::clamp<qreal>(m_presence, 0, 1);
    if (shown <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!Appearance::instance().reduceMotion()) {
        // Grows from 0.97 to 1; at presence 0.5 the scale is 0.985. The two shifts around it keep
        // the middle of the top edge in place.
        const qreal scale = startScale + (1 - startScale) * m_presence;
        const qreal centre = m_panel->width() / 2.0;
        painter.translate(centre, 0);
        painter.scale(scale, scale);
        painter.translate(-centre, 0);
    }
    painter.setOpacity(shown);
    // The target is in widget units and the source in the pixmap's own pixels, so a grab from a
    // high-density screen still fills the panel exactly.
    painter.drawPixmap(QRectF(QPointF(0, 0), QSizeF(m_panel->size())), m_picture,
                       QRectF(m_picture.rect()));
    painter.restore();
}

} // namespace mavix
