#pragma once

#include "records/browserow.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace mavix {

class AnimatedValue;
class AppModel;
class DetailPage;
class ItemDetailLoader;
class NotesController;
class NotesSection;

// One library item in full: the item page builds it with `preview` false, the preview pane
// beside the list with `preview` true and the selected row as placeholder. One view per item id:
// a new item gets a new view, so nothing typed, failed or scrolled crosses items.
//
// It shows what its ItemDetailLoader decides: the page of the detail (fading in when it
// arrives), the placeholder of the row, a spinner, or why the item cannot be shown. In a
// preview the preview pane's scroll steps move it; "n" opens the item's page with its note
// field focused. On the page, the dispatcher's keys act before it; what reaches it is "n"
// (focus the note field) and Delete on a trashed item (swallowed). No key acts while a note
// field has the focus.
class ItemDetailView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int previewScrollStep = 72;
    static inline const QString missingTitle = QStringLiteral("This item doesn't exist");
    static inline const QString unavailableTitle = QStringLiteral("Couldn't load this item");
    static inline const QString unavailableText = QStringLiteral("Select it again to retry.");

    ItemDetailView(AppModel &model, QString id, bool preview,
                   std::optional<BrowseRow> placeholder = std::nullopt, QWidget *parent = nullptr);
    ~ItemDetailView() override;

    const QString &id() const;
    bool isPreview() const;
    ItemDetailLoader &loader() { return *m_loader; }
    NotesController &notes() { return *m_notes; }

    // What shows now: the page of the detail (none before it came), and the scroll area of the
    // page or the placeholder.
    DetailPage *page() const;
    QScrollArea *scrollArea() const;
    // Whether the add-note field or a note's editor has the keyboard focus.
    bool hasNoteFocus() const;
    // Gives the add-note field the focus (at once, or as soon as the page shows).
    void focusNote();
    // Answers a key press that reached the page (true: handled, it goes no further).
    bool handleKey(const QKeyEvent &event);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    void showContent(QWidget *content);
    void fadeIn(QWidget *content);
    void scrollStep(int direction);

    AppModel &m_model;
    ItemDetailLoader *m_loader;
    NotesController *m_notes;
    QVBoxLayout *m_column;
    QPointer<QWidget> m_toolbar;
    QPointer<QWidget> m_content;
    std::optional<int> m_shownKind;
    QPointer<DetailPage> m_page;
    QPointer<QScrollArea> m_scroll;
    AnimatedValue *m_scrollOffset;
    AnimatedValue *m_opacity;
    bool m_notePending = false;
};

} // namespace mavix
