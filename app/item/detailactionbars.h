#pragma once

#include "item/itemactions.h"
#include "records/browserow.h"
#include "ui/mavixbutton.h"
#include "ui/menuentry.h"
#include "ui/palette.h"
#include "ui/textstyle.h"

#include <QAbstractButton>

#include <QWidget>

namespace mavix {

class AppModel;
class KeyHint;
class TextLabel;

// The button of one item action: its symbol, its label and, outside the compact layout, the
// action's key as a cap (drawn for a primary background when the kind is primary). Tooltip:
// the action's help, else its label; object name: its identifier, else its id.
class LabelledItemAction : public MavixButton
{
    Q_OBJECT

public:
    static constexpr int hintSpacing = 6;

    LabelledItemAction(AppModel &model, ItemAction action, Kind kind, Size size, bool fill,
                       QWidget *parent = nullptr);

    const ItemAction &action() const { return m_action; }
    // The key cap, or none (compact, or an action without a key).
    KeyHint *keyHint() const { return m_hint; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ItemAction m_action;
    KeyHint *m_hint = nullptr;
};

// The small action bars of an item's detail, built from its ItemActions.
namespace DetailActionBars {

// "Add to folder" of the action rows and the page's top bar: opens the folder picker.
ItemAction folderAction(const ItemRef &item, AppModel &model);

// Visit, add to folder and "Open details", in a flow 8 apart (a preview's and its placeholder's).
QWidget *previewActionRow(const ItemActions &actions, AppModel &model);
// Visit and add to folder side by side, 10 apart, filling the width (the compact layout's).
QWidget *compactActionRow(const ItemActions &actions, AppModel &model);
// The compact layout's toolbar: the primary actions and a "More" menu; none unless compact.
QWidget *compactToolbar(const ItemRef &item, AppModel &model);
// The entries of the page's "More" menus (the top bar's popover, the compact toolbar's menu);
// the share entry calls `share` with the address.
QList<MenuEntry> moreEntries(const ItemActions &actions, const std::function<void(QUrl)> &share);

} // namespace DetailActionBars

// What a preview shows of the selected list row until the item's detail arrives: the preview
// action row, a banner when the preview's fetch failed (not for a 401), the title, the site
// line, the row's gist (else its description) under "Mavix's summary", and its tags.
class DetailPlaceholder : public QWidget
{
    Q_OBJECT

public:
    static inline const QString bannerText
        = QStringLiteral("Couldn't load the full item. Select it again to retry.");

    DetailPlaceholder(AppModel &model, const BrowseRow &row, bool banner,
                      QWidget *parent = nullptr);
};

// The row of an item's site: its tile and its address without "http(s)://", cut in the middle;
// pressing it visits the item.
class SiteLine : public QAbstractButton
{
    Q_OBJECT

public:
    SiteLine(const QString &key, const std::optional<QString> &icon, const QString &address,
             QWidget *parent = nullptr);

    // The address as shown: every leading "http://" or "https://" removed.
    static QString shownAddress(const QString &address);
    QString address() const { return m_address; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_address;
    QWidget *m_tile;
};

// A symbol before a wrapped text of one style and colour: the placeholder's banner, the working
// note.
class SymbolText : public QWidget
{
    Q_OBJECT

public:
    SymbolText(const QString &symbol, const QString &text, TextStyle style,
               const PaletteColor &color, QWidget *parent = nullptr);
    QString symbol() const { return m_symbol; }
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    PaletteColor m_color;
    TextLabel *m_text;
    int m_side = 0;
};

} // namespace mavix
