/*
 * Counts the heap operations and lock calls that a thread makes while an AllocationCounter lives
 * on it. The constructor zeroes two thread-local counts and sets a flag; the replaced functions
 * below add to the counts while the flag is set, then forward to the real implementation. This
 * state belongs to the thread, not the object, so a second counter on the same thread restarts the
 * first one's counts and ends its counting when destroyed. Sanitizer builds leave out the wrappers
 * whose functions the sanitizer provides.
 */
#include "AllocationCounter.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    #define BREVAK_SANITIZER_OWNS_MALLOC 1
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
        // Nested, because a compiler without __has_feature could not parse this call as part of
        // the condition above.
        #define BREVAK_SANITIZER_OWNS_MALLOC 1
    #endif
#endif

#ifndef BREVAK_SANITIZER_OWNS_MALLOC
    #define BREVAK_SANITIZER_OWNS_MALLOC 0
#endif

#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer switches the lock wrappers off; under the address sanitizer alone they
    // stay.
    #define BREVAK_WRAPS_LOCKS 0
#elif defined(__has_feature)
    #if __has_feature(thread_sanitizer)
        #define BREVAK_WRAPS_LOCKS 0
    #endif
#endif

#ifndef BREVAK_WRAPS_LOCKS
    #define BREVAK_WRAPS_LOCKS 1
#endif

namespace {
// Constant-initialised thread-locals of the executable itself: reading them makes
// no call, so the replaced functions can use them from their first call on.
thread_local bool counting = false;
// Allocations and releases both count, so a new and its delete make 2.
thread_local long heapOperations = 0;
thread_local long lockAcquisitions = 0;

// Runs inside malloc itself, so it must not allocate, lock or call anything that does.
void noteHeapOperation() noexcept
{
    if (counting)
        ++heapOperations;
}

void noteLockAcquisition() noexcept
{
    if (counting)
        ++lockAcquisitions;
}
} // namespace

AllocationCounter::AllocationCounter() noexcept
{
    heapOperations = 0;
    lockAcquisitions = 0;
    counting = true;
}

AllocationCounter::~AllocationCounter() noexcept
{
    // The counts keep their values until the next constructor on this thread clears them.
    counting = false;
}

// Reads the calling thread's count, so it has to be asked on the thread that did the work.
long AllocationCounter::getHeapOperations() const noexcept
{
    return heapOperations;
}

long AllocationCounter::getLockAcquisitions() const noexcept
{
    return lockAcquisitions;
}

// False in sanitizer builds, where direct malloc calls go uncounted; operator new and delete still
// count there.
bool AllocationCounter::countsMallocFamily() noexcept
{
    return ! BREVAK_SANITIZER_OWNS_MALLOC;
}

bool AllocationCounter::countsLocks() noexcept
{
    return BREVAK_WRAPS_LOCKS;
}

//==============================================================================
// The malloc family, forwarded to glibc's own entry points (dlsym would itself
// allocate on its first call).
#if ! BREVAK_SANITIZER_OWNS_MALLOC
extern "C" {
// glibc exports these without declaring them in its headers. Calling them directly keeps a
// forwarded call from re-entering the replacements below.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size) noexcept
{
    noteHeapOperation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size) noexcept
{
    noteHeapOperation();
    return __libc_calloc (count, size);
}

void* realloc (void* block, std::size_t size) noexcept
{
    noteHeapOperation();
    return __libc_realloc (block, size);
}

void free (void* block) noexcept
{
    if (block != nullptr)
        noteHeapOperation();

    __libc_free (block);
}

void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    noteHeapOperation();
    return __libc_memalign (alignment, size);
}

void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    noteHeapOperation();
    return __libc_memalign (alignment, size);
}

// Errors come back as the return value, and *result stays untouched on failure. A call with a
// rejected alignment still counts.
int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
{
    noteHeapOperation();

    // A power of two shares no bit with its predecessor: 16 & 15 is 0, but 24 & 23 is 16. Zero
    // would pass that test, so it is excluded separately.
    const auto powerOfTwo = alignment != 0 && (alignment & (alignment - 1)) == 0;

    if (! powerOfTwo || alignment % sizeof (void*) != 0)
        return EINVAL;

    auto* block = __libc_memalign (alignment, size);

    if (block == nullptr)
        return ENOMEM;

    *result = block;
    return 0;
}
}

namespace {
// operator new must return a non-null pointer even for size 0, so one byte is requested then.
// Bypassing malloc keeps one new at one count.
void* rawAllocate (std::size_t size) noexcept
{
    return __libc_malloc (size == 0 ? 1 : size);
}

void* rawAllocateAligned (std::size_t size, std::size_t alignment) noexcept
{
    return __libc_memalign (alignment, size == 0 ? 1 : size);
}

void rawFree (void* block) noexcept
{
    __libc_free (block);
}
} // namespace
#else
namespace {
void* rawAllocate (std::size_t size) noexcept
{
    return std::malloc (size == 0 ? 1 : size);
}

void* rawAllocateAligned (std::size_t size, std::size_t alignment) noexcept
{
    // aligned_alloc wants a multiple of the alignment.
    const auto rounded = (size == 0 ? alignment : (size + alignment - 1) / alignment * alignment);
    // The rounding turns size 20 with alignment 16 into 35 / 16 * 16 = 32; size 0 becomes one full
    // alignment.
    return std::aligned_alloc (alignment, rounded);
}

void rawFree (void* block) noexcept
{
    std::free (block);
}
} // namespace
#endif

//==============================================================================
// Every form of the global operator new and delete.
namespace {
// Returns only with a block. An installed handler may free memory, throw or end the process; if it
// returns, the allocation is tried again.
template <typename Allocate>
void* allocateOrGiveUp (Allocate allocate)
{
    for (;;)
    {
        if (auto* block = allocate())
            return block;

        // The standard's retry loop; with no handler, a test binary out of memory stops here.
        if (auto handler = std::get_new_handler())
            handler();
        else
            std::abort();
    }
}

// Counted before the retry loop, so repeated attempts still make one operation.
void* countedNew (std::size_t size)
{
    noteHeapOperation();
    return allocateOrGiveUp ([size] { return rawAllocate (size); });
}

void* countedNew (std::size_t size, std::align_val_t alignment)
{
    noteHeapOperation();
    return allocateOrGiveUp ([size, alignment] { return rawAllocateAligned (size, (std::size_t) alignment); });
}

// Tries once and passes a null on to the caller, without running the new handler.
void* countedNewNoThrow (std::size_t size) noexcept
{
    noteHeapOperation();
    return rawAllocate (size);
}

void* countedNewNoThrow (std::size_t size, std::align_val_t alignment) noexcept
{
    noteHeapOperation();
    return rawAllocateAligned (size, (std::size_t) alignment);
}

void countedDelete (void* block) noexcept
{
    if (block == nullptr)
        return;

    noteHeapOperation();
    rawFree (block);
}
} // namespace

// The array forms call the counted functions directly, not the scalar operators, so an array new
// counts once.
void* operator new (std::size_t size) { return countedNew (size); }
void* operator new[] (std::size_t size) { return countedNew (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return countedNewNoThrow (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return countedNewNoThrow (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return countedNew (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return countedNew (size, alignment); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return countedNewNoThrow (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return countedNewNoThrow (size, alignment); }

// Size and alignment are dropped in the forms below, as releasing a block needs neither.
void operator delete (void* block) noexcept { countedDelete (block); }
void operator delete[] (void* block) noexcept { countedDelete (block); }
void operator delete (void* block, const std::nothrow_t&) noexcept { countedDelete (block); }
void operator delete[] (void* block, const std::nothrow_t&) noexcept { countedDelete (block); }
void operator delete (void* block, std::size_t) noexcept { countedDelete (block); }
void operator delete[] (void* block, std::size_t) noexcept { countedDelete (block); }
void operator delete (void* block, std::align_val_t) noexcept { countedDelete (block); }
void operator delete[] (void* block, std::align_val_t) noexcept { countedDelete (block); }
void operator delete (void* block, std::size_t, std::align_val_t) noexcept { countedDelete (block); }
void operator delete[] (void* block, std::size_t, std::align_val_t) noexcept { countedDelete (block); }
// The language calls the nothrow forms when a constructor throws in a new (std::nothrow)
// expression.
void operator delete (void* block, std::align_val_t, const std::nothrow_t&) noexcept { countedDelete (block); }
void operator delete[] (void* block, std::align_val_t, const std::nothrow_t&) noexcept { countedDelete (block); }

//==============================================================================
// Lock and wait calls, forwarded to the next definition (the C library's, or a
// sanitizer's interceptor). The real function is looked up once and cached in an
// atomic: a function-local static's guard could itself take a lock.
#if BREVAK_WRAPS_LOCKS
namespace {
// RTLD_NEXT skips the definition here, which would otherwise call itself without end. Threads
// racing through the first call find the same address, so a repeated store changes nothing.
template <typename Function>
Function realFunction (std::atomic<void*>& cache, const char* name) noexcept
{
    auto* function = cache.load (std::memory_order_acquire);

    if (function == nullptr)
    {
        function = dlsym (RTLD_NEXT, name);

        if (function == nullptr)
            std::abort();

        cache.store (function, std::memory_order_release);
    }

    return reinterpret_cast<Function> (function);
}
} // namespace

    // Each wrapper gets its own cache, and the name serves as both the symbol to look up and the
    // type to cast to. The macro ends in a return, so it must be the wrapper's last statement.
    #define BREVAK_FORWARD_COUNTED(name, ...)        \
        static std::atomic<void*> cache { nullptr }; \
        noteLockAcquisition();                       \
        return realFunction<decltype (&name)> (cache, #name) (__VA_ARGS__)

extern "C" {
// Unlock calls have no wrapper here, so a lock and its unlock make one count.
int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    BREVAK_FORWARD_COUNTED (pthread_mutex_lock, mutex);
}

// Counted before the attempt, so a try that finds the mutex busy counts too.
int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
{
    BREVAK_FORWARD_COUNTED (pthread_mutex_trylock, mutex);
}

int pthread_mutex_timedlock (pthread_mutex_t* mutex, const timespec* deadline) noexcept
{
    BREVAK_FORWARD_COUNTED (pthread_mutex_timedlock, mutex, deadline);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* lock) noexcept
{
    BREVAK_FORWARD_COUNTED (pthread_rwlock_rdlock, lock);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* lock) noexcept
{
    BREVAK_FORWARD_COUNTED (pthread_rwlock_wrlock, lock);
}

int pthread_rwlock_tryrdlock (pthread_rwlock_t* lock) noexcept
{
    BREVAK_FORWARD_COUNTED (pthread_rwlock_tryrdlock, lock);
}

int pthread_rwlock_trywrlock (pthread_rwlock_t* lock) noexcept
{
    BREVAK_FORWARD_COUNTED (pthread_rwlock_trywrlock, lock);
}

int pthread_rwlock_timedrdlock (pthread_rwlock_t* lock, const timespec* deadline) noexcept
{
    BREVAK_FORWARD_COUNTED (pthread_rwlock_timedrdlock, lock, deadline);
}

int pthread_rwlock_timedwrlock (pthread_rwlock_t* lock, const timespec* deadline) noexcept
{
    BREVAK_FORWARD_COUNTED (pthread_rwlock_timedwrlock, lock, deadline);
}

int pthread_spin_lock (pthread_spinlock_t* lock) noexcept
{
    BREVAK_FORWARD_COUNTED (pthread_spin_lock, lock);
}

int pthread_spin_trylock (pthread_spinlock_t* lock) noexcept
{
    BREVAK_FORWARD_COUNTED (pthread_spin_trylock, lock);
}

// Not noexcept, unlike the wrappers above: sem_wait is a cancellation point, and glibc cancels a
// thread by unwinding its stack.
int sem_wait (sem_t* semaphore)
{
    BREVAK_FORWARD_COUNTED (sem_wait, semaphore);
}

// A semaphore at zero gives -1 with errno set to EAGAIN; nothing runs after the forwarded call
// that could change errno.
int sem_trywait (sem_t* semaphore) noexcept
{
    BREVAK_FORWARD_COUNTED (sem_trywait, semaphore);
}

int sem_timedwait (sem_t* semaphore, const timespec* deadline)
{
    BREVAK_FORWARD_COUNTED (sem_timedwait, semaphore, deadline);
}
}
#endif
