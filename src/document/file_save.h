// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a file so that it is either the old version or the new one, whole,
// and so that nothing but a plain file of the user's is ever replaced.
#pragma once

#include <string>
#include <string_view>

#include "document/regular_file.h"

namespace bexorel {

// Writes `bytes` to a new, uniquely named file beside the target, syncs it
// and renames it over the target, then syncs the folder. The target is the
// file that `path` names, symbolic links followed, so a link stays a link.
//
// Only a plain file of the user's is replaced: a regular file that the user
// owns, with the owner's write bit set and a group the user belongs to. A
// link is followed only to such a file (a link to nothing is not followed
// either). No link anywhere in the path, a folder's as much as the file's,
// is followed when it lies in a folder that others may write and belongs
// to someone else, as the kernel's protected links have it.
// Folders, FIFOs, devices and sockets are never replaced.
//
// A file that is replaced keeps its permission bits and its group; a new
// file gets 0666 less the umask. Until it is written whole, the new file
// gives no access to anyone but the user. On failure nothing is left behind, the old
// file is untouched and `error` says why ("Permission denied", "Is a
// directory", ...). Safe against other processes saving the same name at
// the same moment. Temporary files of this name that an earlier save left
// behind when its process was killed are removed. `saved` (when given) is
// the identity of the new file.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& error,
                         FileIdentity* saved = nullptr);

// Whether writeFileAtomically would write path: its folders and links pass
// the same rules, and a file already there is a plain file of the user's.
// For a file another library writes by its name (a PDF print-out); false
// with the reason.
bool mayWriteFile(const std::string& path, std::string& error);

// For a file that is changed in place (a ledger): the file that path names
// under the same rules, which must exist and be a plain file of the user's.
// `resolved` is its path with every link resolved; false with the reason.
bool writableFile(const std::string& path, std::string& resolved, std::string& error);

}  // namespace bexorel
