#pragma once

#include "core/modeltask.h"
#include "records/browserow.h"
#include "records/itemdetail.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace mavix {

class AppModel;

// What one item's detail view shows and when it asks the service, without widgets: the item
// page (preview false) fetches the detail itself, counting a view, and looks again every 3 s
// (at most 20 times) while the service still works on the item and the shared re-ask budget
// allows; a preview only waits for the detail the preview pane fetches. A change elsewhere
// (AppModel::itemsChanged) fetches again; a finished "Read again" of this item restarts the
// page's whole loop. A 401 signs out; a failure never clears a detail already shown. An answer
// that arrives after a sign-out changes nothing and ends the loop. One loader per item id:
// nothing of one item reaches another.
class ItemDetailLoader : public QObject
{
    Q_OBJECT

public:
    enum class Content {
        page, // the detail is cached
        missing, // "This item doesn't exist" / "It may have been erased from the trash."
        placeholder, // the list row until the detail comes
        failed, // "This item doesn't exist" with the page's own failure text
        spinner,
        unavailable, // "Couldn't load this item" / "Select it again to retry."
    };
    Q_ENUM(Content)

    static constexpr std::chrono::seconds lookInterval {3};
    static constexpr int maxLooks = 20;
    static inline const QString erasedText
        = QStringLiteral("It may have been erased from the trash.");

    ItemDetailLoader(AppModel &model, QString id, bool preview,
                     std::optional<BrowseRow> placeholder = std::nullopt,
                     QObject *parent = nullptr);
    ~ItemDetailLoader() override;

    const QString &id() const { return m_id; }
    bool isPreview() const { return m_preview; }
    const std::optional<BrowseRow> &placeholder() const { return m_placeholder; }
    // A newer copy of the item's list row (the list reloaded while the detail is missing).
    void setPlaceholder(const std::optional<BrowseRow> &row);
    // The failure text of the page's own fetch when nothing is cached.
    const std::optional<QString> &failed() const { return m_failed; }
    // Which content shows now (reading the store counts as a use of the item).
    Content content();
    std::optional<ItemDetail> detail();

    // The view came on screen / went away. Leaving, the page clears AppModel::openItem when it
    // still names this item.
    void appear();
    void disappear();
    bool isOnScreen() const { return m_onScreen; }

    // Fetches the detail (counting a view or not); true on success. On the page, on screen, a
    // success makes the detail the app model's open item.
    QCoro::Task<bool> load(bool view);
    // The running load loop; finished once it stopped.
    const std::shared_ptr<ModelTask> &loop() const { return m_loop; }
    // Starts the loop afresh (the page's start, a finished "Read again").
    void restart();

signals:
    // The content or the failure text may have changed.
    void changed();

private:
    QCoro::Task<> watchLoad(std::shared_ptr<ModelTask> task);
    QCoro::Task<> reloadQuietly();
    void setFailed(const std::optional<QString> &failed);

    AppModel &m_model;
    const QString m_id;
    const bool m_preview;
    std::optional<BrowseRow> m_placeholder;
    std::optional<QString> m_failed;
    bool m_onScreen = false;
    std::shared_ptr<ModelTask> m_loop;
};

} // namespace mavix
