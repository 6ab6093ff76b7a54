/*
 * Builds the shortcuts sheet from one shared table of rows, where a row holds its description, its
 * single keys as text and the ids of commands. The ids become key chords when a row is shown:
 * Row::shown() asks shortcuts(), which reads the menus' table, so a changed menu binding needs no
 * edit here. The constructor stacks one KeysRow per table entry in a scroll area, inside a sheet
 * frame with a Done button; Done and plain Return both accept the dialog.
 */
#include "shell/keysview.h"

#include "appcore/itemcommands.h"
#include "shell/keymonitor.h"
#include "shell/menucommands.h"
#include "ui/keyhint.h"
#include "ui/mavixbutton.h"
#include "ui/palette.h"
#include "ui/sheetframe.h"
#include "ui/textlabel.h"
#include "ui/wrappinglabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mavix {

namespace {

// One line: what the keys do, then the keys, over a hairline.
class KeysRow : public QWidget
{
public:
    explicit KeysRow(const KeysView::Row &row)
    {
        setObjectName(QStringLiteral("keys.row"));
        // Two rows are described as "Archive", the item's action and the G A jump, so the id adds
        // the keys to the description.
        setProperty("rowID", row.id());
        // The extra pixel is for the hairline: the bottom margin of 1 below keeps the label and
        // the keys off it.
        setMinimumHeight(KeysView::rowHeight + 1);
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(KeysView::rowPadding, 0, KeysView::rowPadding, 1);
        // A long description wraps rather than pushing the keys out of sight.
        auto *what = new WrappingLabel(row.what, KeysView::textStyle, QFont::Normal, Palette::ink);
        // Ignored drops the label's own width from the layout's sums, so it gets what the key caps
        // leave over and wraps within that.
        what->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(what, 1);
        line->addWidget(new KeyHint(row.shown(), false));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), Palette::line.resolved(this));
    }
};

} // namespace

const QList<KeysView::Row> &KeysView::rows()
{
    // The texts hold arrows and a middle dot, so they are read as UTF-8; Latin-1 would split each
    // of these into several wrong characters.
    const auto row = [](const char *what, const char *keys, QStringList commands = {},
                        const char *joiner = "  or  ") {
        return Row {QString::fromUtf8(what), QString::fromUtf8(keys), std::move(commands),
                    QString::fromUtf8(joiner)};
    };
    // Takes the single key from the item command's own hint. Without withShortcut the row names no
    // command, so "Open" shows its hint alone.
    const auto item = [](const char *what, const char *command, bool withShortcut = true) {
        const ItemCommand &found = ItemCommands::get(QString::fromLatin1(command));
        return Row {QString::fromUtf8(what), found.hint,
                    withShortcut ? QStringList {found.id} : QStringList {},
                    QStringLiteral("  or  ")};
    };
    // Keys the dispatcher knows by name, written as the key monitor's table binds them.
    const auto named = [](const char *what, const QStringList &keys) {
        return Row {QString::fromUtf8(what), KeyMonitor::shownKeys(keys), {}};
    };
    // Made on the first call and shared afterwards. Rows keep command ids, not chords, but the
    // texts from item() and named() are fixed at that moment.
    static const QList<Row> list {
        row("Find", "/", {"find"}),
        row("Search only in this list", "", {"searchList"}),
        row("Switch search: Full or Keywords", "", {"searchMode"}),
        row("Filter this list by words", "F", {"filter"}),
        row("Preview panel on / off", "P", {"preview"}),
        row("Add a link or a note", "C", {"add"}),
        row("Move", "↑ ↓  or  J K"),
        named("Move a page", {"pageup", "pagedown"}),
        named("To the first / last row", {"home", "end"}),
        row("Into the sidebar (↑ ↓ move, the list follows)", "←"),
        row("Back to the list; again for the preview panel", "→"),
        row("Previous / next list", "[ ]", {"previousList", "nextList"}),
        item("All actions for this item", "actions"),
        item("Open", "open", false),
        row("This is the one (in Find)", "", {"findChoose"}),
        item("Visit the page", "visit"),
        item("Add to a folder (the item under the pointer, else the selected one)", "folder"),
        item("Archive", "archive"),
        item("Move to trash", "trash"),
        item("Restore", "restore"),
        item("Mark as read / unread", "read"),
        item("Add a note", "note"),
        row("Reload: the list, the sidebar and the folders", "", {"reload"}),
        row("Home", "G I", {"home"}, "  ·  "),
        row("Everything", "G L", {"everything"}, "  ·  "),
        row("Recently added", "G R", {"recent"}, "  ·  "),
        row("Recently viewed", "G V", {"viewed"}, "  ·  "),
        row("Archive", "G A", {"goArchive"}, "  ·  "),
        row("Trash", "G T", {"goTrash"}, "  ·  "),
        row("Settings (in this window)", "", {"settings"}),
        row("Settings", "G S"),
        row("Back, or clear search", "Esc"),
    };
    return list;
}

QList<QKeySequence> KeysView::shortcuts(const QString &command)
{
    // The find palette's own key (it marks the chosen result): the find view reads it in its key
    // handler rather than through a command.
    if (command == QLatin1String("findChoose"))
        return {QKeySequence(Qt::CTRL | Qt::Key_Return)};
    // Takes the menu commands' ids, such as "goArchive" for the jump and "archive" for the item's
    // action; an id in the table above has to match one known there.
    return MenuCommands::shortcuts(command);
}

QString KeysView::Row::shown() const
{
    // Collects each shortcut of each named command, in order. With keys "E" and one chord Ctrl+E
    // the result is "E  or  Ctrl+E"; the "findChoose" row has no single keys, so its chord stands
    // alone without a joiner.
    QStringList chords;
    for (const QString &command : commands) {
        for (const QKeySequence &bound : shortcuts(command))
            chords << bound.toString(QKeySequence::NativeText);
    }
    // Without a chord the joiner is left out too; a row with neither keys nor chords gives an
    // empty string.
    if (chords.isEmpty())
        return keys;
    return keys.isEmpty() ? chords.join(u' ') : keys + joiner + chords.join(u' ');
}

KeysView::KeysView(QWidget *parent)
    : QDialog(parent)
    , m_list(new QScrollArea)
    , m_done(new MavixButton(QStringLiteral("Done"), MavixButton::Kind::Primary))
{
    setObjectName(QStringLiteral("keys.sheet"));
    setWindowTitle(QStringLiteral("Keyboard shortcuts"));
    setMinimumSize(minimumWidth, minimumHeight);

    m_list->setObjectName(QStringLiteral("keys.list"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Makes the column of rows follow the viewport's width. The labels need that to wrap, as there
    // is no horizontal scroll bar to reach a wider column.
    m_list->setWidgetResizable(true);
    m_list->setWidget(buildRows());
    SheetFrame::showThrough(m_list);

    m_done->setObjectName(QStringLiteral("keys.done"));
    auto *frame = new SheetFrame(windowTitle());
    // The list takes the sheet's height, less its title and footer.
    frame->setContent(m_list, true);
    frame->addFooterItem(m_done);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    connect(m_done, &MavixButton::clicked, this, &QDialog::accept);
}

void KeysView::keyPressEvent(QKeyEvent *event)
{
    // Done is the default action.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        // Return comes with no modifier and keypad Enter with KeypadModifier, hence the two cases
        // above. A chord such as Ctrl+Return goes on to QDialog, as does Escape, which closes the
        // sheet as rejected.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

QWidget *KeysView::buildRows()
{
    auto *rowsWidget = new QWidget;
    auto *column = new QVBoxLayout(rowsWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const Row &row : rows())
        column->addWidget(new KeysRow(row));
    // Takes up spare height when the sheet is taller than the list, so the rows stay together at
    // the top instead of spreading out.
    column->addStretch(1);
    return rowsWidget;
}

} // namespace mavix
