#include "itemdetailview.h"

#include "itemdetailloader.h"

#include <QLabel>
#include <QVBoxLayout>

namespace mavix {

// Interim body: the title of the detail or of the placeholder row. The sections, notes and
// action bars replace it.
ItemDetailView::ItemDetailView(AppModel &model, QString id, bool preview,
                               std::optional<BrowseRow> placeholder, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_loader(new ItemDetailLoader(model, std::move(id), preview, std::move(placeholder), this))
    , m_text(new QLabel(this))
{
    setObjectName(preview ? QStringLiteral("preview") : QStringLiteral("item"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 0, Qt::AlignTop);
    connect(m_loader, &ItemDetailLoader::changed, this, &ItemDetailView::refresh);
    refresh();
}

ItemDetailView::~ItemDetailView() = default;

const QString &ItemDetailView::id() const
{
    return m_loader->id();
}

bool ItemDetailView::isPreview() const
{
    return m_loader->isPreview();
}

void ItemDetailView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_loader->appear();
}

void ItemDetailView::hideEvent(QHideEvent *event)
{
    m_loader->disappear();
    QWidget::hideEvent(event);
}

void ItemDetailView::refresh()
{
    if (auto detail = m_loader->detail())
        m_text->setText(detail->title.value_or(QString()));
    else if (const auto &row = m_loader->placeholder())
        m_text->setText(row->displayTitle());
    else
        m_text->clear();
}

} // namespace mavix
