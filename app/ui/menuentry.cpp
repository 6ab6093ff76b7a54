/*
 * Translates menu entries, in list order, into separators and actions added to a QMenu, and posts
 * a chosen entry's function to the application's event loop.
 */
#include "ui/menuentry.h"

#include "ui/symbols.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace mavix {

QString menuText(const MenuEntry &entry)
{
    QString text = entry.title;
    // A lone "&" would mark a mnemonic and vanish: "Save & Close" becomes "Save && Close", drawn
    // with one "&".
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (entry.hint)
        text += QLatin1Char('\t') + *entry.hint;
    return text;
}

void fillMenu(QMenu &menu, const QList<MenuEntry> &entries)
{
    for (const MenuEntry &entry : entries) {
        if (entry.kind == MenuEntry::Kind::Divider) {
            menu.addSeparator();
            continue;
        }
        QAction *action = menu.addAction(menuText(entry));
        if (!entry.symbol.isEmpty())
            action->setIcon(Symbols::icon(entry.symbol));
        action->setEnabled(entry.enabled);
        action->setObjectName(entry.identifier);
        // Tests whether a value is present, not what it is: an entry holding false is still
        // checkable, just unchecked.
        if (entry.checked) {
            action->setCheckable(true);
            action->setChecked(*entry.checked);
        }
        if (entry.destructive) {
            QFont font = action->font();
            font.setWeight(QFont::DemiBold);
            action->setFont(font);
        }
        if (entry.action) {
            // Queued, so that the menu is closed and its owner told before the action runs.
            const std::function<void()> run = entry.action;
            // The lambda holds its own copy of the function, so the entries may be gone by the
            // time the action triggers.
            QObject::connect(action, &QAction::triggered, &menu, [run] {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [run] { run(); }, Qt::QueuedConnection);
            });
        }
    }
}

} // namespace mavix
