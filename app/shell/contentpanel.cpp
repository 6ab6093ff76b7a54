#include "shell/contentpanel.h"

#include "appcore/appmodel.h"
#include "shell/paneltransition.h"
#include "shell/shellpanes.h"
#include "ui/focushandover.h"
#include "ui/palette.h"

#include <QApplication>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>

namespace mavix {

namespace {

// Rounds the panel's corners over whatever the pages draw: the window background outside the
// rounded rectangle, and a hairline along its inside edge. Pages draw plain rectangles, and a
// widget mask would leave the corners jagged.
class PanelFrame : public QWidget
{
public:
    explicit PanelFrame(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF edge = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath outside;
        outside.addRect(rect());
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), ContentPanel::cornerRadius, ContentPanel::cornerRadius);
        painter.fillPath(outside.subtracted(card), Palette::panel.resolved(this));
        painter.setPen(QPen(Palette::line.resolved(this), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(edge, ContentPanel::cornerRadius - 0.5,
                                ContentPanel::cornerRadius - 0.5);
    }
};

// What a page draws now, laid out first when it has just been shown.
PanelTransition::Layer pictureOf(QWidget *page, bool slides)
{
    if (!page)
        return {};
    if (page->layout())
        page->layout()->activate();
    return {page->grab(), slides};
}

// The widget on the page, or the page itself, that has the keyboard focus; none when the
// focus is elsewhere.
QWidget *focusIn(const QWidget *page)
{
    return holdsFocus(page) ? QApplication::focusWidget() : nullptr;
}

} // namespace

ContentPanel::ContentPanel(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_transition(new PanelTransition(this))
    , m_frame(new PanelFrame(this))
{
    setObjectName(QStringLiteral("content.panel"));
    connect(&model, &AppModel::placeChanged, this, &ContentPanel::followPlace);
    connect(&model, &AppModel::itemPathChanged, this, &ContentPanel::followItem);
}

void ContentPanel::showEvent(QShowEvent *event)
{
    // Pages load what they show as they are built, so they wait for the window to show. The
    // first page takes the keyboard: else the window's first control would, whatever Space
    // then does there.
    if (!m_place) {
        followPlace();
        followItem();
        if (m_place)
            takeKeyboard();
    }
    QWidget::showEvent(event);
}

void ContentPanel::followPlace()
{
    const QString identity = ShellPanes::identity(m_model.place());
    if (m_place ? identity == m_identity : !isVisible())
        return;
    // The panel holds the keyboard while the old page goes; the new page (a list: its rows)
    // takes it then.
    const bool hadFocus = handFocusOver(m_place, this);
    if (m_place) {
        m_place->hide();
        m_place->deleteLater();
    }
    m_identity = identity;
    m_place = ShellPanes::makePlacePage(m_model, m_model.place(), this);
    place(m_place);
    m_place->setVisible(!m_itemID);
    if (hadFocus && !m_itemID)
        m_place->setFocus(Qt::OtherFocusReason);
    restack();
}

void ContentPanel::followItem()
{
    const QStringList &path = m_model.itemPath();
    const std::optional<QString> target
        = path.isEmpty() ? std::nullopt : std::optional(path.last());
    if (target == m_itemID || !m_place)
        return;

    QWidget *outgoing = m_item ? m_item.data() : m_place.data();
    const bool hadFocus = focusIn(outgoing);
    if (!m_item)
        m_placeFocus = focusIn(m_place);
    m_transition->finish();
    m_transition->setGeometry(rect());
    m_transition->cover(pictureOf(outgoing, m_item));
    if (m_item) {
        m_item->hide();
        m_item->deleteLater();
        m_item = nullptr;
    }

    m_itemID = target;
    if (target) {
        m_item = ShellPanes::makeItemPage(m_model, *target, this);
        place(m_item);
        m_item->show();
        m_place->hide();
    } else {
        m_place->show();
    }
    if (hadFocus)
        takeKeyboard();
    restack();
    m_transition->play(m_item ? pictureOf(m_item, true) : pictureOf(m_place, false));
}

void ContentPanel::takeKeyboard()
{
    if (!m_place)
        return;
    // Onto the item's page, or back to where the keyboard was on the place's page (hiding a
    // widget takes its focus away for good).
    QWidget *target = m_item ? m_item.data() : m_place.data();
    if (!m_item && m_placeFocus && m_place->isAncestorOf(m_placeFocus))
        target = m_placeFocus;
    target->setFocus(Qt::OtherFocusReason);
}

void ContentPanel::place(QWidget *page)
{
    page->setGeometry(rect());
}

void ContentPanel::restack()
{
    m_transition->raise();
    m_frame->raise();
}

void ContentPanel::resizeEvent(QResizeEvent *)
{
    const QList<QWidget *> layers {m_place, m_item, m_transition, m_frame};
    for (QWidget *layer : layers) {
        if (layer)
            layer->setGeometry(rect());
    }
}

void ContentPanel::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Palette::canvas.resolved(this));
}

} // namespace mavix
