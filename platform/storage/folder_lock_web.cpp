// The page holds the Web Lock, not the game: web/pre.js asks for it before main() runs and tells
// the game whether it got it (Module.bfPlaysHere); it lets go only once a handover has saved and
// synchronised everything (BfHandOver, app/platform_hooks_web.cpp).
#include <emscripten.h>

#include "platform/storage/folder_lock.h"

namespace bf {

// clang-format off
EM_JS(int, PagePlaysHere, (), { return Module.bfPlaysHere === false ? 0 : 1; });
EM_JS(void, AskToTakeOver, (), { if (typeof Module.bfTakeOver === "function") Module.bfTakeOver(); });
// clang-format on

bool FolderLock::Acquire(const std::filesystem::path&) { return PagePlaysHere() != 0; }

void FolderLock::Release() { m_Fd = -1; }

bool FolderLock::CanTakeOver() { return true; }

void FolderLock::TakeOver() { AskToTakeOver(); }

}  // namespace bf
