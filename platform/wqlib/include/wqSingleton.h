#pragma once
#include "wqlib_global.h"

// Lazily created singletons and the registry of their release functions.
//
// A class T becomes a singleton by deriving from wqLib::wqSingletonT<T>. The first
// getInstance() creates the object and hands T's Release to wqSingletonMangr, which keeps
// it so that the program can release every registered singleton in one call at exit.
// The instance is not thread-safe: singletons of this kind live on the GUI thread.
namespace wqLib {

class WQLIB_EXPORT wqSingletonMangr
{
public:
    using ReleaseFunc = void (*)();

    // Remembers a release function once; registering the same function again keeps one entry.
    static void RegSingletonRelease(ReleaseFunc release);
    static bool isRegistered(ReleaseFunc release);
    // Calls the registered functions, the latest registered first, and forgets them.
    static void ReleaseAll();
};

template <class T>
class wqSingletonT
{
public:
    static T* getInstance()
    {
        if (!m_pInstance) {
            m_pInstance = new T();
            wqSingletonMangr::RegSingletonRelease(&wqSingletonT<T>::Release);
        }
        return m_pInstance;
    }

    static void Release()
    {
        if (m_pInstance) {
            T* instance = m_pInstance;
            m_pInstance = nullptr; // a destructor that reaches the singleton creates no new one
            delete instance;
        }
    }

    static T* m_pInstance;

protected:
    wqSingletonT() = default;
    virtual ~wqSingletonT() = default;

private:
    wqSingletonT(const wqSingletonT&) = delete;
    wqSingletonT& operator=(const wqSingletonT&) = delete;
};

template <class T>
T* wqSingletonT<T>::m_pInstance = nullptr;

} // namespace wqLib
