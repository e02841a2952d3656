// One game plays a user data folder at a time: the game holding the folder's lock writes there,
// any other only reads it. On the desktop the lock is flock on the folder (folder_lock_native.cpp)
// and a second game refuses to start. In a browser every tab of the site shares one folder (in
// IndexedDB): the page takes the Web Lock "brightfold-player" before the game starts
// (web/pre.js, folder_lock_web.cpp), and a tab without it offers to take the game over.
#pragma once

#include <filesystem>

namespace bf {

class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock() { Release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // False when another game holds the folder. True when this game holds it now, or where the
    // folder cannot be locked at all (a file system without locks): the game then writes, as a
    // lone game does.
    bool Acquire(const std::filesystem::path& dir);
    void Release();

    // Whether a game that finds the folder held may wait and take the game over (a browser tab).
    static bool CanTakeOver();
    // Asks the game holding the folder to save and hand it over; this game then starts again with
    // it (the tab reloads). Only where CanTakeOver.
    static void TakeOver();

private:
    int m_Fd = -1;
};

}  // namespace bf
