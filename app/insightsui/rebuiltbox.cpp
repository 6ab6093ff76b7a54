#include "insightsui/rebuiltbox.h"

#include "insightsui/pageparts.h"
#include "ui/chartwidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>

#include <algorithm>

namespace mavix {

namespace {

// The controls of a content that Tab reaches, in the order of the widget tree.
QList<QWidget *> boxControls(const QWidget *content)
{
    QList<QWidget *> controls;
    for (QWidget *widget : content->findChildren<QWidget *>()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled()
            && widget->isVisibleTo(content))
            controls << widget;
    }
    return controls;
}

// What tells a control apart from the others of its content and matches its counterpart in a
// rebuilt one: its type, names and text, and the nearest named widget around it (a chip row).
QString boxControlIdentity(const QWidget *control, const QWidget *content)
{
    QString around;
    for (const QWidget *up = control->parentWidget(); up && up != content;
         up = up->parentWidget()) {
        if (!up->objectName().isEmpty()) {
            around = up->objectName();
            break;
        }
    }
    const auto *button = qobject_cast<const QAbstractButton *>(control);
    return QStringList {QString::fromLatin1(control->metaObject()->className()),
                        control->objectName(), control->accessibleName(),
                        button ? button->text() : QString(), around}
        .join(QChar::LineFeed);
}

// The identifier of the drawn item that has the keyboard, in a chart that draws its items.
QString focusedItem(const QWidget *control)
{
    const auto *chart = qobject_cast<const ChartWidget *>(control);
    for (qsizetype i = 0, count = chart ? chart->accessibleItemCount() : 0; i < count; ++i) {
        if (const auto item = chart->accessibleItem(i); item && item->focused)
            return item->identifier;
    }
    return {};
}

// Gives the keyboard to the control, on its drawn item with that identifier if it has one.
void focusOn(QWidget *control, const QString &item)
{
    auto *chart = qobject_cast<ChartWidget *>(control);
    for (qsizetype i = 0, count = chart && !item.isEmpty() ? chart->accessibleItemCount() : 0;
         i < count; ++i) {
        if (const auto drawn = chart->accessibleItem(i); drawn && drawn->identifier == item) {
            chart->focusAccessibleItem(i);
            return;
        }
    }
    control->setFocus(Qt::OtherFocusReason);
}

} // namespace

RebuiltBox::RebuiltBox(QWidget *parent)
    : QWidget(parent)
{
    PageParts::column(this, 0);
    hide();
}

RebuiltBox::~RebuiltBox() = default;

void RebuiltBox::keep(const QList<QWidget *> &widgets)
{
    for (QWidget *widget : widgets)
        m_kept << widget;
}

void RebuiltBox::clear()
{
    m_key.reset();
    release();
    hide();
}

void RebuiltBox::holdFocus()
{
    QWidget *focus = QApplication::focusWidget();
    if (m_content && focus && m_content->isAncestorOf(focus)) {
        m_heldFocus = FocusMark {boxControlIdentity(focus, m_content),
                                 std::max<qsizetype>(0, boxControls(m_content).indexOf(focus)),
                                 focusedItem(focus)};
        setFocus(Qt::OtherFocusReason);
    } else if (focus != this) {
        m_heldFocus.reset();
    }
}

// The control of the new content with the same identity, else the one at the same place.
void RebuiltBox::returnFocus()
{
    if (!m_heldFocus || !hasFocus() || !m_content)
        return;
    const QList<QWidget *> controls = boxControls(m_content);
    if (controls.isEmpty())
        return;
    QWidget *counterpart = controls.value(std::min(m_heldFocus->position, controls.size() - 1));
    for (QWidget *control : controls) {
        if (boxControlIdentity(control, m_content) == m_heldFocus->identity) {
            counterpart = control;
            break;
        }
    }
    const QString item = m_heldFocus->item;
    m_heldFocus.reset();
    focusOn(counterpart, item);
}

void RebuiltBox::replace(QWidget *content)
{
    release();
    m_content = content;
    if (content) {
        // Laid out first at the width it will take, not at a new widget's default width: that
        // would lay out every part of the content once more for nothing.
        content->resize(contentsRect().width(), content->height());
        layout()->addWidget(content);
        content->show();
        show();
    } else {
        hide();
    }
}

void RebuiltBox::release()
{
    if (!m_content)
        return;
    for (const QPointer<QWidget> &kept : std::as_const(m_kept)) {
        if (kept && m_content->isAncestorOf(kept)) {
            kept->hide();
            kept->setParent(this);
        }
    }
    // Out of the page at once, deleted later: the content may hold the button whose click
    // asked for the rebuild.
    m_content->hide();
    m_content->setParent(nullptr);
    m_content->deleteLater();
    m_content = nullptr;
}

} // namespace mavix
