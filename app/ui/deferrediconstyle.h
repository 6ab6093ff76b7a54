#pragma once

#include <QProxyStyle>

namespace mavix {

// The application's style with the toolbar and menu bar overflow icons made when first drawn.
// Qt reads its bundled icons by content, which loads every image format plug-in first; the
// menu bar asks for its overflow icon as it is built, with the first window, though it shows
// only when the menus do not fit. Everything else is the base style's.
class DeferredIconStyle : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

} // namespace mavix
