/*
 * Runs the sheet in which the user files an item in a folder, or in a new one named by typing.
 * Typing changes m_text and the arrow keys change m_selection; refresh() then derives m_rows from
 * these two and the model's folders. Row widgets are rebuilt when their content has changed,
 * otherwise just their selected look is updated. Enter and a click on a row both end in apply(),
 * which hands the work to the model once and closes the sheet. The field takes the focus at the
 * first show and once more after a delay, unless the sheet has gone by then.
 */
#include "item/folderpicker.h"

#include "appcore/appmodel.h"
#include "item/chip.h"
#include "ui/elidedtext.h"
#include "ui/fieldparts.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/palette.h"
#include "ui/sheetframe.h"
#include "ui/sheetrow.h"
#include "ui/textediting.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"
#include "ui/typingsource.h"
#include "ui/wrappinglabel.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int pickerContentSpacing = 10;
constexpr int pickerRowSpacing = 2;
constexpr int pickerRowItemSpacing = 8;
constexpr int pickerEmptyPadding = 10;
constexpr TextStyle pickerNameStyle = TextStyle::body;
constexpr TextStyle pickerCountStyle = TextStyle::callout;
constexpr qreal pickerSymbolSize = 14;
constexpr int pickerDotSize = 7;

// The folder's colour.
class FolderDot : public QWidget
{
public:
    // The colour comes from the name through the same function as the side column's folder chips,
    // so a folder looks alike in both places.
    explicit FolderDot(const QString &name)
        : m_color(Chip::folderColor(name))
    {
        setFixedSize(pickerDotSize, pickerDotSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_color;
};

// A row's name on one line: cut with "…" where the sheet is narrower than the name (which shows
// whole in its tip), so that a long name never widens the rows past the sheet.
ElidedText *pickerName(const QString &text)
{
    return new ElidedText(text, pickerNameStyle, QFont::Normal, Palette::ink);
}

} // namespace

QString FolderPicker::newFolderText(const QString &name)
{
    return QStringLiteral("New folder “") + name + QStringLiteral("”");
}

FolderPicker::FolderPicker(AppModel &model, ItemRef target, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
    , m_target(std::move(target))
{
    setObjectName(QStringLiteral("folders.sheet"));
    setWindowTitle(sheetTitle);
    setWindowModality(Qt::WindowModal);
    setMinimumSize(minimumWidth, minimumHeight);

    auto *frame = new SheetFrame(sheetTitle);
    frame->setContent(buildContent(), true);
    m_cancel = new MavixButton(QStringLiteral("Cancel"), MavixButton::Kind::Secondary);
    m_cancel->setObjectName(QStringLiteral("folder.cancel"));
    frame->addFooterItem(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    // Escape rejects the dialog: the field leaves it alone.
    connect(m_cancel, &MavixButton::clicked, this, &QDialog::reject);
    connect(&m_model, &AppModel::foldersChanged, this, &FolderPicker::refresh);
    // Has to follow buildContent(), which makes the column, the empty text and the scroll area
    // that this call fills.
    refresh();
}

FolderPicker::~FolderPicker()
{
    // Tells a focusAgain() that is still waiting to end without touching the sheet. Its token
    // shares the stop state, so it can still be read once m_life is destroyed.
    m_life.request_stop();
    // Hiding in QDialog's destructor moves the focus; this half-gone sheet must not hear of it.
    disconnect(m_field, nullptr, this, nullptr);
}

QWidget *FolderPicker::buildContent()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(pickerContentSpacing);

    m_field = new MavixField(fieldPrompt);
    m_field->setIcon(QStringLiteral("folder"));
    m_field->setFieldID(typingSource);
    // No folder's name is longer, and a longer new one would be refused after the sheet closed.
    m_field->lineEdit()->setMaxLength(Folder::nameLimit);
    // Keys reported as Ignored stay with the field, so ordinary typing goes on as usual. The
    // arrows move the selection in the list while the focus remains in the field.
    m_field->setOnKey([this](const QKeyEvent &event) {
        switch (event.key()) {
        case Qt::Key_Down:
            move(1);
            return MavixField::KeyResult::Handled;
        case Qt::Key_Up:
            move(-1);
            return MavixField::KeyResult::Handled;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            applyCurrent();
            return MavixField::KeyResult::Handled;
        default:
            return MavixField::KeyResult::Ignored;
        }
    });
    connect(m_field, &MavixField::textChanged, this, [this](const QString &text) {
        m_text = text;
        refresh();
    });
    // Enter is also caught by the key handler above. Should both report one press, m_handedOver
    // keeps the item from being added twice.
    connect(m_field, &MavixField::submitted, this, &FolderPicker::applyCurrent);
    new TypingSource(typingSource, m_field, m_model.clock(), m_model.typingSetter());
    column->addWidget(m_field);

    auto *rows = new QWidget;
    rows->setAutoFillBackground(false);
    m_rowColumn = new QVBoxLayout(rows);
    m_rowColumn->setContentsMargins(0, 0, 0, 0);
    m_rowColumn->setSpacing(pickerRowSpacing);
    m_rowColumn->setAlignment(Qt::AlignTop);
    m_empty = new WrappingLabel(noFoldersText, pickerNameStyle, QFont::Normal, Palette::inkFaint);
    m_empty->setObjectName(QStringLiteral("folder.empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(pickerEmptyPadding, pickerEmptyPadding, pickerEmptyPadding,
                                pickerEmptyPadding);

    auto *inner = new QWidget;
    auto *innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(0, 0, 0, 0);
    innerColumn->setSpacing(0);
    // The empty text stays in the layout above the rows and is only shown or hidden, while the
    // rows come and go below it. The stretch at the end takes the spare height.
    innerColumn->addWidget(m_empty);
    innerColumn->addWidget(rows);
    innerColumn->addStretch(1);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("folder.scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidget(inner);
    SheetFrame::showThrough(m_scroll);
    column->addWidget(m_scroll, 1);
    return content;
}

void FolderPicker::move(int step)
{
    m_selection = m_rows.moved(m_selection, step);
    refresh();
}

void FolderPicker::applyCurrent()
{
    // With no current row, Enter does nothing and the sheet stays open.
    if (m_rows.current)
        apply(*m_rows.current);
}

// The sheet closes as soon as the work is handed over; the app model's task outlives it.
void FolderPicker::apply(const QString &key)
{
    // One hand-over per sheet, however many presses arrive before it is gone.
    if (m_handedOver)
        return;
    // The key for a new folder counts only while that row is offered. Any other key is looked up
    // among the folders, and one that finds none returns before m_handedOver is set, so the sheet
    // stays open for another choice.
    if (key == FolderPickerRows::newKey && m_rows.offersNew) {
        m_model.createFolder(m_rows.name, m_target);
    } else if (const std::optional<Folder> folder = m_rows.folder(key)) {
        m_model.add(m_target, *folder);
    } else {
        return;
    }
    m_handedOver = true;
    accept();
}

void FolderPicker::refresh()
{
    // m_selection is what was asked for, and m_rows.current is what the derived rows make of it.
    // Drawing and applying both use current.
    m_rows = FolderPickerRows::derive(m_text, m_selection, m_model.folders());
    // Each comparison catches a change the others miss. Going from "Wor" to "Work" can leave the
    // keys alone while the new-folder row needs another label, and a folder's count can change
    // under the same key. An arrow key changes none of them, so the widgets stay. m_drawn forces
    // the first build: with no folders and no text, everything would equal the empty starting
    // values and the empty text would never be set.
    if (!m_drawn || m_rows.keys != m_drawnKeys || m_rows.name != m_drawnName
        || m_model.folders() != m_drawnFolders)
        rebuildRows();
    // Every row is told, so that the one selected before loses its look. When current is empty it
    // equals no key and no row is selected.
    for (auto it = m_rowWidgets.cbegin(); it != m_rowWidgets.cend(); ++it)
        it.value()->setSelected(m_rows.current == it.key());
    if (m_rows.current)
        if (SheetRow *current = row(*m_rows.current))
            m_scroll->ensureWidgetVisible(current, 0, 0);
}

void FolderPicker::rebuildRows()
{
    // Deleting a widget also takes it out of its layout, so m_rowColumn is empty before the new
    // rows go in, the new-folder row first.
    for (SheetRow *old : std::as_const(m_rowWidgets))
        delete old;
    m_rowWidgets.clear();
    if (m_rows.offersNew) {
        SheetRow *made = newFolderRow();
        m_rowWidgets.insert(FolderPickerRows::newKey, made);
        m_rowColumn->addWidget(made);
    }
    for (const FolderAtDepth &line : std::as_const(m_rows.matches)) {
        SheetRow *made = folderRow(line);
        m_rowWidgets.insert(line.folder.id, made);
        m_rowColumn->addWidget(made);
    }
    // Shown when there are no folders and no name has been typed. A typed name hides it even if
    // nothing matches.
    m_empty->setVisible(m_rows.matches.isEmpty() && m_rows.name.isEmpty());
    m_drawn = true;
    // Kept for the comparison in refresh(); all three must match what was just drawn, or later
    // changes would be missed or the rows rebuilt needlessly.
    m_drawnKeys = m_rows.keys;
    m_drawnName = m_rows.name;
    m_drawnFolders = m_model.folders();
}

SheetRow *FolderPicker::newFolderRow()
{
    auto *made = new SheetRow;
    const QString text = newFolderText(m_rows.name);
    made->setAccessibleName(text);
    auto *symbol = new SymbolView(pickerSymbolSize);
    symbol->setSymbol(QStringLiteral("folder.badge.plus"));
    symbol->setColor(Palette::ink);
    auto *label = pickerName(text);
    label->setObjectName(QStringLiteral("folder.new.label"));
    made->contentLayout()->setSpacing(pickerRowItemSpacing);
    made->contentLayout()->addWidget(symbol, 0, Qt::AlignVCenter);
    made->contentLayout()->addWidget(label, 1, Qt::AlignVCenter);
    // The name is not captured: apply() reads it from m_rows at the click. It still matches the
    // label, because a changed name rebuilds this row.
    connect(made, &SheetRow::clicked, this, [this] { apply(FolderPickerRows::newKey); });
    return made;
}

SheetRow *FolderPicker::folderRow(const FolderAtDepth &line)
{
    const Folder &folder = line.folder;
    auto *made = new SheetRow;
    made->setObjectName(QStringLiteral("folder.") + folder.id);
    made->setAccessibleName(folder.name);
    QHBoxLayout *content = made->contentLayout();
    content->setSpacing(pickerRowItemSpacing);
    // A folder at depth 0 starts at the edge, one at depth 2 is moved in by twice depthIndent.
    content->addSpacing(depthIndent * line.depth);
    content->addWidget(new FolderDot(folder.name), 0, Qt::AlignVCenter);
    auto *name = pickerName(folder.name);
    name->setObjectName(QStringLiteral("folder.name"));
    content->addWidget(name, 1, Qt::AlignVCenter);
    auto *count = new TextLabel(QString::number(folder.count), pickerCountStyle, QFont::Normal,
                                Palette::inkFaint);
    count->setObjectName(QStringLiteral("folder.count"));
    content->addWidget(count, 0, Qt::AlignVCenter);
    // Copied, because the line belongs to m_rows, which the next refresh replaces while this row
    // may live on.
    const QString id = folder.id;
    connect(made, &SheetRow::clicked, this, [this, id] { apply(id); });
    return made;
}

void FolderPicker::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event can come again, for instance when a minimized window returns; only the first
    // one moves the focus.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    takeFocus();
    focusAgain(m_life.get_token());
}

// A popover that opened the sheet a moment ago must not keep the field from its focus.
void FolderPicker::takeFocus()
{
    clearPopoverClosed();
    m_field->setFocused(true);
}

QCoro::Task<> FolderPicker::focusAgain(std::stop_token life)
{
    // The coroutine does not keep the sheet alive, so after the wait no member may be touched
    // before self is checked.
    const QPointer<FolderPicker> self(this);
    // Held by the coroutine itself, so the clock outlasts the sleep even if the sheet does not.
    const std::shared_ptr<Clock> clock = m_model.clock();
    co_await clock->sleep(focusAgainDelay, life);
    // Both tests are needed: the destructor stops the token first, at a time when self is not yet
    // null.
    if (life.stop_requested() || !self) {
        clearPopoverClosed();
        co_return;
    }
    takeFocus();
}

} // namespace mavix
