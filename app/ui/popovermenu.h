#pragma once

#include "ui/menuentry.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

namespace mavix {

class PopoverRow;

// The app's own menu: a short column of entries in a popup window below its anchor (above when
// there is no room), driven by the pointer and the keyboard alike. It draws its own surface
// (radius 12, hairline, shadow) inside transparent margins. Rows are 28 high; a row under the
// pointer or the cursor gets the hover fill; an entry's check column (12 wide) is kept when it
// is unchecked; key hints are key caps; a destructive entry is amber.
//
// Keys: Up and Down move the cursor over the actions, wrapping past dividers; Return runs the
// entry at the cursor (none: the menu stays open); Escape dismisses. All four are taken in every
// case. Running an entry dismisses first, then runs its action. Rows never take the focus.
// The menu has the accessible role of a popup menu and is a child of the application while it
// is shown; its rows are menu items named by their titles, with a Press action, the one at the
// cursor focused; a row's object name is the entry's identifier ("" when none).
class PopoverMenu : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 28;
    static constexpr int minimumWidth = 200;
    static constexpr int padding = 4;
    static constexpr int checkColumn = 12;
    static constexpr int symbolColumn = 14;
    static constexpr int partSpacing = 8;
    static constexpr int rowPadding = 8;
    static constexpr int hoverRadius = 6;
    static constexpr int surfaceRadius = 12;
    // Room around the surface for its shadow (14 blur, 6 down).
    static constexpr QMargins shadowMargins {14, 8, 14, 20};

    explicit PopoverMenu(QList<MenuEntry> entries, QWidget *parent = nullptr);

    const QList<MenuEntry> &entries() const { return m_entries; }
    // The highlighted entry: moved by the pointer and the arrow keys.
    std::optional<int> cursorIndex() const { return m_cursor; }
    void setCursorIndex(std::optional<int> index);
    // An index drawn highlighted in place of the cursor (renders); with one set, showing the menu
    // neither takes the keyboard nor places the cursor.
    void setForcedHighlight(std::optional<int> index);
    std::optional<int> highlighted() const;
    // Called before an entry's action runs and on Escape: closes the menu.
    void setOnDismiss(std::function<void()> dismiss) { m_onDismiss = std::move(dismiss); }

    // Moves the cursor by step (-1 up, +1 down) over the selectable entries.
    void moveCursor(int step);
    // Runs entry `index`: nothing for none, an index outside the list, a divider or a disabled
    // entry; else dismisses and runs the action.
    void run(std::optional<int> index);
    void dismiss();

    // Shows the menu as a popup below `anchorRect` (in `anchor`'s coordinates), above it when the
    // screen has no room below.
    void popUp(QWidget *anchor, const QRect &anchorRect);
    // The rectangle of the surface inside the window (without the shadow margins).
    QRect surfaceRect() const;
    PopoverRow *row(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class PopoverRow;
    QList<int> selectableIndices() const;
    void rowEntered(int index);
    void rowLeft(int index);

    QList<MenuEntry> m_entries;
    QList<PopoverRow *> m_rows; // one per entry; dividers too
    std::optional<int> m_cursor;
    std::optional<int> m_forced;
    std::function<void()> m_onDismiss;
};

// One row of a PopoverMenu: an action (painted) or a divider.
class PopoverRow : public QWidget
{
    Q_OBJECT

public:
    PopoverRow(PopoverMenu &menu, int index);

    int index() const { return m_index; }
    const MenuEntry &entry() const;
    bool isHighlighted() const;
    // Runs the row's entry, as a click on it does.
    void press();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    PopoverMenu &m_menu;
    int m_index;
};

} // namespace mavix
