#pragma once

#include "product.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mavix {

// The small records the plan texts fill in for the plan page, the Home billing card and the
// settings page. They do no work of their own.

// Shown on the plan page when the person comes back from a checkout.
struct CheckoutBanner
{
    QString text;
    bool waiting = false; // the purchase has not shown up in the balance yet

    bool operator==(const CheckoutBanner &) const = default;
};

// What the Home billing card shows: a plain line, or a card that asks for attention.
struct HomeState
{
    enum class Kind { quiet, card };
    enum class Tone { warn, info };

    Kind kind = Kind::quiet;
    QString text;
    std::optional<Tone> tone; // absent for quiet lines
    std::optional<QString> action; // the label of the button that leads to the plan page
    std::optional<qint64> drebAll; // offer to dreb this many waiting links at once

    bool operator==(const HomeState &) const = default;
};

// The block of the plan page that says what to do next.
struct NextStep
{
    QString title;
    QString body;
    QList<ProductKey> actions; // the offers to show, in order
    bool routine = false; // nothing needs attention

    bool operator==(const NextStep &) const = default;
};

// The card of the current plan on the plan page.
struct PlanCard
{
    QString kind; // the leading grant's kind, "founder", or "none"
    QString name;
    QString figure; // the large line with the drebs left
    QStringList lines; // one per active grant
    QString storage; // the line about saving links

    bool operator==(const PlanCard &) const = default;
};

} // namespace mavix
