#pragma once

#include "core/mavixconfig.h"
#include "records/checkouthint.h"
#include "records/place.h"
#include "records/viewid.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace mavix {

// A request to the application from outside: open an item, find, save, go to a place, or open
// the plan after a checkout. Read from links of the scheme "mavix" and from the service's own
// web links; written as "mavix" links.
//
// Whatever a link holds, the ids it yields are safe to put into a request path with
// escapePathSegment(): a link whose item id or view id is "." or ".." (also when encoded), or
// whose import folder path has such a piece, is no link.
class DeepLink
{
public:
    struct Item
    {
        QString id;
        friend bool operator==(const Item &, const Item &) = default;
    };
    struct Search
    {
        QString query;
        std::optional<ViewID> scope; // limits the search to one view
        bool keyword = false; // keyword mode instead of full mode
        friend bool operator==(const Search &, const Search &) = default;
    };
    struct Save
    {
        std::optional<QString> url; // a link or a text to fill the save sheet with
        bool clipboard = false; // fill the sheet from the clipboard instead
        friend bool operator==(const Save &, const Save &) = default;
    };
    struct Plan
    {
        std::optional<CheckoutHint> hint;
        friend bool operator==(const Plan &, const Plan &) = default;
    };
    using Value = std::variant<Item, Search, Save, Place, Plan>;

    // The home page.
    DeepLink()
        : m_value(Place::home())
    {
    }
    DeepLink(Item item)
        : m_value(std::move(item))
    {
    }
    DeepLink(Search search)
        : m_value(std::move(search))
    {
    }
    DeepLink(Save save)
        : m_value(std::move(save))
    {
    }
    DeepLink(Place place)
        : m_value(std::move(place))
    {
    }
    DeepLink(Plan plan)
        : m_value(std::move(plan))
    {
    }

    const Value &value() const { return m_value; }
    // The payload when the link is of that kind: link.as<DeepLink::Search>().
    template<typename T>
    const T *as() const
    {
        return std::get_if<T>(&m_value);
    }

    // Reads a "mavix" link, or an "http"/"https" link whose origin (scheme, host and port) is
    // webOrigin's; nothing for any other URL or a path that names nothing.
    static std::optional<DeepLink> fromURL(const QUrl &url,
                                           const QUrl &webOrigin = MavixConfig::baseURL());

    // The "mavix" link. Names and values are percent-encoded so that only A-Z a-z 0-9 - . _ ~
    // stay; compare or hand on its text as toString(QUrl::FullyEncoded).
    QUrl url() const;
    QString urlText() const;

    friend bool operator==(const DeepLink &, const DeepLink &) = default;

private:
    Value m_value;
};

size_t qHash(const DeepLink &link, size_t seed = 0) noexcept;

} // namespace mavix
