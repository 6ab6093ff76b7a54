#pragma once

#include "share/sharemodel.h"

#include <QWidget>

class QHBoxLayout;

namespace mavix {

class BusyIndicator;
class ElidedText;
class MavixButton;
class MavixField;
class SymbolView;
class TextLabel;
class TileView;

// The share window: a fixed 380 × 260 panel titled "Save to Mavix" that shows what is about to
// be saved and what of the shared items it leaves out, takes an optional note and offers Cancel
// and Save. Everything it shows comes from
// the model; Save and Return call ShareModel::save(), Cancel, Escape and closing the window
// call ShareModel::finish(true).
class ShareView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString windowTitleText = QStringLiteral("Save to Mavix");
    static inline const QString signedOutText = QStringLiteral(
        "Open Mavix and sign in first. Then sharing saves straight to your library.");
    static inline const QString notePrompt = QStringLiteral("Why are you saving it? (optional)");
    static inline const QString textSnippetHeadline = QStringLiteral("Text snippet");
    static constexpr int panelWidth = 380;
    static constexpr int panelHeight = 260;
    static constexpr int tileSide = 32;
    static constexpr int headlineLines = 2;
    static constexpr int detailLines = 3;
    static constexpr int outcomeLines = 2;

    explicit ShareView(ShareModel &model, QWidget *parent = nullptr);
    ~ShareView() override;

    // What the preview shows for the model's content, as the view derives it.
    static QString tileKey(const ShareModel &model);
    static QString headline(const ShareModel &model);
    static QString detail(const ShareModel &model);

    BusyIndicator *busyIndicator() const { return m_busy; }
    TextLabel *signedOutLabel() const { return m_signedOut; }
    QWidget *preview() const { return m_preview; }
    TileView *tile() const { return m_tile; }
    ElidedText *headlineLabel() const { return m_headline; }
    ElidedText *detailLabel() const { return m_detail; }
    MavixField *noteField() const { return m_note; }
    QWidget *outcomeLine() const { return m_outcome; }
    SymbolView *outcomeSymbol() const { return m_outcomeSymbol; }
    ElidedText *outcomeLabel() const { return m_outcomeText; }
    MavixButton *cancelButton() const { return m_cancel; }
    MavixButton *saveButton() const { return m_save; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildPreview();
    QWidget *buildOutcome();
    void addShortcuts();
    void showPhase();
    void showContent();

    ShareModel &m_model;
    BusyIndicator *m_busy = nullptr;
    TextLabel *m_signedOut = nullptr;
    QWidget *m_preview = nullptr;
    QHBoxLayout *m_previewRow = nullptr;
    TileView *m_tile = nullptr;
    ElidedText *m_headline = nullptr;
    ElidedText *m_detail = nullptr;
    MavixField *m_note = nullptr;
    QWidget *m_outcome = nullptr;
    SymbolView *m_outcomeSymbol = nullptr;
    ElidedText *m_outcomeText = nullptr;
    MavixButton *m_cancel = nullptr;
    MavixButton *m_save = nullptr;
};

} // namespace mavix
