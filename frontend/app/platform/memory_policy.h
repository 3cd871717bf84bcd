#pragma once

namespace quillmark::frontend {

// Has the C library give large blocks back to the system as soon as they are
// freed, where it would otherwise keep them. A result's transient buffers of
// megabytes would else make later, smaller blocks come from memory the
// process keeps: a 10 MB result then held about 2.6 MiB more at its peak.
// Call first thing in main().
void returnLargeBlocksWhenFreed();

} // namespace quillmark::frontend
