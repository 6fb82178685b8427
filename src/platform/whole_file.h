#pragma once
// Reading a whole file the game was handed (a script, a record, a text table, a scene): only a
// regular file, and only up to a size that such a file could sensibly have, so that a device
// such as /dev/zero, a folder or a pipe is refused with a reason instead of eating the memory
// or hanging the game.

#include <cstddef>
#include <string>

namespace castra {

// Reads the file at `path` into `content`. False with `error` ("<what> <path>: <reason>") when
// it cannot be opened, is not a regular file or holds more than `maxBytes`.
bool readWholeFile(const std::string& path, std::size_t maxBytes, const std::string& what, std::string& content,
                   std::string& error);

} // namespace castra
