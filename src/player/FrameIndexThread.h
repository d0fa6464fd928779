#pragma once
// The frame index of a medium (buildFrameIndex) built on a thread of its own,
// so that an open is not held up; letting it go cancels the build at once.

#include "FrameIndex.h"
#include "MediaThread.h"

namespace velarion {

using FrameIndexThread = MediaThread<FrameIndex, buildFrameIndex>;

} // namespace velarion
