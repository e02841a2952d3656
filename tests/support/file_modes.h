// File modes for tests that need a file this process may not read, also when the tests run as
// root (a container), who reads and writes past any mode.
#pragma once

namespace bf::test {

// While it lives, this thread obeys file modes: root's two overrides are out of its effective
// capabilities. The programs this process starts obey them for good: the overrides leave the
// bounding set. Holds() is false where neither can be had (the browser build; then skip).
class FileModesBind {
public:
    FileModesBind();
    ~FileModesBind();
    FileModesBind(const FileModesBind&) = delete;
    FileModesBind& operator=(const FileModesBind&) = delete;
    bool Holds() const { return m_Holds; }

private:
    bool m_Holds = false;
    bool m_Restore = false;
};

}  // namespace bf::test
