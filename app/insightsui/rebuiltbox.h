#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace mavix {

// A place in a page whose content is built anew only when what it shows changes: update()
// compares the key with the one shown and builds only on a difference. Widgets that outlive
// their content (the charts, which keep their drawn grids) are kept: they are moved out of the
// old content before it goes, for the next build to place again. A control of the old content
// that had the keyboard (a button whose press asked for the rebuild) hands it to its counterpart
// in the new content (on a chart, to its drawn item of the same identifier), so the focus neither
// moves on nor scrolls the page.
class RebuiltBox : public QWidget
{
    Q_OBJECT

public:
    explicit RebuiltBox(QWidget *parent = nullptr);
    ~RebuiltBox() override;

    // Widgets to keep when the content is replaced.
    void keep(const QList<QWidget *> &widgets);

    template<typename Key>
    void update(const Key &key, const std::function<QWidget *()> &build)
    {
        if (auto *shown = dynamic_cast<const Held<Key> *>(m_key.get()); shown && shown->key == key)
            return;
        m_key = std::make_unique<Held<Key>>(key);
        holdFocus();
        replace(build());
        returnFocus();
    }
    // Shows nothing and takes no place.
    void clear();

    QWidget *content() const { return m_content; }
    // Hands the keyboard the box holds to its counterpart in the content, if it has one by now:
    // a content built over several turns calls it once complete.
    void returnFocus();

private:
    struct AnyKey
    {
        virtual ~AnyKey() = default;
    };
    template<typename Key>
    struct Held : AnyKey
    {
        explicit Held(Key value)
            : key(std::move(value))
        {
        }
        Key key;
    };

    // The control that had the keyboard: what tells it apart, and its place among the content's
    // controls.
    struct FocusMark
    {
        QString identity;
        qsizetype position = 0;
        // The identifier of the drawn item that had it, in a chart that draws its items.
        QString item;
    };

    // While the content holds the focus, the box holds it instead until returnFocus(), so the
    // old content goes without the focus moving on. A content without controls ("Loading…")
    // leaves it with the box, which hands it on to the next content that has some.
    void holdFocus();
    void replace(QWidget *content);
    void release();

    std::unique_ptr<AnyKey> m_key;
    QWidget *m_content = nullptr;
    std::optional<FocusMark> m_heldFocus;
    QList<QPointer<QWidget>> m_kept;
};

} // namespace mavix
