/*
 * Translates between URLs and DeepLink values in both directions. For reading, linkPieces()
 * reduces a "mavix" link and a web link to the same list of decoded pieces, and fromURL() picks
 * the kind of link from the first piece and its details from the later pieces or from QueryItems.
 * For writing, urlText() encodes each value by itself and linkText() puts the parts together. Both
 * directions rest on one order: split before decoding, encode before joining, so that a separator
 * inside a value stays part of that value.
 */
#include "deeplink.h"

#include "core/pathescaping.h"

#include <QHash>
#include <QStringDecoder>

namespace mavix {

namespace {

// Decodes %XX escapes; nothing when an escape is broken or the bytes are not UTF-8.
std::optional<QString> percentDecoded(QStringView text)
{
    if (!text.contains(QLatin1Char('%')))
        return text.toString();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('%')) {
            bytes.append(QStringView(&c, 1).toUtf8());
            continue;
        }
        // Two characters must follow the "%". In "a%4" the sign is at 1 and the size is 3, so 1 +
        // 2 >= 3 and the escape counts as broken.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hexDigitValue(text.at(i + 1).unicode());
        const int low = hexDigitValue(text.at(i + 2).unicode());
        if (high < 0 || low < 0)
            return std::nullopt;
        // Only the byte is collected here, because one character may span several escapes:
        // "%C3%A9" gives 195 and 169, which together decode to one letter.
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    // Stateless makes a sequence cut off at the end an error, instead of being held back for a
    // next call that never comes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return decoded;
}

// Decoding is all or nothing: one broken escape leaves the whole text as it was, so "100%" stays
// "100%" and "%41%" is not turned into "A%".
QString decodedOrAsIs(QStringView text)
{
    return percentDecoded(text).value_or(text.toString());
}

// The query items of a URL as the link reads them: names and values decoded, an item without
// "=" has no value.
class QueryItems
{
public:
    explicit QueryItems(const QUrl &url)
    {
        if (!url.hasQuery())
            return;
        const QString query = url.query(QUrl::FullyEncoded);
        // Items are split at "&" and at their first "=" while still encoded. So "q=a%26b=c" yields
        // the name "q" and the value "a&b=c". A "+" stays a plus and does not become a space.
        for (QStringView item : QStringView(query).split(QLatin1Char('&'))) {
            const qsizetype equals = item.indexOf(QLatin1Char('='));
            if (equals < 0)
                m_items.append({decodedOrAsIs(item), std::nullopt});
            else
                m_items.append(
                    {decodedOrAsIs(item.first(equals)), decodedOrAsIs(item.sliced(equals + 1))});
        }
    }

    // The value of the first item with exactly this name; none when it has no value.
    std::optional<QString> value(QStringView name) const
    {
        // The first item of that name decides even when it has no value: for "q&q=cat" the answer
        // is none, not "cat".
        for (const auto &[itemName, itemValue] : m_items) {
            if (itemName == name)
                return itemValue;
        }
        return std::nullopt;
    }

private:
    QList<std::pair<QString, std::optional<QString>>> m_items;
};

// A view read from a link must not carry a dot segment that could reach a request path.
bool isSafeFromLink(const ViewID &view)
{
    // The id is tested whole and the path piece by piece, since "a/../b" is no dot segment as a
    // whole although its middle piece is one.
    if (isDotSegment(view.id()))
        return false;
    const QList<QStringView> pathPieces = QStringView(view.path()).split(QLatin1Char('/'));
    return std::none_of(pathPieces.begin(), pathPieces.end(),
                        [](QStringView piece) { return isDotSegment(piece.toString()); });
}

std::optional<ViewID> viewFromLink(const QString &raw)
{
    const std::optional<ViewID> view = ViewID::fromRaw(raw);
    if (!view || !isSafeFromLink(*view))
        return std::nullopt;
    return view;
}

int effectivePort(const QUrl &url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool isWebLinkOf(const QUrl &url, const QUrl &origin)
{
    const QString urlScheme = url.scheme();
    if (urlScheme != QLatin1String("http") && urlScheme != QLatin1String("https"))
        return false;
    // The host must match exactly, so a subdomain of the origin is refused. The test for an empty
    // host keeps two URLs without a host from matching each other.
    return urlScheme == origin.scheme() && !url.host().isEmpty() && url.host() == origin.host()
        && effectivePort(url) == effectivePort(origin);
}

// The pieces a link is read from (steps 1 to 5): the host of a "mavix" link, then the path's
// pieces, decoded. Empty pieces only count for a view, whose import folder path passes whole.
std::optional<QStringList> linkPieces(const QUrl &url, const QUrl &webOrigin)
{
    const QString path = url.path(QUrl::FullyEncoded);
    // With KeepEmptyParts even an empty path gives one empty piece, so first() below has something
    // to read. "/item/5" splits into "", "item" and "5", and the piece before the leading slash is
    // dropped.
    QStringList pieces = path.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    if (pieces.first().isEmpty())
        pieces.removeFirst();

    if (url.scheme() == MavixConfig::urlScheme) {
        pieces.prepend(url.host(QUrl::FullyEncoded));
    } else if (isWebLinkOf(url, webOrigin)) {
        // The short form "v" is accepted in web links only. It has to be replaced before the test
        // for "view" below, which decides whether empty pieces are kept.
        if (!pieces.isEmpty() && pieces.first() == QLatin1String("v"))
            pieces.first() = QStringLiteral("view");
    } else {
        return std::nullopt;
    }

    if (pieces.isEmpty() || pieces.first() != QLatin1String("view"))
        pieces.removeAll(QString());
    // Decoding comes after the split, so "item/a%2Fb" gives the id "a/b" and not a third piece.
    for (QString &piece : pieces)
        piece = decodedOrAsIs(piece);
    return pieces;
}

QString encodedQuery(const QList<std::pair<QString, QString>> &pairs)
{
    QStringList parts;
    for (const auto &[name, value] : pairs)
        parts.append(percentEncode(name) + QLatin1Char('=') + percentEncode(value));
    return parts.join(QLatin1Char('&'));
}

// The path must arrive already encoded, while the query pairs are passed raw and encoded here.
// Without pairs no "?" is written.
QString linkText(const QString &host, const QString &path = {},
                 const QList<std::pair<QString, QString>> &query = {})
{
    QString text = MavixConfig::urlScheme + QLatin1String("://") + host + path;
    if (!query.isEmpty())
        text += QLatin1Char('?') + encodedQuery(query);
    return text;
}

} // namespace

std::optional<DeepLink> DeepLink::fromURL(const QUrl &url, const QUrl &webOrigin)
{
    if (!url.isValid())
        return std::nullopt;
    const std::optional<QStringList> found = linkPieces(url, webOrigin);
    if (!found)
        return std::nullopt;
    const QStringList &pieces = *found;
    // No pieces are left for the bare web origin, with or without its slash, which therefore opens
    // home.
    if (pieces.isEmpty())
        return DeepLink(Place::home());

    const QString &first = pieces.first();
    const QueryItems query(url);
    if (first == QLatin1String("item")) {
        // The piece is already decoded, so "%2E%2E" is refused like "..". Further pieces are
        // ignored: "/item/5/x" opens item 5.
        if (pieces.size() < 2 || isDotSegment(pieces.at(1)))
            return std::nullopt;
        return DeepLink(Item {pieces.at(1)});
    }
    if (first == QLatin1String("search") || first == QLatin1String("find")) {
        // A scope that can't be read is dropped and the search still opens without it, whereas an
        // unreadable view further down rejects the whole link.
        const std::optional<QString> scope = query.value(u"in");
        return DeepLink(Search {query.value(u"q").value_or(QString()),
                                scope ? viewFromLink(*scope) : std::nullopt,
                                query.value(u"mode") == QLatin1String("keyword")});
    }
    if (first == QLatin1String("save") || first == QLatin1String("add")) {
        std::optional<QString> text = query.value(u"url");
        // "text" is consulted only when "url" is absent or has no "="; an empty "url=" counts as
        // given and wins.
        if (!text)
            text = query.value(u"text");
        return DeepLink(Save {text, query.value(u"clipboard") == QLatin1String("1")});
    }
    if (first == QLatin1String("view")) {
        if (pieces.size() < 2)
            return std::nullopt;
        // Joining the decoded pieces restores the slashes of an import folder path, including
        // empty pieces that linkPieces() kept.
        const std::optional<ViewID> view = viewFromLink(pieces.sliced(1).join(QLatin1Char('/')));
        if (!view)
            return std::nullopt;
        return DeepLink(Place::view(*view));
    }
    if (first == QLatin1String("home"))
        return DeepLink(Place::home());
    if (first == QLatin1String("settings"))
        return DeepLink(Place::settings());
    if (first == QLatin1String("plan")) {
        const std::optional<QString> hint = query.value(u"checkout");
        return DeepLink(Plan {hint ? checkoutHintFromRawValue(*hint) : std::nullopt});
    }
    return std::nullopt;
}

QString DeepLink::urlText() const
{
    if (const Item *item = as<Item>())
        return linkText(QStringLiteral("item"), QLatin1Char('/') + percentEncode(item->id));
    if (const Search *search = as<Search>()) {
        QList<std::pair<QString, QString>> query {{QStringLiteral("q"), search->query}};
        if (search->scope)
            query.append({QStringLiteral("in"), search->scope->raw()});
        if (search->keyword)
            query.append({QStringLiteral("mode"), QStringLiteral("keyword")});
        return linkText(QStringLiteral("search"), {}, query);
    }
    if (const Save *save = as<Save>()) {
        QList<std::pair<QString, QString>> query;
        if (save->url)
            query.append({QStringLiteral("url"), *save->url});
        if (save->clipboard)
            query.append({QStringLiteral("clipboard"), QStringLiteral("1")});
        return linkText(QStringLiteral("save"), {}, query);
    }
    if (const Plan *plan = as<Plan>()) {
        if (!plan->hint)
            return linkText(QStringLiteral("plan"));
        return linkText(QStringLiteral("plan"), {},
                        {{QStringLiteral("checkout"), rawValue(*plan->hint)}});
    }
    // Item, Search, Save and Plan have returned by now, so the variant must hold a Place and the
    // pointer is not null. A new alternative in Value needs its own branch above this line.
    const Place &place = *as<Place>();
    switch (place.which()) {
    case Place::Case::home:
        return linkText(QStringLiteral("home"));
    case Place::Case::settings:
        return linkText(QStringLiteral("settings"));
    // A Plan without a hint gives this same text, and fromURL() reads it back as a Plan, not as a
    // Place.
    case Place::Case::plan:
        return linkText(QStringLiteral("plan"));
    case Place::Case::view:
        break;
    }
    // Each piece of the string form on its own, so an import folder's slashes stay separators.
    QStringList pieces = place.viewID()->raw().split(QLatin1Char('/'), Qt::KeepEmptyParts);
    for (QString &piece : pieces)
        piece = percentEncode(piece);
    return linkText(QStringLiteral("view"), QLatin1Char('/') + pieces.join(QLatin1Char('/')));
}

QUrl DeepLink::url() const
{
    // StrictMode does not repair bad characters, so urlText() has to deliver text that is fully
    // encoded.
    return QUrl(urlText(), QUrl::StrictMode);
}

size_t qHash(const DeepLink &link, size_t seed) noexcept
{
    using ::qHash;
    // The index of the kind goes into the seed, so that links of different kinds with the same
    // content tend to hash apart.
    seed = qHash(link.value().index(), seed);
    return std::visit(
        [seed](const auto &value) -> size_t {
            using ::qHash;
            using mavix::qHash;
            using T = std::decay_t<decltype(value)>;
            // For optional fields has_value() is hashed beside the value, since value_or() alone
            // would make a Plan without a hint hash like one with CheckoutHint::done. The last
            // branch takes Place, which brings its own qHash.
            if constexpr (std::is_same_v<T, DeepLink::Item>)
                return qHash(value.id, seed);
            else if constexpr (std::is_same_v<T, DeepLink::Search>)
                return qHashMulti(seed, value.query, value.scope.has_value(),
                                  value.scope.value_or(ViewID()), value.keyword);
            else if constexpr (std::is_same_v<T, DeepLink::Save>)
                return qHashMulti(seed, value.url.has_value(), value.url.value_or(QString()),
                                  value.clipboard);
            else if constexpr (std::is_same_v<T, DeepLink::Plan>)
                return qHashMulti(seed, value.hint.has_value(),
                                  static_cast<int>(value.hint.value_or(CheckoutHint::done)));
            else
                return qHash(value, seed);
        },
        link.value());
}

} // namespace mavix
