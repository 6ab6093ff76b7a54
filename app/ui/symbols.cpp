#include "ui/symbols.h"

#include "ui/painting.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>

#include <mutex>

namespace mavix {

namespace {

struct SymbolEntry
{
    QString themeIcon;
    // Drawn with the font when the theme is not installed.
    QString fallback;
};

// Symbol names as the screens use them, to icons of the theme.
const QHash<QString, SymbolEntry> &symbolTable()
{
    static const QHash<QString, SymbolEntry> table {
        {QStringLiteral("xmark.circle.fill"),
         {QStringLiteral("edit-clear-symbolic"), QStringLiteral("⊗")}},
        {QStringLiteral("xmark"), {QStringLiteral("window-close-symbolic"), QStringLiteral("✕")}},
        {QStringLiteral("magnifyingglass"),
         {QStringLiteral("system-search-symbolic"), QStringLiteral("⌕")}},
        {QStringLiteral("plus"), {QStringLiteral("list-add-symbolic"), QStringLiteral("+")}},
        {QStringLiteral("link"), {QStringLiteral("insert-link-symbolic"), QStringLiteral("🔗")}},
        {QStringLiteral("doc.on.doc"), {QStringLiteral("edit-copy-symbolic"), QStringLiteral("⧉")}},
        {QStringLiteral("envelope"), {QStringLiteral("mail-unread-symbolic"), QStringLiteral("✉")}},
        {QStringLiteral("text.alignleft"),
         {QStringLiteral("format-justify-left-symbolic"), QStringLiteral("≡")}},
        {QStringLiteral("doc.on.clipboard"),
         {QStringLiteral("edit-paste-symbolic"), QStringLiteral("📋")}},
        {QStringLiteral("square.and.arrow.up"),
         {QStringLiteral("send-to-symbolic"), QStringLiteral("⇪")}},
        {QStringLiteral("sidebar.left"),
         {QStringLiteral("sidebar-show-symbolic"), QStringLiteral("▯")}},
        {QStringLiteral("chevron.left"),
         {QStringLiteral("go-previous-symbolic"), QStringLiteral("‹")}},
    };
    return table;
}

void useTheme()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Without a desktop's platform theme Qt looks for themes only in its resources; the
        // installed themes live in the XDG data folders.
        QStringList paths = QIcon::themeSearchPaths();
        const QStringList dataFolders
            = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
        for (const QString &folder : dataFolders) {
            const QString icons = folder + QStringLiteral("/icons");
            if (!paths.contains(icons))
                paths.append(icons);
        }
        QIcon::setThemeSearchPaths(paths);
        if (QIcon::themeName() != QLatin1String(Symbols::themeName))
            QIcon::setThemeName(QLatin1String(Symbols::themeName));
    });
}

} // namespace

QString Symbols::themeIconName(const QString &symbol)
{
    return symbolTable().value(symbol).themeIcon;
}

QIcon Symbols::icon(const QString &symbol)
{
    useTheme();
    const QString name = themeIconName(symbol);
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

void Symbols::paint(QPainter &painter, const QRectF &rect, const QString &symbol, qreal size,
                    const QColor &color)
{
    const QIcon themed = icon(symbol);
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int side = qRound(size);
    if (!themed.isNull() && side > 0) {
        QPixmap shape = themed.pixmap(QSize(side, side), dpr);
        if (!shape.isNull()) {
            // The theme's symbolic icons are one colour: keep their shape, take ours.
            QPainter tint(&shape);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(shape.rect(), color);
            tint.end();
            const QSizeF drawn = QSizeF(shape.size()) / shape.devicePixelRatio();
            const QRectF target(rect.center() - QPointF(drawn.width(), drawn.height()) / 2, drawn);
            painter.drawPixmap(target, shape, QRectF(shape.rect()));
            return;
        }
    }
    const QString fallback = symbolTable().value(symbol).fallback;
    if (fallback.isEmpty())
        return;
    painter.save();
    painter.setFont(painting::systemFont(size));
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, fallback);
    painter.restore();
}

} // namespace mavix
