#include "shell/keysview.h"

#include "ui/keyhint.h"
#include "ui/mavixbutton.h"
#include "ui/palette.h"
#include "ui/sheetframe.h"
#include "ui/textlabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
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
        setProperty("rowID", row.id());
        setMinimumHeight(KeysView::rowHeight + 1);
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(KeysView::rowPadding, 0, KeysView::rowPadding, 1);
        // A long description wraps rather than pushing the keys out of sight.
        auto *what = new TextLabel(row.what, KeysView::textSize, QFont::Normal, Palette::ink);
        what->setWordWrap(true);
        what->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(what, 1);
        line->addWidget(new KeyHint(KeysView::shownKeys(row.keys), false));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), Palette::line.resolved(this));
    }
};

QString modifierName(QChar glyph)
{
    switch (glyph.unicode()) {
    case 0x2318: // ⌘
    case 0x2303: // ⌃
        return QStringLiteral("Ctrl");
    case 0x2325: // ⌥
        return QStringLiteral("Alt");
    case 0x21E7: // ⇧
        return QStringLiteral("Shift");
    default:
        return {};
    }
}

// "⇧⌘K" → "Ctrl+Shift+K": the modifiers in this desktop's order, then the key.
QString shownChord(const QString &chord)
{
    static const QStringList order {QStringLiteral("Ctrl"), QStringLiteral("Alt"),
                                    QStringLiteral("Shift")};
    QStringList held;
    qsizetype at = 0;
    while (at < chord.size() && !modifierName(chord.at(at)).isEmpty())
        held << modifierName(chord.at(at++));
    if (held.isEmpty() || at == chord.size())
        return chord;
    QStringList names;
    for (const QString &name : order) {
        if (held.contains(name))
            names << name;
    }
    return names.join(u'+') + u'+' + chord.mid(at);
}

} // namespace

const QList<KeysView::Row> &KeysView::rows()
{
    static const QList<Row> list {
        {QStringLiteral("/  or  ⌘K"), QStringLiteral("Find")},
        {QStringLiteral("⇧⌘K"), QStringLiteral("Search only in this list")},
        {QStringLiteral("⌘/"), QStringLiteral("Switch search: Full or Keywords")},
        {QStringLiteral("F  or  ⌘F"), QStringLiteral("Filter this list by words")},
        {QStringLiteral("P  or  ⌥⌘P"), QStringLiteral("Preview panel on / off")},
        {QStringLiteral("C  or  ⌘N"), QStringLiteral("Add a link or a note")},
        {QStringLiteral("↑ ↓  or  J K"), QStringLiteral("Move")},
        {QStringLiteral("←"), QStringLiteral("Into the sidebar (↑ ↓ move, the list follows)")},
        {QStringLiteral("→"), QStringLiteral("Back to the list; again for the preview panel")},
        {QStringLiteral("[ ]  or  ⌘[ ⌘]"), QStringLiteral("Previous / next list")},
        {QStringLiteral("."), QStringLiteral("All actions for this item")},
        {QStringLiteral("↩"), QStringLiteral("Open")},
        {QStringLiteral("⌘↩"), QStringLiteral("This is the one (in Find)")},
        {QStringLiteral("O  or  ⌘O"), QStringLiteral("Visit the page")},
        {QStringLiteral("A  or  ⇧⌘A"),
         QStringLiteral("Add to a folder (the item under the pointer, else the selected one)")},
        {QStringLiteral("E  or  ⌘E"), QStringLiteral("Archive")},
        {QStringLiteral("⌫  or  ⌘⌫"), QStringLiteral("Move to trash")},
        {QStringLiteral("U  or  ⇧⌘U"), QStringLiteral("Restore")},
        {QStringLiteral("R  or  ⇧⌘R"), QStringLiteral("Mark as read / unread")},
        {QStringLiteral("N  or  ⌥⌘N"), QStringLiteral("Add a note")},
        {QStringLiteral("⌘R"), QStringLiteral("Reload: the list, the sidebar and the folders")},
        {QStringLiteral("G I  ·  ⌘1"), QStringLiteral("Home")},
        {QStringLiteral("G L  ·  ⌘2"), QStringLiteral("Everything")},
        {QStringLiteral("G R  ·  ⌘3"), QStringLiteral("Recently added")},
        {QStringLiteral("G V  ·  ⌘4"), QStringLiteral("Recently viewed")},
        {QStringLiteral("G A  ·  ⌘5"), QStringLiteral("Archive")},
        {QStringLiteral("G T  ·  ⌘6"), QStringLiteral("Trash")},
        {QStringLiteral("⌘,"), QStringLiteral("Settings (in this window)")},
        {QStringLiteral("G S"), QStringLiteral("Settings")},
        {QStringLiteral("Esc"), QStringLiteral("Back, or clear search")},
    };
    return list;
}

QString KeysView::shownKeys(const QString &keys)
{
    static const QRegularExpression chord(QStringLiteral("\\S+"));
    QString shown;
    qsizetype done = 0;
    for (const QRegularExpressionMatch &match : chord.globalMatch(keys)) {
        shown += keys.mid(done, match.capturedStart() - done) + shownChord(match.captured());
        done = match.capturedEnd();
    }
    return shown + keys.mid(done);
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
    m_list->setWidgetResizable(true);
    m_list->setWidget(buildRows());
    m_list->viewport()->setAutoFillBackground(false);

    m_done->setObjectName(QStringLiteral("keys.done"));
    auto *frame = new SheetFrame(windowTitle());
    frame->setContent(m_list);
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
    rowsWidget->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(rowsWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const Row &row : rows())
        column->addWidget(new KeysRow(row));
    column->addStretch(1);
    return rowsWidget;
}

} // namespace mavix
