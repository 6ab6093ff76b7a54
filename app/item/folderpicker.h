#pragma once

#include "appcore/itemref.h"
#include "core/clock.h"
#include "item/folderpickerrows.h"

#include <QDialog>
#include <QHash>

#include <QCoroTask>

#include <optional>
#include <stop_token>

class QScrollArea;
class QVBoxLayout;

namespace mavix {

class AppModel;
class MavixButton;
class MavixField;
class SheetRow;
class TextLabel;

// The sheet that files one item into a folder of the user's, or into a new folder named in its
// field. The typed text filters the folder tree, Up and Down move the highlight, Return or a
// click files the item (or starts the new folder) and closes at once: the app model does the
// work, its toasts and its errors. Escape ("Cancel") closes without a request. The rows follow
// the text, the highlight and every reload of the model's folders.
class FolderPicker : public QDialog
{
    Q_OBJECT

public:
    static inline const QString sheetTitle = QStringLiteral("Add to folder");
    static inline const QString fieldPrompt = QStringLiteral("Folder name");
    static inline const QString typingSource = QStringLiteral("folder.field");
    static inline const QString noFoldersText
        = QStringLiteral("No folders yet. Type a name to make one.");
    static constexpr int minimumWidth = 380;
    static constexpr int minimumHeight = 420;
    static constexpr int depthIndent = 16;
    // The field takes the focus on showing and again after this wait, past whatever the
    // opening popover or window does with the focus meanwhile.
    static constexpr Clock::Duration focusAgainDelay = std::chrono::milliseconds(120);

    static QString newFolderText(const QString &name);

    FolderPicker(AppModel &model, ItemRef target, QWidget *parent = nullptr);
    ~FolderPicker() override;

    const ItemRef &target() const { return m_target; }
    QString text() const { return m_text; }
    const std::optional<QString> &selection() const { return m_selection; }
    // What is drawn now.
    const FolderPickerRows &rows() const { return m_rows; }

    // Moves the highlight by a step (Up, Down); clamped at either end.
    void move(int step);
    // Files the item under the current row (Return); nothing without rows.
    void applyCurrent();

    MavixField *field() const { return m_field; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // The drawn row of a key ("new" or a folder id), or none.
    SheetRow *row(const QString &key) const { return m_rowWidgets.value(key); }
    TextLabel *emptyLabel() const { return m_empty; }
    MavixButton *cancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildContent();
    void refresh();
    void rebuildRows();
    SheetRow *newFolderRow();
    SheetRow *folderRow(const FolderAtDepth &line);
    void apply(const QString &key);
    void takeFocus();
    QCoro::Task<> focusAgain(std::stop_token life);

    AppModel &m_model;
    const ItemRef m_target;
    QString m_text;
    std::optional<QString> m_selection;
    FolderPickerRows m_rows;
    bool m_shownOnce = false;
    bool m_handedOver = false;
    // Stopped when the sheet goes: wakes the focus wait.
    std::stop_source m_life;

    MavixField *m_field = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_rowColumn = nullptr;
    QHash<QString, SheetRow *> m_rowWidgets;
    TextLabel *m_empty = nullptr;
    MavixButton *m_cancel = nullptr;
    // What the drawn rows were built from; a change of the highlight alone only reselects.
    bool m_drawn = false;
    QStringList m_drawnKeys;
    QString m_drawnName;
    QList<Folder> m_drawnFolders;
};

} // namespace mavix
