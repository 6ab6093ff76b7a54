#include "uitest.h"

#include "ui/motion.h"
#include "ui/palette.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QLayout>
#include <QTest>
#include <QWidget>

namespace mavix::test {

QImage render(QWidget *window, bool dark)
{
    window->setPalette(qtPalette(dark));
    window->setAutoFillBackground(true);
    if (window->layout())
        window->layout()->activate();
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("window not exposed");
    return grab(window);
}

QImage grab(QWidget *widget)
{
    QCoreApplication::processEvents();
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

void savePng(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("MAVIX_TEST_PNG_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

bool closeTo(const QColor &a, const QColor &b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

QString describe(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

void enter(QWidget *widget)
{
    const QPointF inside = QRectF(widget->rect()).center();
    QEnterEvent event(inside, widget->mapTo(widget->window(), inside),
                      widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

StillMotion::StillMotion()
{
    Motion::setAnimationsEnabled(false);
}

StillMotion::~StillMotion()
{
    Motion::setAnimationsEnabled(true);
}

} // namespace mavix::test
