/*
 * Holds the main window's layout values, loading four of them from the settings at construction
 * and saving each again in its setter. Both sizes go through layoutClamped() first, so the
 * settings, the member and the comparison that decides on a signal all see the bounded value. The
 * compact and hidden-for-width flags live in memory only and start false on each run.
 */
#include "appcore/windowlayout.h"

#include "core/settings.h"

namespace mavix {

namespace {

// Raised to lower when not above it, then lowered to upper when not below it.
double layoutClamped(double value, double lower, double upper)
{
    // Written as a negated comparison so that NaN, which compares false with everything, becomes
    // the lower bound. With the sidebar's bounds, 150 gives 200 and 500 gives 320.
    if (!(value > lower))
        value = lower;
    if (!(value < upper))
        value = upper;
    return value;
}

} // namespace

WindowLayout::WindowLayout(Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    m_showPreview = m_settings.boolean(previewKey).value_or(true);
    m_sidebarOpen = m_settings.boolean(sidebarKey).value_or(true);
    m_sidebarWidth = layoutClamped(m_settings.number(sidebarWidthKey).value_or(defaultSidebarWidth),
                                   minSidebarWidth, maxSidebarWidth);
    // Not clamped here: the next store clamps it.
    m_previewWidthFraction = m_settings.number(previewFractionKey).value_or(defaultPreviewFraction);
}

void WindowLayout::setCompact(bool compact)
{
    if (std::exchange(m_compact, compact) != compact)
        emit compactChanged();
}

void WindowLayout::setShowPreview(bool show)
{
    // Saved before the comparison, so the setting is written even when the value is unchanged and
    // no signal follows.
    m_settings.setBoolean(previewKey, show);
    if (std::exchange(m_showPreview, show) != show)
        emit showPreviewChanged();
}

void WindowLayout::setSidebarOpen(bool open)
{
    m_settings.setBoolean(sidebarKey, open);
    if (std::exchange(m_sidebarOpen, open) != open)
        emit sidebarOpenChanged();
}

void WindowLayout::setSidebarWidth(double width)
{
    const double bounded = layoutClamped(width, minSidebarWidth, maxSidebarWidth);
    m_settings.setNumber(sidebarWidthKey, bounded);
    if (std::exchange(m_sidebarWidth, bounded) != bounded)
        emit sidebarWidthChanged();
}

void WindowLayout::setPreviewWidthFraction(double fraction)
{
    const double bounded = layoutClamped(fraction, minPreviewFraction, maxPreviewFraction);
    m_settings.setNumber(previewFractionKey, bounded);
    if (std::exchange(m_previewWidthFraction, bounded) != bounded)
        emit previewWidthFractionChanged();
}

void WindowLayout::setPreviewHiddenForWidth(bool hidden)
{
    if (std::exchange(m_previewHiddenForWidth, hidden) != hidden)
        emit previewHiddenForWidthChanged();
}

} // namespace mavix
