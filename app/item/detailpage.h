#pragma once

#include "records/itemdetail.h"

#include <QImage>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

class QBoxLayout;
class QVBoxLayout;

namespace mavix {

class AppModel;
class NotesController;
class NotesSection;

// The picture at the top of an item page: an http(s) image, at most 240 high, filling the
// column's width (cut to keep its shape) with rounded corners. Nothing shows while it loads or
// when it fails. Loaded through the hero pictures' TileIconLoader.
class HeroImage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxHeight = 240;
    static constexpr qreal cornerRadius = 12;

    explicit HeroImage(const QString &address, QWidget *parent = nullptr);

    // Whether a detail's image is shown at all: not in a preview, not for an "adult" item, only
    // for an "http" or "https" address.
    static bool isShown(const ItemDetail &detail, bool preview);
    QString address() const { return m_address; }
    bool isLoaded() const { return !m_image.isNull(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void take(const QImage &image);

    QString m_address;
    QImage m_image;
};

// An item's page in a scroll area: the main column (action row, hero image, title, site line,
// summary, working note, notes) and the side column, side by side when wide (the item page
// outside the compact layout), one above the other otherwise. A newer detail rebuilds every
// section but the notes, whose field and editor keep their text and focus.
class DetailPage : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int mainSpacing = 14;
    static constexpr int mainMaxWidth = 680;
    static constexpr int sideWidth = 260;
    static constexpr int wideSpacing = 32;
    static constexpr int wideMarginX = 32;
    static constexpr int wideMarginY = 24;
    static constexpr int narrowSpacing = 24;
    static constexpr int previewPadding = 18;
    static constexpr int pagePadding = 16;
    static inline const QString checkingText = QStringLiteral("Checking the page for changes…");

    DetailPage(AppModel &model, NotesController &notes, const ItemDetail &detail, bool preview,
               QWidget *parent = nullptr);

    void setDetail(const ItemDetail &detail);
    const ItemDetail &detail() const { return m_detail; }
    bool isWide() const { return m_wide; }
    NotesSection *notes() const { return m_notesSection; }

    // The working note's text while the service works on the item: the check of a re-read,
    // else the status.
    static std::optional<QString> workingText(const ItemDetail &detail);

private:
    void build();
    QWidget *mainSections();

    AppModel &m_model;
    NotesController &m_notes;
    ItemDetail m_detail;
    const bool m_preview;
    bool m_wide = false;
    QVBoxLayout *m_mainColumn = nullptr;
    QBoxLayout *m_columns = nullptr;
    QPointer<QWidget> m_sections;
    QPointer<QWidget> m_side;
    NotesSection *m_notesSection = nullptr;
};

} // namespace mavix
