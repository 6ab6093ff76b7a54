#pragma once

#include "records/place.h"
#include "state/sidebarstop.h"

#include <QList>
#include <QString>

#include <optional>

namespace mavix {

// What a line's dot shows, for the sidebar's delegate to colour: the tone of a list's intent,
// or a tree's hue at a depth (lighter and paler further down).
struct SidebarDot
{
    enum class Kind { intent, tree };
    Kind kind = Kind::tree;
    std::optional<QString> intent; // intent: the list's tone word; none: no tone
    double hue = 0; // tree: degrees
    int depth = 0; // tree

    static SidebarDot ofIntent(std::optional<QString> word)
    {
        return {Kind::intent, std::move(word), 0, 0};
    }
    static SidebarDot ofTree(double hue, int depth)
    {
        return {Kind::tree, std::nullopt, hue, depth};
    }
    friend bool operator==(const SidebarDot &, const SidebarDot &) = default;
};

// One line of the sidebar: a row that opens a place or runs a toggle or an action, a section
// header, a caption of the filter results or a line of text. Built by SidebarLines, drawn by the
// sidebar pane.
struct SidebarItem
{
    enum class Kind { row, header, group, note };

    // The line's identity: a place's string form ("home", "mine:F1"), "t:sec:" + section key,
    // "t:more", "t:topics:all", "a:newfolder", "a:keys", "g:" + group, "note:none".
    QString id;
    Kind kind = Kind::row;
    // What a click or the keyboard cursor runs; none on captions and notes.
    std::optional<SidebarStop> stop;
    std::optional<Place> place;
    QString label;
    std::optional<qint64> count;
    std::optional<SidebarDot> dot;
    int depth = 0;
    // A line of a folder, topic or import tree, drawn with tree lines.
    bool tree = false;
    // None: no disclosure; false: collapsed; true: open.
    std::optional<bool> caret;
    // A symbol name drawn before the label.
    std::optional<QString> icon;
    // The key of SidebarState::open that the disclosure toggles.
    std::optional<QString> caretKey;
    // One flag per tree level 1…depth: the vertical line of that level goes on below this line.
    QList<bool> lines;
    // The hue (degrees) the tree lines are drawn in; none: no tree lines.
    std::optional<double> lineHue;
    // A header's note, or the parents of a filter result.
    std::optional<QString> note;
    std::optional<QString> hint;
    // On headers and the more-row: the section shows its content.
    std::optional<bool> expanded;
    // The line sits in the fixed bottom area, not in the scrolling list.
    bool footer = false;

    friend bool operator==(const SidebarItem &, const SidebarItem &) = default;
};

} // namespace mavix
