#include "HelperFaults.h"

#include <dlfcn.h>
#include <QMutexLocker>
#include <cerrno>
#include <new>
#include <system_error>

namespace {

thread_local bool allocationsFail = false;

using Allocate = void* (*)(std::size_t);

// The operator new that this file stands in front of: the C++ library's, or the sanitizer's.
Allocate nextAllocate(const char* symbol) {
    void* next = ::dlsym(RTLD_NEXT, symbol);
    if (!next)
        std::abort();
    return reinterpret_cast<Allocate>(next);
}

}  // namespace

// Both forward to the operator new they replace, so that delete (also the sanitizer's checking
// one) frees what they gave.
void* operator new(std::size_t size) {
    static const Allocate next = nextAllocate("_Znwm");
    if (allocationsFail)
        throw std::bad_alloc();
    return next(size);
}

void* operator new[](std::size_t size) {
    static const Allocate next = nextAllocate("_Znam");
    if (allocationsFail)
        throw std::bad_alloc();
    return next(size);
}

void HelperFaults::failAllocationsOnThisThread(bool fail) {
    allocationsFail = fail;
}

void HelperFaults::set(const QString& kind, Fault fault) {
    QMutexLocker lock(&m_mutex);
    m_kind = kind;
    m_fault = fault;
}

void HelperFaults::clear() {
    set(QString(), Fault::None);
}

HelperFaults::Fault HelperFaults::faultOf(const QString& kind) const {
    QMutexLocker lock(&m_mutex);
    const bool helper = kind != u"walk";
    return (m_kind == u"*" && helper) || m_kind == kind ? m_fault : Fault::None;
}

std::thread HelperFaults::start(const char* name, std::function<void()> work) {
    ++m_asked;
    switch (faultOf(QString::fromLatin1(name))) {
        case Fault::None:
            break;
        case Fault::Start:
            ++m_refused;
            throw std::system_error(EAGAIN, std::generic_category(), "no thread for the test");
        case Fault::Allocation:
            ++m_starved;
            return ThreadStarter::start(name, [work = std::move(work)] {
                failAllocationsOnThisThread(true);
                work();
            });
    }
    return ThreadStarter::start(name, std::move(work));
}
