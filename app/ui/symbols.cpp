/*
 * Turns symbol names into one-colour pictures. A name is looked up in a fixed table that gives an
 * icon name and a substitute character; the icon comes from Qt's theme lookup, which is set up
 * once per process, on the first request for an icon. Painting recolours the icon's shape in a
 * pixmap of its own and copies that to the caller's painter, or writes the character when there is
 * no usable icon. A name without an entry gives empty strings, which ends in a null icon and
 * nothing drawn.
 */
#include "ui/symbols.h"

#include "ui/painting.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>

#include <mutex>

namespace mavix {

namespace {

// What a symbol name stands for. A default-made entry has two empty strings, and the lookups below
// rely on that as their sign for an unknown name.
struct SymbolEntry
{
    QString themeIcon;
    // Drawn with the font when the theme is not installed.
    QString fallback;
};

// Symbol names as the screens use them, to icons of the theme.
const QHash<QString, SymbolEntry> &symbolTable()
{
    // Built on the first call and shared by reference afterwards; C++ makes this first
    // construction safe across threads. Names are matched exactly, upper and lower case included.
    // Several names may lead to the same icon, as "message" and "bubble.left" do. A new symbol
    // needs an entry here, otherwise paint() leaves its place blank.
    static const QHash<QString, SymbolEntry> table {
        {QStringLiteral("xmark.circle.fill"),
         {QStringLiteral("edit-clear-symbolic"), QStringLiteral("⊗")}},
        {QStringLiteral("xmark"), {QStringLiteral("window-close-symbolic"), QStringLiteral("✕")}},
        {QStringLiteral("magnifyingglass"),
         {QStringLiteral("system-search-symbolic"), QStringLiteral("⌕")}},
        {QStringLiteral("plus"), {QStringLiteral("list-add-symbolic"), QStringLiteral("+")}},
        {QStringLiteral("chevron.right"),
         {QStringLiteral("pan-end-symbolic"), QStringLiteral("›")}},
        {QStringLiteral("safari"), {QStringLiteral("web-browser-symbolic"), QStringLiteral("◎")}},
        {QStringLiteral("globe"), {QStringLiteral("web-browser-symbolic"), QStringLiteral("◎")}},
        {QStringLiteral("message"),
         {QStringLiteral("chat-message-new-symbolic"), QStringLiteral("✉")}},
        {QStringLiteral("bubble.left"),
         {QStringLiteral("chat-message-new-symbolic"), QStringLiteral("✉")}},
        {QStringLiteral("list.bullet"),
         {QStringLiteral("view-list-bullet-symbolic"), QStringLiteral("≡")}},
        {QStringLiteral("link"), {QStringLiteral("insert-link-symbolic"), QStringLiteral("🔗")}},
        {QStringLiteral("doc.on.doc"), {QStringLiteral("edit-copy-symbolic"), QStringLiteral("⧉")}},
        {QStringLiteral("envelope"), {QStringLiteral("mail-unread-symbolic"), QStringLiteral("✉")}},
        {QStringLiteral("text.alignleft"),
         {QStringLiteral("format-justify-left-symbolic"), QStringLiteral("≡")}},
        {QStringLiteral("doc.on.clipboard"),
         {QStringLiteral("edit-paste-symbolic"), QStringLiteral("📋")}},
        {QStringLiteral("square.and.arrow.up"),
         {QStringLiteral("send-to-symbolic"), QStringLiteral("⇪")}},
        // The list pane: its top bar, rows and item menus.
        {QStringLiteral("ellipsis"),
         {QStringLiteral("view-more-horizontal-symbolic"), QStringLiteral("…")}},
        {QStringLiteral("arrow.clockwise"),
         {QStringLiteral("view-refresh-symbolic"), QStringLiteral("↻")}},
        // The tray icon of the application.
        {QStringLiteral("tray.and.arrow.down.fill"),
         {QStringLiteral("document-save-symbolic"), QStringLiteral("⇩")}},
        {QStringLiteral("sidebar.right"),
         {QStringLiteral("sidebar-show-right-symbolic"), QStringLiteral("▥")}},
        {QStringLiteral("line.3.horizontal.decrease"),
         {QStringLiteral("view-list-symbolic"), QStringLiteral("≡")}},
        {QStringLiteral("chevron.up.chevron.down"),
         {QStringLiteral("pan-down-symbolic"), QStringLiteral("⌄")}},
        {QStringLiteral("arrow.up.arrow.down"),
         {QStringLiteral("view-sort-descending-symbolic"), QStringLiteral("⇅")}},
        {QStringLiteral("arrow.up.right.square"),
         {QStringLiteral("document-open-symbolic"), QStringLiteral("↗")}},
        {QStringLiteral("doc.text"),
         {QStringLiteral("x-office-document-symbolic"), QStringLiteral("▤")}},
        {QStringLiteral("safari"), {QStringLiteral("web-browser-symbolic"), QStringLiteral("◎")}},
        {QStringLiteral("checkmark"),
         {QStringLiteral("object-select-symbolic"), QStringLiteral("✓")}},
        {QStringLiteral("checkmark.circle"),
         {QStringLiteral("emblem-ok-symbolic"), QStringLiteral("✓")}},
        {QStringLiteral("circle"), {QStringLiteral("radio-symbolic"), QStringLiteral("○")}},
        {QStringLiteral("envelope.open"),
         {QStringLiteral("mail-read-symbolic"), QStringLiteral("✉")}},
        {QStringLiteral("envelope.badge"),
         {QStringLiteral("mail-unread-symbolic"), QStringLiteral("✉")}},
        {QStringLiteral("folder"), {QStringLiteral("folder-symbolic"), QStringLiteral("▭")}},
        {QStringLiteral("folder.badge.plus"),
         {QStringLiteral("folder-new-symbolic"), QStringLiteral("+")}},
        {QStringLiteral("archivebox"),
         {QStringLiteral("package-x-generic-symbolic"), QStringLiteral("▭")}},
        {QStringLiteral("arrow.uturn.backward"),
         {QStringLiteral("edit-undo-symbolic"), QStringLiteral("↶")}},
        {QStringLiteral("trash"), {QStringLiteral("user-trash-symbolic"), QStringLiteral("🗑")}},
        // Sign-in and devices.
        {QStringLiteral("number"), {QStringLiteral("input-dialpad-symbolic"), QStringLiteral("#")}},
        {QStringLiteral("laptopcomputer"),
         {QStringLiteral("computer-symbolic"), QStringLiteral("💻")}},
        {QStringLiteral("desktopcomputer"),
         {QStringLiteral("video-display-symbolic"), QStringLiteral("🖥")}},
        {QStringLiteral("ipad"), {QStringLiteral("tablet-symbolic"), QStringLiteral("▯")}},
        {QStringLiteral("iphone"), {QStringLiteral("phone-symbolic"), QStringLiteral("📱")}},

        // The library shell: its sidebar toggle and the placeholder item page.
        {QStringLiteral("sidebar.left"),
         {QStringLiteral("sidebar-show-symbolic"), QStringLiteral("▯")}},
        {QStringLiteral("chevron.left"),
         {QStringLiteral("go-previous-symbolic"), QStringLiteral("‹")}},
        // The share window's outcome line.
        {QStringLiteral("checkmark.circle.fill"),
         {QStringLiteral("emblem-default-symbolic"), QStringLiteral("✔")}},
        // The plan page and the home billing card.
        {QStringLiteral("info.circle"),
         {QStringLiteral("help-about-symbolic"), QStringLiteral("ⓘ")}},
        {QStringLiteral("exclamationmark.circle"),
         {QStringLiteral("emblem-important-symbolic"), QStringLiteral("!")}},
        {QStringLiteral("chart.bar"),
         {QStringLiteral("network-cellular-signal-excellent-symbolic"), QStringLiteral("▮")}},

        // Find: the full mode and the pick.
        {QStringLiteral("sparkle.magnifyingglass"),
         {QStringLiteral("edit-find-symbolic"), QStringLiteral("⌕")}},
        {QStringLiteral("checkmark.seal"),
         {QStringLiteral("object-select-symbolic"), QStringLiteral("✓")}},

        // The home page's features card.
        {QStringLiteral("chevron.down"),
         {QStringLiteral("pan-down-symbolic"), QStringLiteral("⌄")}},
        {QStringLiteral("keyboard"),
         {QStringLiteral("input-keyboard-symbolic"), QStringLiteral("⌨")}},
        {QStringLiteral("tray.and.arrow.down"),
         {QStringLiteral("document-save-symbolic"), QStringLiteral("⇩")}},
        {QStringLiteral("square.2.layers.3d"),
         {QStringLiteral("view-paged-symbolic"), QStringLiteral("❐")}},

        // The item detail view and its page.
        {QStringLiteral("questionmark.folder"),
         {QStringLiteral("folder-saved-search-symbolic"), QStringLiteral("?")}},
        {QStringLiteral("wifi.exclamationmark"),
         {QStringLiteral("network-wireless-no-route-symbolic"), QStringLiteral("!")}},
        {QStringLiteral("hourglass"),
         {QStringLiteral("content-loading-symbolic"), QStringLiteral("⌛")}},
        {QStringLiteral("pencil"), {QStringLiteral("document-edit-symbolic"), QStringLiteral("✎")}},
        {QStringLiteral("ellipsis.circle"),
         {QStringLiteral("view-more-symbolic"), QStringLiteral("…")}},
    };
    return table;
}

void useTheme()
{
    static std::once_flag once;
    // Runs on the first call only, so a theme that other code selects later is not overridden by
    // the next icon request.
    std::call_once(once, [] {
        // Without a desktop's platform theme Qt looks for themes only in its resources; the
        // installed themes live in the XDG data folders.
        QStringList paths = QIcon::themeSearchPaths();
        // Lists the user's own data folder as well as the system-wide ones. A folder such as
        // /usr/share leads to /usr/share/icons below.
        const QStringList dataFolders
            = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
        for (const QString &folder : dataFolders) {
            const QString icons = folder + QStringLiteral("/icons");
            // Folders Qt already searches are not listed twice, and new ones go to the end, so the
            // existing ones keep their precedence.
            if (!paths.contains(icons))
                paths.append(icons);
        }
        // The paths go in before the theme is named, so that they are in place when Qt looks for
        // it.
        QIcon::setThemeSearchPaths(paths);
        if (QIcon::themeName() != QLatin1String(Symbols::themeName))
            QIcon::setThemeName(QLatin1String(Symbols::themeName));
    });
}

} // namespace

QString Symbols::themeIconName(const QString &symbol)
{
    // QHash::value() hands back a default-made entry for a missing key and does not insert it, so
    // an unknown symbol gives an empty name here.
    return symbolTable().value(symbol).themeIcon;
}

QIcon Symbols::icon(const QString &symbol)
{
    // Has to come before fromTheme(), which searches the paths and the theme chosen there.
    useTheme();
    const QString name = themeIconName(symbol);
    // A null icon is what sends paint() to the substitute character.
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

// Tries the themed icon first and returns once it is drawn; each way in which that fails falls
// through to the character at the end. Both are centred in the rectangle, and neither is clipped
// to it.
void Symbols::paint(QPainter &painter, const QRectF &rect, const QString &symbol, qreal size,
                    const QColor &color)
{
    const QIcon themed = icon(symbol);
    // The pixmap is made at the density of the target, so the icon stays sharp on a scaled screen.
    // A painter without a device counts as 1.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Icons are requested in whole pixels: 13.4 asks for 13 and 13.5 for 14. A size that rounds to
    // 0 skips the pixmap.
    const int side = qRound(size);
    if (!themed.isNull() && side > 0) {
        QPixmap shape = themed.pixmap(QSize(side, side), dpr);
        if (!shape.isNull()) {
            // The theme's symbolic icons are one colour: keep their shape, take ours.
            QPainter tint(&shape);
            // SourceIn keeps the alpha already in the pixmap and replaces its colour: clear pixels
            // stay clear, and a half-covered edge pixel takes the new colour at half strength, so
            // edges remain smooth.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            // The rectangle is in device pixels while this painter works in logical ones. At a
            // ratio of 2 a 32-pixel pixmap is 16 units wide, so the fill reaches past its edge and
            // is cut off there, with the whole shape covered.
            tint.fillRect(shape.rect(), color);
            // Painting on the pixmap has to be finished before it can serve as a source for the
            // other painter.
            tint.end();
            // Back to logical units: 32 device pixels at a ratio of 2 are drawn 16 wide. The size
            // is taken from the pixmap and not from the request, since an icon may come out
            // smaller than asked.
            const QSizeF drawn = QSizeF(shape.size()) / shape.devicePixelRatio();
            // In a 24 by 24 rectangle at the origin, a 16-unit icon starts at 12 − 8 = 4 on both
            // axes.
            const QRectF target(rect.center() - QPointF(drawn.width(), drawn.height()) / 2, drawn);
            // The target is in logical units, but the source rectangle is in the pixmap's own
            // pixels, hence the undivided shape.rect().
            painter.drawPixmap(target, shape, QRectF(shape.rect()));
            return;
        }
    }
    // Reached with a null icon, a rounded size of 0 or an empty pixmap.
    const QString fallback = symbolTable().value(symbol).fallback;
    if (fallback.isEmpty())
        return;
    // The font and pen set below are undone afterwards, so the caller's painter comes back as it
    // was.
    painter.save();
    painter.setFont(painting::systemFont(size));
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, fallback);
    painter.restore();
}

} // namespace mavix
