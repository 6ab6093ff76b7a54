#pragma once

namespace mavix {

// The title-bar strip of the main window, which hides the system title bar and draws its own top
// bar beside the window's buttons (close, minimise, maximise). From the measured buttons it
// derives where the sidebar-toggle and add cluster goes, where the content panel and its title
// begin, and how the add button fades while the sidebar is shown. All values in device-
// independent pixels.
struct ChromeGeometry
{
    double lightsTrailing = 4; // x of the trailing edge of the window's buttons
    double midY = 28; // y of the window buttons' vertical centre
    double gap = 8; // between the window buttons and the cluster, and after the cluster
    double button = 28; // width of one cluster button
    double buttonGap = 4; // between the two cluster buttons
    double panelInset = 8; // inset of the content panel from the window's edges
    double barPadding = 18; // horizontal padding inside the top bar

    // The geometry to use until the window has measured its own.
    static const ChromeGeometry pad;
    static constexpr double barHeight = 40;
    static constexpr double addActiveThreshold = 0.5;

    // Leading x of the sidebar toggle and of the add button, trailing x of the cluster.
    constexpr double toggleMinX() const { return lightsTrailing + gap; }
    constexpr double addMinX() const { return lightsTrailing + gap + button + buttonGap; }
    constexpr double clusterTrailing() const
    {
        return lightsTrailing + gap + button + buttonGap + button;
    }
    // Vertical centre of the top bar.
    constexpr double barMidY() const { return panelInset + barHeight / 2; }

    // Leading x of the content panel for a sidebar of that width.
    constexpr double panelLeading(double sidebar) const
    {
        return sidebar > panelInset ? sidebar : panelInset;
    }
    // How far the panel's title moves right to clear the cluster.
    constexpr double titleClearance(double sidebar) const
    {
        const double overlap = clusterTrailing() + gap - panelLeading(sidebar) - barPadding;
        return overlap > 0 ? overlap : 0;
    }
    constexpr double titleMinX(double sidebar) const
    {
        return panelLeading(sidebar) + barPadding + titleClearance(sidebar);
    }

    // The add button fades from 1 to 0 as visible grows from 0 to width; 1 for no width.
    static constexpr double addOpacity(double visible, double width)
    {
        if (!(width > 0))
            return 1;
        const double opacity = 1 - visible / width;
        return opacity < 0 ? 0 : (opacity > 1 ? 1 : opacity);
    }
    // Strictly above the threshold: at exactly 0.5 the add button is not active.
    static constexpr bool addIsActive(double opacity) { return opacity > addActiveThreshold; }

    constexpr bool operator==(const ChromeGeometry &) const = default;
};

inline constexpr ChromeGeometry ChromeGeometry::pad {};

} // namespace mavix
