// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a file so that it is either the old version or the new one, whole.
#pragma once

#include <string>
#include <string_view>

namespace bexorel {

// Writes `bytes` to a new, uniquely named file beside the target, syncs it
// and renames it over the target, then syncs the folder. The target is the
// file that `path` names, symbolic links followed, so a link stays a link.
// A file that is replaced keeps its permission bits (and its owner where
// that may be set); a new file gets 0666 less the umask. On failure nothing
// is left behind, the old file is untouched and `error` says why. Safe
// against other processes saving the same name at the same moment.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace bexorel
