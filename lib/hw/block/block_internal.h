// Shared by the block-device files.
#pragma once

namespace bren::block {

// szPath without a leading "/dev/".
const char *SkipDevPrefix(const char *szPath);

}  // namespace bren::block
