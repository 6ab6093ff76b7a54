#pragma once

namespace mavix {

// The most one decoded image may take, in mebibytes: icons and pictures come from the network,
// and Qt's own cap is far larger.
inline constexpr int imageAllocationLimitMiB = 16;

// Lowers the image reader's allocation limit to imageAllocationLimitMiB for the whole process.
// Every drawing program calls it once at start, before it decodes anything.
void limitImageAllocations();

} // namespace mavix
