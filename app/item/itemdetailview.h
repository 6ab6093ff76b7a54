#pragma once

#include "records/browserow.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace mavix {

class AppModel;
class ItemDetailLoader;

// One library item in full: the item page builds it with `preview` false, the preview pane
// beside the list with `preview` true and the selected row as placeholder. One view per item id:
// a new item gets a new view, so nothing typed, failed or scrolled crosses items.
class ItemDetailView : public QWidget
{
    Q_OBJECT

public:
    ItemDetailView(AppModel &model, QString id, bool preview,
                   std::optional<BrowseRow> placeholder = std::nullopt, QWidget *parent = nullptr);
    ~ItemDetailView() override;

    const QString &id() const;
    bool isPreview() const;
    ItemDetailLoader &loader() { return *m_loader; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();

    AppModel &m_model;
    ItemDetailLoader *m_loader;
    QLabel *m_text;
};

} // namespace mavix
