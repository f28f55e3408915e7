#pragma once

#include <string>

// The user's folders of the freedesktop base directories, with the player's own folder inside
// each: what the player keeps (the state) under the configuration folder, what it may lose (the
// covers handed to the desktop, what it read of files) under the cache folder.
namespace UserFolders {

// $HOME, else the home folder of the user's account, else "/".
std::string home();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config; then "/odtwarzacz".
std::string playerConfig();
// $XDG_CACHE_HOME when it is an absolute path, else ~/.cache; then "/odtwarzacz".
std::string playerCache();
// Makes each missing folder on the way to the path, readable by the user alone (the path's last
// part is taken for a file and not made). Throws FileError.
void makeFoldersTo(const std::string& path);

} // namespace UserFolders
